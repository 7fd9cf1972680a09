#pragma once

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
// Each course's race, continue, time-attack and expert start points, which the tree's
// grids cover with flat ground at height 0 reaching TREE_START_REACH each way.
constexpr stTreeStart TREE_COURSE_STARTS[nsCourseGrid::COURSE_NUM][4] = {
    {{-1448.8081f, 4552.8213f}, {-2041.0f, 3433.0f}, {-1448.8081f, 4552.8213f}, {-1448.8081f, 4552.8213f}},
    {{-7290.0f, 5220.0f}, {-5189.0f, 2672.7f}, {-7290.0f, 5220.0f}, {-7290.0f, 5220.0f}},
    {{1048.0f, -14.0f}, {1556.0f, 0.0f}, {1048.0f, -14.0f}, {1048.0f, -14.0f}},
    {{3743.0f, 4005.0f}, {7204.0f, 3047.0f}, {3743.0f, 4005.0f}, {3743.0f, 4005.0f}},
    {{-7363.0f, -1256.0f}, {-6295.0f, -4296.0f}, {-7363.0f, -2386.0f}, {-7363.0f, -1256.0f}},
};
constexpr float TREE_START_REACH = 400.0f;
