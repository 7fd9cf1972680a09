#pragma once

#include <filesystem>
#include <vector>

#include "common/math/stVector3.h"

#include "tests/support/seq/NameEntryDataTree.h"

// The ranking screen's animation files: the bars of places 1, 2, 3 and 4-20 (time
// attack and battle) laid out across the screen at height 0 (the list places them),
// their icon and glyph parts in a row (the two fonts of a name's character at one
// place), and the two titles at the top.
std::vector<stMenuAnimationFixture> RankingAnimations();
// The pictures the screen puts into those files' parts.
std::vector<int> RankingReplacementImages();
// "data/lua/menu/ranking.lua": the 3D view of each course (field of view, camera and
// the point it looks at).
void WriteRankingScript(const std::filesystem::path& root);
// The course the line camera flies over at the start of its flight: road tiles of 60
// along the centre line from the camera's start point on, and one white light 60 above
// that point, replacing course `course`'s road models and light set.
void WriteRankingCourseView(const std::filesystem::path& root, int course, const std::vector<stVector3>& centreLine);
