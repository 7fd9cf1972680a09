/*
 * Shows a page about the linked cabinets for a configured time. run fades in, then each frame
 * looks for a battle's course until it has one, and goes through this class's yield, which
 * advances the stage, reads each seat's record again and hands control back. A seat's record
 * decides its state, and the state picks the panel's frame range and the parts that show.
 * Pictures, state and rank are thus settled in yield, while draw only puts out what is there.
 */
#include "seq/link/seqBattleInformation.h"

#include <array>

#include "common/lua/clConfig.h"
#include "common/sprite/clSpriteAnime.h"
#include "network/clBattle.h"
#include "seq/attract/AttractSteps.h"
#include "seq/link/clLinkSeatPanel.h"
#include "seq/link/clLinkStage.h"
#include "seq/util/MenuSprite.h"
#include "seq/util/ScreenFactory.h"

using namespace nsAttractSteps;

namespace {

constexpr int SEAT_NUM = 4;
constexpr int NO_RANK = -1;

constexpr int PLAYER_PART = 1429;
constexpr int FRAME_LIVE_PART = 1641;
constexpr int PlayerReplaceID[SEAT_NUM] = {1429, 1430, 1431, 1432};
constexpr int FrameLiveReplaceID[SEAT_NUM] = {1641, 1642, 1643, 1644};
constexpr int RankReplaceID[SEAT_NUM] = {1629, 1630, 1631, 1632};
// Stage parts hidden until a course shows.
constexpr int StageHiddenParts[] = {clLinkStage::ARRIVAL_PART, 1073, 1519};

// Scenes the other cabinets report: the attract steps, the last scene before a battle
// has its course, and the race's own.
constexpr int ATTRACT_FIRST = 1;
constexpr int ATTRACT_LAST = 4;
constexpr int COURSE_DECIDED_AFTER = 14;
constexpr int RACE_FIRST = 18;
constexpr int RACE_LAST = 21;
constexpr int IN_BATTLE_GROUP = 1;  // a group above this one races a linked battle

// The ranges start 100 frames apart. SEAT_JOIN_IN and SEAT_IDLE share the one from 201, so those
// two differ on screen by the parts that updatePanel_ and seatState_ hide or show.
int PanelFirstFrame(int state)
{
    switch (state) {
    case clSeqBattleInformationThread::SEAT_BATTLE:
        return 1;
    case clSeqBattleInformationThread::SEAT_ATTRACT:
        return 101;
    default:
        return 201;
    }
}

// The rank the seat's panel shows: only while it races and its race clock has started.
int ShownRank(const clBattle& battle, int seat)
{
    const int scene = battle.getReciveMenuData(seat).getScene();
    const bool racing = scene >= RACE_FIRST && scene <= RACE_LAST;
    if (!racing || battle.getDataRing(seat).current().raceClock <= 0.0f) {
        return NO_RANK;
    }
    // updateSeat_ uses this as an index into RankReplaceID, so it has to be 0 to 3; NO_RANK is the
    // one other value it handles.
    return battle.getReciveMenuData(seat).getRank();
}

}  // namespace

struct clSeqBattleInformationThread::stSeat {
    explicit stSeat(int i) : sprites(i, PANEL_ANIME) {}
    int state = SEAT_IDLE;
    int rank = NO_RANK;
    clLinkSeatPanel sprites;
};

struct clSeqBattleInformationThread::stPimpl {
    clLinkStage stage{StageHiddenParts};
    // A seat panel can be neither copied nor assigned, so each seat is built in place from its
    // number; filling the array in a loop would not compile.
    std::array<stSeat, SEAT_NUM> seats{stSeat(0), stSeat(1), stSeat(2), stSeat(3)};
    bool courseFound = false;
};

