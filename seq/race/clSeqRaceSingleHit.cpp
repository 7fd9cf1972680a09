// What happens between the vehicles of the single race each frame: the contact tests
// and their hand-offs, then each vehicle's hit movement, pose and registrations.
#include "audio/SndInterface.h"
#include "common/draw/clConsole.h"
#include "common/io/clLampSwitch.h"
#include "race/clLap.h"
#include "race/clWorkSpace.h"
#include "seq/race/RaceSinglePimpl.h"

namespace {

using namespace nsRaceSteps;

// After a time-up, a player slower than this gets TIME_UP_ACTION instead of the lap table's rider
// action: 39 km/h does, exactly 40 does not.
constexpr float SLOW_KMH = 40.0f;
constexpr int TIME_UP_ACTION = 14;
constexpr int CRASH_VOICE = 12;
constexpr float PLAYER_OBSTACLE_SHARE = 0.2f;
// Passed with the player's pose to the generator's vehicle list, where each traffic car goes in
// with 1.0.
constexpr float PLAYER_SPAWN_WEIGHT = 0.7f;
constexpr float HIT_MARK_SCALE = 4.0f;
// The size a rival steers round a traffic car by: the big one (car id 1) and the rest.
constexpr int BIG_CAR_ID = 1;
constexpr float BIG_CAR_SIZE = 8.0f;
constexpr float CAR_SIZE = 5.0f;

clVector3d Vec3d(const stVector3& v) { return {v.x, v.y, v.z}; }

// Tyres, suspension and handlebar of a model, and its rider's action from the lap table.
template <class tBike>
void PoseWheels(clBikeModel& model, const tBike& bike, float kmh, float steer, int runner)
{
    TurnWheels(model, kmh, steer);
    model.setSus(&bike);
    // A runner without a lap entry keeps the rider action its model already has.
    if (const clLap::_stlap* lap = clLap::getStLap(runner)) {
        model.setRiderAction(lap->action);
    }
}

}  // namespace

// Works in three passes: the player, then each rival, then the traffic cars among themselves. It
// only finds contacts and hands them over; the hitRevise methods that stepTraffic() calls next do
// the hit movement, so every vehicle must have been tested before the first of them runs.
void clSeqRaceSingleThread::checkHitAll()
{
    stPimpl& p = *m_pimpl;
    clPlayerBike& player = *p.player;
    for (int i = 0; i < p.rivalCount(); ++i) {
        clEnemy& rival = *p.rivals[static_cast<std::size_t>(i)].enemy;
        // The entry test comes first, so a rival that is not entered never reaches the player's
        // hit check. The id is the base plus the rival's index, which tells the rivals apart.
        if (!rival.isEntry() ||
            !player.setHitCheckMat(&rival.getPostureMatrix(), rival.getHitData(), clEnemy::HIT_ID_RIVAL + i,
                                   rival.getKmh(), rival.getVelocity3d())) {
            continue;
        }
        // During a wipe the contact is neither handed to the rival nor shown as a cut-in, yet it
        // still ends the search below.
        if (!player.checkWipe()) {
            HandBikeHit(player, rival);
            p.cutIn->setCrash(i);
        }
        // At most one rival contact is taken per frame, and the lowest index wins when several
        // touch.
        break;
    }
    // Runs whether or not a rival was touched, so the player can meet one rival and one car in the
    // same frame.
    playerTraffic_();
    for (int a = 0; a < p.rivalCount(); ++a) {
        clEnemy& rival = *p.rivals[static_cast<std::size_t>(a)].enemy;
        // A rival that already has a contact looks for no further one, neither among the rivals
        // nor in the traffic.
        if (rival.checkHit()) {
            continue;
        }
        // Starts from 0 and not from a + 1, so a pair can be tested from both sides: rival 1 is
        // tried against 0, then against 2, until its flag is set.
        for (int b = 0; b < p.rivalCount() && !rival.checkHit(); ++b) {
            clEnemy& other = *p.rivals[static_cast<std::size_t>(b)].enemy;
            if (b == a || !other.isEntry()) {
                continue;
            }
            rival.setOtherCarData(&other.getPostureMatrix(), other.getKmh(), other.getVelocity3d(), other.getHitData(),
                                  clEnemy::HIT_ID_RIVAL + b);
            if (rival.checkHit()) {
                // The id is that of rival a, since here the other rival is told who touched it;
                // the test above used b's.
                HandRivalHit(rival, other, clEnemy::HIT_ID_RIVAL + a);
            }
        }
        // Contacts with rivals take precedence: the traffic is tried only when the loop above
        // found none.
        if (!rival.checkHit()) {
            rivalTraffic_(rival);
        }
    }
    trafficTraffic_();
}

