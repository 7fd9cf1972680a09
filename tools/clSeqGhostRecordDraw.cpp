// The recorder's player step and its drawing, with the camera pose captured for the
// title's track.
#include "race/EnemyGeometry.h"
#include "race/clWorkSpace.h"
#include "tools/GhostRecordPimpl.h"
#include "tools/RideScene.h"

namespace {

using namespace nsRaceSteps;

constexpr int TIME_UP_ACTION = 14;
constexpr float TIME_UP_KMH = 10.0f;
constexpr float OBSTACLE_SHARE = 0.2f;
constexpr float HIT_MARK_SCALE = 6.0f;

}  // namespace

// The bike steps first, since the model's pose, the effects, the environment and the camera below
// are all fed from its new state.
void clSeqGhostRecord::updatePlayer(float steer, float accel, float brake, bool a, bool b, bool c)
{
    stPimpl& p = *m_pimpl;
    clPlayerBike& bike = *p.player;
    clBikeModel& model = *p.model;
    const clWorkSpace& work = *clWorkSpace::getInstance();
    bike.update(steer, accel, brake, true, a, b, c, 0.0f, 0, false, false);
    if (clGhostManager* ghosts = clGhostManager::getInstance()) {
        ghosts->record(steer, accel, brake, a, b, c);
    }
    const bool wipe = PoseModel(model, bike, steer);
    const float kmh = bike.getSpeed();
    // Both must hold: when time is up, a bike still at 10 or more is not given this action yet.
    if (work.isTimeUp() && kmh < TIME_UP_KMH) {
        model.setRiderAction(TIME_UP_ACTION);
    }
    const bool crash = bike.checkCrash();
    bike.setWipe(wipe, static_cast<float>(model.getWipeCount()), WIPE_KIND);
    // True only in a step where the count rose: 3 to 4 gives true, 4 to 4 false. The old count is
    // overwritten only afterwards, or the test could not succeed.
    model.setBurningTurn(p.burningCount < bike.getBurningturnCount(), false, false, false);
    p.burningCount = bike.getBurningturnCount();
    FollowRider(p, crash, OBSTACLE_SHARE);
    FollowModel(*p.shadow, model);
    const clMatrix& at = bike.getPostureMatrix();
    clCarEffector& effects = *p.effector;
    const nsSystem::nsMath::clMatrix44f posture = nsSystem::nsMath::clMatrix44f::from(at.m);
    const stVector3& force = bike.getForce();
    const clVector3f push = {force.x, force.y, force.z};
    HitMark(effects, bike, posture, push, HIT_MARK_SCALE);
    effects.setup(clCarEffector::stUpdateParam(bike, model));
    effects.setInput(accel, brake);
    unsigned long plusX = 0, minusX = 0;
    bike.getGroundAttribute(&plusX, &minusX);
    // The two attribute words are joined by OR, so a bit set in either one reaches the
    // environment.
    p.environment->setGroundAttribute(plusX | minusX, kmh, bike.getDrawRPM2(), bike.checkJump());
    BikeSparks(effects, bike, model, posture, push);
    FeedScreenEffect(bike, false);
    effects.update();
    // Once the goal is set, the camera gets false and zeros, whatever the bike's burning-turn
    // state.
    const bool goal = work.isGoal();
    p.camera->setBurningDash(!goal && bike.getBurningturnStart(), goal ? 0 : bike.getBurningturnCount(),
                             goal ? 0 : bike.getBurningtrunLevel());
}

void clSeqGhostRecord::draw()
{
    stPimpl& p = *m_pimpl;
    nsRideScene::stDrawHooks hooks;
    // The hook offers a pose in both modes, and capture() drops it until a title mark has set
    // m_capturing. capture() does not test for finish(), so poses drawn during the closing fade
    // join the track too.
    hooks.afterView = [&p] {
        clVector3d eye, gaze, up;
        p.player->getLookAt(&eye, &gaze, &up);
        p.recording->capture(
            {nsEnemyGeometry::ToVector(eye), nsEnemyGeometry::ToVector(gaze), nsEnemyGeometry::ToVector(up)});
    };
    nsRideScene::Draw(p, *p.effector, hooks);
}
