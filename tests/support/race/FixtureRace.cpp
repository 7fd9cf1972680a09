/*
 * Puts together a whole race from the real race classes and the test fixtures, and steps it
 * without a frame loop. The constructor builds from the ground up: set-up, lap tracker, player,
 * rivals, then traffic, each using what came before. The step function then drives them in a fixed
 * order, passing the player's state on through playerView and the lap count through the work
 * space. WriteFixtureRaceData writes the files and must have run before a race is made.
 */
#include "tests/support/race/FixtureRace.h"

#include "race/clLap.h"
#include "race/clPlayerBike.h"
#include "race/clPlayerCar.h"
#include "race/clWorkSpace.h"
#include "race/setup/clCPUSetUp.h"
#include "tests/support/common/CabinetDataWriter.h"
#include "tests/support/race/DataTree.h"
#include "tests/support/race/GapWriter.h"
#include "tests/support/race/ObstacleMapWriter.h"
#include "tests/support/race/PlayerCarFixtures.h"
#include "tests/support/race/RaceCameraScriptWriter.h"
#include "tests/support/race/RivalFixtures.h"
#include "tests/support/race/ScopedGround.h"
#include "tests/support/race/SetUpScriptWriter.h"
#include "tests/support/race/TrafficField.h"

namespace {

constexpr int HIGHWAY = 0;
// The lap tracker's search window, as the races use it.
constexpr int LAP_WINDOW = 4;
constexpr int LAP_START = -2;

}  // namespace

// The course's ground and set-up, the lap tracker, then the player's bike at the start
// and the rivals around it, and the race started.
clFixtureRace::clFixtureRace(const stFixtureRaceShape& shape)
{
    clWorkSpace* work = clWorkSpace::getInstance();
    work->setCourse(HIGHWAY);
    work->setBikeType(shape.bike);
    work->initRace();
    m_ground = std::make_unique<ScopedGround>(shape.wall ? RideWallGrid() : RideGrid());
    m_set_up = std::make_unique<clCPUSetUp>(HIGHWAY, clCPUSetUp::MODE_NORMAL, false);
    // The result is kept so that the destructor destroys the lap tracker only if this race created
    // it.
    m_lap_created = clLap::create(HIGHWAY, work->getMaxLap(), false);
    const stRidePose start = RideStartPose();
    // The runner is entered before the bike exists because the bike is given the runner's number
    // below.
    m_runner = clLap::entry(0, start.x, 0.0f, start.z, true, clLap::OWNER_PLAYER, false);
    CountFromGoalLine(m_runner);
    clLap::setState(m_runner, clLap::LAP_STATE_RACE);
    m_player = std::make_unique<clPlayerBike>(start.x, start.z, start.heading, shape.bike);
    m_player->setLapNumber(m_runner);
    // The work space gets a plain pointer while m_player keeps ownership, which is why endRace
    // comes before the bike's release in the destructor.
    work->setPlayer(m_player.get());
    // The bike's copies of its posture are refreshed by its first step: the body's own
    // posture is the start frame.
    m_rivals = std::make_unique<clRivalField>(*m_set_up, m_player->getCar().getMotion().postureMatrix, shape.rivals);
    m_traffic = std::make_unique<clTrafficField>(HIGHWAY, shape.traffic);
    work->setStart(true);
}

clFixtureRace::~clFixtureRace()
{
    // The work space may already be gone here; the race's own parts are still released.
    if (clWorkSpace* work = clWorkSpace::getInstance()) {
        work->endRace();
        work->setStart(false);
    }
    // Reset by hand rather than left to the members' own destruction, which would run only after
    // this body and so after clLap::destroy.
    m_traffic.reset();
    m_rivals.reset();
    m_player.reset();
    if (m_lap_created) {
        clLap::destroy();
    }
    m_set_up.reset();
    m_ground.reset();
}

const std::vector<stVector3>& clFixtureRace::centreLine() const { return m_set_up->getLineData(false).point; }

stFieldPlayer clFixtureRace::playerView() const
{
    const stVector3& force = m_player->getForce();
    // Built afresh on each call, so a caller later in the frame sees what earlier steps did to the
    // bike.
    return {m_player->getPostureMatrix(), {force.x, force.y, force.z}, m_player->getSpeed(), m_player.get()};
}

void clFixtureRace::step(const stFixtureRaceControls& c, const std::function<void()>& rivalsRevised)
{
    m_player->update(c.steer, c.accel, c.brake, true, c.toggleAutomatic, c.shiftUp, c.shiftDown, 0.0f,
                     clLap::getPoint(m_runner), false, false);
    m_rivals->update(m_runner);
    m_traffic->update(m_runner, playerView(), m_rivals.get());
    // Hit tests start only once player, rivals and traffic have all moved, so they compare places
    // of the same frame.
    m_rivals->checkHits(playerView());
    m_traffic->checkHits(playerView(), m_rivals.get());
    m_player->hitMove();
    for (int i = 0; i < m_rivals->size(); ++i) {
        // Read before the rivals' revise below, so the slipstream test uses their places from
        // before the hit movement.
        const stVector3& at = m_rivals->rival(i).getPos();
        m_player->setSripStreamTrans(at.x, at.z);
    }
    // Comes after hitMove, so the tracker is given the bike's matrix with this frame's hit
    // movement done.
    clLap::setPos(m_runner, &m_player->getMatrix());
    m_rivals->revise(playerView());
    // Calling an empty std::function would throw, and the default argument is an empty one.
    if (rivalsRevised) {
        rivalsRevised();
    }
    m_traffic->revise(m_rivals.get());
    m_traffic->stepObstacles(playerView(), clLap::getPoint(m_runner), m_rivals.get());
    clLap::update(LAP_WINDOW, LAP_START);
    // Without a lap record for the runner, the work space keeps its last lap number.
    if (const clLap::_stlap* lap = clLap::getStLap(m_runner)) {
        clWorkSpace::getInstance()->setLap(lap->lap);
    }
    clWorkSpace::getInstance()->updateRace();
}

stOtherCarFixture SlowFixtureTraffic()
{
    stOtherCarFixture car;
    // Only the two speeds are changed; the other fields keep the fixture's defaults.
    car.startSpeed = 20.0f;
    car.maxSpeed = 30.0f;
    return car;
}

void WriteFixtureRaceData(const std::filesystem::path& root, const stOtherCarFixture& car, const tTrafficSides& sides)
{
    WriteGapFiles(root.string());
    // The same oval serves as centre line here and as the course for the rival lines, traffic and
    // obstacle map below, so they have to be changed together.
    WriteCentreLineFiles(root, RideOvalPoints());
    WriteHandleScript(root.string(), 0.0f, 0.0f, 0.0f, 0.0f, TREE_STEERING_CURVE);
    WriteRaceCameraScript(root);
    WriteRivalBikeDataScripts(root);
    WriteRivalOvalLines(root);
    WriteOvalTraffic(root, 10, 25, car, sides);
    WriteObstacleMap(root, HIGHWAY, false, OvalObstacleMap());
}
