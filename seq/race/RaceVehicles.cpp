/*
 * Carries the state of rivals and traffic cars into what is drawn and heard, once a frame's
 * contacts are settled. A rival's crash pose, obstacle test and effects are separate calls, and
 * its record keeps the turn count, airborne flag and road sector from frame to frame. A traffic
 * car goes through a single call that moves it, lets it knock obstacles and then places its blob.
 * The sound and effect managers may be absent, and the steps that need them are then left out.
 */
#include "seq/race/RaceVehicles.h"

#include "race/clLap.h"
#include "race/clWorkSpace.h"
#include "race/obs/ObstacleData.h"
#include "race/setup/clCPUSetUp.h"
#include "race/sound/clBikeSoundManager.h"
#include "seq/util/nsSeqUtil.h"

namespace {

constexpr float RIVAL_CRASH_FORCE = 6.0f;
// Obstacles are handed to a rival to steer round as vehicles of this kind.
constexpr int OBSTACLE_CAR_KIND = 3;

clVector3d Vec3d(const stVector3& v) { return {v.x, v.y, v.z}; }

}  // namespace

namespace nsRaceSteps {

void TurnWheels(clBikeModel& model, float kmh, float steer)
{
    model.rotateFrontTire(-(TIRE_PER_KMH * kmh));
    model.rotateRearTire(-(TIRE_PER_KMH * kmh));
    model.setHandleAngle(-HANDLE_SHARE * steer);
}

void PoseRivalCrash(stRaceRival& r)
{
    clEnemy& rival = *r.enemy;
    // Past the goal, or while the rival is not entered, nothing here touches the model.
    if (clWorkSpace::getInstance()->isGoal() || !rival.isEntry()) {
        return;
    }
    clBikeModel& model = *r.model;
    const bool crash = rival.m_crash;
    const bool hit = rival.m_wall_hit && rival.m_wall_angle < CRASH_ANGLE_LIMIT;
    rival.setWipe(model.getWipe() != 0);
    model.setHit(hit, true, true);
    PoseBurningTurn(model, rival.checkJump(), rival.getBurningTurnCount(), rival.getBurningTurnDash(), r.burningCount,
                    r.airborne);
    const stVector3& v = rival.getVelocity();
    // Called on frames without a crash too, with the flag false. The push is the velocity times 6,
    // so 0.5 along x gives 3.0.
    model.setWipe(crash, Vec3d(rival.m_crash_vec),
                  {RIVAL_CRASH_FORCE * v.x, RIVAL_CRASH_FORCE * v.y, RIVAL_CRASH_FORCE * v.z});
}

bool RivalObstacles(stRaceScene& scene, clEnemy& rival, int runner,
                    const std::function<bool(const clObstacle&)>& steersRound)
{
    const float kmh = rival.getKmh();
    bool hit = false;
    for (std::unique_ptr<clObstacle>& obstacle : scene.obstacles) {
        if (obstacle->isEnabled()) {
            // The call stands left of `|| hit` so that it runs for every enabled obstacle; with
            // `hit` first, one knock would short-circuit the tests of those after it.
            hit = obstacle->chkCollisionWithCar(&rival.getPostureMatrix(), rival.getHitData(), kmh,
                                                rival.getVelocity3d(), clLap::getPoint(runner), 1.0f, false, 0) ||
                  hit;
        }
    }
    for (std::unique_ptr<clObstacle>& obstacle : scene.obstacles) {
        if (obstacle->isEnabled() && steersRound(*obstacle)) {
            rival.setOtherCarPosture(&obstacle->getPostureMatrixRef(), OBSTACLE_CAR_KIND, {}, 0.0f, 0.0f);
        }
    }
    return hit;
}

bool IsFixedObstacle(const clObstacle& obstacle) { return obstacle.getData()->kind == nsObs::KIND_FIXED; }

void ReviseRivalEffects(stRaceRival& r, const stVector3& cameraPos, bool sectorTest)
{
    r.effector->setup(clCarEffector::stUpdateParam(*r.enemy, *r.model));
    // A rival braking to hold back shuts its throttle.
    r.effector->setInput(r.enemy->getHoldBack() <= 0 ? 1.0f : 0.0f, 0.0f);
    const stVector3& v = r.enemy->getVelocity();
    r.effector->setGroundSpark(nsSystem::nsMath::clMatrix44f::from(r.enemy->getPostureMatrix().m), {v.x, v.y, v.z},
                               r.model.get());
    const clCPUSetUp* setUp = clCPUSetUp::getInstance();
    // Without a CPU set-up the scale is taken for bike type 0.
    const float scale =
        nsSeqUtil::GetEnemyScale(setUp != nullptr ? setUp->getBikeType() : 0, r.model->m_matrix, cameraPos);
    r.effector->m_tire_line_rate = scale;
    r.shadow->m_blob_scale = scale;
    if (const clEffectManager* effects = clEffectManager::getInstance(); effects != nullptr && sectorTest) {
        // The last sector goes in along with the position. On frames without the test, sector and
        // display flag hold their earlier values.
        r.sector = effects->getSector(r.enemy->getPos(), r.sector);
        r.displayed = effects->checkDispSector(r.sector, r.lookBack);
    }
    // Comes last, after this frame's input, sparks and tyre-mark rate have been handed over.
    r.effector->update();
}

void HearCar(const clOtherCar& car)
{
    if (clBikeSoundManager* sounds = clBikeSoundManager::getInstance()) {
        sounds->setOtherCarData(&car);
    }
}

void ReviseCar(stRaceScene& scene, stRaceCar& t, bool sectorTest)
{
    clOtherCar& car = *t.car;
    // Comes before the posture is read, so that obstacles, blob and sector test all go by where
    // the hit left the car.
    car.hitMove();
    for (std::unique_ptr<clObstacle>& obstacle : scene.obstacles) {
        if (obstacle->isEnabled()) {
            obstacle->chkCollisionWithCar(&car.getPostureMatrix(), car.getHitData(), car.getSpeed(),
                                          Vec3d(car.getVelocity()), car.getCenterPoint(), 1.0f, false, 0);
        }
    }
    const clMatrix& at = car.getPostureMatrix();
    t.shadow->m_matrix = nsSystem::nsMath::clMatrix44f::from(at.m);
    if (const clEffectManager* effects = clEffectManager::getInstance(); effects != nullptr && sectorTest) {
        t.sector = effects->getSector(at.m[12], at.m[13], at.m[14], t.sector);
        t.displayed = effects->checkDispSector(t.sector, t.lookBack);
    }
}

}  // namespace nsRaceSteps
