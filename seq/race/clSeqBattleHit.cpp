// The battle race's contacts between the player bikes, with the hit reports the own
// record carries, and each vehicle's model, effects and lap place brought up to date.
#include <algorithm>

#include "race/clLap.h"
#include "race/clWorkSpace.h"
#include "seq/race/RaceBattlePimpl.h"
#include "seq/race/clNetworkMatrix.h"
#include "seq/util/nsSeqUtil.h"

namespace {

constexpr uint8_t NO_PARTNER = 0xff;
constexpr float OBSTACLE_SHARE = 0.2f;
constexpr float HIT_MARK_SCALE = 4.0f;
constexpr float SLOW_KMH = 40.0f;
constexpr int TIME_UP_ACTION = 14;
constexpr uint16_t NO_CAR = 0xffff;

clVector3d Vec3d(const stVector3& v) { return {v.x, v.y, v.z}; }

}  // namespace

// The own record reports no contact: no bike hit (no partner) and no car hit. Each
// frame starts from it, so that a contact goes out in the records of its own frame only
// (and none of the last battle before the next start).
void clSeqBattle::clearHitReport_()
{
    _battledata& data = m_pimpl->ownData();
    data.bikeHit = 0;
    data.bikeHitSeat = NO_PARTNER;
    std::fill(std::begin(data.bikeHitForce), std::end(data.bikeHitForce), 0.0f);
    std::fill(std::begin(data.bikeHitCorrection), std::end(data.bikeHitCorrection), 0.0f);
    data.carHit = NO_CAR;
    std::fill(std::begin(data.carHitCorrection), std::end(data.carHitCorrection), 0.0f);
    std::fill(std::begin(data.carHitForce), std::end(data.carHitForce), 0.0f);
}

// Bike against bike for one seat. The own seat's result goes into its record, which
// reports no contact outside the racing frames; another seat's reported traffic hit is
// applied to the local car of that id once, whether its record stays current or not,
// and waits in the record while no such car exists.
void clSeqBattle::checkHit(int seat)
{
    stPimpl& p = *m_pimpl;
    stPimpl::stSeat& s = p.seat(seat);
    const clWorkSpace& work = *clWorkSpace::getInstance();
    if (seat == p.own) {
        clearHitReport_();
    }
    if (!s.present || !work.isStart() || work.isGoal() || work.isTimeUp()) {
        return;
    }
    uint8_t partner = NO_PARTNER;
    stVector3 force = {0.0f, 0.0f, 0.0f};
    stVector3 revise = {0.0f, 0.0f, 0.0f};
    for (int other = 0; other < SEAT_NUM; ++other) {
        const stPimpl::stSeat& o = p.seat(other);
        if (other == seat || !o.present) {
            continue;
        }
        const stVector3& v = o.bike->getForce();
        if (s.bike->setHitCheckMat(&o.bike->getPostureMatrix(), o.bike->getHitData(), other, o.bike->getSpeed(),
                                   Vec3d(v))) {
            if (!s.bike->checkWipe()) {
                s.bike->gethitAddForce(&force);
                s.bike->gethitAddRevise(&revise);
                partner = static_cast<uint8_t>(other);
            }
            break;
        }
    }
    if (seat == p.own) {
        if (partner != NO_PARTNER) {
            _battledata& data = p.ownData();
            data.bikeHit = 1;
            data.bikeHitSeat = partner;
            data.bikeHitForce[0] = force.x;
            data.bikeHitForce[1] = force.y;
            data.bikeHitForce[2] = force.z;
            data.bikeHitCorrection[0] = revise.x;
            data.bikeHitCorrection[1] = revise.z;
        }
        return;
    }
    _battledata& report = s.applied;
    if (report.carHit == NO_CAR) {
        return;
    }
    if (!s.carReport.isNew(report.frame, p.frame())) {
        report.carHit = NO_CAR;
        return;
    }
    for (stPimpl::stOtherCar& t : p.traffic) {
        if (t.placed() && t.car->getEntry() == report.carHit) {
            stVector3 correction = {report.carHitCorrection[0], report.carHitCorrection[1], report.carHitCorrection[2]};
            stVector3 push = {report.carHitForce[0], report.carHitForce[1], report.carHitForce[2]};
            t.car->setClashedRevise(&correction);
            t.car->setClashedPower(&push, s.bike->getHitData());
            s.carReport.take(report.frame);
            report.carHit = NO_CAR;
            return;
        }
    }
}

