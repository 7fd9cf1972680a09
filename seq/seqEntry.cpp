/*
 * Runs the entry screen, which waits for players on linked cabinets and settles whether the coming
 * race is a single race or a battle. waitSelect runs entry, whose loop handles the two views and
 * the remaining time; settle_ then gathers the cabinets through waitBattle if others joined, and
 * writes mode and player number to the work space. The outcome travels in the shared alone flag
 * rather than in the returned choice, so settle_ and writeResult_ depend on entry having finished.
 * Views change behind a cover: switchView_ closes it and sets a countdown, and entry calls
 * showView_ when that runs out.
 */
#include "seq/seqEntry.h"

#include <algorithm>
#include <cmath>

#include "common/io/clInputDevice.h"
#include "common/sprite/clFader.h"
#include "common/sprite/clSpriteAnime.h"
#include "network/clBattle.h"
#include "race/clWorkSpace.h"
#include "seq/util/MenuSound.h"
#include "seq/util/MenuSprite.h"
#include "seq/util/ScreenFactory.h"
#include "seq/util/ScreenSteps.h"
#include "seq/util/clMenuInformation.h"
#include "seq/util/clMenuSelect.h"

namespace {

constexpr float COVER_SECONDS = 0.25f;
constexpr int ONE_PLAYER_IMAGE = 443;
constexpr int SEAT_NUM = 4;
constexpr int RACE_SCENE_FIRST = 9;
constexpr int RACE_SCENE_LAST = 18;
constexpr int ENTERING_GROUP = 1;
// The information panels' layouts: the waiting view's and the choice view's.
constexpr int WAITING_PANEL_LAYOUT = 1;
constexpr int PANEL_SHOWN = 256;

namespace nsMes {
// The message's rows: appear, steady with one player, steady with more, leave alone,
// leave to the choice view, return to the waiting view.
enum emRow { APPEAR, ONE, MORE, LEAVE_ALONE, LEAVE_TO_CHOICE, RETURN };
// Indexed by emRow. The row number is also stored as the message state, so the two enums must keep
// the same order: LEAVE_TO_CHOICE and LEAVING are both 4. GONE comes last because it has no row.
constexpr stMenuAnimRow AnimData[] = {{ANM_ONCE, 1, 59},   {ANM_LOOP, 101, 59}, {ANM_LOOP, 201, 59},
                                      {ANM_ONCE, 301, 59}, {ANM_ONCE, 401, 29}, {ANM_ONCE, 501, 29}};
// The message's states; GONE is not drawn.
enum emState { APPEARING, STEADY_ONE, STEADY_MORE, LEAVING_ALONE, LEAVING, RETURNING, GONE };
}  // namespace nsMes

stChoiceScreenValues Values()
{
    // Names the same timer field that entry reads for its own countdown.
    return {&stSeqTimer::m_entry,
            {487, 1094, MENU_EMPTY_IMAGE, MENU_EMPTY_IMAGE},
            {0, 0},
            MENU_EMPTY_IMAGE,
            MENU_EMPTY_IMAGE,
            0};
}

// Without an input device the brake reads as released.
float Brake()
{
    const clInputDevice* input = clInputDevice::getInstance();
    return input != nullptr ? input->getBrake() : 0.0f;
}

// A seat on line that is neither entering nor a battle player, and is not racing in a
// group: the link's waiting is not over while there is one.
bool Undecided(const clBattle& battle, int seat)
{
    const _battlemenudata& record = battle.getReciveMenuData(seat);
    const int group = battle.getGroup(seat);
    const int scene = record.getScene();
    // Scene 12 in group 2 counts as racing and is not waited for; scene 12 in group 0 does not, so
    // that seat can still hold up the entry.
    const bool racing = scene >= RACE_SCENE_FIRST && scene <= RACE_SCENE_LAST && group != 0;
    return battle.isConnect(seat) && group != ENTERING_GROUP && !record.isPlayFlag() && !racing;
}

// The entry timer that counts down while a cabinet asks to enter: this cabinet's own
// while it is its group's master, the master's otherwise; kept within its 15 seconds.
float EntryTimer(clBattle& battle)
{
    const float timer = battle.isMaster() ? battle.getMenuMaster().timer : battle.getReciveMenuMaster().timer;
    // The finite test has to come first, because clamp would pass a NaN through and the countdown
    // would then never reach its end. A value of -0.3 becomes 0 and ends the entry; 20 becomes 15.
    return std::isfinite(timer) ? std::clamp(timer, 0.0f, clBattle::ENTRY_TIME) : clBattle::ENTRY_TIME;
}

bool AnySeatGathering(const clBattle& battle)
{
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        if (battle.getReciveMenuData(seat).getScene() == clSeqEntryThread::SCENE_GATHERING) {
            return true;
        }
    }
    return false;
}

}  // namespace

