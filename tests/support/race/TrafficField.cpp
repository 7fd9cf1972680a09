/*
 * Puts a pool of traffic cars and the map's obstacles through one frame of a race, each stage
 * working on the same cars. Slots are filled and moved first, hits are then shared out, hitMove()
 * follows, and the obstacles test the postures that result. A slot keeps its car object for the
 * field's whole life: type -1 marks it free for the generator, and isInPlay() gates the hit,
 * revise and obstacle stages. Rivals are optional throughout, a null pointer skipping their part.
 */
#include "tests/support/race/TrafficField.h"

#include "race/clLap.h"
#include "race/clPlayerBike.h"

namespace {

constexpr float PLAYER_IMPULSE = 0.2f;
constexpr float VEHICLE_IMPULSE = 1.0f;

}  // namespace

clVector3d TrafficVelocity(const clOtherCar& car)
{
    const stVector3& v = car.getVelocity();
    return {v.x, v.y, v.z};
}

clTrafficField::clTrafficField(int course, int slots) : m_generator(std::make_unique<clGenerator>(course, false))
{
    // The car's number is its slot index, and checkHits builds the vehicle id from the same index,
    // so the order of m_cars must not change.
    for (int i = 0; i < slots; ++i) {
        m_cars.push_back(std::make_unique<clOtherCar>(i));
    }
    // An existing manager is borrowed and outlives the field. The lookup after this block is used
    // without a null test, so it relies on a newly made manager being the instance by then.
    if (clObstacleManager::getInstance() == nullptr) {
        m_own_manager = std::make_unique<clObstacleManager>(false);
    }
    const clObstacleManager* manager = clObstacleManager::getInstance();
    for (int i = 0; i < manager->getCount(); ++i) {
        m_obstacles.push_back(manager->newObstacle(i));
    }
}

// Members go in reverse order of declaration, so the obstacles are destroyed before the manager
// that made them.
clTrafficField::~clTrafficField() = default;

void clTrafficField::update(int playerRunner, const stFieldPlayer& player, const clRivalField* rivals)
{
    clGenerator& g = *m_generator;
    // The list is gathered afresh on each call and cleared at the end, so it must be complete
    // before g.update() and the slot loop use it. Free slots stay out of it.
    g.addMatrixList(player.matrix, 1.0f);
    for (int i = 0; rivals != nullptr && i < rivals->size(); ++i) {
        g.addMatrixList(rivals->rival(i).getPostureMatrix(), 1.0f);
    }
    for (const auto& car : m_cars) {
        if (car->getType() != -1) {
            g.addMatrixList(car->getPostureMatrix(), 1.0f);
        }
    }
    g.update(playerRunner, -1, false);
    for (const auto& car : m_cars) {
        if (car->getType() == -1) {
            if (g.createOtherCar(car.get())) {
                car->update(true);
                // The new car joins the list and the generator updates again before the next free
                // slot is asked. If slots 1 and 2 are both free, slot 2 is offered its entry with
                // slot 1's car already counted.
                g.addMatrixList(car->getPostureMatrix(), 1.0f);
                g.update(playerRunner, -1, false);
            }
        } else {
            car->update(true);
        }
        car->erase();
        car->setPlayerPosture(&player.matrix, player.velocity, player.speedKmh);
    }
    g.clearMatrixList();
}

