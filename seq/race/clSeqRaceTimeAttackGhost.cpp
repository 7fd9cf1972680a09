// The time attack's ghosts: the best recorded run and the player's own earlier laps,
// each a bike fed with recorded keys, and their translucent drawing pass.
#include <algorithm>

#include "common/draw/clGraphicFrame.h"
#include "race/clLap.h"
#include "race/clWorkSpace.h"
#include "seq/race/RaceDrawTrace.h"
#include "seq/race/RaceTimeAttackPimpl.h"

namespace {

using namespace nsRaceSteps;

// A slot neither stepped nor posed: a best ghost without keys.
constexpr int KIND_NONE = 2;
// The best ghost takes the time-attack car status for its own count-down, as the player.
constexpr int TIME_ATTACK_ON_FRAME = 1;
constexpr int TIME_ATTACK_OFF_FRAME = 151;
// The pre-roll runs on the main thread inside the constructor: a recording that never
// brings its bike over the start line must not hold the cabinet there.
constexpr int PRE_ROLL_LIMIT = 60 * 60;

clVector3d Vec3d(const stVector3& v) { return {v.x, v.y, v.z}; }

int LapOf(int runner)
{
    const clLap::_stlap* lap = clLap::getStLap(runner);
    return lap != nullptr ? lap->lap : 0;
}

}  // namespace

// Slot 0 on the best ghost's bike and colour, the others on the player's; all from the
// player's start.
void clSeqRaceTimeAttackThread::buildGhosts_()
{
    stPimpl& p = *m_pimpl;
    clWorkSpace& work = *clWorkSpace::getInstance();
    if (!work.isUseGhost()) {
        return;
    }
    const clGhostManager& manager = *clGhostManager::getInstance();
    const clEffCourseType course = p.course;
    p.ghosts.resize(static_cast<std::size_t>(std::max(work.getMaxLap(), 0)));
    for (int i = 0; i < p.ghostCount(); ++i) {
        stPimpl::stGhost& g = p.ghost(i);
        const bool best = i == 0;
        g.kind = !best ? stPimpl::stGhost::KIND_LAP
                       : (manager.getBestDataLength() > 0 ? stPimpl::stGhost::KIND_BEST : KIND_NONE);
        const int type = best ? std::clamp(manager.getBikeType(0), 0, clEffBikeType::NUM - 1) : p.bikeType;
        const int colour = best ? manager.getBikeColor(0) : work.getBikeColor();
        g.model =
            std::make_unique<clBikeModel>(clEffBikeType(type).getModelType(), colour, false, true, 0, false, false);
        g.bike = std::make_unique<clPlayerBike>(course.getTimeAttackX(), course.getTimeAttackZ(),
                                                course.getTimeAttackR(), type);
        g.effector = MakeEffector(g.model.get(), stCarEffectorParam::OWNER_GHOST, type, colour);
        g.runner = clLap::entry(i + 1, course.getTimeAttackX(), 0.0f, course.getTimeAttackZ(), false,
                                clLap::OWNER_ENEMY_SUB, false);
        g.bike->setLapNumber(g.runner);
        if (clBikeSoundManager* sounds = clBikeSoundManager::getInstance()) {
            g.voice = sounds->entry(type, g.bike->getPostureMatrix(), i, false);
        }
        g.bike->setListenerFlg(false);
    }
    updateGhost(false);
}

// The best ghost replays its own count-down until its runner is over the start line,
// where it then waits unseen for the player. It ends also when the recording has no
// more keys to give or after a minute of replay.
void clSeqRaceTimeAttackThread::preRoll_()
{
    stPimpl& p = *m_pimpl;
    if (p.ghosts.empty() || p.ghost(0).kind != stPimpl::stGhost::KIND_BEST) {
        return;
    }
    const clGhostManager& manager = *clGhostManager::getInstance();
    const stPimpl::stGhost& best = p.ghost(0);
    const int last = manager.getBestDataLength() - 1;
    stKeyData lastKey;
    manager.getKeyData(last, 1, 0, &lastKey);
    for (int n = 0; n < PRE_ROLL_LIMIT; ++n) {
        updateGhost(true);
        clLap::update(LAP_WINDOW, LAP_START);
        clWorkSpace::getInstance()->updateRace();
        const bool spent = best.key >= last && best.frame > lastKey.frame;
        if (LapOf(best.runner) > 0 || spent) {
            return;
        }
    }
}