// The player against the cars in play, the first contact handed to its car.
void clSeqRaceSingleThread::playerTraffic_()
{
    stPimpl& p = *m_pimpl;
    clPlayerBike& player = *p.player;
    for (int k = 0; k < p.trafficCount(); ++k) {
        clOtherCar& car = *p.traffic[static_cast<std::size_t>(k)].car;
        if (!p.traffic[static_cast<std::size_t>(k)].placed() || !BikeTouches(player, car, k)) {
            continue;
        }
        // As with the rivals, a wiping player hands nothing on, but the first car touched still
        // ends the loop.
        if (!player.checkWipe()) {
            HandBikeHit(player, car);
        }
        break;
    }
}

// A rival without a contact yet against the cars in play, until its first contact.
void clSeqRaceSingleThread::rivalTraffic_(clEnemy& rival)
{
    stPimpl& p = *m_pimpl;
    for (int k = 0; k < p.trafficCount() && !rival.checkHit(); ++k) {
        clOtherCar& car = *p.traffic[static_cast<std::size_t>(k)].car;
        if (p.traffic[static_cast<std::size_t>(k)].placed() && RivalTouches(rival, car, k)) {
            HandRivalHit(rival, car);
        }
    }
}

// Each pair of cars in play tested once (the earlier against the later), the first
// contact of the earlier car handed to the later.
void clSeqRaceSingleThread::trafficTraffic_()
{
    stPimpl& p = *m_pimpl;
    // Cars that give way are left out on both sides of a pair. The player's and the rivals' loops
    // above check only placed() themselves.
    const auto takesPart = [&](int k) {
        const stPimpl::stOtherCar& t = p.traffic[static_cast<std::size_t>(k)];
        return t.placed() && !t.avoiding();
    };
    for (int i = 0; i < p.trafficCount(); ++i) {
        clOtherCar& car = *p.traffic[static_cast<std::size_t>(i)].car;
        // A flagged car starts no tests of its own but can still be the later car of a pair,
        // because takesPart does not look at the flag.
        if (!takesPart(i) || car.getHitCheck().getState().hitFlag) {
            continue;
        }
        // Starting after i gives each pair once: four cars make at most six tests, 0 against 1, 2
        // and 3, 1 against 2 and 3, and 2 against 3.
        for (int j = i + 1; j < p.trafficCount() && !car.getHitCheck().getState().hitFlag; ++j) {
            if (!takesPart(j)) {
                continue;
            }
            clOtherCar& other = *p.traffic[static_cast<std::size_t>(j)].car;
            // The argument order differs from the rivals' method of the same name: here the id
            // comes before the hit data.
            car.setOtherCarData(&other.getPostureMatrix(), other.getSpeed(), Vec3d(other.getVelocity()),
                                clEnemy::HIT_ID_TRAFFIC + j, other.getHitData());
            if (car.getHitCheck().getState().hitFlag) {
                HandCarHit(car, other);
            }
        }
    }
}

