#include "tests/support/race/DataTree.h"

#include <cmath>

#include "race/clEffCourseType.h"
#include "race/setup/nsSetUp.h"
#include "tests/support/audio/DataTree.h"
#include "tests/support/common/CabinetDataWriter.h"
#include "tests/support/race/AttractScriptWriter.h"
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

namespace {

constexpr float LOOP_RADIUS = 1500.0f;
constexpr float RIVAL_SPEED = 180.0f;
// Circles beside the centre loop, by radius offset: five rival-kind lines, two traffic
// lines, one revise line.
constexpr float RIVAL_OFFSETS[] = {-40.0f, -20.0f, 0.0f, 20.0f, 40.0f};
constexpr float TRAFFIC_OFFSETS[] = {-60.0f, 60.0f};
constexpr int SIDE_POINTS = 120;
constexpr int DEMO_POINTS = 40;

tLineFileLine LoopCircle(const stTreeLoop& loop, float offset, int points)
{
    return CircleLine(loop.x, loop.z, loop.radius + offset, points, loop.startAngle, RIVAL_SPEED);
}

// A rival line runs round and ends between its first two points, so that runners go on
// at its third.
tLineFileLine RivalLoop(const stTreeLoop& loop, float offset)
{
    tLineFileLine line = LoopCircle(loop, offset, SIDE_POINTS);
    line.push_back({(line[0].x + line[1].x) / 2.0f, (line[0].z + line[1].z) / 2.0f, RIVAL_SPEED});
    return line;
}

std::vector<tLineFileLine> SideLines(const stTreeLoop& loop, bool rival)
{
    std::vector<tLineFileLine> lines;
    if (rival) {
        for (float offset : RIVAL_OFFSETS) {
            lines.push_back(RivalLoop(loop, offset));
        }
    } else {
        for (float offset : TRAFFIC_OFFSETS) {
            lines.push_back(LoopCircle(loop, offset, SIDE_POINTS));
        }
    }
    return lines;
}

// Straight on from the goal line's middle along the loop, as the demo scenes run.
tLineFileLine DemoRun(const stTreeLoop& loop, float offset)
{
    const float mx = loop.x + loop.radius * std::cos(loop.startAngle);
    const float mz = loop.z + loop.radius * std::sin(loop.startAngle);
    const float tx = -std::sin(loop.startAngle);
    const float tz = std::cos(loop.startAngle);
    const float nx = std::cos(loop.startAngle) * offset;
    const float nz = std::sin(loop.startAngle) * offset;
    return StraightLine(mx + nx, mz + nz, mx + nx + 800.0f * tx, mz + nz + 800.0f * tz, DEMO_POINTS, RIVAL_SPEED);
}

void WriteTreeLines(const std::filesystem::path& root, int course)
{
    const stTreeLoop loop = TreeLineLoop(course);
    const tLineFileLine centre = LoopCircle(loop, 0.0f, TREE_CENTER_POINTS);
    WriteLineFile(root, course, nsSetUp::LINE_FILE_CENTER, {centre});
    WriteLineFile(root, course, nsSetUp::LINE_FILE_DEMO_PLAYER, {centre});
    WriteLineFile(root, course, nsSetUp::LINE_FILE_REVISE, {LoopCircle(loop, -80.0f, SIDE_POINTS)});
    for (int slot : {nsSetUp::LINE_FILE_ENEMY, nsSetUp::LINE_FILE_EVASIVE, nsSetUp::LINE_FILE_BONUS_ENEMY}) {
        WriteLineFile(root, course, slot, SideLines(loop, true));
    }
    WriteLineFile(root, course, nsSetUp::LINE_FILE_OTHER, SideLines(loop, false));
    WriteLineFile(root, course, nsSetUp::LINE_FILE_DEMO_BOSS, {DemoRun(loop, 0.0f)});
    WriteLineFile(root, course, nsSetUp::LINE_FILE_GOAL_DEMO, {DemoRun(loop, -20.0f), DemoRun(loop, 20.0f)});
}

}  // namespace

stTreeLoop TreeLineLoop(int course) { return GoalLineLoop(course, LOOP_RADIUS); }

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

std::vector<stTreeSquare> TreeGroundSquares(int course)
{
    constexpr float r = TREE_START_REACH;
    std::vector<stTreeSquare> squares;
    for (const stTreeStart& p : TreeCourseStarts(course)) {
        squares.push_back({p.x - r, p.z - r, p.x + r, p.z + r});
    }
    const stTreeLoop loop = TreeLineLoop(course);
    // Reaching past every line, and longer along z, so that the diagonal shared by the
    // square's two triangles misses the loop's centre: points of the circles lying on
    // it could fall outside both triangles by rounding.
    const float reach = loop.radius + 2.0f * RIVAL_OFFSETS[4] + TREE_START_REACH;
    squares.push_back({loop.x - reach, loop.z - reach, loop.x + reach, loop.z + reach + 100.0f});
    return squares;
}

void WriteRaceDataTree(const std::filesystem::path& root)
{
    WriteAudioDataTree(root);
    WriteSetUpScripts(root);
    // Rivals ride on bike data of real proportions rather than the record formula.
    WriteRivalBikeDataScripts(root);
    constexpr float r = TREE_START_REACH;
    for (int course = 0; course < nsCourseGrid::COURSE_NUM; ++course) {
        stGridFixture grid;
        for (const stTreeSquare& square : TreeGroundSquares(course)) {
            AddQuad(grid, square.x0, square.z0, square.x1, square.z1, 0.0f, 0.0f, 0.0f, 0.0f);
        }
        WriteTreeLines(root, course);
        WriteGroundGrid(root, course, grid);
        if (nsCourseGrid::WALL_FILE[course] != nullptr) {
            const stTreeStart p = TreeCourseStarts(course)[0];
            WriteWallList(root, course, UprightWall(p.x + r, p.z + r, p.x - r, p.z + r, 0.0f, 50.0f));
        }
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
}
