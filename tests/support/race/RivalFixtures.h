#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <vector>

#include "common/math/clMatrix.h"
#include "common/math/stVector3.h"
#include "race/clWorkSpace.h"
#include "race/setup/LineFile.h"
#include "tests/support/race/GapWriter.h"
#include "tests/support/race/GroundGridWriter.h"
#include "tests/support/race/ScopedGround.h"
#include "tests/support/race/TrafficScriptWriter.h"

class clCPUSetUp;

// Worlds for the CPU rivals, on HIGHWAY (course 0), whose compiled-in jump line they use.

// The rival line set around the ride oval (RideOvalPoints), as the set-up builds it from
// HIGHWAY's three rival line files: lines 0..3 from the rival file and line 4 from the
// bonus file (its first line, the guest's), each round the oval at its side offset
// (positive toward the inside) with a lead-in from the start line's side, then the
// evasive lines 5 and 6 and last the start line 7 from the second file. A looping line
// ends between the first two points after its lead-in, so that it runs on at point
// RIVAL_LEAD_IN + 2; the start line is a straight along the first straight through the
// ride's start pose, from RIVAL_START_LINE_BACK behind it to RIVAL_START_LINE_AHEAD
// ahead.
constexpr int RIVAL_LINE_NUM = 8;
constexpr int RIVAL_EVASIVE_INDEX = 5;
constexpr int RIVAL_START_LINE = 7;
constexpr int RIVAL_LOOP_POINTS = 400;
constexpr int RIVAL_LEAD_IN = 6;
constexpr int RIVAL_START_LINE_POINTS = 35;
constexpr float RIVAL_START_LINE_BACK = 200.0f;
constexpr float RIVAL_START_LINE_AHEAD = 480.0f;
// The side offset of line k of the set (0 for the start line).
float RivalLineSide(int line);
// The speed value (km/h) of every point of line k: 190 + 2k, the start line 120.
float RivalLineSpeed(int line);

// The traffic lines round the oval: line k at side `sides`[k], built as the rival loops
// (lead-in, a whole lap, a last point between the first two of the lap). By default they
// run outside the rival lines; on the sides of rival lines (RivalLineSide) the rivals
// riding those close in on the cars and pass them on other lines.
using tTrafficSides = std::array<float, 2>;
constexpr tTrafficSides TRAFFIC_OVAL_SIDE = {-40.0f, 40.0f};
std::vector<tLineFileLine> TrafficOvalLines(const tTrafficSides& sides = TRAFFIC_OVAL_SIDE);
// The oval's traffic as HIGHWAY's traffic files give it (generate_info's format): on each
// of laps 0..3, every `step` centre-line points (of the set-up's centre line, which starts
// at the goal line) from `step`, a car `ahead` centre points further on, midway between
// two points of traffic line (index mod 2), of type (index mod 4), colour (index mod 3).
std::vector<stTrafficEntryFixture> OvalTrafficEntries(int step, int ahead,
                                                      const tTrafficSides& sides = TRAFFIC_OVAL_SIDE);
// The traffic lines of the oval, the traffic scripts (with `car`) and both of HIGHWAY's
// traffic files with OvalTrafficEntries(step, ahead, sides).
void WriteOvalTraffic(const std::filesystem::path& root, int step = 30, int ahead = 25,
                      const stOtherCarFixture& car = {}, const tTrafficSides& sides = TRAFFIC_OVAL_SIDE);

struct stRivalLineFiles {
    std::vector<tLineFileLine> rival;
    std::vector<tLineFileLine> bonus;
    std::vector<tLineFileLine> evasive;
};
stRivalLineFiles RivalOvalLines();
void WriteRivalOvalLines(const std::filesystem::path& root);

// The jump road: flat ground at height 0 over x JUMP_ROAD_X0..X1 and z JUMP_ROAD_Z0..Z1,
// running along +z across HIGHWAY's first jump line ({20, 0, -0.05, 0.2, 5}, near z -1408),
// with walls along both long edges facing out of the road and no ground beyond them. Its
// centre line runs down the middle every 20 units, its rival lines (straight, speed 180)
// at sides -20, 0 and 20, the last of them also the set's last line.
constexpr float JUMP_ROAD_X0 = -4310.0f;
constexpr float JUMP_ROAD_X1 = -4190.0f;
constexpr float JUMP_ROAD_Z0 = -3400.0f;
constexpr float JUMP_ROAD_Z1 = 600.0f;
constexpr float JUMP_ROAD_MID_X = -4250.0f;
constexpr float JUMP_ROAD_JUMP_Z = -1408.0f;
stGridFixture JumpRoadGrid();
std::vector<stVector3> JumpRoadCentreLine();

// A world for rivals, set up in `root`, which must be the working folder for its life:
// the work space on HIGHWAY, the track's ground installed, the synthetic gap files, the
// set-up's scripts with the rival bike data of real proportions, the character files of
// the full tree, the track's lines (on the oval also the traffic lines), the race set-up, and the lap tracker on its centre
// line with the player's runner entered at the start. Tests may rewrite character files
// before they make rivals: a rival reads its file when it is made.
class clRivalWorld {
public:
    enum enTrack {
        TRACK_OVAL = 0,
        TRACK_JUMP_ROAD = 1,
    };

    explicit clRivalWorld(const std::filesystem::path& root, enTrack track = TRACK_OVAL);
    ~clRivalWorld();
    clRivalWorld(const clRivalWorld&) = delete;
    clRivalWorld& operator=(const clRivalWorld&) = delete;

    clWorkSpace& workSpace() { return m_work; }
    clCPUSetUp& setUp() { return *m_set_up; }
    const clCPUSetUp& setUp() const { return *m_set_up; }
    const std::vector<stVector3>& centreLine() const;
    // The player's start: the ride's start pose on the oval, the road's middle 400 units
    // from its low end on the road, facing along the track.
    clMatrix playerStart() const { return m_start; }
    int playerRunner() const { return m_player_runner; }
    // The posture `distance` units along the centre line from the player's start.
    clMatrix alongTrack(float distance) const;
    // The player's runner moved to `matrix`.
    void movePlayer(const clMatrix& matrix) const;
    // One update of the lap tracker, after every runner has moved, as a race does.
    static void updateLaps();

private:
    ScopedGapFiles m_gaps;
    clWorkSpace m_work;
    ScopedGround m_ground;
    std::unique_ptr<clCPUSetUp> m_set_up;
    clMatrix m_start = clMatrix::identity();
    int m_start_point = 0;
    int m_player_runner = -1;
};

// The character file path the set-up gives rival `rival` of a single race on HIGHWAY.
std::string RivalCharaPath(int rival);
