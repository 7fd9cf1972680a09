#pragma once

#include <array>
#include <filesystem>

#include "race/coll/CourseGridFiles.h"

// The synthetic data tree of the race layer on top of the sound one (see
// WriteAudioDataTree): for each course a ground grid of flat squares at height 0 around
// its race, continue, time-attack and expert start points, so that a race there has
// ground under every start, and for the two courses with extra walls a wall list of one
// upright wall along the far side (+z) of the race start's square, facing the start;
// the two time-attack defaults sheets of the rankings, twenty entries per course.
void WriteRaceDataTree(const std::filesystem::path& root);

// A start point in plan view.
struct stTreeStart {
    float x, z;
};
// The course's race, continue, time-attack and expert start points, which the tree's
// grids cover with flat ground at height 0 reaching TREE_START_REACH each way.
std::array<stTreeStart, 4> TreeCourseStarts(int course);
constexpr float TREE_START_REACH = 400.0f;
