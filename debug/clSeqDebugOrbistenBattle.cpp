#include "debug/clSeqDebugOrbistenBattle.h"

#include <sstream>

#include "audio/SndInterface.h"
#include "common/draw/clGraphicFrame.h"
#include "common/gl/glpack.h"
#include "common/lua/clLuaObject.h"
#include "common/sprite/clSpriteFont.h"
#include "common/sprite/clSpriteManager.h"
#include "debug/DebugKeys.h"
#include "debug/clDebugLogger.h"
#include "race/clLap.h"
#include "race/clWorkSpace.h"
#include "seq/race/RaceSinglePimpl.h"
#include "seq/util/ScreenFactory.h"

namespace {

constexpr int REVERSE_BIT = 0x20;
constexpr int FREEZE_RIVALS_BIT = 0x800;
constexpr int SLOW_RIVALS_BIT = 0x400;
constexpr int SLOW_PLAYER_BIT = 0x1;
constexpr int READOUT_BIT = 0x4;
constexpr int NEXT_VIEW_BIT = 0x8;
constexpr int OVERLAY_BIT = 0x2;
// The controls read no transmission key: button 0 slows the player's bike.
constexpr int NO_TOGGLE = 0;
// Button 2 is a key of the scene, not the joypad's full brake.
constexpr bool NO_JOYPAD_BRAKE = false;
constexpr int FADE_FRAMES = 20;
constexpr float FADE_SECONDS = 1.0f / 3.0f;
constexpr int READOUT_SPRITES = 2048;
constexpr float READOUT_X = 30.0f;
constexpr float READOUT_Y = 30.0f;
// The rival chase view: behind and above the rival, looking above its seat.
constexpr float CHASE_BACK = 20.0f;
constexpr float CHASE_EYE_UP = 15.0f;
constexpr float CHASE_GAZE_UP = 10.0f;
const char* const GRID_SCRIPT = "data/lua/battleDefaultPos.lua";

// Kept from one run of the scene to the next: the followed rival, the overlay switch
// and the reverse-riding switch.
int g_target = -1;
bool draw_flg = true;
bool l_reverse = false;

}  // namespace

struct clSeqDebugOrbistenBattle::stDebug {
    // Made when the program had none, and ended with the scene.
    std::unique_ptr<clDebugLogger> ownLogger;
    clSpriteManager sprites{READOUT_SPRITES};
    clSpriteFont font{&sprites};
    int readoutTarget = -1;
    std::string readout;
    bool freezeRivals = false;
    bool slowRivals = false;
    int rivalFrames = 0;
    bool slowPlayer = false;
    int playerFrames = 0;
    int hitPasses = 0;
};

clFiber* seqDebugOrbistenBattle(clFiberManager& manager) { return CreateScreen<clSeqDebugOrbistenBattle>(manager); }

clSeqDebugOrbistenBattle::clSeqDebugOrbistenBattle()
    : clSeqRaceSingleThread(stDeveloperRace{}), m_debug(std::make_unique<stDebug>())
{
    stPimpl& p = pimpl();
    stDebug& d = *m_debug;
    d.font.setPosition(READOUT_X, READOUT_Y);
    d.font.setFontType(FONT_20);
    d.font.setString(std::string());
    if (clDebugLogger::getInstance() == nullptr) {
        d.ownLogger = std::make_unique<clDebugLogger>();
    }
    // Nothing is read from the grid script: a broken one is reported, and the race runs.
    clLuaObject grid;
    grid.load(GRID_SCRIPT);
    g_target = p.rivals.empty() ? -1 : 0;
    nsAudio::SNDStreamSetLoop(true);
    nsAudio::SNDStreamPlay(static_cast<nsAudio::emBgmType>(p.course), static_cast<nsAudio::emSndCtlType>(0));
}

clSeqDebugOrbistenBattle::~clSeqDebugOrbistenBattle() = default;

int clSeqDebugOrbistenBattle::getTarget() { return g_target; }
int clSeqDebugOrbistenBattle::getReadoutTarget() const { return m_debug->readoutTarget; }
const std::string& clSeqDebugOrbistenBattle::getReadout() const { return m_debug->readout; }
int clSeqDebugOrbistenBattle::getHitPasses() const { return m_debug->hitPasses; }

void clSeqDebugOrbistenBattle::run(void*)
{
    stPimpl& p = pimpl();
    if (clCPUSetUp* setUp = p.setUp()) {
        setUp->setEnemyMovable(p.rivalCount());
    }
    if (clGraphicFrame* frame = clGraphicFrame::getInstance()) {
        frame->getFader()->setFade(0.0f, 1.0f, FADE_SECONDS, true);
    }
    clWorkSpace::getInstance()->setStart(true);
    p.hud->setStart();
    for (stPimpl::stEnemy& r : p.rivals) {
        r.enemy->changeBikeDataToDemo(false);
    }
    while (!nsDebugKeys::pressed(nsDebugKeys::LEAVE)) {
        keys_();
        if (stepPlayer_()) {
            checkHitAll();
            m_debug->hitPasses += 1;
        }
        stepRivals_();
        hitRevisePlayer();
        hitReviseEnemy();
        hitReviseOtherCar();
        updateObstacle();
        showReadout_();
        nsRaceSteps::FollowPlayerLap(pimpl());
        viewKeys_();
        yield();
    }
    leave_();
}

