#include "tests/support/race/DataTree.h"

#include <cmath>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "race/clEffCourseType.h"
#include "race/clEnemy.h"
#include "race/clGenerator.h"
#include "race/setup/clCPUSetUp.h"
#include "race/setup/nsSetUp.h"
#include "tests/support/audio/DataTree.h"
#include "tests/support/common/CabinetDataWriter.h"
#include "tests/support/common/TreeTemplate.h"
#include "tests/support/race/AttractScriptWriter.h"
#include "tests/support/race/BattleGridWriter.h"
#include "tests/support/race/BikeModelWriter.h"
#include "tests/support/race/CourseModelWriter.h"
#include "tests/support/race/FerrisWheelWriter.h"
#include "tests/support/race/GapWriter.h"
#include "tests/support/race/GhostFileWriter.h"
#include "tests/support/race/GroundGridWriter.h"
#include "tests/support/race/LineFileWriter.h"
#include "tests/support/race/MapScriptWriter.h"
#include "tests/support/race/ObstacleMapWriter.h"
#include "tests/support/race/PlayDemoWriter.h"
#include "tests/support/race/RaceCameraScriptWriter.h"
#include "tests/support/race/RaceConfigScriptWriter.h"
#include "tests/support/race/RaceSoundScriptWriter.h"
#include "tests/support/race/RankingWriter.h"
#include "tests/support/race/SetUpScriptWriter.h"
#include "tests/support/race/TrafficScriptWriter.h"
#include "tests/support/race/TreeTrack.h"