// Settles the player's pose first, then passes it to the model, lap table, lights, effects,
// environment, generator, camera and lamps. The order matters: whatever reads the posture has to
// come after hitMove(), or it would work with the pose from before the hit movement.
void clSeqRaceSingleThread::hitRevisePlayer()
{
    stPimpl& p = *m_pimpl;
    clPlayerBike& bike = *p.player;
    clBikeModel& model = *p.model;
    clWorkSpace& work = *clWorkSpace::getInstance();
    HitObstaclesWithPlayer(p, PLAYER_OBSTACLE_SHARE);
    bike.hitMove();
    if (clBikeSoundManager* sounds = clBikeSoundManager::getInstance()) {
        sounds->setData(&bike, p.voice);
    }
    model.m_matrix = DrawScaled(bike.getPostureMatrix());
    model.setSpeed(bike.getSpeed());
    // During a wipe the wheels, suspension and rider action are left as they are.
    if (model.getWipe() == 0) {
        PoseWheels(model, bike, bike.getSpeed(), bike.getSteer(), p.runner);
        // Has to follow PoseWheels, which sets the lap table's action and would overwrite this
        // one.
        if (work.isTimeUp() && bike.getSpeed() < SLOW_KMH) {
            model.setRiderAction(TIME_UP_ACTION);
        }
    }
    clConsole::Print(8, 1, 17, "PLAYER SPEED[%.5f]", static_cast<double>(bike.getSpeed()));
    const bool goal = work.isGoal();
    // From the goal on, crashes and hits are no longer passed to the model or the announcer.
    if (!goal) {
        const bool crash = bike.checkCrash();
        // A crash rules out a plain hit, so the model never gets both in one frame.
        const bool hit = !crash && bike.checkHit() && bike.getCrashAngle() < CRASH_ANGLE_LIMIT;
        // Reads the model's wipe before setWipe below is given this frame's crash, so the bike
        // hears of a new wipe in a later frame at the earliest.
        bike.setWipe(model.getWipe() != 0, static_cast<float>(model.getWipeCount()), WIPE_KIND);
        model.setHit(hit, true, bike.checkHitMotion());
        PoseBurningTurn(model, bike.checkJump(), bike.getBurningturnCount(), bike.getBurningturnDash(), p.burningCount,
                        p.airborne);
        model.setWipe(crash, Vec3d(bike.getCrashVector()), Vec3d(bike.getForce()));
        if (crash) {
            nsAudio::SNDOneshotPlay(static_cast<nsAudio::emOneshotType>(CRASH_VOICE));
        }
        p.announce->setCrash(crash);
    }
    model.m_straight = !bike.checkCurve();
    if (p.shadow) {
        FollowModel(*p.shadow, model);
    }
    model.setupRider(bike.getSpeed(), bike.getMaxSpeed(), bike.getBurningtrunLevel(), bike.getBurningturnCount(),
                     bike.getSripStreamLevel(), bike.get_tiltRad(), bike.getThrottle());
    // The player's lap position comes from getMatrix(), whereas the rivals' comes from their
    // posture matrix.
    clLap::setPos(p.runner, &bike.getMatrix());
    const clMatrix& at = bike.getPostureMatrix();
    CourseLights(at);
    // Needs the model posed and its wipe state set, as the effect hub is set up from both bike and
    // model.
    reviseEffects_();
    p.environment->setPlayerPoint(p.runner, at.m[12], at.m[14], bike.getSpeed());
    // Both start at zero and are joined by OR, so an attribute reported on either side counts for
    // the environment.
    unsigned long plusX = 0, minusX = 0;
    bike.getGroundAttribute(&plusX, &minusX);
    p.environment->setGroundAttribute(plusX | minusX, bike.getSpeed(), bike.getDrawRPM(), bike.checkJump());
    // updateOtherCar() empties this list at its end, so the entry made here lasts until the
    // generator's update in the next frame.
    p.generator->addMatrixList(bike.getPostureMatrix(), PLAYER_SPAWN_WEIGHT);
    // The rivals and cars are given as they stand before their own hit movement of this frame,
    // which stepTraffic() runs after the player's.
    for (const stPimpl::stEnemy& r : p.rivals) {
        bike.setSripStreamTrans(r.enemy->getPos().x, r.enemy->getPos().z);
    }
    for (const stPimpl::stOtherCar& t : p.traffic) {
        if (t.placed()) {
            bike.setSripStreamTrans(t.car->getPosX(), t.car->getPosZ());
        }
    }
    // After the goal or a time-up the camera is told of no speed and no burning turn, even while
    // the bike still rolls.
    const bool still = goal || work.isTimeUp();
    FeedScreenEffect(bike, still);
    FeedTrails(bike);
    p.camera->setBurningDash(!still && bike.getBurningturnStart(), still ? 0 : bike.getBurningturnCount(),
                             still ? 0 : bike.getBurningtrunLevel());
    p.camera->setSpeed(still ? 0.0f : bike.getSpeed());
    if (clLampSwitch* lamps = clLampSwitch::getInstance()) {
        const int count = bike.getBurningturnCount();
        if (goal) {
            lamps->endBoost();
            // Puts out the brake lamp whatever brake updatePlayer() passed to it earlier.
            lamps->setBrake(false);
        } else {
            // A count of exactly 1 changes nothing: the boost lamp is set from 2 on and ended at
            // 0.
            if (count > 1) {
                lamps->setBoost(bike.getBurningtrunLevel());
            } else if (count == 0) {
                lamps->endBoost();
            }
            lamps->setChargeBoost(bike.getBurningtrunChargeLevel());
        }
    }
}