struct clSeqEntryThread::stPimpl {
    clSpriteAnime waiting[2];
    // The waiting view's panel; the pattern's own panel is the choice view's.
    clMenuInformation waitingPanel;
    clSpriteAnime message;
    int messageState = nsMes::APPEARING;
    int shownPlayers = 0;
    clFader cover{nullptr};
    // Starts true and is cleared by checkPlayers_ when at least two players are counted;
    // waitBattle can set it back. Without a link it stays true.
    bool alone = true;
    int shownView = VIEW_WAITING;
    // The view being switched to. It differs from shownView while the cover is closing, and
    // drawing goes by shownView.
    int view = VIEW_WAITING;
    int hostSeat = 0;
    // Frames until the cover has closed. While it runs, entry accepts neither the brake nor a
    // choice, so a switch cannot be started twice.
    int countdown = 0;
};

clSeqEntryThread::clSeqEntryThread() : clChoiceScreenThread(Values()), m_pimpl(std::make_unique<stPimpl>())
{
    stPimpl& p = *m_pimpl;
    for (int i = 0; i < 2; ++i) {
        PlayFile(p.waiting[i], WaitingAnime[i], MENU_LOOP_WHOLE);
        p.waiting[i].loadSprite();
    }
    PlayFile(p.message, MESSAGE_ANIME, MENU_LOOP_WHOLE);
    EmptyParts(p.message, std::array{1094, 1092, 1093});
    p.message.loadSprite();
    PlayRow(p.message, nsMes::AnimData[nsMes::APPEAR]);
    p.cover.setFade(1.0f, 1.0f, 0.0f, true);
    p.waitingPanel.setup(WAITING_PANEL_LAYOUT);
    // The waiting view comes first, so the choice view's panel starts hidden.
    information_().setAlpha(0);
    if (clBattle* battle = clBattle::getInstance()) {
        battle->setScene(SCENE_ENTRY);
    }
}

clSeqEntryThread::~clSeqEntryThread() = default;

int clSeqEntryThread::getShownView() const { return m_pimpl->shownView; }
bool clSeqEntryThread::isAlone() const { return m_pimpl->alone; }
int clSeqEntryThread::getHostSeat() const { return m_pimpl->hostSeat; }
int clSeqEntryThread::getShownPlayers() const { return m_pimpl->shownPlayers; }
float clSeqEntryThread::getCover() const { return m_pimpl->cover.getFade(); }
const clMenuInformation& clSeqEntryThread::getWaitingPanel() const { return m_pimpl->waitingPanel; }

void clSeqEntryThread::startMusic_()
{
    PlayMusic(MUSIC);
    nsAudio::SNDStreamSetLoop(true);
}

// The result is 0 whichever way entry ended; what matters later is the alone flag.
int clSeqEntryThread::waitSelect()
{
    entry();
    EnableMenuInput(false);
    showDecision_(0, m_pimpl->waitingPanel);
    return 0;
}

// The cover closes over 0.25 s with the message leaving or returning; the view changes
// once it is closed.
void clSeqEntryThread::switchView_(int view, int messageRow)
{
    stPimpl& p = *m_pimpl;
    p.cover.setFade(1.0f, 0.0f, COVER_SECONDS, true);
    PlayRow(p.message, nsMes::AnimData[messageRow]);
    // Works because rows and states share their numbers. RETURN also brings the message back from
    // GONE.
    p.messageState = messageRow;
    p.countdown = COVER_FRAMES;
    p.view = view;
}

void clSeqEntryThread::showPlayers_(int players)
{
    m_pimpl->shownPlayers = players;
    // The pictures for the player counts follow the part's own number: three players show image
    // PLAYERS_PART + 3.
    m_pimpl->message.setImageReplace(PLAYERS_PART, PLAYERS_PART + players);
}

void clSeqEntryThread::checkPlayers_()
{
    const clBattle* battle = clBattle::getInstance();
    if (battle == nullptr) {
        return;
    }
    const int players = battle->getBattlePlayer();
    showPlayers_(players);
    if (players >= 2) {
        m_pimpl->alone = false;
    }
}