void clSeqRaceTimeAttackThread::updateGhost(bool preRoll)
{
    stPimpl& p = *m_pimpl;
    if (p.ghosts.empty()) {
        return;
    }
    const clWorkSpace& work = *clWorkSpace::getInstance();
    const clGhostManager& manager = *clGhostManager::getInstance();
    const int lap = work.getLap();
    const bool goal = work.isGoal();
    for (int i = 0; i < p.ghostCount(); ++i) {
        stPimpl::stGhost& g = p.ghost(i);
        bool step = false;
        stKeyData key;
        int next = -1;
        if (g.kind == stPimpl::stGhost::KIND_LAP) {
            if (preRoll) {
                continue;
            }
            g.visible = !goal && lap == i + 1 && (g.runner < 0 || LapOf(g.runner) == i);
            step = lap != i && lap <= i + 1;
            next = manager.getCopyKey(g.key, g.frame, &key);
        } else if (g.kind == stPimpl::stGhost::KIND_BEST) {
            if (lap <= 0) {
                g.visible = false;
                step = preRoll;
                if (preRoll && (g.frame == TIME_ATTACK_ON_FRAME || g.frame == TIME_ATTACK_OFF_FRAME)) {
                    g.bike->changeTimeAttackData(g.frame == TIME_ATTACK_ON_FRAME);
                }
            } else {
                step = true;
                // After the goal no slot is shown, the best ghost included.
                g.visible = !goal && LapOf(g.runner) <= work.getMaxLap();
                setGhostVoice_(i, LapOf(g.runner) <= work.getMaxLap());
            }
            next = manager.getKeyData(g.key, g.frame, 0, &key);
        } else {
            continue;
        }
        if (next < 0) {
            return;
        }
        g.key = next;
        if (step) {
            g.bike->update(key.steer, key.accel, key.brake, true, key.flag1 != 0, key.flag2 != 0, key.flag3 != 0, 0.0f,
                           0, false, false);
            g.frame += 1;
        }
        poseGhost_(i, key.steer);
    }
}

// A slot's model, sound and lap position brought to its bike.
void clSeqRaceTimeAttackThread::poseGhost_(int slot, float steer)
{
    stPimpl::stGhost& g = m_pimpl->ghost(slot);
    clPlayerBike& bike = *g.bike;
    clBikeModel& model = *g.model;
    model.m_matrix = DrawScaled(bike.getPostureMatrix());
    const float kmh = bike.getSpeed();
    const bool wipe = model.getWipe() != 0;
    if (!wipe) {
        model.rotateFrontTire(-(TIRE_PER_KMH * kmh));
        model.rotateRearTire(-(TIRE_PER_KMH * kmh));
        model.setSus(&bike);
        model.setHandleAngle(-HANDLE_SHARE * steer);
    }
    if (clBikeSoundManager* sounds = clBikeSoundManager::getInstance()) {
        sounds->setData(&bike, g.voice);
    }
    const clMatrix& at = bike.getPostureMatrix();
    clLap::setPos(g.runner, at.m[12], at.m[13], at.m[14]);
    const bool crash = bike.checkCrash();
    const bool hit = !crash && bike.checkHit() && bike.getCrashAngle() < CRASH_ANGLE_LIMIT;
    bike.setWipe(wipe, static_cast<float>(model.getWipeCount()), WIPE_KIND);
    model.setHit(hit, bike.checkHitLeft(), bike.checkHitMotion());
    const bool airborne = bike.checkJump();
    model.setBurningTurn(airborne || bike.getBurningturnCount() > g.burningCount, !airborne && g.airborne, airborne,
                         bike.getBurningturnDash() != 0);
    g.airborne = airborne;
    g.burningCount = bike.getBurningturnCount();
    model.setWipe(crash, Vec3d(bike.getCrashVector()), Vec3d(bike.getForce()));
    model.m_straight = !bike.checkCurve();
    model.setupRider(kmh, bike.getMaxSpeed(), bike.getBurningtrunLevel(), bike.getBurningturnCount(),
                     bike.getSripStreamLevel(), bike.get_tiltRad(), bike.getThrottle());
    if (g.visible) {
        g.effector->setup(clCarEffector::stUpdateParam(bike, model));
        g.effector->setInput(0.0f, 0.0f);
    }
    g.effector->update();
}

