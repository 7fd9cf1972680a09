#include "seq/link/seqBattleInformation.h"

#include <array>

#include "common/lua/clConfig.h"
#include "common/sprite/clImageResourceManager.h"
#include "common/sprite/clSpriteAnime.h"
#include "common/sprite/clSpriteMask.h"
#include "network/clBattle.h"
#include "seq/attract/AttractSteps.h"
#include "seq/util/MenuSprite.h"
#include "seq/util/ScreenFactory.h"

using namespace nsAttractSteps;

namespace {

constexpr int SEAT_NUM = 4;
constexpr int COURSE_NUM = 5;
constexpr int BIKE_NUM = 5;
constexpr int NO_RANK = -1;

// The marker's frame group of each seat.
constexpr int PositionList[] = {0, 2, 3, 5, 1, 4};
constexpr int PLAYER_PART = 1429;
constexpr int FRAME_PART = 1425;
constexpr int FRAME_LIVE_PART = 1641;
constexpr int BIKE_PART = 1420;
constexpr int ONE_WIN_ZERO_PART = 887;
constexpr int PlayerReplaceID[SEAT_NUM] = {1429, 1430, 1431, 1432};
constexpr int FrameReplaceID[SEAT_NUM] = {1425, 1426, 1427, 1428};
constexpr int FrameLiveReplaceID[SEAT_NUM] = {1641, 1642, 1643, 1644};
constexpr int BikeReplaceID[BIKE_NUM] = {1422, 1424, 1421, 1420, 1423};
constexpr int WinReplaceID[10] = {1139, 1140, 1141, 1142, 1143, 1144, 1145, 1146, 1147, 1148};
constexpr int RankReplaceID[SEAT_NUM] = {1629, 1630, 1631, 1632};

namespace nsBG {
constexpr int COURSE_PARTS[2] = {1419, 1573};
constexpr int ReplaceID[COURSE_NUM][2] = {{1516, 1596}, {1608, 1645}, {1419, 1573}, {1593, 1633}, {1594, 1634}};
}  // namespace nsBG

// Stage parts hidden until a course shows.
constexpr int StageHiddenParts[] = {1068, 1073, 1519};

constexpr stMenuAnimRow STAGE_WAITING = {ANM_LOOP, 101, 99};
constexpr stMenuAnimRow STAGE_COURSE_ROW = {ANM_LOOP, 1, 99};
constexpr stMenuAnimRow STAGE_ARRIVAL = {ANM_ONCE, 201, 19};
constexpr int PANEL_FRAMES = 59;
constexpr int MARKER_ENTRANCE_FRAMES = 14;
constexpr int MARKER_LOOP_FRAMES = 59;

// Scenes the other cabinets report: the attract steps, the first scene a battle has
// decided its course in, and the race's own.
constexpr int ATTRACT_FIRST = 1;
constexpr int ATTRACT_LAST = 4;
constexpr int COURSE_DECIDED_AFTER = 14;
constexpr int RACE_FIRST = 18;
constexpr int RACE_LAST = 21;
constexpr int IN_BATTLE_GROUP = 1;  // a group above this one races a linked battle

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
    return battle.getReciveMenuData(seat).getRank();
}

}  // namespace

struct clSeqBattleInformationThread::stSeat {
    int seat = 0;
    int position = 0;
    int state = SEAT_IDLE;
    int rank = NO_RANK;
    int panelAnime = PANEL_ANIME;
    bool entered = false;
    clSpriteAnime panel;
    clSpriteAnime marker;
    clSpriteAnimeDummyBox anchor;
};

struct clSeqBattleInformationThread::stPimpl {
    int stageState = STAGE_NO_COURSE;
    clSpriteAnime stage;
    std::array<stSeat, SEAT_NUM> seats;
    bool courseFound = false;
};

