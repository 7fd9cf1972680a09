/*
 * Asks whether to join a linked battle and then brings the link and the work space in line with
 * the answer. waitSelect() records the choice in the work space, and settle_() reads it back from
 * there, joining at once or going through waitBattle(). The outcome travels in fadeAtEnd: false
 * means the cabinet is in the battle, true that it plays alone, and settle_() picks its final
 * writes by it.
 */
#include "seq/seqIncursionSelect.h"

#include "network/clBattle.h"
#include "race/clWorkSpace.h"
#include "seq/util/MenuSound.h"
#include "seq/util/MenuTables.h"
#include "seq/util/ScreenFactory.h"
#include "seq/util/ScreenSteps.h"

namespace {

// A cabinet without a link counts as having no battle on.
bool NoBattleOn()
{
    const clBattle* battle = clBattle::getInstance();
    return battle == nullptr || battle->getBattlePlayer() <= 0;
}

stChoiceScreenValues Values(bool noBattle)
{
    using Screen = clSeqIncursionSelectThread;
    const int prompt = noBattle ? 1580 : 1094;  // "sel_2sel_title_buyin_mode", "sel_2sel_title_buyin"
    return {
        &stSeqTimer::m_incursion_select,
        {487, prompt, MENU_EMPTY_IMAGE, MENU_EMPTY_IMAGE},
        {0, 0},
        1135,                    // "sel_title_frame_nk_1"
        noBattle ? 1124 : 1125,  // "sel_title_acce_chall", "sel_title_chall_riva"
        noBattle ? Screen::PROMPT_VOICE_NO_BATTLE : Screen::PROMPT_VOICE_BATTLE,
    };
}

bool IsJoining()
{
    const clWorkSpace* work = clWorkSpace::getInstance();
    return work != nullptr && work->isIncursion();
}

}  // namespace

struct clSeqIncursionSelectThread::stPimpl {
    bool fadeAtEnd = true;
    bool noBattle = false;
};

clSeqIncursionSelectThread::clSeqIncursionSelectThread()
    : clChoiceScreenThread(Values(NoBattleOn())), m_pimpl(std::make_unique<stPimpl>())
{
    // Asked a second time because the base class gets its values before m_pimpl exists.
    m_pimpl->noBattle = NoBattleOn();
    if (clBattle* battle = clBattle::getInstance()) {
        battle->setScene(ENTRY_SCENE);
    }
}

clSeqIncursionSelectThread::~clSeqIncursionSelectThread() = default;

bool clSeqIncursionSelectThread::isFadeAtEnd() const { return m_pimpl->fadeAtEnd; }
bool clSeqIncursionSelectThread::isNoBattle() const { return m_pimpl->noBattle; }

void clSeqIncursionSelectThread::startMusic_()
{
    PlayMusic(MAIN_TUNE);
    nsAudio::SNDStreamSetLoop(true);
}

int clSeqIncursionSelectThread::waitSelect()
{
    const stChoice chosen = choose_();
    LampSelect();
    // A START before the pattern's prompt pass would skip the voice, so it is played here, with
    // the same pick as in Values().
    if (chosen.start && chosen.pass < PROMPT_PASS) {
        PlayOneshot(m_pimpl->noBattle ? PROMPT_VOICE_NO_BATTLE : PROMPT_VOICE_BATTLE);
    }
    showDecision_(chosen.choice);
    if (clWorkSpace* work = clWorkSpace::getInstance()) {
        work->setIncursion(chosen.choice == 0);
    }
    EnableMenuInput(false);
    return chosen.choice;
}

int clSeqIncursionSelectThread::decisionFrames_(int choice) const
{
    return choice == 0 ? JOIN_FRAMES : DECISION_FRAMES;
}

bool clSeqIncursionSelectThread::settle_(int)
{
    clBattle* battle = clBattle::getInstance();
    if (battle == nullptr) {
        return true;
    }
    if (IsJoining()) {
        // One battle player is enough to join here, while waitBattle(), entered with none, holds
        // out for two.
        if (battle->getBattlePlayer() >= 1) {
            m_pimpl->fadeAtEnd = false;
        } else {
            waitBattle();
        }
    }
    clWorkSpace* work = clWorkSpace::getInstance();
    _battlemenudata& own = battle->getMenuData();
    // Reached with fadeAtEnd false from either path above. IsJoining() is true only when there is
    // a work space, so work is not null inside.
    if (IsJoining() && !m_pimpl->fadeAtEnd) {
        work->setGameMode(GAME_MODE_BATTLE);
        own.setEntryRequest(true);
        battle->setScene(ENTRY_SCENE);
        return false;
    }
    if (work != nullptr) {
        work->setPlayerNum(1);
    }
    own.setEntryRequest(false);
    battle->setScene(0);
    battle->cancelEntry();
    // Still joining at this point means that the wait gave up; a player who chose to play alone
    // does not get the flag.
    if (IsJoining()) {
        own.setPlayFlag(true);
    }
    return true;
}

void clSeqIncursionSelectThread::waitBattle()
{
    clBattle* battle = clBattle::getInstance();
    if (battle == nullptr) {
        return;
    }
    int players0 = battle->getBattlePlayer();
    battle->setScene(ENTRY_SCENE);
    // Set ahead of the loop, so that the plain return on two players already means joined; only
    // giveUp_() turns it back.
    m_pimpl->fadeAtEnd = false;
    int count = 0;
    bool steady = false;
    for (int frame = 1;; ++frame) {
        int waiting = 0;
        for (int scene : WAIT_SCENES) {
            waiting += battle->getSceneCount(scene, true);
        }
        const int players = battle->getBattlePlayer();
        if (players > 1) {
            return;
        }
        battle->getMenuData().setEntryRequest(true);
        yield();
        // A change in the number of players starts the count again, in this same pass if the new
        // number matches.
        if (players != players0) {
            steady = false;
            count = 0;
            players0 = players;
        }
        // One match is enough to start the count, and steady keeps it going until the number of
        // players changes. With a match on frame 1 and no change after it, the wait gives up on
        // frame 120.
        if (waiting == players || steady) {
            count += 1;
            if (count >= AGREEING_FRAMES) {
                giveUp_();
                return;
            }
            steady = true;
        }
        if (frame >= WAIT_LIMIT_FRAMES) {
            giveUp_();
            return;
        }
    }
}

// Needs a link: waitBattle() has checked for one before it calls this.
void clSeqIncursionSelectThread::giveUp_()
{
    clBattle* battle = clBattle::getInstance();
    m_pimpl->fadeAtEnd = true;
    battle->setScene(0);
    battle->cancelEntry();
}

clSeqIncursionSelectThread* seqIncursionSelect(clFiberManager& manager)
{
    return CreateScreen<clSeqIncursionSelectThread>(manager);
}