// Every player's bike against the rivals and the running cars, the rivals against each
// other and the cars, the cars against each other (never two of one car id). A bike
// that is wiping out neither gives nor takes such a hit, though its contact still ends
// its search. The own bike's car hit goes into its record for the other cabinets.
void clSeqBattle::checkHitAll()
{
    stPimpl& p = *m_pimpl;
    const clWorkSpace& work = *clWorkSpace::getInstance();
    if (!work.isStart() || work.isGoal() || work.isTimeUp()) {
        return;
    }
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        if (p.seat(seat).present) {
            bikeAgainstOthers_(seat);
        }
    }
    for (int r = 0; r < p.rivalCount(); ++r) {
        clEnemy& rival = *p.rivals[static_cast<std::size_t>(r)].enemy;
        const int o = 1 - r;
        if (o < p.rivalCount()) {
            clEnemy& other = *p.rivals[static_cast<std::size_t>(o)].enemy;
            rival.setOtherCarData(&other.getPostureMatrix(), other.m_abs_spd * clEnemy::UNIT_TO_KMH,
                                  Vec3d(other.getVelocity()), other.getHitData(), clEnemy::HIT_ID_RIVAL + o);
            if (rival.checkHit()) {
                nsRaceSteps::HandRivalHit(rival, other, clEnemy::HIT_ID_RIVAL + r);
            }
        }
        for (int k = 0; k < static_cast<int>(p.traffic.size()); ++k) {
            clOtherCar& car = *p.traffic[static_cast<std::size_t>(k)].car;
            if (p.traffic[static_cast<std::size_t>(k)].placed() && nsRaceSteps::RivalTouches(rival, car, k)) {
                nsRaceSteps::HandRivalHit(rival, car);
                break;
            }
        }
    }
    for (int i = 0; i < static_cast<int>(p.traffic.size()); ++i) {
        clOtherCar& car = *p.traffic[static_cast<std::size_t>(i)].car;
        if (!p.traffic[static_cast<std::size_t>(i)].placed() || car.getHitCheck().getState().hitFlag) {
            continue;
        }
        for (int j = 0; j < static_cast<int>(p.traffic.size()); ++j) {
            clOtherCar& other = *p.traffic[static_cast<std::size_t>(j)].car;
            if (j == i || !p.traffic[static_cast<std::size_t>(j)].placed() || other.getHitCheck().getState().hitFlag ||
                other.getEntry() == car.getEntry()) {
                continue;
            }
            car.setOtherCarData(&other.getPostureMatrix(), other.getSpeed(), Vec3d(other.getVelocity()),
                                clEnemy::HIT_ID_TRAFFIC + j, other.getHitData());
            if (car.getHitCheck().getState().hitFlag) {
                nsRaceSteps::HandCarHit(car, other);
                break;
            }
        }
    }
}

// One bike against the rivals, then against the running cars.
void clSeqBattle::bikeAgainstOthers_(int seat)
{
    stPimpl& p = *m_pimpl;
    clPlayerBike& bike = *p.seat(seat).bike;
    for (int r = 0; r < p.rivalCount(); ++r) {
        clEnemy& rival = *p.rivals[static_cast<std::size_t>(r)].enemy;
        if (bike.setHitCheckMat(&rival.getPostureMatrix(), rival.getHitData(), clEnemy::HIT_ID_RIVAL + r,
                                rival.m_abs_spd * clEnemy::UNIT_TO_KMH, Vec3d(rival.getVelocity()))) {
            if (!bike.checkWipe()) {
                nsRaceSteps::HandBikeHit(bike, rival);
            }
            break;
        }
    }
    for (int k = 0; k < static_cast<int>(p.traffic.size()); ++k) {
        clOtherCar& car = *p.traffic[static_cast<std::size_t>(k)].car;
        if (!p.traffic[static_cast<std::size_t>(k)].placed() || !nsRaceSteps::BikeTouches(bike, car, k)) {
            continue;
        }
        if (bike.checkWipe()) {
            return;
        }
        const nsRaceSteps::stHandedHit handed = nsRaceSteps::HandBikeHit(bike, car);
        if (seat == p.own) {
            _battledata& data = p.ownData();
            data.carHit = static_cast<uint16_t>(car.getEntry());
            const float revise[3] = {handed.revise.x, handed.revise.y, handed.revise.z};
            const float force[3] = {handed.force.x, handed.force.y, handed.force.z};
            std::copy(std::begin(revise), std::end(revise), data.carHitCorrection);
            std::copy(std::begin(force), std::end(force), data.carHitForce);
        }
        return;
    }
}