void clSeqRaceTimeAttackThread::setGhostVoice_(int slot, bool on)
{
    stPimpl& p = *m_pimpl;
    if (slot < 0 || slot >= p.ghostCount()) {
        return;
    }
    stPimpl::stGhost& g = p.ghost(slot);
    clBikeSoundManager* sounds = clBikeSoundManager::getInstance();
    if (sounds == nullptr || g.voiceOn == on) {
        return;
    }
    if (on) {
        sounds->play(g.voice);
    } else {
        sounds->stop(g.voice);
    }
    g.voiceOn = on;
}

void clSeqRaceTimeAttackThread::endGhost_()
{
    stPimpl& p = *m_pimpl;
    for (stPimpl::stGhost& g : p.ghosts) {
        g.effector.reset();
        g.bike.reset();
        g.model.reset();
    }
    p.ghosts.clear();
}

// The visible ghosts into the ghost frame buffer against the depth of the scene drawn so
// far, then laid over the picture at 60 % opacity.
void clSeqRaceTimeAttackThread::drawGhost()
{
    stPimpl& p = *m_pimpl;
    nsRaceDrawTrace::Tell(nsRaceDrawTrace::STEP_GHOST_PASS);
    for (stPimpl::stGhost& g : p.ghosts) {
        g.effector->m_draw = g.visible;
    }
    const clGraphicFrame* frame = clGraphicFrame::getInstance();
    if (p.ghostBuffer == nullptr || frame == nullptr || frame->getBuffer() == nullptr ||
        std::none_of(p.ghosts.begin(), p.ghosts.end(), [](const stPimpl::stGhost& g) { return g.visible; })) {
        return;
    }
    OverlayGhosts(*p.ghostBuffer, [&p] {
        for (int k = 0; k < p.ghostCount(); ++k) {
            if (p.ghost(k).visible) {
                p.ghost(k).model->draw(false);
                nsRaceDrawTrace::Tell(nsRaceDrawTrace::STEP_GHOST, k);
            }
        }
    });
    nsRaceDrawTrace::Tell(nsRaceDrawTrace::STEP_GHOST_OVER);
}

int clSeqRaceTimeAttackThread::getGhostCount() const { return m_pimpl->ghostCount(); }

bool clSeqRaceTimeAttackThread::isGhostVisible(int slot) const { return m_pimpl->ghost(slot).visible; }

const float* clSeqRaceTimeAttackThread::getGhostMatrix(int slot) const
{
    return m_pimpl->ghost(slot).bike->getPostureMatrix().m;
}

const float* clSeqRaceTimeAttackThread::getPlayerMatrix() const { return m_pimpl->player->getPostureMatrix().m; }

clPlayerBike& clSeqRaceTimeAttackThread::getGhostBike(int slot) const { return *m_pimpl->ghost(slot).bike; }

const clBikeModel& clSeqRaceTimeAttackThread::getGhostModel(int slot) const { return *m_pimpl->ghost(slot).model; }

int clSeqRaceTimeAttackThread::getGhostFrame(int slot) const { return m_pimpl->ghost(slot).frame; }