clSeqBattleInformationThread::clSeqBattleInformationThread() : m_pimpl(std::make_unique<stPimpl>())
{
    stPimpl& p = *m_pimpl;
    for (stSeat& seat : p.seats) {
        const int i = seat.sprites.getSeat();
        clSpriteAnime& panel = seat.sprites.panel();
        panel.setImageReplace(PLAYER_PART, PlayerReplaceID[i]);
        panel.setImageReplace(clLinkSeatPanel::FRAME_PART, clLinkSeatPanel::FrameReplaceID[i]);
        panel.setImageReplace(FRAME_LIVE_PART, FrameLiveReplaceID[i]);
        seat.sprites.showRange(PanelFirstFrame(SEAT_IDLE));
        panel.loadSprite();
        // The seat's own pictures are in place when loadSprite runs and are hidden after it,
        // because the panel starts out idle.
        EmptyParts(panel, std::array{PLAYER_PART, clLinkSeatPanel::FRAME_PART, JOIN_IN_PART});
    }
    int course = 0;
    // A course already decided when the page opens is shown at once; one found later, in run,
    // comes in with the arrival animation.
    if (searchCourse_(&course)) {
        p.courseFound = true;
        p.stage.show(course);
    }
}

clSeqBattleInformationThread::~clSeqBattleInformationThread() = default;

// The course of a linked battle under way: that of the first seat on line that races
// one and has passed the course choice.
bool clSeqBattleInformationThread::searchCourse_(int* course) const
{
    const clBattle* battle = clBattle::getInstance();
    if (battle == nullptr) {
        return false;
    }
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        const _battlemenudata& record = battle->getReciveMenuData(seat);
        // The three conditions must hold for the same seat, and the lowest such seat wins. Scene
        // 14 is still too early, so scene 15 is the first whose course counts. The output is left
        // untouched when no seat qualifies.
        if (battle->isConnect(seat) && battle->getGroup(seat) > IN_BATTLE_GROUP &&
            record.getScene() > COURSE_DECIDED_AFTER) {
            *course = record.getCourse();
            return true;
        }
    }
    return false;
}

void clSeqBattleInformationThread::run(void*)
{
    stPimpl& p = *m_pimpl;
    float remaining = clConfig::getSeqTimer().m_battle_information;
    FadeScreenOver(0.0f, 1.0f, SHORT_FADE_SECONDS, true);
    Frames(*this, SHORT_FADE_FRAMES);
    for (;;) {
        int course = 0;
        // The flag stops the search after the first hit, so the arrival plays at most once and the
        // stage keeps that course until the page ends.
        if (!p.courseFound && searchCourse_(&course)) {
            p.courseFound = true;
            p.stage.arrive(course);
        }
        // The frame's time comes off before the test, so a configured time of 0 goes straight from
        // the fade-in to the fade-out. The frames of the fades themselves are not counted.
        remaining -= FRAME_SECONDS;
        if (remaining <= 0.0f) {
            break;
        }
        yield();
    }
    FadeScreenOver(1.0f, 0.0f, SHORT_FADE_SECONDS, true);
    Frames(*this, SHORT_FADE_FRAMES);
}

// A seat racing a linked battle: its bike, its wins (the one-win panel for exactly
// one) and, while it races, its rank.
void clSeqBattleInformationThread::showBattle_(stSeat& seat, const clBattle& battle)
{
    const int i = seat.sprites.getSeat();
    const _battlemenudata& record = battle.getReciveMenuData(i);
    seat.rank = ShownRank(battle, i);
    const int wins = record.getWinCount();
    // setPanelAnime starts the new file as one whole loop, so this has to come before the
    // showRange call at the end of updatePanel_, which narrows it to the battle range again.
    if (wins == 1) {
        seat.sprites.setPanelAnime(ONE_WIN_PANEL_ANIME);
        seat.sprites.panel().setImageReplace(FRAME_LIVE_PART, FrameLiveReplaceID[i]);
    }
    const int bike = MenuTableIndex(record.getBikeType());
    seat.sprites.panel().setImageReplace(clLinkSeatPanel::BIKE_PART, clLinkSeatPanel::BikeReplaceID[bike]);
    seat.sprites.showWins(wins);
}