// A present seat's bike after the contacts: the obstacles it meets, its pending hit,
// its model posed (crash and wipe-out included), its sparks and its hit mark (also for
// an impact another cabinet reported on the own bike), its place for the
// lap tracking and the sounds, the own bike's lights and lamps (another seat's blob at
// its display scale), its slipstream and whether it is near enough to be drawn.
void clSeqBattle::hitRevisePlayer(int seat)
{
    stPimpl& p = *m_pimpl;
    stPimpl::stSeat& s = p.seat(seat);
    if (!s.present) {
        return;
    }
    const bool own = seat == p.own;
    clPlayerBike& bike = *s.bike;
    nsRaceSteps::HitObstaclesWithBike(p, bike, s.runner, OBSTACLE_SHARE, own);
    if (clBikeSoundManager* sounds = clBikeSoundManager::getInstance()) {
        sounds->setData(&bike, s.voice);
    }
    bike.hitMove();
    if (own) {
        clNetworkMatrix packed;
        packed.setMatrix(bike.getMatrix().m);
        std::copy(std::begin(packed.m), std::end(packed.m), std::begin(p.ownData().posture));
    }
    poseSeat_(seat);
    const clMatrix& at = bike.getPostureMatrix();
    const nsSystem::nsMath::clMatrix44f posture = nsSystem::nsMath::clMatrix44f::from(at.m);
    const stVector3& force = bike.getForce();
    const nsSystem::nsMath::clVector3f push = {force.x, force.y, force.z};
    s.effector->setup(clCarEffector::stUpdateParam(bike, *s.model));
    nsRaceSteps::BikeSparks(*s.effector, bike, *s.model, posture, push);
    nsRaceSteps::HitMark(*s.effector, bike, posture, push, HIT_MARK_SCALE, bike.getImpactCheck() || s.impacted);
    clLap::setPos(s.runner, &at);
    p.environment->setPlayerPoint(s.runner, at.m[12], at.m[14], bike.getSpeed());
    if (own) {
        nsRaceSteps::PlayerLight(s.model->m_matrix);
        nsRaceSteps::CourseLights(at);
        nsRaceSteps::RaceLamps(bike, bike.getBrake() != 0.0f, clWorkSpace::getInstance()->isGoal());
    } else {
        const float scale = nsSeqUtil::GetEnemyScale(s.bikeType, s.model->m_matrix, p.cameraPos);
        s.effector->m_tire_line_rate = scale;
        s.shadow->m_blob_scale = scale;
    }
    seatSlipStream_(seat);
    if (const clEffectManager* effects = clEffectManager::getInstance()) {
        s.sector = effects->getSector(at.m[12], at.m[13], at.m[14], s.sector);
        s.displayed = effects->checkDispSector(s.sector, true);
    }
    s.effector->update();
}

// The seat's model brought to its bike. The own bike tells its crash (and the announcer
// hears of it); another seat's crash comes with its record.
void clSeqBattle::poseSeat_(int seat)
{
    stPimpl& p = *m_pimpl;
    stPimpl::stSeat& s = p.seat(seat);
    clPlayerBike& bike = *s.bike;
    clBikeModel& model = *s.model;
    const clWorkSpace& work = *clWorkSpace::getInstance();
    const bool wipe = nsRaceSteps::PoseModel(model, bike, bike.getSteer());
    if (!wipe && !work.isTimeUp()) {
        if (const clLap::_stlap* lap = clLap::getStLap(s.runner)) {
            model.setRiderAction(lap->action);
        }
    } else if (!wipe && bike.getSpeed() < SLOW_KMH) {
        model.setRiderAction(TIME_UP_ACTION);
    }
    const bool crash = seat == p.own ? bike.checkCrash() : s.applied.player.crash != 0;
    if (seat == p.own) {
        p.announce->setCrash(crash);
    }
    bike.setWipe(wipe, static_cast<float>(model.getWipeCount()), nsRaceSteps::WIPE_KIND);
    const bool hit = !crash && bike.checkHit() && bike.getCrashAngle() < nsRaceSteps::CRASH_ANGLE_LIMIT;
    model.setHit(hit, true, bike.checkHitMotion());
    model.setWipe(crash, Vec3d(bike.getCrashVector()), Vec3d(bike.getForce()));
    nsRaceSteps::PoseBurningTurn(model, bike.checkJump(), bike.getBurningturnCount(), bike.getBurningturnDash(),
                                 s.burningCount, s.airborne);
    model.m_straight = !bike.checkCurve();
    nsRaceSteps::FollowModel(*s.shadow, model);
    model.setupRider(bike.getSpeed(), bike.getMaxSpeed(), bike.getBurningtrunLevel(), bike.getBurningturnCount(),
                     bike.getSripStreamLevel(), bike.get_tiltRad(), bike.getThrottle());
}