namespace {

constexpr float LOOP_RADIUS = 1500.0f;
constexpr float RIVAL_SPEED = 180.0f;
// The characters in each table of the set-up scripts.
constexpr int TREE_CHARA_COUNT = 7;
constexpr int DEMO_POINTS = 40;
constexpr double DEMO_RUN = 800.0;
// The goal scenes' lines start at the centre-line point where the scenes place their
// bikes and run on long enough for the longest scene at full speed; by bike slot, their
// radius offsets: the front bike on the loop, the one beside it inside, the guest behind
// passing outside.
constexpr int GOAL_DEMO_POINT[] = {125, 115, 68, 15, 68};
constexpr int GOAL_DEMO_POINTS = 120;
constexpr double GOAL_DEMO_RUN = 3600.0;
constexpr float GOAL_DEMO_OFFSETS[] = {0.0f, -25.0f, 20.0f};

tLineFileLine LoopCircle(const stTreeLoop& loop, float offset, int points)
{
    return CircleLine(loop.x, loop.z, loop.radius + offset, points, loop.startAngle, RIVAL_SPEED);
}

// A rival line runs round and ends between its first two points, so that runners go on
// at its third.
tLineFileLine RivalLoop(const stTreeLoop& loop, float offset)
{
    tLineFileLine line = LoopCircle(loop, offset, TREE_SIDE_POINTS);
    line.push_back({(line[0].x + line[1].x) / 2.0f, (line[0].z + line[1].z) / 2.0f, RIVAL_SPEED});
    return line;
}

std::vector<tLineFileLine> RivalLines(const stTreeLoop& loop)
{
    std::vector<tLineFileLine> lines;
    for (float offset : TREE_RIVAL_OFFSETS) {
        lines.push_back(RivalLoop(loop, offset));
    }
    return lines;
}

std::vector<tLineFileLine> TrafficLines(const stTreeLoop& loop, const std::array<float, 2>& offsets)
{
    std::vector<tLineFileLine> lines;
    for (float offset : offsets) {
        lines.push_back(LoopCircle(loop, offset, TREE_SIDE_POINTS));
    }
    return lines;
}

// On from the goal line's middle along the loop for DEMO_RUN, `offset` outside it, as the
// demo scenes run.
tLineFileLine DemoRun(const stTreeLoop& loop, float offset, double run = DEMO_RUN, int points = DEMO_POINTS,
                      int fromPoint = 0)
{
    const double turn = run / loop.radius / (points - 1);
    const double from = loop.startAngle + 2.0 * std::numbers::pi * fromPoint / TREE_CENTER_POINTS;
    tLineFileLine line;
    for (int i = 0; i < points; ++i) {
        const double angle = from + turn * i;
        line.push_back({static_cast<float>(loop.x + (loop.radius + offset) * std::cos(angle)),
                        static_cast<float>(loop.z + (loop.radius + offset) * std::sin(angle)), RIVAL_SPEED});
    }
    return line;
}

void WriteTreeLines(const std::filesystem::path& root, int course)
{
    const stTreeLoop loop = TreeLineLoop(course);
    const tLineFileLine centre = LoopCircle(loop, 0.0f, TREE_CENTER_POINTS);
    WriteLineFile(root, course, nsSetUp::LINE_FILE_CENTER, {centre});
    WriteLineFile(root, course, nsSetUp::LINE_FILE_DEMO_PLAYER, {centre});
    WriteLineFile(root, course, nsSetUp::LINE_FILE_REVISE, {LoopCircle(loop, -80.0f, TREE_SIDE_POINTS)});
    for (int slot : {nsSetUp::LINE_FILE_ENEMY, nsSetUp::LINE_FILE_EVASIVE, nsSetUp::LINE_FILE_BONUS_ENEMY}) {
        WriteLineFile(root, course, slot, RivalLines(loop));
    }
    WriteLineFile(root, course, nsSetUp::LINE_FILE_OTHER, TrafficLines(loop, TREE_TRAFFIC_OFFSETS));
    WriteLineFile(root, course, nsSetUp::LINE_FILE_DEMO_BOSS, {DemoRun(loop, 0.0f)});
    const int goalPoint = GOAL_DEMO_POINT[course % std::size(GOAL_DEMO_POINT)];
    std::vector<tLineFileLine> goalLines;
    for (float offset : GOAL_DEMO_OFFSETS) {
        goalLines.push_back(DemoRun(loop, offset, GOAL_DEMO_RUN, GOAL_DEMO_POINTS, goalPoint));
    }
    WriteLineFile(root, course, nsSetUp::LINE_FILE_GOAL_DEMO, goalLines);
}

stVector3 OnGround(const stPlanPoint& p) { return {p.x, 0.0f, p.z}; }

// The course's road as its ground grid, its edges as the grid's walls and, for the
// courses that have a wall list, as upright wall planes facing the road. A grid wall's
// segment runs against the edge's winding, so that its normal, (-dz, dx) of the segment,
// points off the road as the normal of a plane's hit does: the way a rider's physics reads
// a wall it runs into.
void WriteTreeCourseGround(const std::filesystem::path& root, int course)
{
    stGridFixture grid;
    for (const tRoadPiece& piece : TreeRoadPieces(course)) {
        grid.triangles.push_back({{OnGround(piece[0]), OnGround(piece[1]), OnGround(piece[2])}});
        grid.triangles.push_back({{OnGround(piece[0]), OnGround(piece[2]), OnGround(piece[3])}});
    }
    std::vector<clPlaneHitManager::stPlane> planes;
    for (const auto& [a, b] : TreeRoadSides(course)) {
        grid.walls.push_back({b.x, b.z, a.x, a.z});
        for (const clPlaneHitManager::stPlane& plane : UprightWall(a.x, a.z, b.x, b.z, 0.0f, TREE_WALL_HEIGHT)) {
            planes.push_back(plane);
        }
    }
    WriteGroundGrid(root, course, grid);
    if (nsCourseGrid::WALL_FILE[course] != nullptr) {
        WriteWallList(root, course, planes);
    }
}

}  // namespace

stTreeLoop TreeLineLoop(int course)
{
    const stTreeLoop loop = GoalLineLoop(course, LOOP_RADIUS);
    // The circle on the goal line's other side runs the other way round at the goal line.
    const clEffCourseType c(course);
    const double heading = c.getR() * std::numbers::pi / 180.0;
    const double facing =
        std::sin(heading) * -std::sin(loop.startAngle) + std::cos(heading) * std::cos(loop.startAngle);
    if (facing >= 0.0) {
        return loop;
    }
    const float goalX = loop.x + loop.radius * std::cos(loop.startAngle);
    const float goalZ = loop.z + loop.radius * std::sin(loop.startAngle);
    return {2.0f * goalX - loop.x, 2.0f * goalZ - loop.z, loop.radius, loop.startAngle + std::numbers::pi_v<float>};
}