clSeqBattleInformationThread::clSeqBattleInformationThread() : m_pimpl(std::make_unique<stPimpl>())
{
    stPimpl& p = *m_pimpl;
    PlayFile(p.stage, STAGE_ANIME, MENU_LOOP_WHOLE);
    EmptyParts(p.stage, StageHiddenParts);
    PlayRow(p.stage, STAGE_WAITING);
    for (int i = 0; i < SEAT_NUM; ++i) {
        stSeat& seat = p.seats[static_cast<std::size_t>(i)];
        seat.seat = i;
        seat.position = PositionList[i];
        PlayFile(seat.panel, PANEL_ANIME, MENU_LOOP_WHOLE);
        PlayFile(seat.marker, MARKER_ANIME, MENU_LOOP_WHOLE);
        seat.marker.setImageReplace(ANCHOR_PART, &seat.anchor);
        seat.panel.setImageReplace(PLAYER_PART, PlayerReplaceID[i]);
        seat.panel.setImageReplace(FRAME_PART, FrameReplaceID[i]);
        seat.panel.setImageReplace(FRAME_LIVE_PART, FrameLiveReplaceID[i]);
        seat.marker.setAnime(ANM_ONCE, seat.position * 100 + 1, MARKER_ENTRANCE_FRAMES, 1);
        seat.panel.setAnime(ANM_LOOP, PanelFirstFrame(SEAT_IDLE), PANEL_FRAMES, 1);
        seat.panel.loadSprite();
        EmptyParts(seat.panel, std::array{PLAYER_PART, FRAME_PART, JOIN_IN_PART});
    }
    if (clImageResourceManager* images = clImageResourceManager::getInstance()) {
        for (const auto& pair : nsBG::ReplaceID) {
            for (int image : pair) {
                images->load(image, false);
            }
        }
    }
    int course = 0;
    if (searchCourse_(&course)) {
        p.courseFound = true;
        showCourse_(course);
        PlayRow(p.stage, STAGE_COURSE_ROW);
        p.stageState = STAGE_COURSE;
    }
}

clSeqBattleInformationThread::~clSeqBattleInformationThread()
{
    if (clImageResourceManager* images = clImageResourceManager::getInstance()) {
        for (const auto& pair : nsBG::ReplaceID) {
            for (int image : pair) {
                images->free(image, true);
            }
        }
    }
}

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
        if (battle->isConnect(seat) && battle->getGroup(seat) > IN_BATTLE_GROUP &&
            record.getScene() > COURSE_DECIDED_AFTER) {
            *course = MenuTableIndex(record.getCourse());
            return true;
        }
    }
    return false;
}

void clSeqBattleInformationThread::showCourse_(int course)
{
    for (int k = 0; k < 2; ++k) {
        m_pimpl->stage.setImageReplace(nsBG::COURSE_PARTS[k], nsBG::ReplaceID[course][k]);
    }
}

void clSeqBattleInformationThread::run(void*)
{
    stPimpl& p = *m_pimpl;
    float remaining = clConfig::getSeqTimer().m_battle_information;
    FadeScreenOver(0.0f, 1.0f, SHORT_FADE_SECONDS, true);
    Frames(*this, SHORT_FADE_FRAMES);
    for (;;) {
        int course = 0;
        if (!p.courseFound && searchCourse_(&course)) {
            p.courseFound = true;
            PlayRow(p.stage, STAGE_ARRIVAL);
            p.stageState = STAGE_TRANSITION;
            p.stage.setImageReplace(COURSE_HIDDEN_PART, 0);
            showCourse_(course);
        }
        remaining -= FRAME_SECONDS;
        if (remaining <= 0.0f) {
            break;
        }
        yield();
    }
    FadeScreenOver(1.0f, 0.0f, SHORT_FADE_SECONDS, true);
    Frames(*this, SHORT_FADE_FRAMES);
}

void clSeqBattleInformationThread::updateStage_()
{
    stPimpl& p = *m_pimpl;
    if (p.stageState == STAGE_TRANSITION && p.stage.isBound()) {
        PlayRow(p.stage, STAGE_COURSE_ROW);
        p.stageState = STAGE_COURSE;
    }
    p.stage.update();
}