void clSeqDebugOrbistenBattle::keys_()
{
    stPimpl& p = pimpl();
    stDebug& d = *m_debug;
    if (nsDebugKeys::pressed(REVERSE_BIT)) {
        l_reverse = !l_reverse;
        p.player->setback(l_reverse);
    }
    if (nsDebugKeys::pressed(FREEZE_RIVALS_BIT)) {
        d.freezeRivals = !d.freezeRivals;
        d.rivalFrames = 0;
    }
    if (nsDebugKeys::pressed(SLOW_RIVALS_BIT)) {
        d.slowRivals = !d.slowRivals;
        d.rivalFrames = 0;
    }
    if (nsDebugKeys::pressed(SLOW_PLAYER_BIT)) {
        d.slowPlayer = !d.slowPlayer;
        d.playerFrames = 0;
    }
    if (nsDebugKeys::pressed(READOUT_BIT)) {
        if (g_target == -1) {
            d.readoutTarget = d.readoutTarget + 1 >= p.rivalCount() ? -1 : d.readoutTarget + 1;
        } else {
            g_target = -1;
        }
    }
}

// The player's bike on this frame's controls, every frame or slowed every 31st; true
// when it stepped.
bool clSeqDebugOrbistenBattle::stepPlayer_()
{
    stDebug& d = *m_debug;
    const nsRaceSteps::stControls c = nsRaceSteps::ReadControls(NO_TOGGLE, NO_JOYPAD_BRAKE);
    if (d.slowPlayer) {
        d.playerFrames += 1;
        if (d.playerFrames <= SLOW_FRAMES) {
            return false;
        }
        d.playerFrames = 0;
    }
    updatePlayer(c.steer, c.accel, c.brake, false, c.b, c.c);
    return true;
}

// The rivals every frame, slowed every 31st, or frozen (which wins over slowed).
void clSeqDebugOrbistenBattle::stepRivals_()
{
    stDebug& d = *m_debug;
    if (d.freezeRivals) {
        return;
    }
    if (d.slowRivals) {
        d.rivalFrames += 1;
        if (d.rivalFrames <= SLOW_FRAMES) {
            return;
        }
        d.rivalFrames = 0;
    }
    updateEnemy();
}

// "No.<i> SPEED : <km/h> RUBBER RATIO : <ratio> DISTANCE WITH PLAYER : <distance>" of
// the read-out's rival; empty for none.
void clSeqDebugOrbistenBattle::showReadout_()
{
    stPimpl& p = pimpl();
    stDebug& d = *m_debug;
    std::ostringstream line;
    if (d.readoutTarget >= 0 && d.readoutTarget < p.rivalCount()) {
        const stPimpl::stEnemy& r = p.rivals[static_cast<std::size_t>(d.readoutTarget)];
        line << "No." << d.readoutTarget << " SPEED : " << r.enemy->getKmh()
             << " RUBBER RATIO : " << r.enemy->getRubberRatio()
             << " DISTANCE WITH PLAYER : " << clLap::calcDistance(r.runner, p.runner);
    }
    d.readout = line.str();
    d.font.setString(d.readout);
}

// Button 3: the next rival's chase view, after the last the player's camera; button 1:
// the overlay.
void clSeqDebugOrbistenBattle::viewKeys_()
{
    if (nsDebugKeys::pressed(NEXT_VIEW_BIT)) {
        g_target = g_target + 1 >= pimpl().rivalCount() ? -1 : g_target + 1;
    }
    if (nsDebugKeys::pressed(OVERLAY_BIT)) {
        draw_flg = !draw_flg;
    }
}

void clSeqDebugOrbistenBattle::leave_()
{
    if (clGraphicFrame* frame = clGraphicFrame::getInstance()) {
        frame->getFader()->setFade(1.0f, 0.0f, FADE_SECONDS, true);
    }
    for (int i = 0; i < FADE_FRAMES; ++i) {
        yield();
    }
}

// Behind the followed rival without its roll; with the overlay, its lines and the
// traffic's generation points drawn in that view.
stVector3 clSeqDebugOrbistenBattle::setChaseView()
{
    stPimpl& p = pimpl();
    if (g_target < 0 || g_target >= p.rivalCount()) {
        return clSeqRaceSingleThread::setChaseView();
    }
    const clEnemy& rival = *p.rivals[static_cast<std::size_t>(g_target)].enemy;
    const float* m = rival.getNoRollPosture().m;
    const stVector3 eye = {m[12] - CHASE_BACK * m[8], m[13] - CHASE_BACK * m[9] + CHASE_EYE_UP,
                           m[14] - CHASE_BACK * m[10]};
    glupackLookAt(eye.x, eye.y, eye.z, m[12], m[13] + CHASE_GAZE_UP, m[14], 0.0, 1.0, 0.0);
    if (draw_flg) {
        rival.drawDebug();
        if (const clLap::_stlap* lap = clLap::getStLap(p.runner)) {
            p.generator->drawGeneratePoint(lap->lap);
        }
    }
    return eye;
}

void clSeqDebugOrbistenBattle::draw()
{
    stDebug& d = *m_debug;
    pimpl().hudShown = g_target == -1 && d.readoutTarget == -1;
    clSeqRaceSingleThread::draw();
    d.sprites.begin();
    d.font.draw();
    d.sprites.end();
    d.sprites.draw();
}
