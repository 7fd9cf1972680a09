// The battle race's traffic: driven by the generator on the master, which sends the
// cars nearest each player; placed from those entries and caught up elsewhere.
#include "race/clEffectService.h"
#include "race/clWorkSpace.h"
#include "seq/race/RaceBattlePimpl.h"

namespace {

constexpr int SLOTS_PER_SEAT = 5;

// The local car of a master record's entry: the first one of the entry's car id; none
// for an empty entry or one whose line point lies off that car's line.
clSeqBattle::stPimpl::stOtherCar* CarOf(clSeqBattle::stPimpl& p, const _battlemaster& master, int entry)
{
    if (master.trafficSlot[entry] < 0) {
        return nullptr;
    }
    for (clSeqBattle::stPimpl::stOtherCar& t : p.traffic) {
        if (t.placed() && t.car->getEntry() == master.trafficId[entry]) {
            return t.car->isOnLine(master.trafficPoint[entry]) ? &t : nullptr;
        }
    }
    return nullptr;
}

}  // namespace

void clSeqBattle::updateOtherCar2_()
{
    stPimpl& p = *m_pimpl;
    int runners[SEAT_NUM];
    bool present[SEAT_NUM];
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        runners[seat] = p.seat(seat).runner;
        present[seat] = p.seat(seat).present;
    }
    p.generator->update(runners, present);
    p.syncs.fill(stPimpl::stSync{});
    if (!p.isMaster() && p.newMaster) {
        const _battlemaster& master = p.currentMaster();
        for (int k = 0; k < static_cast<int>(p.traffic.size()); ++k) {
            stPimpl::stOtherCar& t = p.traffic[static_cast<std::size_t>(k)];
            for (int j = 0; j < _battlemaster::TRAFFIC_NUM; ++j) {
                if (CarOf(p, master, j) != &t) {
                    continue;
                }
                stPimpl::stSync& sync = p.syncs[static_cast<std::size_t>(j)];
                sync = {true, true, t.car->getPostureMatrix(), p.masterDelay, k};
                t.car->synchro3(master.trafficPos[j][0], master.trafficPos[j][1], master.trafficTarget[j][0],
                                master.trafficTarget[j][1], master.trafficPoint[j], master.trafficSpeed[j]);
                break;
            }
        }
    }
    p.trafficUpdated = false;
    p.trafficCatchUp = p.masterDelay;
}

bool clSeqBattle::updateOtherCar3_()
{
    stPimpl& p = *m_pimpl;
    const bool synchronising = !p.isMaster() && p.newMaster;
    if (p.trafficCatchUp > 0) {
        p.trafficCatchUp -= 1;
        bool stepped = false;
        if (synchronising) {
            for (int j = 0; j < _battlemaster::TRAFFIC_NUM; ++j) {
                if (stPimpl::stOtherCar* t = CarOf(p, p.currentMaster(), j)) {
                    t->car->update(true);
                    stepped = true;
                }
            }
        }
        if (stepped) {
            return false;
        }
    }
    if (p.trafficUpdated) {
        return true;
    }
    int runners[SEAT_NUM];
    bool present[SEAT_NUM];
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        runners[seat] = p.seat(seat).runner;
        present[seat] = p.seat(seat).present;
    }
    const clMatrix& own = p.player->getPostureMatrix();
    const stVector3& force = p.player->getForce();
    for (stPimpl::stOtherCar& t : p.traffic) {
        clOtherCar& car = *t.car;
        if (!t.placed()) {
            if (!p.generator->createOtherCar(&car)) {
                continue;
            }
            t.sent = false;
            car.update(true);
            p.generator->addMatrixList(car.getPostureMatrix(), 1.0f);
            p.generator->update(runners, present);
            t.sector = clEffectService::currentSector();
            t.displayed = true;
        } else {
            car.update(true);
        }
        car.setPlayerPosture(&own, {force.x, force.y, force.z}, p.player->getSpeed());
        car.checkEraseBattle(runners, present);
        if (!car.isInPlay()) {
            car.erase();
        }
    }
    if (synchronising) {
        const _battlemaster& master = p.currentMaster();
        for (int j = 0; j < _battlemaster::TRAFFIC_NUM; ++j) {
            const stPimpl::stSync& sync = p.syncs[static_cast<std::size_t>(j)];
            stPimpl::stOtherCar* t = sync.synchronised ? CarOf(p, master, j) : nullptr;
            if (t == nullptr) {
                continue;
            }
            clMatrix halfway = t->car->getPostureMatrix();
            for (int axis = 12; axis < 15; ++axis) {
                halfway.m[axis] = (sync.before.m[axis] + halfway.m[axis]) * 0.5f;
            }
            t->car->setPostureMatrix(halfway);
        }
    }
    p.generator->clearMatrixList();
    p.trafficUpdated = true;
    return true;
}