// A seat racing a linked battle: its bike, its wins (the one-win panel for exactly
// one) and, while it races, its rank.
void clSeqBattleInformationThread::showBattle_(stSeat& seat, const clBattle& battle)
{
    clSpriteAnime& panel = seat.panel;
    const _battlemenudata& record = battle.getReciveMenuData(seat.seat);
    seat.rank = ShownRank(battle, seat.seat);
    const int wins = record.getWinCount();
    if (wins == 1) {
        seat.panelAnime = ONE_WIN_PANEL_ANIME;
        PlayFile(panel, ONE_WIN_PANEL_ANIME, MENU_LOOP_WHOLE);
        panel.setImageReplace(FRAME_LIVE_PART, FrameLiveReplaceID[seat.seat]);
    }
    panel.setImageReplace(BIKE_PART, BikeReplaceID[MenuTableIndex(record.getBikeType())]);
    if (wins > 0) {
        panel.setImageReplace(WIN_TENS_PART, WinReplaceID[(wins / 10) % 10]);
        panel.setImageReplace(WIN_ONES_PART, WinReplaceID[wins % 10]);
    } else {
        EmptyParts(panel, std::array{WIN_TENS_PART, WIN_ONES_PART, ONE_WIN_ZERO_PART});
    }
}

int clSeqBattleInformationThread::seatState_(stSeat& seat, const clBattle& battle)
{
    if (!battle.isConnect(seat.seat)) {
        return SEAT_IDLE;
    }
    const _battlemenudata& record = battle.getReciveMenuData(seat.seat);
    const int scene = record.getScene();
    if (battle.getGroup(seat.seat) > IN_BATTLE_GROUP) {
        showBattle_(seat, battle);
        return SEAT_BATTLE;
    }
    if (scene >= ATTRACT_FIRST && scene <= ATTRACT_LAST) {
        return SEAT_ATTRACT;
    }
    if (record.isPlayFlag()) {
        seat.panel.setImageReplace(JOIN_IN_PART, 0);
        return SEAT_JOIN_IN;
    }
    return SEAT_IDLE;
}

void clSeqBattleInformationThread::updatePanel_(stSeat& seat, const clBattle& battle)
{
    clSpriteAnime& panel = seat.panel;
    seat.state = seatState_(seat, battle);
    if (seat.state == SEAT_IDLE) {
        EmptyParts(panel, std::array{PLAYER_PART, FRAME_PART, JOIN_IN_PART});
    } else {
        panel.setImageReplace(PLAYER_PART, PlayerReplaceID[seat.seat]);
        panel.setImageReplace(FRAME_PART, FrameReplaceID[seat.seat]);
    }
    panel.setAnime(ANM_LOOP, PanelFirstFrame(seat.state), PANEL_FRAMES, 1);
}

void clSeqBattleInformationThread::updateSeat_(stSeat& seat)
{
    seat.rank = NO_RANK;
    if (const clBattle* battle = clBattle::getInstance()) {
        updatePanel_(seat, *battle);
    }
    if (!seat.entered && seat.marker.isBound()) {
        seat.entered = true;
        seat.marker.setAnime(ANM_LOOP, seat.position * 100 + 41, MARKER_LOOP_FRAMES, 1);
    }
    seat.panel.setImageReplace(RANK_PART, seat.rank == NO_RANK ? MENU_EMPTY_IMAGE : RankReplaceID[seat.rank]);
    seat.marker.update();
    seat.panel.update();
}

void clSeqBattleInformationThread::yield()
{
    updateStage_();
    for (stSeat& seat : m_pimpl->seats) {
        updateSeat_(seat);
    }
    clFiber::yield();
}

void clSeqBattleInformationThread::draw()
{
    stPimpl& p = *m_pimpl;
    p.stage.draw();
    for (stSeat& seat : p.seats) {
        seat.marker.draw();
        if (seat.entered) {
            seat.panel.setPosition(seat.anchor.m_position[0], seat.anchor.m_position[1]);
        }
        seat.panel.draw();
    }
}

int clSeqBattleInformationThread::getSeatState(int seat) const { return m_pimpl->seats.at(static_cast<std::size_t>(seat)).state; }

int clSeqBattleInformationThread::getStageState() const { return m_pimpl->stageState; }

const clSpriteAnime& clSeqBattleInformationThread::getPanel(int seat) const
{
    return m_pimpl->seats.at(static_cast<std::size_t>(seat)).panel;
}

const clSpriteAnime& clSeqBattleInformationThread::getStage() const { return m_pimpl->stage; }

int clSeqBattleInformationThread::getPanelAnime(int seat) const
{
    return m_pimpl->seats.at(static_cast<std::size_t>(seat)).panelAnime;
}

clFiber* seqBattleInformation(clFiberManager& manager) { return CreateScreen<clSeqBattleInformationThread>(manager); }