// The player's effect hub fed with this frame's bike.
void clSeqRaceSingleThread::reviseEffects_()
{
    stPimpl& p = *m_pimpl;
    clPlayerBike& bike = *p.player;
    clCarEffector& effects = *p.effector;
    const nsSystem::nsMath::clMatrix44f posture = p.playerMatrix();
    const stVector3& force = bike.getForce();
    const clVector3f push = {force.x, force.y, force.z};
    HitMark(effects, bike, posture, push, HIT_MARK_SCALE);
    // Follows the current view's camera data, so a view switch reaches the effects with the next
    // call.
    effects.m_first_view = p.cameraData[p.view].viewMode == 0;
    effects.setup(clCarEffector::stUpdateParam(bike, *p.model));
    BikeSparks(effects, bike, *p.model, posture, push);
    // Comes last, after the hit mark, the set-up and the sparks have been fed in.
    effects.update();
}

// Takes the rivals one after another through movement, model, surroundings, obstacles and effects.
// Rival i therefore sees lower-numbered rivals after their hit movement and higher-numbered ones
// before it.
void clSeqRaceSingleThread::hitReviseEnemy()
{
    stPimpl& p = *m_pimpl;
    clWorkSpace& work = *clWorkSpace::getInstance();
    const stVector3& force = p.player->getForce();
    for (int i = 0; i < p.rivalCount(); ++i) {
        stPimpl::stEnemy& r = p.rivals[static_cast<std::size_t>(i)];
        clEnemy& rival = *r.enemy;
        clBikeModel& model = *r.model;
        rival.hitMove();
        // Before the start the demo posture is worked out after the hit movement and before the
        // model copies the pose, so that it is the one drawn.
        if (!work.isStart()) {
            rival.calcDemoPosture();
        }
        const float kmh = rival.getKmh();
        model.m_matrix = DrawScaled(rival.getPostureMatrix());
        model.setSpeed(kmh);
        if (model.getWipe() == 0) {
            PoseWheels(model, rival, kmh, rival.m_handle, r.runner);
        }
        PoseRivalCrash(r);
        // The rivals' models take this from the player's curve test, not from one of their own.
        model.m_straight = !p.player->checkCurve();
        // The last argument is the throttle: the player's model gets the real one, a rival's is
        // fixed at full.
        model.setupRider(kmh, rival.getMaxSpeed(), rival.getBurningTurnLevel(), rival.getBurningTurnCount(),
                         rival.getSripStreamLevel(), rival.getTiltRad(), 1.0f);
        clLap::setPos(r.runner, &rival.getPostureMatrix());
        // Every other vehicle is described to the rival by pose, kind, velocity, speed and size.
        // Bikes go in with size 0; only traffic cars carry one, 8 for car id 1 and 5 for the rest.
        rival.setOtherCarPosture(&p.player->getPostureMatrix(), cchc::CAR_TYPE_PLAYER, Vec3d(force),
                                 p.player->getSpeed(), 0.0f);
        for (int j = 0; j < p.rivalCount(); ++j) {
            const clEnemy& other = *p.rivals[static_cast<std::size_t>(j)].enemy;
            if (j != i) {
                rival.setOtherCarPosture(&other.getPostureMatrix(), cchc::CAR_TYPE_ENEMY, other.getVelocity3d(),
                                         other.getKmh(), 0.0f);
            }
        }
        for (const stPimpl::stOtherCar& t : p.traffic) {
            if (t.placed()) {
                rival.setOtherCarPosture(&t.car->getPostureMatrix(), cchc::CAR_TYPE_OTHER, Vec3d(t.car->getVelocity()),
                                         t.car->getSpeed(), t.car->getEntry() == BIG_CAR_ID ? BIG_CAR_SIZE : CAR_SIZE);
            }
        }
        if (clBikeSoundManager* sounds = clBikeSoundManager::getInstance()) {
            sounds->setData(&rival, r.voice);
        }
        // A rival with a contact or a clash in progress is not tested against the obstacles.
        if (!rival.checkHit() && !rival.checkClashed()) {
            RivalObstacles(p, rival, r.runner, IsFixedObstacle);
        }
        // The camera position is the one draw() stored, so it belongs to a frame already drawn.
        ReviseRivalEffects(r, p.cameraPos, p.sectorTest());
        rival.setSripStreamTrans(p.player->getPostureMatrix().m[12], p.player->getPostureMatrix().m[14]);
        for (int j = 0; j < p.rivalCount(); ++j) {
            if (j != i) {
                const stVector3& at = p.rivals[static_cast<std::size_t>(j)].enemy->getPos();
                rival.setSripStreamTrans(at.x, at.z);
            }
        }
        for (const stPimpl::stOtherCar& t : p.traffic) {
            if (t.placed()) {
                rival.setSripStreamTrans(t.car->getPosX(), t.car->getPosZ());
            }
        }
    }
    // Called once, after the loop, when every rival has its new lap position.
    updateCutIn_();
}

