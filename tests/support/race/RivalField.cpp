/*
 * Owns a group of rivals together with their lap runners and takes them through the stages of a
 * frame. m_rivals and m_runners are parallel, so index i means the same rival in both. checkHits
 * passes the outcome of each contact to the rivals involved, and revise calls hitMove before it
 * shares the resulting postures with the lap tracker and the other rivals.
 */
#include "tests/support/race/RivalField.h"

#include "race/clLap.h"
#include "race/clPlayerBike.h"
#include "race/clWorkSpace.h"
#include "race/setup/clCPUSetUp.h"

clRivalField::clRivalField(clCPUSetUp& setUp, const clMatrix& start, int count)
{
    setUp.setEnemyMovable(count - 1);
    for (int i = 0; i < count; ++i) {
        m_rivals.push_back(std::make_unique<clEnemy>(i, start, &setUp));
        const stVector3 at = m_rivals.back()->getPostureMatrix().getTranslation();
        // The runner is entered at the rival's own starting position, so the rival has to be built
        // first. The returned handle is kept for update, revise and the destructor.
        m_runners.push_back(clLap::entry(i + 1, at.x, at.y, at.z, true, clLap::OWNER_ENEMY, false));
    }
}

clRivalField::~clRivalField()
{
    // The rivals are freed by their unique_ptrs, but the runners are held by clLap and have to be
    // deleted by handle.
    for (int runner : m_runners) {
        clLap::del(runner);
    }
}

void clRivalField::update(int playerRunner)
{
    for (size_t i = 0; i < m_rivals.size(); ++i) {
        m_rivals[i]->update(m_runners[i], playerRunner);
    }
}

void clRivalField::checkHits(const stFieldPlayer& player)
{
    // Without a bike only the contacts among rivals are tested.
    if (clPlayerBike* bike = player.bike) {
        for (int i = 0; i < size(); ++i) {
            clEnemy& r = rival(i);
            if (!r.isEntry() || !bike->setHitCheckMat(&r.getPostureMatrix(), r.getHitData(), clEnemy::HIT_ID_RIVAL + i,
                                                      r.getKmh(), r.getVelocity3d())) {
                continue;
            }
            // A bike in a wipe passes no push or speed on to the rival, yet the contact still ends
            // the search: the player meets at most one rival per call, the one with the lowest
            // index.
            if (!bike->checkWipe()) {
                stVector3 revise;
                stVector3 force;
                bike->gethitAddRevise(&revise);
                r.setClashedRevise(&revise);
                bike->gethitAddForce(&force);
                r.setClashedPower(&force, bike->getHitData());
                r.setCrashedSpeed(bike->getSpeed());
                r.setCrashedID(0);
                r.setClashedCarType(cchc::CAR_TYPE_PLAYER);
            }
            break;
        }
    }
    for (int a = 0; a < size(); ++a) {
        clEnemy& hitter = rival(a);
        // A hitter stops at its first contact, and one already marked as hit tests nobody. Each
        // pair can come up in both orders, so either rival may be the hitter.
        for (int b = 0; b < size() && !hitter.checkHit(); ++b) {
            clEnemy& other = rival(b);
            if (b == a || !other.isEntry()) {
                continue;
            }
            hitter.setOtherCarData(&other.getPostureMatrix(), other.getKmh(), other.getVelocity3d(),
                                   other.getHitData(), clEnemy::HIT_ID_RIVAL + b);
            if (!hitter.checkHit()) {
                continue;
            }
            stVector3 force;
            stVector3 revise;
            hitter.getHitAddForce(&force);
            // The other rival receives the force and the revise taken from the hitter, and each of
            // the two is given the other's speed.
            other.setClashedPower(&force, hitter.getHitData());
            hitter.getCrashedRevise(&revise);
            other.setClashedRevise(&revise);
            hitter.setCrashedSpeed(other.getKmh());
            other.setCrashedSpeed(hitter.getKmh());
            other.setCrashedID(clEnemy::HIT_ID_RIVAL + a);
            other.setClashedCarType(cchc::CAR_TYPE_ENEMY);
        }
    }
}

void clRivalField::revise(const stFieldPlayer& player)
{
    const clWorkSpace* ws = clWorkSpace::getInstance();
    const bool started = ws != nullptr && ws->isStart();
    for (int i = 0; i < size(); ++i) {
        clEnemy& r = rival(i);
        // The move comes before setPos, so that the lap tracker gets the posture after the hit.
        r.hitMove();
        if (!started) {
            r.calcDemoPosture();
        }
        clLap::setPos(m_runners[static_cast<size_t>(i)], &r.getPostureMatrix());
        r.setOtherCarPosture(&player.matrix, 0, player.velocity, player.speedKmh, 0.0f);
        // Rivals are handled in index order, so rival 2 sees 0 and 1 already moved in this call
        // but 3 and up still where they were.
        for (int k = 0; k < size(); ++k) {
            if (k != i) {
                const clEnemy& other = rival(k);
                r.setOtherCarPosture(&other.getPostureMatrix(), 1, other.getVelocity3d(), other.getKmh(), 0.0f);
            }
        }
        r.setSripStreamTrans(player.matrix.m[12], player.matrix.m[14]);
        for (int k = 0; k < size(); ++k) {
            if (k != i) {
                const stVector3& at = rival(k).getPos();
                r.setSripStreamTrans(at.x, at.z);
            }
        }
    }
}
