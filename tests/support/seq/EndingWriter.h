#pragma once

#include <filesystem>

struct stAttractScriptFixture;

// The ending's data under a root folder: attract scenes 12 to 15 (frames 1 to
// `frames`, a camera standing behind the scene's datum, `bikes` naked bikes riding
// their keys side by side, the first with the ending motion from frame 2, and, when
// `message` is 0 or more, that message cut-in at frame 2 on the first scene), and the
// five courses' ending motions of the rider fixture, course c's ending at frame
// ENDING_MOTION_END + c, so that the last frame tells which file it is. `Write` makes
// them the whole attract script; `Add` puts the scenes into `script` beside its others
// (the script is one file for the attract loop and the ending) and writes their key
// files.
inline constexpr float ENDING_MOTION_END = 120.0f;
void WriteEndingScenes(const std::filesystem::path& root, int frames, int bikes, int message = -1);
void AddEndingScenes(const std::filesystem::path& root, stAttractScriptFixture& script, int frames, int bikes,
                     int message = -1);

// The ending of the synthetic data tree: scenes of TREE_ENDING_FRAMES frames with
// TREE_ENDING_BIKES bikes, beside the tree's attract film (TreeAttractFilm).
constexpr int TREE_ENDING_FRAMES = 60;
constexpr int TREE_ENDING_BIKES = 2;
void WriteTreeAttractAndEndingScenes(const std::filesystem::path& root);

// The staff roll's three animations: the overlay (animation 165, 30 frames), the roll
// (166, `rollFrames` frames, one part per roll picture) and the background (167,
// `backgroundFrames` frames showing part 331); with the pictures they show.
void WriteStaffRoll(const std::filesystem::path& root, int rollFrames, int backgroundFrames);
