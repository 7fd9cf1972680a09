#pragma once

#include <array>
#include <filesystem>

#include "race/coll/CourseGridFiles.h"

// The synthetic data tree of the race layer on top of the sound one (see
// WriteAudioDataTree): for each course the ground grid of its road with walls on the
// road's edges (TreeTrack), the walls also in the wall lists of the two courses that have
// them, as upright planes. For the race set-up, each course has every line file, on and
// around its racing loop (below) and all on the road, and the set-up's scripts,
// character tables and rival characters (WriteSetUpScripts) with the rival bike data of
// real proportions (WriteRivalBikeDataScripts). The courses that have gaps have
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
// line that crosses it at right angles, on the side of the goal line that makes it run
// counter-clockwise the way the course's starts face. The centre line runs once round it
// in TREE_CENTER_POINTS points, counter-clockwise, from the goal line; the player demo
// line is the same, and the rival, traffic and revise lines run round circles beside it.
struct stTreeLoop {
    float x, z, radius;
    float startAngle;  // radians, where the goal line's middle lies
};
stTreeLoop TreeLineLoop(int course);
// A circle of any radius through the middle of the course's goal line (0..5), crossing
// it at right angles, with its centre along the goal line from its first end to its
// second.
stTreeLoop GoalLineLoop(int course, float radius);
constexpr int TREE_CENTER_POINTS = 300;
// The circles of the tree's lines beside the loop, by radius offset, each of
// TREE_SIDE_POINTS points: the rival, evasive and bonus rival files each hold five, the
// traffic file two, outside the rival lines.
constexpr std::array<float, 5> TREE_RIVAL_OFFSETS = {-40.0f, -20.0f, 0.0f, 20.0f, 40.0f};
constexpr std::array<float, 2> TREE_TRAFFIC_OFFSETS = {-60.0f, 60.0f};
constexpr int TREE_SIDE_POINTS = 120;

// Course `course`'s traffic (its traffic lines and both traffic files, TreeTrafficEntries)
// moved onto the first two rival lines, on which a battle's rivals start: those rivals
// close in on the cars, pass them on other lines and come back, and the riders on the loop
// meet the rivals beside them. Written over a tree already written.
void WriteTreeTrafficInRivalsWay(const std::filesystem::path& root, int course);

// Course `course`'s battle rivals (every character of its battle table, each
// FixtureEnemyChara of its place) start up to `kmh` and keep that speed to their goal, on
// rival bikes (WriteRivalBikeDataScripts, of every rival) that gain it within two seconds.
// The tree's own rivals start up at 150 km/h for some seconds and then gain 26 km/h a
// second, and finish a lap about as a rider at full throttle does; at 300 km/h they finish
// it seconds before, at 100 km/h seconds after. Written over a tree already written.
void WriteTreeBattleRivalsAt(const std::filesystem::path& root, int course, float kmh);

// A start point in plan view.
struct stTreeStart {
    float x, z;
};
// The course's race, continue, time-attack and expert start points. Those that lie
// behind the goal line on the loop's tangent there stand on the road's lead-in
// (TreeTrack); the others, where only the continue scene stands, are off the road.
std::array<stTreeStart, 4> TreeCourseStarts(int course);