bool clSeqEntryThread::linkStep_(clBattle& battle, float* rest, bool* first)
{
    // Another group is already gathering when this cabinet arrives, so it keeps waiting without
    // asking to enter. The remaining time is left untouched and first stays set, so the test is
    // repeated in the next frame.
    if (*first && AnySeatGathering(battle)) {
        showPlayers_(1);
        m_pimpl->message.setImageReplace(PLAYERS_PART, ONE_PLAYER_IMAGE);
        return true;
    }
    if (*first) {
        showPlayers_(1);
        m_pimpl->message.setImageReplace(PLAYERS_PART, ONE_PLAYER_IMAGE);
    }
    battle.getMenuData().setEntryRequest(true);
    *rest = EntryTimer(battle);
    // From here on the time shown is the link's entry timer, no longer a count kept by entry.
    showPlayers_(battle.getBattlePlayer());
    bool undecided = false;
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        undecided = undecided || Undecided(battle, seat);
    }
    // False ends the entry at once, before the timer runs out, because no connected seat is left
    // to wait for.
    if (!undecided) {
        return false;
    }
    *first = false;
    return true;
}

void clSeqEntryThread::entry()
{
    stPimpl& p = *m_pimpl;
    float rest = clConfig::getSeqTimer().m_entry;
    bool first = true;
    int choice = 0;
    for (;;) {
        if (p.view == VIEW_WAITING && p.countdown == 0 && Brake() >= BRAKE_LEVEL) {
            switchView_(VIEW_CHOICE, nsMes::LEAVE_TO_CHOICE);
        } else if (p.view == VIEW_CHOICE && p.countdown == 0) {
            const int move = MenuCursorMove();
            // The sum is cut to 0 or 1, so the choice stops at the ends instead of wrapping: 1
            // with a move of +1 gives 2 and stays 1, and 0 with a move of -1 stays 0.
            choice = move + choice > 0 ? 1 : 0;
            if (move != 0) {
                information_().steer(move);
            }
            if (choice != menuSelect_().getSelected()) {
                menuSelect_().change(choice);
            }
            if (MenuStartPressed() && choice == 0) {
                information_().select(true);
                yield();
                clBattle* battle = clBattle::getInstance();
                // This way out skips checkPlayers_, so alone is still true even if others have
                // asked to enter. The entry is withdrawn and settle_ sets up a single race.
                if (battle != nullptr && p.alone) {
                    battle->setScene(0);
                    battle->cancelEntry();
                }
                return;
            }
            if (MenuStartPressed()) {
                switchView_(VIEW_WAITING, nsMes::RETURN);
            }
        }
        clBattle* battle = clBattle::getInstance();
        if (battle == nullptr) {
            // Without a link the screen counts its own time down; with one, linkStep_ supplies it.
            rest -= FRAME_SECONDS;
        } else if (!linkStep_(*battle, &rest, &first)) {
            yield();
            checkPlayers_();
            return;
        }
        showTime_(rest);
        if (rest <= 0.0f) {
            yield();
            checkPlayers_();
            return;
        }
        yield();
        // Counted after the yield, so the cover has been updated for that frame before the view
        // changes behind it.
        if (p.countdown > 0 && --p.countdown == 0) {
            showView_();
        }
    }
}

// The view the cover closed on is shown, with its panel, and the cover opens.
void clSeqEntryThread::showView_()
{
    stPimpl& p = *m_pimpl;
    p.shownView = p.view;
    p.cover.setFade(0.0f, 1.0f, COVER_SECONDS, true);
    const bool waiting = p.shownView == VIEW_WAITING;
    // drawExtras_ draws the waiting panel in both views, so its alpha is what hides it.
    p.waitingPanel.setAlpha(waiting ? PANEL_SHOWN : 0);
    information_().setAlpha(waiting ? 0 : PANEL_SHOWN);
}

void clSeqEntryThread::waitBattle()
{
    clBattle* battle = clBattle::getInstance();
    if (battle == nullptr) {
        return;
    }
    int previous = battle->getBattlePlayer();
    battle->setScene(SCENE_GATHERING);
    int agreeing = 0;
    bool steady = false;
    for (int frame = 0; frame < GATHER_LIMIT_FRAMES; ++frame) {
        const int scenes = battle->getSceneCount(SCENE_GATHERING, true) + battle->getSceneCount(SCENE_READY, true);
        const int players = battle->getBattlePlayer();
        // Going from the highest seat down leaves the lowest connected player seat as host: with
        // players on seats 1 and 3, the result is 1. If none qualifies, the previous host stays.
        for (int seat = SEAT_NUM - 1; seat >= 0; --seat) {
            const bool player =
                battle->getReciveMenuData(seat).isPlayFlag() || battle->getGroup(seat) == ENTERING_GROUP;
            if (battle->isConnect(seat) && player) {
                m_pimpl->hostSeat = seat;
            }
        }
        battle->getMenuData().setEntryRequest(true);
        showPlayers_(players);
        yield();
        // A change in the number of players restarts the agreement, since the counts gathered so
        // far belong to a different field.
        if (players != previous) {
            agreeing = 0;
            steady = false;
        }
        // One frame in which every player's scene matches starts the count. After that only a
        // change in the number of players interrupts it, not a passing mismatch of the scenes.
        if (scenes == players || steady) {
            if (++agreeing >= AGREE_FRAMES) {
                m_pimpl->alone = players <= 1;
                break;
            }
            steady = true;
        }
        previous = players;
    }
    // Reaching the frame limit and ending up as the only player are handled alike: the entry is
    // withdrawn and the race becomes a single one.
    if (agreeing < AGREE_FRAMES || m_pimpl->alone) {
        m_pimpl->alone = true;
        battle->setScene(0);
        battle->cancelEntry();
    }
}

