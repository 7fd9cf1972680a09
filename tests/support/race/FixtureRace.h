#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "common/math/stVector3.h"
#include "tests/support/race/RivalField.h"
#include "tests/support/race/RivalFixtures.h"
#include "tests/support/race/TrafficScriptWriter.h"

class clCPUSetUp;
class clPlayerBike;
class clTrafficField;
class ScopedGround;

// What the fixture race is made of.
struct stFixtureRaceShape {
    int bike = 0;
    // CPU rivals on the oval's rival lines, started around the player.
    int rivals = 7;
    // Traffic slots; the cars come from the oval's traffic files.
    int traffic = 20;
    // A wall across the oval's second straight (RideWallGrid).
    bool wall = false;
};

// The controls of one frame of the fixture race.
struct stFixtureRaceControls {
    float steer = 0.0f;
    float accel = 0.0f;
    float brake = 0.0f;
    // A press of the button that turns the automatic gearbox on or off (off at the start:
    // the gears shift by the shift buttons).
    bool toggleAutomatic = false;
    bool shiftUp = false;
    bool shiftDown = false;
};

// A race on the fixtures without a frame loop or a window: the ride course of the player's
// physics body (PlayerCarFixtures: the oval centre line on HIGHWAY, flat ground with the
// ramp over the jump line, the synthetic road gaps), the player's bike (at the ride's
// start pose, counted from the goal line, the race started), the CPU rivals made from its
// start posture on the rival lines round the oval (RivalFixtures), stepped, hit-tested
// and registered in the single race's order (RivalField), and the traffic slots fed by the
// course's traffic generator and the obstacles of the course's map, stepped, hit-tested
// and moved in the single race's order around them (TrafficField). The working folder must
// hold the fixture race's data (WriteFixtureRaceData) and a work space must exist for the
// race's life.
class clFixtureRace {
public:
    explicit clFixtureRace(const stFixtureRaceShape& shape);
    // Everything the race made, in the reverse order; the work space lets the bike go first.
    ~clFixtureRace();
    clFixtureRace(const clFixtureRace&) = delete;
    clFixtureRace& operator=(const clFixtureRace&) = delete;

    // One race frame in the single race's order: the player's bike from the controls, every
    // rival's step, the traffic's, the hit tests, the player's hit movement and slipstream
    // tests, the rivals' hit movement and registrations (then `rivalsRevised`, where the
    // single race steps what reacts to them), the traffic's, the obstacles, then the lap
    // tracker and the clocks.
    void step(const stFixtureRaceControls& controls, const std::function<void()>& rivalsRevised = {});

    clPlayerBike& player() { return *m_player; }
    const clPlayerBike& player() const { return *m_player; }
    clRivalField& rivals() { return *m_rivals; }
    const clRivalField& rivals() const { return *m_rivals; }
    clTrafficField& traffic() { return *m_traffic; }
    const clTrafficField& traffic() const { return *m_traffic; }
    int playerRunner() const { return m_runner; }
    const std::vector<stVector3>& centreLine() const;
    // The player as the rivals see it this frame.
    stFieldPlayer playerView() const;

private:
    std::unique_ptr<ScopedGround> m_ground;
    std::unique_ptr<clCPUSetUp> m_set_up;
    bool m_lap_created = false;
    int m_runner = -1;
    std::unique_ptr<clPlayerBike> m_player;
    std::unique_ptr<clRivalField> m_rivals;
    std::unique_ptr<clTrafficField> m_traffic;
};

// The fixture race's data under `root`: the synthetic gap files, the set-up's scripts with
// the ride's oval as HIGHWAY's centre line, the handle script (the data tree's steering
// curves), the race camera script, the rival lines round the oval and the rival bike data
// of real proportions, the oval's traffic (WriteOvalTraffic, a car every 10 centre-line
// points, of `car`, on traffic lines at `sides`) and obstacle map (OvalObstacleMap).
void WriteFixtureRaceData(const std::filesystem::path& root, const stOtherCarFixture& car,
                          const tTrafficSides& sides = TRAFFIC_OVAL_SIDE);
// Slow traffic (20 to 60 km/h by type), so that the player rides past it.
stOtherCarFixture SlowFixtureTraffic();
