/*
 * Carries one frame of a bike's state into its model, for the player and for a rival. Both paths
 * set the matrix, then the moving parts while the model is not wiping out, then the crash exchange
 * while the goal is not reached, and last the rider. The exchange runs both ways: the bike is told
 * of the model's wipe-out, then the model of the bike's crash. The caller keeps one
 * stModelPoseMemory per bike from frame to frame, since landings and new burning turns show up
 * just as changes.
 */
#include "tests/support/race/BikeModelPosing.h"

#include "race/clBikeModel.h"
#include "race/clEnemy.h"
#include "race/clLap.h"
#include "race/clPlayerBike.h"
#include "race/clWorkSpace.h"
#include "tests/support/race/RivalField.h"

namespace {

// Turn per call, not per second: 100 km/h gives 0.3, negated when it is applied.
constexpr float TIRE_PER_KMH = 0.003f;
constexpr float HANDLE_SHARE = 0.5f;
// Below this speed at the time-up the rider shows the time-up pose.
constexpr float TIME_UP_POSE_KMH = 40.0f;
// The bike's wipe-out takes no protection timer of a kind.
constexpr int WIPE_NO_KIND = 9999;
constexpr float RIVAL_CRASH_FORCE = 6.0f;
constexpr float RIVAL_THROTTLE = 1.0f;

// A runner without a lap record gets the release cue.
int LapCue(int runner)
{
    const clLap::_stlap* lap = clLap::getStLap(runner);
    return lap != nullptr ? lap->action : RIDER_RELEASE;
}

// Without a work space the race counts as not yet finished.
bool BeforeGoal()
{
    const clWorkSpace* work = clWorkSpace::getInstance();
    return work == nullptr || !work->isGoal();
}

void PoseTyres(clBikeModel& model, float kmh)
{
    model.rotateFrontTire(-(kmh * TIRE_PER_KMH));
    model.rotateRearTire(-(kmh * TIRE_PER_KMH));
}

// The lift on a new burning turn or over a jump, the drop on landing.
void PoseBurningTurn(clBikeModel& model, int count, int dash, bool airborne, stModelPoseMemory& memory)
{
    if (airborne) {
        memory.airborne = true;
        // In the air the first argument stays true on each frame, whatever the count does.
        model.setBurningTurn(true, false, true, dash != 0);
    } else {
        // Read before the flag is cleared, so the landing is reported on the first grounded frame
        // alone.
        const bool landed = memory.airborne;
        memory.airborne = false;
        // A count going from 2 to 3 reports a new turn once; the next frame compares 3 with 3 and
        // does not.
        model.setBurningTurn(count > memory.burningTurnCount, landed, false, dash != 0);
    }
    // Stored in the air too, so a count that rose during a jump is not taken for a new turn on
    // landing.
    memory.burningTurnCount = count;
}

}  // namespace

void PosePlayerModel(clBikeModel& model, clPlayerBike& bike, int runner, stModelPoseMemory& memory)
{
    model.m_matrix = nsSystem::nsMath::clMatrix44f::from(bike.getMatrix().m);
    const float kmh = bike.getSpeed();
    // While the model wipes out, these parts get no new values here.
    if (model.getWipe() == 0) {
        PoseTyres(model, kmh);
        model.setSus(&bike);
        model.setHandleAngle(-bike.getSteer() * HANDLE_SHARE);
        const clWorkSpace* work = clWorkSpace::getInstance();
        const bool timeUpPose = work != nullptr && work->isTimeUp() && kmh < TIME_UP_POSE_KMH;
        model.setRiderAction(timeUpPose ? RIDER_TIME_UP : LapCue(runner));
    }
    if (BeforeGoal()) {
        // Reads the model's wipe-out before setWipe below hands it this frame's crash, so the bike
        // is given the state from before that call.
        bike.setWipe(model.getWipe() != 0, static_cast<float>(model.getWipeCount()), WIPE_NO_KIND);
        PoseBurningTurn(model, bike.getBurningturnCount(), bike.getBurningturnDash(), bike.checkJump(), memory);
        const stVector3& crash = bike.getCrashVector();
        const stVector3& force = bike.getForce();
        model.setWipe(bike.checkCrash(), {crash.x, crash.y, crash.z}, {force.x, force.y, force.z});
    }
    model.m_straight = !bike.checkCurve();
    model.setupRider(kmh, bike.getMaxSpeed(), bike.getBurningtrunLevel(), bike.getBurningturnCount(),
                     bike.getSripStreamLevel(), bike.get_tiltRad(), bike.getThrottle());
}

void PoseRivalModel(clBikeModel& model, clEnemy& rival, int runner, bool playerCurve, stModelPoseMemory& memory)
{
    model.m_matrix = nsSystem::nsMath::clMatrix44f::from(rival.getPostureMatrix().m);
    const float kmh = rival.getKmh();
    if (model.getWipe() == 0) {
        PoseTyres(model, kmh);
        model.setSus(&rival);
        model.setHandleAngle(-rival.m_handle * HANDLE_SHARE);
        model.setRiderAction(LapCue(runner));
    }
    // A rival that is not entered skips the exchange as well, and its pose memory then stands
    // still.
    if (BeforeGoal() && rival.isEntry()) {
        rival.setWipe(model.getWipe() != 0);
        PoseBurningTurn(model, rival.getBurningTurnCount(), rival.getBurningTurnDash(), rival.checkJump(), memory);
        const stVector3& push = rival.m_crash_vec;
        const stVector3& move = rival.getVelocity();
        // The push follows the rival's own velocity: a z of 2 is passed on as 12.
        model.setWipe(rival.m_crash, {push.x, push.y, push.z},
                      {move.x * RIVAL_CRASH_FORCE, move.y * RIVAL_CRASH_FORCE, move.z * RIVAL_CRASH_FORCE});
    }
    model.m_straight = !playerCurve;
    model.setupRider(kmh, rival.getMaxSpeed(), rival.getBurningTurnLevel(), rival.getBurningTurnCount(),
                     rival.getSripStreamLevel(), rival.getTiltRad(), RIVAL_THROTTLE);
}