bool clSeqEntryThread::settle_(int)
{
    stPimpl& p = *m_pimpl;
    if (!p.alone) {
        waitBattle();
    }
    clWorkSpace* work = clWorkSpace::getInstance();
    clBattle* battle = clBattle::getInstance();
    // Tested again because waitBattle may have fallen back to playing alone.
    if (p.alone) {
        // In the choice view the message has already left, so it gets no second leaving animation.
        if (p.shownView == VIEW_WAITING) {
            PlayRow(p.message, nsMes::AnimData[nsMes::LEAVE_ALONE]);
            p.messageState = nsMes::LEAVING_ALONE;
        }
        if (work != nullptr) {
            work->setGameMode(GAME_MODE_SINGLE);
            work->setPlayerNum(1);
        }
        wait_(ALONE_FRAMES);
    } else if (battle != nullptr) {
        // The host seat is handed over before the number of entries is read for the work space.
        battle->setEntry(p.hostSeat);
        if (work != nullptr) {
            work->setGameMode(GAME_MODE_BATTLE);
            work->setPlayerNum(battle->entryNum());
        }
    }
    return true;
}

void clSeqEntryThread::writeResult_(int)
{
    if (clBattle* battle = clBattle::getInstance()) {
        // Cabinets still in waitBattle count the ready scene together with the gathering one, so
        // moving on early does not spoil their agreement.
        battle->setScene(m_pimpl->alone ? 0 : SCENE_READY);
        battle->getMenuData().setEntryRequest(false);
    }
}

void clSeqEntryThread::updateMessage_()
{
    stPimpl& p = *m_pimpl;
    const bool ended = SegmentEnded(p.message);
    int row = -1;
    // The message settles on the one-player row first, even with three players; the next frame
    // then sees the higher count and switches to the row for more.
    if ((p.messageState == nsMes::APPEARING || p.messageState == nsMes::RETURNING) && ended) {
        row = nsMes::ONE;
    } else if (p.messageState == nsMes::STEADY_ONE && p.shownPlayers > 1) {
        row = nsMes::MORE;
    } else if (p.messageState == nsMes::STEADY_MORE && p.shownPlayers < 2) {
        row = nsMes::ONE;
    } else if ((p.messageState == nsMes::LEAVING_ALONE || p.messageState == nsMes::LEAVING) && ended) {
        p.messageState = nsMes::GONE;
    }
    if (row >= 0) {
        PlayRow(p.message, nsMes::AnimData[row]);
        p.messageState = row;
    }
    p.message.update();
}

void clSeqEntryThread::updateExtras_()
{
    stPimpl& p = *m_pimpl;
    for (clSpriteAnime& sprite : p.waiting) {
        sprite.update();
    }
    updateMessage_();
    p.waitingPanel.update();
    p.cover.update();
}

void clSeqEntryThread::drawExtras_()
{
    stPimpl& p = *m_pimpl;
    if (p.shownView == VIEW_WAITING) {
        for (clSpriteAnime& sprite : p.waiting) {
            sprite.draw();
        }
    }
    p.waitingPanel.draw();
    // The cover goes over the waiting sprites and panel but under the message, so the message's
    // leaving and returning rows stay visible while the view changes.
    p.cover.draw();
    if (p.messageState != nsMes::GONE) {
        p.message.draw();
    }
}

// Goes by the view on show, not the one asked for, so the answer changes only once the cover has
// closed.
bool clSeqEntryThread::showsChoice_() const { return m_pimpl->shownView == VIEW_CHOICE; }

clFiber* seqEntry(clFiberManager& manager) { return CreateScreen<clSeqEntryThread>(manager); }