stTreeLoop GoalLineLoop(int course, float radius)
{
    const float* goal = nsSetUp::goal_line_list[course];
    const float midX = (goal[0] + goal[2]) / 2.0f;
    const float midZ = (goal[1] + goal[3]) / 2.0f;
    const float length = std::hypot(goal[2] - goal[0], goal[3] - goal[1]);
    // The centre lies along the goal line from its middle, so the circle meets the line
    // there at right angles and nowhere else on it.
    const float dirX = (goal[2] - goal[0]) / length;
    const float dirZ = (goal[3] - goal[1]) / length;
    return {midX + radius * dirX, midZ + radius * dirZ, radius, std::atan2(-dirZ, -dirX)};
}

std::array<stTreeStart, 4> TreeCourseStarts(int course)
{
    const clEffCourseType c(course);
    return {{{c.getX(), c.getZ()},
             {c.getContinueX(), c.getContinueZ()},
             {c.getTimeAttackX(), c.getTimeAttackZ()},
             {c.getExpertX(), c.getExpertZ()}}};
}

namespace {

void WriteRaceTreeFiles(const std::filesystem::path& root)
{
    WriteAudioDataTree(root);
    WriteSetUpScripts(root, TREE_CHARA_COUNT);
    // Rivals ride on bike data of real proportions rather than the record formula.
    WriteRivalBikeDataScripts(root);
    for (int course = 0; course < nsCourseGrid::COURSE_NUM; ++course) {
        WriteTreeLines(root, course);
        WriteTreeCourseGround(root, course);
    }
    WriteGapFiles(root.string());
    WriteDefaultGhosts(root.string());
    WritePlayDemos(root.string());
    WriteRankingSheets(root.string());
    // The race sounds' scripts; the ambience script carries the set-up's values too.
    WriteRaceSoundScripts(root);
    WriteRaceCameraScript(root);
    WriteRaceConfigScript(root);
    WriteHandleScript(root.string(), 0.0f, 0.0f, 0.0f, 0.0f, TREE_STEERING_CURVE);
    // The course map: models, course objects, lights and the ferris wheel.
    WriteTreeCourseModels(root);
    WriteTreeMapScripts(root);
    WriteTreeFerrisWheel(root);
    // The attract scene on course 3, its bike and camera keys.
    WriteTreeBikeModels(root);
    WriteAttractDataTree(root);
    WriteTreeObstacleMaps(root);
    WriteTreeTraffic(root);
    WriteBattleGridScript(root, TreeBattleGrid());
}

}  // namespace

void WriteRaceDataTree(const std::filesystem::path& root) { WriteTreeFromTemplate("race", root, WriteRaceTreeFiles); }

void WriteTreeTrafficInRivalsWay(const std::filesystem::path& root, int course)
{
    const std::array<float, 2> offsets = {TREE_RIVAL_OFFSETS[0], TREE_RIVAL_OFFSETS[1]};
    WriteLineFile(root, course, nsSetUp::LINE_FILE_OTHER, TrafficLines(TreeLineLoop(course), offsets));
    for (bool single : {true, false}) {
        WriteTrafficFile(root, clGenerator::getFilePath(course, single), TreeTrafficEntries(course, offsets));
    }
}

void WriteTreeBattleRivalsAt(const std::filesystem::path& root, int course, float kmh)
{
    // Far beyond any race's length.
    constexpr float WHOLE_RACE_SECONDS = 600.0f;
    constexpr float SECONDS_TO_GAIN = 2.0f;
    constexpr float FRAMES_A_SECOND = 60.0f;
    const std::vector<std::string> names = FixtureCharaNames(clCPUSetUp::MODE_BATTLE, course, TREE_CHARA_COUNT);
    for (std::size_t i = 0; i < names.size(); ++i) {
        stEnemyCharaFixture chara = FixtureEnemyChara(static_cast<int>(i));
        chara.startUpSpeed = kmh;
        chara.startUpTime = WHOLE_RACE_SECONDS;
        WriteEnemyChara(root, std::string(nsSetUp::CHARA_FOLDER) + names[i], chara);
    }
    stRivalBikeFixture bike;
    bike.accel = kmh * clEnemy::KMH_TO_UNIT / (SECONDS_TO_GAIN * FRAMES_A_SECOND);
    WriteRivalBikeDataScripts(root, bike);
}