// Every running car after the contacts: its engine sound, its hit movement, the
// obstacles it knocks, its blob and road sector, its sight of the rider the generator
// follows. Then, on the master, for each seat's reference vehicle its five nearest
// running cars not yet sent, each entered into the master record in the frame it is
// first chosen.
void clSeqBattle::hitReviseOtherCar()
{
    stPimpl& p = *m_pimpl;
    for (stPimpl::stOtherCar& t : p.traffic) {
        if (t.placed()) {
            nsRaceSteps::HearCar(*t.car);
            nsRaceSteps::ReviseCar(p, t, true);
        }
    }
    trafficSight_();
    if (!p.isMaster()) {
        return;
    }
    _battlemaster& master = p.ownMaster();
    std::size_t rival = 0;
    const clMatrix* reference = nullptr;
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        if (p.seat(seat).present) {
            reference = &p.seat(seat).bike->getPostureMatrix();
        } else if (rival < p.rivals.size()) {
            reference = &p.rivals[rival++].enemy->getPostureMatrix();
        }
        for (int slot = 0; slot < SLOTS_PER_SEAT; ++slot) {
            const int entry = seat * SLOTS_PER_SEAT + slot;
            int chosen = -1;
            float nearest = -1.0f;
            for (int k = 0; reference != nullptr && k < static_cast<int>(p.traffic.size()); ++k) {
                const stPimpl::stOtherCar& t = p.traffic[static_cast<std::size_t>(k)];
                if (!t.placed() || t.sent) {
                    continue;
                }
                const float distance = t.car->getPowerOfDistance(*reference);
                if (nearest < 0.0f || (distance > 0.0f && distance < nearest)) {
                    chosen = k;
                    nearest = distance;
                }
            }
            master.trafficSlot[entry] = static_cast<int16_t>(chosen);
            if (chosen < 0) {
                continue;
            }
            stPimpl::stOtherCar& t = p.traffic[static_cast<std::size_t>(chosen)];
            t.sent = true;
            master.trafficPos[entry][0] = t.car->getPosition().x;
            master.trafficPos[entry][1] = t.car->getPosition().z;
            master.trafficTarget[entry][0] = t.car->getTarget().x;
            master.trafficTarget[entry][1] = t.car->getTarget().z;
            master.trafficId[entry] = static_cast<uint8_t>(t.car->getEntry());
            master.trafficPoint[entry] = static_cast<uint16_t>(t.car->getCenterPoint());
            t.car->getNetworkData(&master, entry);
        }
    }
}

// Each running car latches its sight of the rider the traffic generator follows, seen
// along that rider's camera with the field of view of the own camera. Another cabinet's
// bike has no camera shown here: its chase camera is worked out for the test.
void clSeqBattle::trafficSight_()
{
    stPimpl& p = *m_pimpl;
    const int followed = p.generator->getFollowSeat();
    const bool other = followed != p.own && followed >= 0 && followed < SEAT_NUM && p.seat(followed).present;
    clPlayerBike& rider = *p.seat(other ? followed : p.own).bike;
    if (other) {
        rider.setViewMatrix(0, false, 0.0f, 0.0f);
    }
    clVector3d eye;
    clVector3d gaze;
    rider.getLookAt(&eye, &gaze, nullptr);
    const float fov = p.cameraData[p.view].angle;
    for (stPimpl::stOtherCar& t : p.traffic) {
        if (t.placed()) {
            t.car->checkSight(eye, gaze, fov);
        }
    }
}