// The seat's bike takes slipstream from the other players' bikes and every traffic car.
void clSeqBattle::seatSlipStream_(int seat)
{
    stPimpl& p = *m_pimpl;
    clPlayerBike& bike = *p.seat(seat).bike;
    for (int other = 0; other < SEAT_NUM; ++other) {
        const stPimpl::stSeat& o = p.seat(other);
        if (other != seat && o.present) {
            bike.setSripStreamTrans(o.bike->getPostureMatrix().m[12], o.bike->getPostureMatrix().m[14]);
        }
    }
    for (const stPimpl::stOtherCar& t : p.traffic) {
        bike.setSripStreamTrans(t.car->getPosX(), t.car->getPosZ());
    }
}

// What rival `index` knows of the vehicles around it: with `view` their postures (a rival
// placed from a fresh master record keeps the master's view), and their places for its
// slipstream.
void clSeqBattle::rivalSurroundings_(int index, bool view)
{
    constexpr float CAR_SIZE = 5.0f;
    constexpr float BIG_CAR_SIZE = 8.0f;
    stPimpl& p = *m_pimpl;
    clEnemy& rival = *p.rivals[static_cast<std::size_t>(index)].enemy;
    for (const stPimpl::stSeat& s : p.seats) {
        if (s.present && view) {
            rival.setOtherCarPosture(&s.bike->getPostureMatrix(), cchc::CAR_TYPE_PLAYER, Vec3d(s.bike->getForce()),
                                     s.bike->getSpeed(), 0.0f);
        }
        if (s.present) {
            rival.setSripStreamTrans(s.bike->getPostureMatrix().m[12], s.bike->getPostureMatrix().m[14]);
        }
    }
    if (const int o = 1 - index; o >= 0 && o < p.rivalCount()) {
        const clEnemy& other = *p.rivals[static_cast<std::size_t>(o)].enemy;
        if (view) {
            rival.setOtherCarPosture(&other.getPostureMatrix(), cchc::CAR_TYPE_ENEMY, Vec3d(other.getVelocity()),
                                     other.m_abs_spd * clEnemy::UNIT_TO_KMH, 0.0f);
        }
        rival.setSripStreamTrans(other.getPos().x, other.getPos().z);
    }
    for (const stPimpl::stOtherCar& t : p.traffic) {
        if (!t.placed()) {
            continue;
        }
        if (view) {
            rival.setOtherCarPosture(&t.car->getPostureMatrix(), cchc::CAR_TYPE_OTHER, Vec3d(t.car->getVelocity()),
                                     t.car->getSpeed(), t.car->getType() == 1 ? BIG_CAR_SIZE : CAR_SIZE);
        }
        rival.setSripStreamTrans(t.car->getPosX(), t.car->getPosZ());
    }
}

// Each rival after the contacts: its hit movement, its model posed (wheels, crash and
// hit, burning turn), its rider, its place for the lap tracking, the obstacles it knocks
// and the flying ones it steers round, what it knows of the vehicles around it, and its
// effects, blob and road sector.
void clSeqBattle::hitReviseEnemy()
{
    stPimpl& p = *m_pimpl;
    for (stPimpl::stRival& r : p.rivals) {
        clEnemy& rival = *r.enemy;
        rival.hitMove();
        const float kmh = rival.getKmh();
        r.model->m_matrix = nsRaceSteps::DrawScaled(rival.getPostureMatrix());
        r.model->setSpeed(kmh);
        nsRaceSteps::TurnWheels(*r.model, kmh, rival.m_handle);
        if (clBikeSoundManager* sounds = clBikeSoundManager::getInstance()) {
            sounds->setData(&rival, r.voice);
        }
        r.model->setupRider(kmh, rival.getMaxSpeed(), rival.getBurningTurnLevel(), rival.getBurningTurnCount(),
                            rival.getSripStreamLevel(), rival.getTiltRad(), 1.0f);
        nsRaceSteps::PoseRivalCrash(r);
        clLap::setPos(r.runner, &rival.getPostureMatrix());
        nsRaceSteps::RivalObstacles(p, rival, r.runner, [](const clObstacle& obstacle) { return obstacle.isMoving(); });
        rivalSurroundings_(static_cast<int>(&r - p.rivals.data()), p.isMaster() || !p.newMaster);
        nsRaceSteps::FollowModel(*r.shadow, *r.model);
        nsRaceSteps::ReviseRivalEffects(r, p.cameraPos, true);
    }
}
