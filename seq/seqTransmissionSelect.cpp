/*
 * Fits the shared two-choice screen to the transmission. Values() gives clChoiceScreenThread the
 * timer, images and prompt for the player's bike, and the overrides supply the starting choice,
 * the decision's sounds and the stored result. The work space links visits: writeResult_ stores
 * what firstChoice_ reads next time. waitBattle is a separate step that yields, so it has to run
 * inside a fiber.
 */
#include "seq/seqTransmissionSelect.h"

#include "common/io/clBookKeeping.h"
#include "network/clBattle.h"
#include "race/clWorkSpace.h"
#include "seq/util/BattleFieldWait.h"
#include "seq/util/MenuSound.h"
#include "seq/util/MenuSprite.h"
#include "seq/util/ScreenFactory.h"
#include "seq/util/ScreenSteps.h"
#include "seq/util/clMenuBattleBikeInfo.h"

namespace {

// Played once and held on its last frame, so the message stays up however long the wait lasts.
constexpr stMenuAnimRow WAIT_MESSAGE_ROW = {ANM_ONCE, 1, 59};

stChoiceScreenValues Values()
{
    // Indexes two five-entry tables, so it must be 0 to 4: bike 2 gives the labels 1550 and 1554
    // and the title frame 1131.
    const int bike = PlayerBike();
    using Screen = clSeqTransmissionSelectThread;
    // The plate "sel_2sel_bg_mission" and the prompt "sel_2sel_title_transmission"; the
    // cursor's names "sel_2sel_menu_decide_at" and "sel_2sel_menu_decide_mt".
    return {
        &stSeqTimer::m_transmission_select,
        {1009, 1618, Screen::MesImageID[bike][0], Screen::MesImageID[bike][1]},
        {1478, 1479},
        nsMenuTitle::BikeReplaceID[bike],
        1066,  // "sel_title_trans_sel"
        Screen::PROMPT_VOICE,
    };
}

}  // namespace

struct clSeqTransmissionSelectThread::stPimpl {
    clSpriteAnime waitMessage;
    clMenuBattleBikeInfo bikeInfo;
};

clSeqTransmissionSelectThread::clSeqTransmissionSelectThread()
    : clChoiceScreenThread(Values()), m_pimpl(std::make_unique<stPimpl>())
{
    // Loaded with the screen but started hidden, so waitBattle has just to change the segment.
    PlayFile(m_pimpl->waitMessage, WAIT_ANIME, MENU_HIDE_WHOLE);
    m_pimpl->waitMessage.loadSprite();
    m_pimpl->bikeInfo.setup(DECIDED_SCENE);
    const clWorkSpace* work = clWorkSpace::getInstance();
    clBattle* battle = clBattle::getInstance();
    if (battle != nullptr && work != nullptr && work->isBattle()) {
        battle->setScene(BIKE_SCENE);
    }
}

clSeqTransmissionSelectThread::~clSeqTransmissionSelectThread() = default;

const clMenuBattleBikeInfo& clSeqTransmissionSelectThread::getBikeInfo() const { return m_pimpl->bikeInfo; }
const clSpriteAnime& clSeqTransmissionSelectThread::getWaitMessage() const { return m_pimpl->waitMessage; }

int clSeqTransmissionSelectThread::firstChoice_()
{
    const clWorkSpace* work = clWorkSpace::getInstance();
    // Without a work space, or with any value but manual, the cursor starts on automatic.
    return work != nullptr && work->getTransmission() == TRANSMISSION_MANUAL ? 1 : 0;
}

void clSeqTransmissionSelectThread::decide_(int choice)
{
    EnableMenuInput(false);
    LampSelect();
    // The prompt may still be speaking when the player decides, so it is stopped before the
    // decision voice starts.
    StopOneshot(PROMPT_VOICE);
    PlayOneshot(DECISION_VOICE[choice]);
}

void clSeqTransmissionSelectThread::writeResult_(int choice)
{
    if (clWorkSpace* work = clWorkSpace::getInstance()) {
        work->setTransmission(choice == 0 ? TRANSMISSION_AUTOMATIC : TRANSMISSION_MANUAL);
    }
    if (clBookKeeping* book = clBookKeeping::getInstance()) {
        book->incTransMissionCnt(choice == 0);
    }
}

void clSeqTransmissionSelectThread::updateExtras_()
{
    m_pimpl->waitMessage.update();
    m_pimpl->bikeInfo.update();
}

void clSeqTransmissionSelectThread::drawExtras_() { m_pimpl->waitMessage.draw(); }

void clSeqTransmissionSelectThread::waitBattle()
{
    clBattle* battle = clBattle::getInstance();
    if (battle == nullptr) {
        return;
    }
    // Recorded before scene 11 is shown, so the bike is in place once this cabinet counts as
    // waiting.
    battle->getMenuData().setBikeType(PlayerBike());
    FadeScreen(1.0f, WAIT_DIM, WAIT_FADE_SECONDS);
    PlayRow(m_pimpl->waitMessage, WAIT_MESSAGE_ROW);
    WaitForBattleField(*battle, WAIT_SCENE, [this] { yield(); });
    FadeScreen(WAIT_DIM, 1.0f, WAIT_FADE_SECONDS);
    PlayRow(m_pimpl->waitMessage, MENU_HIDE_WHOLE);
}

clSeqTransmissionSelectThread* seqTransmissionSelect(clFiberManager& manager)
{
    return CreateScreen<clSeqTransmissionSelectThread>(manager);
}
