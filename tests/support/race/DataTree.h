#pragma once

#include <array>
#include <filesystem>
#include <vector>

#include "race/coll/CourseGridFiles.h"

// The synthetic data tree of the race layer on top of the sound one (see
// WriteAudioDataTree): for each course a ground grid of flat squares at height 0 around
// its race, continue, time-attack and expert start points, so that a race there has
// ground under every start, and for the two courses with extra walls a wall list of one
// upright wall along the far side (+z) of the race start's square, facing the start.
// For the race set-up, each course has every line file, on and around its racing loop
// (below) with flat ground at height 0 under the loop's square, and the set-up's
// scripts, character tables and rival characters (WriteSetUpScripts) with the rival bike
// data of real proportions (WriteRivalBikeDataScripts). The courses that have gaps have
// their synthetic gap files. The default ghosts lie under "data/def_ghost/" (each
// course's best, title and demo-play ghost, and the tutorial's) and the five demo-play
// records under "data/playdemo/", one single race per course; the two time-attack
// defaults sheets of the rankings, twenty entries per course. Then come the race
// sounds' scripts (see WriteRaceSoundScripts), the race view's and the race
// configuration's scripts with their fixtures' defaults (RaceCameraScriptWriter, which
// holds the chase camera's shake too, RaceConfigScriptWriter), the handle script (no
// dead zones on the pedals and the steering curves TREE_STEERING_CURVE), the course
// map's models, course objects, light scripts and ferris wheel (WriteTreeCourseModels,
// WriteTreeMapScripts, WriteTreeFerrisWheel), the bike, rider and traffic-car models
// of the model table with the riders' motions (WriteTreeBikeModels), and the attract
// scene (WriteAttractDataTree), the obstacle maps (WriteTreeObstacleMaps) and the
// traffic scripts and files (WriteTreeTraffic).
void WriteRaceDataTree(const std::filesystem::path& root);

// The steering exponents of bikes 0..4 in the tree's handle script.
constexpr std::array<float, 5> TREE_STEERING_CURVE = {1.5f, 1.75f, 1.25f, 1.5f, 1.25f};

// A course's racing loop in the tree: a circle through the middle of the course's goal
// line that crosses it at right angles. The centre line runs once round it in
// TREE_CENTER_POINTS points, counter-clockwise, from the goal line; the player demo line
// is the same, and the rival, traffic and revise lines run round circles beside it.
struct stTreeLoop {
    float x, z, radius;
    float startAngle;  // radians, where the goal line's middle lies
};
stTreeLoop TreeLineLoop(int course);
// Such a circle of any radius through the middle of the course's goal line (0..5).
stTreeLoop GoalLineLoop(int course, float radius);
constexpr int TREE_CENTER_POINTS = 300;

// A start point in plan view.
struct stTreeStart {
    float x, z;
};
// The course's race, continue, time-attack and expert start points, which the tree's
// grids cover with flat ground at height 0 reaching TREE_START_REACH each way.
std::array<stTreeStart, 4> TreeCourseStarts(int course);
constexpr float TREE_START_REACH = 400.0f;

// A rectangle of flat ground at height 0 in plan view, x0 < x1, z0 < z1.
struct stTreeSquare {
    float x0, z0, x1, z1;
};
// The course's ground in the tree's grid: a square round each start point, and one
// over the whole racing loop reaching past every line.
std::vector<stTreeSquare> TreeGroundSquares(int course);