// The cut-in's step with the player, the boss (rival 0) and the guest while it may move.
void clSeqRaceSingleThread::updateCutIn_()
{
    stPimpl& p = *m_pimpl;
    // Without rivals there is no boss to name, and rivals[0] below would not exist.
    if (p.rivals.empty()) {
        p.cutIn->update();
        return;
    }
    const clCPUSetUp* setUp = p.setUp();
    const int last = p.rivalCount() - 1;
    const bool lastMoves = setUp != nullptr && setUp->checkEnemyMovable(last);
    // A runner of -1 stands for no guest, which is also passed when there is no set-up.
    p.cutIn->update(p.runner, p.rivals[0].runner, lastMoves ? p.rivals.back().runner : -1);
}

// Every car in play: its engine sound; unless it gives way, its hit movement, the
// obstacles it touches and its place in the generator's vehicle list.
void clSeqRaceSingleThread::hitReviseOtherCar()
{
    stPimpl& p = *m_pimpl;
    clConsole::Print(8, 1, 25, "OTHERCAR NUM[%d]", p.trafficCount());
    for (stPimpl::stOtherCar& t : p.traffic) {
        if (!t.placed()) {
            continue;
        }
        // Comes before the test for giving way, so that a car which gives way is still heard.
        HearCar(*t.car);
        if (t.avoiding()) {
            continue;
        }
        ReviseCar(p, t, p.sectorTest());
        // Added after ReviseCar so that the list holds the pose left by the hit movement; the
        // generator reads it in the next frame's updateOtherCar().
        p.generator->addMatrixList(t.car->getPostureMatrix(), 1.0f);
    }
}
