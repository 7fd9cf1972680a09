/*
 * Runs the continue question from opening its console to closing it, and returns whether the
 * player continued. `RunCountdown` loops once per frame: it looks for credit, Start and new coins,
 * updates window, text and sounds for the time left, then lets the caller's `step` run the frame.
 * The loop ends in `Take` or `TimeUp`, which record the answer in the work space and, if asked, in
 * the bookkeeping. The device singletons are checked for null before use, so a missing one only
 * skips its part.
 */
#include "seq/continue/ContinueCountdown.h"

#include <algorithm>

#include "common/io/clBookKeeping.h"
#include "common/io/clCoin.h"
#include "common/io/clInputDevice.h"
#include "common/io/clLampSwitch.h"
#include "common/lua/clConfig.h"
#include "common/seq/clSeqControl.h"
#include "common/util/nsRand.h"
#include "network/clBattle.h"
#include "race/clWorkSpace.h"
#include "seq/continue/ContinueUtil.h"
#include "seq/util/MenuSound.h"

namespace nsContinueUtil {

namespace {

constexpr int START_BIT = 2;
constexpr unsigned char ALL_DEVICES = 255;

bool StartPressed()
{
    const clInputDevice* input = clInputDevice::getInstance();
    return input != nullptr && input->getTrigger(START_BIT, ALL_DEVICES);
}

clLampSwitch* Lamps() { return clLampSwitch::getInstance(); }

void CountAnswer(bool taken)
{
    if (clBookKeeping* book = clBookKeeping::getInstance()) {
        book->incContinueCnt(taken);
    }
}

void SetContinue(bool taken)
{
    if (clWorkSpace* work = clWorkSpace::getInstance()) {
        work->setContinue(taken);
    }
}

// The window's colour by the whole seconds left: calm from 6, hurry at 5 and 4, the
// last seconds below; it changes only at the end of a repeat cycle.
void UpdateWindow(clMenuWindow& window, int seconds)
{
    if (window.m_state != clMenuWindow::OPEN || seconds < 0) {
        return;
    }
    // For example, 6 gives phase 0, 5 and 4 give 1, and 3 gives 2. A coin that refills the time
    // brings the phase back to 0 in the same way.
    const int phase = seconds >= 6 ? 0 : (seconds >= 4 ? 1 : 2);
    if (phase == window.m_phase) {
        // Drops the mark of a cycle that ended while the phase was right. Otherwise a later phase
        // change would find it still set and switch in mid-cycle.
        window.m_frame.clrBound();
    } else if (window.m_frame.isBound()) {
        window.setAnime_(phase + 2);
        window.m_phase = phase;
    }
}

// Below 4 seconds the text keeps its hurry colour.
void UpdateText(clMenuText& text, int seconds)
{
    int phase = text.m_phase;
    if (seconds >= 6) {
        phase = 0;
    } else if (seconds >= 4) {
        phase = 1;
    }
    if (phase != text.m_phase) {
        text.setAnime_(phase + 2);
        text.m_phase = phase;
    }
    // The count can reach -1 when Start takes a second from a nearly spent timer, so it is held at
    // 0.
    text.setSeconds(std::max(seconds, 0));
}

void TimeUp(clMenuConsole& console, const stCountdown& how, int stir)
{
    PlayOneshot(TIME_UP);
    if (clLampSwitch* lamps = Lamps()) {
        lamps->endViewLamp();
    }
    if (how.countAnswer) {
        CountAnswer(false);
    }
    // `stir` is a real voice only when `stirVoice` is set; otherwise it is a plain 0 and must not
    // be stopped.
    if (how.stirVoice) {
        StopOneshot(stir);
    }
    console.close();
    SetContinue(false);
    nsAudio::SNDStreamStop();
    nsAudio::SNDStreamSetLoop(false);
}

void Take(clMenuConsole& console, const stCountdown& how, int stir)
{
    if (how.countAnswer) {
        CountAnswer(true);
    }
    if (how.stirVoice) {
        StopOneshot(stir);
    }
    console.hideAll();
    SetContinue(true);
    if (clLampSwitch* lamps = Lamps()) {
        lamps->select(true);
    }
    if (clCoin* coin = clCoin::getInstance()) {
        coin->enoughCoin(0, clCoin::COST_CONTINUE);
    }
    PlayOneshot(TAKEN);
    const clWorkSpace* work = clWorkSpace::getInstance();
    clBattle* battle = clBattle::getInstance();
    // Only a race marked as an incursion moves the battle to its continue scene.
    if (battle != nullptr && work != nullptr && work->isIncursion()) {
        battle->setScene(INCURSION_CONTINUE_SCENE);
    }
}

}  // namespace

// Blocks until the console has finished. `how.pass` is optional, but `how.step` is called untested
// and must be supplied.
bool RunCountdown(clMenuConsole& console, const stCountdown& how)
{
    const float full = clConfig::getSeqTimer().m_continue_select;
    float rest = full;
    console.open();
    int coins = CoinCount();
    // Separates credit that was there at the start, which needs Start to continue, from credit
    // that arrives during the countdown, which continues at once.
    bool hadCredit = HasCredit();
    const int stir = how.stirVoice ? StirVoice[nsRand::Generate(0, 5)] : 0;
    if (clLampSwitch* lamps = Lamps()) {
        lamps->startViewLamp();
    }
    bool voicePlayed = false;
    bool taken = false;
    for (int pass = 1;;) {
        float t = rest;
        if (HasCredit()) {
            if (!hadCredit) {
                if (clLampSwitch* lamps = Lamps()) {
                    lamps->endViewLamp();
                }
                taken = true;
                break;
            }
            if (StartPressed()) {
                if (clLampSwitch* lamps = Lamps()) {
                    lamps->select(true);
                }
                taken = true;
                break;
            }
        } else {
            if (StartPressed()) {
                if (clLampSwitch* lamps = Lamps()) {
                    lamps->select(false);
                }
                // Start without credit skips a second: 7.5 left becomes 6.5 before the frame's own
                // time is taken off.
                t = rest - 1.0f;
            }
            hadCredit = false;
        }
        // Coins arrive in the frame's system update, before this pass: remembering the
        // count after the frame step would swallow them, so it is remembered here.
        if (CoinCount() != coins) {
            // Any change in the coin count restores the full time, even if it isn't enough for a
            // credit, and overrides a second just skipped by Start.
            t = full;
            coins = CoinCount();
        }
        if (how.pass) {
            how.pass(pass);
        }
        const float next = t - clSeqControl::FRAME_SECONDS;
        const int seconds = static_cast<int>(next);
        UpdateWindow(console.m_window, seconds);
        UpdateText(console.m_text, seconds);
        // Ticks when the whole second drops, as from 5.0 to just under 5 (5 > 4). A refill raises
        // the number and stays silent.
        if (static_cast<int>(rest) > seconds) {
            PlayOneshot(next > TICK_LAST_SECONDS ? TICK : TICK_LAST);
        }
        if (next <= 0.0f) {
            break;
        }
        // `voicePlayed` is never reset, so the voice isn't repeated when a refilled count falls
        // this low again.
        if (how.stirVoice && !voicePlayed && next <= STIR_SECONDS) {
            PlayOneshot(stir);
            voicePlayed = true;
        }
        ++pass;
        how.step();
        // `pass` has already been raised, so this sounds right after the step of pass
        // `PASS_VOICE_PASS`.
        if (pass == PASS_VOICE_PASS + 1) {
            PlayOneshot(PASS_VOICE);
        }
        rest = next;
    }
    if (taken) {
        Take(console, how, stir);
    } else {
        TimeUp(console, how, stir);
    }
    // Keeps frames running while the console closes. Nothing else happens in this loop, so
    // `how.step` must be what carries the console past `TIMED_OUT`.
    while (console.m_state <= clMenuConsole::TIMED_OUT) {
        how.step();
    }
    return taken;
}

}  // namespace nsContinueUtil