// The order of the tests decides. A seat off line is idle whatever its record says, and a seat in
// a linked battle counts as such even if its scene is 1 to 4. The play flag matters only after
// both the battle and the attract scenes are ruled out. Besides giving the state, this also sets
// pictures: the battle ones through showBattle_ and the join-in part.
int clSeqBattleInformationThread::seatState_(stSeat& seat, const clBattle& battle)
{
    const int i = seat.sprites.getSeat();
    if (!battle.isConnect(i)) {
        return SEAT_IDLE;
    }
    const _battlemenudata& record = battle.getReciveMenuData(i);
    const int scene = record.getScene();
    if (battle.getGroup(i) > IN_BATTLE_GROUP) {
        showBattle_(seat, battle);
        return SEAT_BATTLE;
    }
    if (scene >= ATTRACT_FIRST && scene <= ATTRACT_LAST) {
        return SEAT_ATTRACT;
    }
    if (record.isPlayFlag()) {
        seat.sprites.panel().setImageReplace(JOIN_IN_PART, 0);
        return SEAT_JOIN_IN;
    }
    return SEAT_IDLE;
}

void clSeqBattleInformationThread::updatePanel_(stSeat& seat, const clBattle& battle)
{
    clSpriteAnime& panel = seat.sprites.panel();
    const int i = seat.sprites.getSeat();
    seat.state = seatState_(seat, battle);
    if (seat.state == SEAT_IDLE) {
        EmptyParts(panel, std::array{PLAYER_PART, clLinkSeatPanel::FRAME_PART, JOIN_IN_PART});
    } else {
        panel.setImageReplace(PLAYER_PART, PlayerReplaceID[i]);
        panel.setImageReplace(clLinkSeatPanel::FRAME_PART, clLinkSeatPanel::FrameReplaceID[i]);
    }
    seat.sprites.showRange(PanelFirstFrame(seat.state));
}

void clSeqBattleInformationThread::updateSeat_(stSeat& seat)
{
    // Only showBattle_ sets a rank, so clearing it first makes the rank picture vanish in the same
    // frame in which a seat stops racing.
    seat.rank = NO_RANK;
    if (const clBattle* battle = clBattle::getInstance()) {
        updatePanel_(seat, *battle);
    }
    seat.sprites.panel().setImageReplace(RANK_PART, seat.rank == NO_RANK ? MENU_EMPTY_IMAGE : RankReplaceID[seat.rank]);
    seat.sprites.update();
}

void clSeqBattleInformationThread::yield()
{
    m_pimpl->stage.update();
    for (stSeat& seat : m_pimpl->seats) {
        updateSeat_(seat);
    }
    // The qualified name is needed: a plain yield() would call this method again without end.
    clFiber::yield();
}

void clSeqBattleInformationThread::draw()
{
    stPimpl& p = *m_pimpl;
    p.stage.draw();
    for (stSeat& seat : p.seats) {
        seat.sprites.draw();
    }
}

// An index outside 0 to 3 throws; a negative one becomes a huge unsigned value in the cast and is
// caught as well.
int clSeqBattleInformationThread::getSeatState(int seat) const { return m_pimpl->seats.at(static_cast<std::size_t>(seat)).state; }

int clSeqBattleInformationThread::getStageState() const { return m_pimpl->stage.getState(); }

const clSpriteAnime& clSeqBattleInformationThread::getPanel(int seat) const
{
    return m_pimpl->seats.at(static_cast<std::size_t>(seat)).sprites.panel();
}

const clSpriteAnime& clSeqBattleInformationThread::getStage() const { return m_pimpl->stage.getSprite(); }

int clSeqBattleInformationThread::getPanelAnime(int seat) const
{
    return m_pimpl->seats.at(static_cast<std::size_t>(seat)).sprites.getPanelAnime();
}

clFiber* seqBattleInformation(clFiberManager& manager) { return CreateScreen<clSeqBattleInformationThread>(manager); }
