#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "common/math/clMatrix.h"
#include "common/math/stVector3.h"
#include "race/CarData.h"
#include "race/clWorkSpace.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/GapWriter.h"
#include "tests/support/race/GroundGridWriter.h"
#include "tests/support/race/ScopedGround.h"

class clCPUSetUp;
class clPlayerCar;

// Worlds for the player's physics body, on HIGHWAY (course 0), whose compiled-in jump
// line and synthetic road gaps they are built around.

// The walled road: flat ground at height 0 over x WALLED_ROAD_X0..X1 and z
// WALLED_ROAD_Z0..Z1, walls along both long edges (with no ground beyond them), running
// along +z through the synthetic HIGHWAY road gaps (GapWriter) near z 3317..5717.
constexpr float WALLED_ROAD_X0 = -2041.0f;
constexpr float WALLED_ROAD_X1 = -1741.0f;
constexpr float WALLED_ROAD_Z0 = 2000.0f;
constexpr float WALLED_ROAD_Z1 = 7000.0f;
// The middle of the road across, and the z where that line crosses the second road gap.
constexpr float WALLED_ROAD_MID_X = -1891.0f;
stGridFixture WalledRoadGrid();

// The ride course: an oval of two straights and two half circles. Its first straight
// runs through the middle of HIGHWAY's first jump line, {20, 0, -0.05, 0.2, 5}, and then
// through the middle of the course's goal line; it then turns towards heading + 90. The ground is flat at
// height 0 with a ramp across the first straight: rising to RIDE_RAMP_HEIGHT at the jump
// line over RIDE_RAMP_RUN units and falling back over as many after it.
constexpr int RIDE_OVAL_POINTS = 900;
constexpr float RIDE_RAMP_HEIGHT = 20.0f;
constexpr float RIDE_RAMP_RUN = 400.0f;
// The oval's points, evenly spaced along it from the first straight's start.
std::vector<stVector3> RideOvalPoints(int count = RIDE_OVAL_POINTS);
stGridFixture RideGrid();

// The ride's world with a wall across the oval's second straight, RIDE_WALL_RUN units
// along it, from RIDE_WALL_REACH inside the straight out to the ground's edge, facing
// away from a bike that rides round the oval: such a bike meets it head on at full speed.
// Beyond the wall a strip has no ground (a wall stops only what would leave the ground).
constexpr float RIDE_WALL_RUN = 1500.0f;
constexpr float RIDE_WALL_REACH = 1000.0f;
stGridFixture RideWallGrid();
// The middle of that wall, on the ground.
stVector3 RideWallMiddle();

// A start pose in plan view, heading in degrees.
struct stRidePose {
    float x;
    float z;
    float heading;
};
// On the first straight, 100 units past the goal line.
stRidePose RideStartPose();
// On the first straight, `before` units before the middle of the jump line.
stRidePose RideJumpApproach(float before);
// The middle of the jump line.
stVector3 RideJumpMiddle();

// The ride's world, set up in `root`, which must be the working folder for its life: the
// work space on HIGHWAY, the ride grid installed, the synthetic gap files and the set-up's
// scripts written, the oval as the centre-line file of a race set-up, and the lap tracker
// on it with one runner (the player) entered at the start pose.
class clRideWorld {
public:
    explicit clRideWorld(const std::filesystem::path& root);
    ~clRideWorld();
    clRideWorld(const clRideWorld&) = delete;
    clRideWorld& operator=(const clRideWorld&) = delete;

    clWorkSpace& workSpace() { return m_work; }
    // The race set-up's centre line: the oval from where it crosses the goal line.
    const std::vector<stVector3>& centreLine() const;
    // The player's runner in the lap tracker.
    int runner() const { return m_runner; }
    // The runner's new place and one lap-tracker update, as a race does every frame.
    void track(const clMatrix& matrix) const;

private:
    ScopedGapFiles m_gaps;
    clWorkSpace m_work;
    ScopedGround m_ground;
    std::unique_ptr<clCPUSetUp> m_set_up;
    int m_runner = -1;
};

// What a test of the body stands on: a fresh working folder with the synthetic gap files
// (read afresh by the gap table, whatever an earlier test of the process had it read), a
// work space on HIGHWAY and `grid` installed as the course ground.
class clPlayerCarScene {
public:
    explicit clPlayerCarScene(const stGridFixture& grid);

    const std::filesystem::path& root() const { return m_dir.path(); }
    clWorkSpace& workSpace() { return m_work; }

private:
    TempWorkDir m_dir;
    ScopedGapFiles m_gaps;
    clWorkSpace m_work;
    ScopedGround m_ground;
};

// A body of bike `bike` on HIGHWAY with the compiled-in records, as the player's bike
// builds it.
std::unique_ptr<clPlayerCar> MakePlayerCar(float x, float z, float heading, int bike = 0);
// A body driven by one record in all four places.
std::unique_ptr<clPlayerCar> MakePlayerCar(const _st_car_status_* record, float x, float z, float heading,
                                           int bike = 0);

// The set-up's scripts and HIGHWAY's centre-line file of `points` under `root`.
void WriteCentreLineFiles(const std::filesystem::path& root, const std::vector<stVector3>& points);
// A race set-up on HIGHWAY whose centre line is `points` (read from its centre-line file
// written under `root`, the working folder, with the set-up's scripts). Points that do
// not cross the course's goal line keep their order.
std::unique_ptr<clCPUSetUp> MakeCentreLineSetUp(const std::filesystem::path& root,
                                                const std::vector<stVector3>& points);
// `count` points along +z from (x, z0), `spacing` apart.
std::vector<stVector3> StraightCentreLine(float x, float z0, float spacing, int count);

// A running digest (FNV-1a, 64 bits) of the body's world matrix and drawn matrix, bit for
// bit, continued from `digest`; start a fresh one with FRAME_DIGEST_SEED.
constexpr uint64_t FRAME_DIGEST_SEED = 14695981039346656037ull;
uint64_t FrameDigest(const clPlayerCar& body, uint64_t digest);

// The controls of one frame of the scripted ride.
struct stRideInput {
    float steer;
    float accel;
    float brake;
};

// The ride's driver: it steers at the centre-line point ten points ahead of the body's
// line point, holds the throttle open and lifts it while far off the aim. Its controls are
// a function of the body's state alone, so a ride gives the same inputs every time.
stRideInput RideControl(const clPlayerCar& body, const std::vector<stVector3>& line);