void clTrafficField::checkHits(const stFieldPlayer& player, clRivalField* rivals)
{
    clPlayerBike* bike = player.bike;
    // checkHit() is read before each car, so a hit the bike already took from a rival keeps the
    // whole loop from running.
    for (int k = 0; bike != nullptr && !bike->checkHit() && k < size(); ++k) {
        clOtherCar& c = car(k);
        if (!c.isInPlay() || !bike->setHitCheckMat(&c.getPostureMatrix(), c.getHitData(), clOtherCar::ID_BASE + k,
                                                   c.getSpeed(), TrafficVelocity(c))) {
            continue;
        }
        // While checkWipe() holds, the struck car gets neither revise nor force, although the
        // bike's own test has already run.
        if (!bike->checkWipe()) {
            stVector3 revise;
            stVector3 force;
            bike->gethitAddRevise(&revise);
            c.setClashedRevise(&revise);
            bike->gethitAddForce(&force);
            c.setClashedPower(&force, bike->getHitData());
            c.setClashedCarType(cchc::CAR_TYPE_PLAYER);
        }
    }
    for (int a = 0; rivals != nullptr && a < rivals->size(); ++a) {
        clEnemy& hitter = rivals->rival(a);
        for (int k = 0; k < size() && !hitter.checkHit(); ++k) {
            clOtherCar& c = car(k);
            if (!c.isInPlay()) {
                continue;
            }
            hitter.setOtherCarData(&c.getPostureMatrix(), c.getSpeed(), TrafficVelocity(c), c.getHitData(),
                                   clOtherCar::ID_BASE + k);
            // The loop condition guarantees no hit before setOtherCarData(), so a hit seen here
            // came from car k, and the shares belong to it.
            if (hitter.checkHit()) {
                stVector3 force;
                stVector3 revise;
                hitter.getHitAddForce(&force);
                c.setClashedPower(&force, hitter.getHitData());
                hitter.getCrashedRevise(&revise);
                c.setClashedRevise(&revise);
                c.setClashedCarType(cchc::CAR_TYPE_ENEMY);
            }
        }
    }
    for (int a = 0; a < size(); ++a) {
        clOtherCar& hitter = car(a);
        // Pairs are tested in both directions: car 0 against 1, and later 1 against 0, unless the
        // hitter is already flagged. Each car therefore finds its own hit.
        for (int b = 0; hitter.isInPlay() && b < size() && !hitter.getHitCheck().getState().hitFlag; ++b) {
            clOtherCar& c = car(b);
            if (b == a || !c.isInPlay()) {
                continue;
            }
            // Here the id comes before the hit data, the reverse of the rival's setOtherCarData().
            hitter.setOtherCarData(&c.getPostureMatrix(), c.getSpeed(), TrafficVelocity(c), clOtherCar::ID_BASE + b,
                                   c.getHitData());
            if (hitter.getHitCheck().getState().hitFlag) {
                stVector3 force;
                stVector3 revise;
                hitter.getHitAddForce(&force);
                c.setClashedPower(&force, hitter.getHitData());
                hitter.getCrashedRevise(&revise);
                c.setClashedRevise(&revise);
                c.setClashedCarType(cchc::CAR_TYPE_OTHER);
            }
        }
    }
}

void clTrafficField::revise(clRivalField* rivals)
{
    // All cars move before any rival is told of them, so rivals get the postures after the hits. A
    // car behind the player does not move here but is still reported.
    for (const auto& c : m_cars) {
        if (c->isInPlay() && !c->isBehind()) {
            c->hitMove();
        }
    }
    for (int i = 0; rivals != nullptr && i < rivals->size(); ++i) {
        for (const auto& c : m_cars) {
            if (c->isInPlay()) {
                rivals->rival(i).setOtherCarPosture(&c->getPostureMatrix(), cchc::CAR_TYPE_OTHER, TrafficVelocity(*c),
                                                    c->getSpeed(), 0.0f);
            }
        }
    }
}

void clTrafficField::stepObstacles(const stFieldPlayer& player, int playerPoint, const clRivalField* rivals)
{
    const cchc::stHitData* playerArea = player.bike != nullptr ? player.bike->getHitData() : nullptr;
    for (const auto& o : m_obstacles) {
        // Disabled obstacles step too, and the enabled state is read after the step, so a change
        // made by update() counts in the same frame.
        o->update();
        if (!o->isEnabled()) {
            continue;
        }
        o->chkCollisionWithCar(&player.matrix, playerArea, player.speedKmh, player.velocity, playerPoint,
                               PLAYER_IMPULSE, true, 0);
        for (int i = 0; rivals != nullptr && i < rivals->size(); ++i) {
            // The course point comes from a different source for each kind of vehicle: the
            // caller's for the player, the lap record's for a rival, the car's own centre point
            // for traffic.
            const clEnemy& r = rivals->rival(i);
            o->chkCollisionWithCar(&r.getPostureMatrix(), r.getHitData(), r.getKmh(), r.getVelocity3d(),
                                   clLap::getPoint(rivals->runner(i)), VEHICLE_IMPULSE, false, 0);
        }
        for (const auto& c : m_cars) {
            if (c->isInPlay()) {
                o->chkCollisionWithCar(&c->getPostureMatrix(), c->getHitData(), c->getSpeed(), TrafficVelocity(*c),
                                       c->getCenterPoint(), VEHICLE_IMPULSE, false, 0);
            }
        }
    }
}

void clTrafficField::checkSight(const clVector3d& eye, const clVector3d& lookAt, float fov)
{
    for (const auto& c : m_cars) {
        c->checkSight(eye, lookAt, fov);
    }
}

void CountFromGoalLine(int runner)
{
    // A runner without a lap record is left alone.
    if (clLap::_stlap* lap = clLap::getStLap(runner)) {
        lap->lap = 1;
        lap->point = clLap::getPoint(runner);
        lap->lapStart = false;
        lap->lapArm = false;
    }
}
