#include "tests/support/network/ScriptedBattleCabinet.h"

#include "network/clBattle.h"

namespace {

constexpr int SCENE_PLAY = 0;
constexpr int SCENE_SHOWN = 6;
constexpr int SCENE_READY = 9;
constexpr int SelectScenes[3] = {10, 11, 13};
constexpr int SCENE_BUILT = 15;
constexpr int SCENE_RACE = 18;
constexpr int SCENE_RACE_OVER = 19;
constexpr int SCENE_END = 20;
constexpr int SCENE_CALLED_OFF = 24;
constexpr uint8_t RACING_BIT = 0x08;
constexpr uint8_t RACE_OVER_BIT = 0x02;

const char* const PhaseNames[] = {"play",          "join-in animation", "gathering", "selects",
                                  "line-up waits", "line-up pause",     "line-up course", "line-up slots",
                                  "tips",          "start wait",        "race",      "result",
                                  "continue",      "settled"};
const char* const OutcomeNames[] = {"no battle", "called off", "left", "raced", "took a join-in"};

}  // namespace

ScriptedBattleCabinet::ScriptedBattleCabinet(clBattle& battle, const stPlan& plan, emStart start)
    : m_battle(battle), m_waits(battle), m_plan(plan)
{
    if (start == AT_JOIN_IN) {
        showJoinIn_();
    } else {
        enter_(PLAYING, SCENE_PLAY);
    }
}

ScriptedBattleCabinet::~ScriptedBattleCabinet() = default;

bool ScriptedBattleCabinet::isSettled() const { return m_phase == SETTLED; }

bool ScriptedBattleCabinet::isInBattle() const { return m_phase >= SELECTING && m_phase < SETTLED; }

bool ScriptedBattleCabinet::isWaiting() const
{
    return m_phase == LINE_UP_ARRIVALS || m_phase == LINE_UP_COURSE || m_phase == START_WAIT ||
           (m_phase == RESULT && !m_taken);
}

void ScriptedBattleCabinet::enter_(emPhase phase, int scene)
{
    m_phase = phase;
    m_phaseFrames = 0;
    m_battle.setScene(scene);
}

// The join-in starts without the entry, members and race-over bit of any battle before.
void ScriptedBattleCabinet::showJoinIn_()
{
    m_battle.clearBattle();
    enter_(SHOWING, SCENE_SHOWN);
}

// The flow's join-in switch at the screen shown: at its play as its plan says, on through
// its battle, off once it lost its race (as it takes its results) and at its continue.
bool ScriptedBattleCabinet::isOpenToJoinIns_() const
{
    if (m_phase == PLAYING) {
        return m_plan.playOpenToJoinIns;
    }
    return m_phase != CONTINUE && !(m_taken && !m_end.won);
}

// The game flow asks at every screen but the join-in's own, where its switch and the play
// flag are off. A join-in at its play is shown at once; one during its battle ends the
// battle for this cabinet (its entry cancelled), and its join-in is the next. The flow
// asks before its watch: a battle that reads called off in the same frame ends called
// off all the same.
bool ScriptedBattleCabinet::takesJoinIn_()
{
    if (m_phase == SHOWING || m_phase == GATHERING || !m_waits.seesJoinIn(isOpenToJoinIns_())) {
        return false;
    }
    if (m_phase == PLAYING) {
        showJoinIn_();
        return true;
    }
    m_end.toJoinIn = true;
    if (m_taken) {
        settle_(RACED);
    } else if (isWatched_() && m_waits.isCalledOff()) {
        settle_(m_left ? LEFT : CALLED_OFF);
    } else {
        settle_(JOINED_IN);
    }
    return true;
}

bool ScriptedBattleCabinet::isWatched_() const { return m_phase >= SELECTING && m_phase <= RESULT; }

void ScriptedBattleCabinet::frame()
{
    if (m_phase == SETTLED) {
        return;
    }
    m_frames += 1;
    m_phaseFrames += 1;
    if (m_frames == m_plan.leaveFrame && !m_left && (isWatched_() || m_phase == GATHERING)) {
        m_left = true;
        m_battle.leave();
        if (m_phase == GATHERING) {
            m_battle.clearBattle();
            m_battle.getMenuData().setEntryRequest(false);
            m_battle.setScene(SCENE_CALLED_OFF);
            settle_(LEFT);
            return;
        }
    }
    // The flow's own order: its join-in check, then its watch, then the screen's frame.
    if (takesJoinIn_()) {
        return;
    }
    if (isWatched_() && m_waits.isCalledOff()) {
        m_battle.setScene(SCENE_CALLED_OFF);
        settle_(m_left ? LEFT : CALLED_OFF);
        return;
    }
    step_();
}

void ScriptedBattleCabinet::step_()
{
    switch (m_phase) {
    case PLAYING:
        if (m_phaseFrames >= m_plan.playFrames) {
            showJoinIn_();
        }
        break;
    case SHOWING:
        m_battle.getMenuData().setEntryRequest(true);
        if (m_phaseFrames >= m_plan.showFrames) {
            m_phase = GATHERING;
            m_gathering = std::make_unique<clBattleGathering>(m_battle, m_plan.limits);
            m_gathering->begin();
        }
        break;
    case GATHERING:
        switch (m_gathering->step()) {
        case clBattleGathering::AGREED:
            m_battle.setScene(SCENE_READY);
            m_battle.getMenuData().setPlayFlag(true);
            afterJoin_();
            break;
        case clBattleGathering::CALLED_OFF:
            settle_(NO_BATTLE);
            break;
        default:
            break;
        }
        break;
    case SELECTING:
        if (m_phaseFrames >= m_plan.selectFrames[m_select]) {
            m_select += 1;
            if (m_select == 3) {
                m_battle.getMenuData().setCourse(m_plan.courseVote);
                enter_(LINE_UP_ARRIVALS, clBattleWaits::SCENE_LINE_UP);
            } else {
                enter_(SELECTING, SelectScenes[m_select]);
            }
        }
        break;
    case LINE_UP_ARRIVALS:
    case LINE_UP_PAUSE:
    case LINE_UP_COURSE:
    case LINE_UP_SLOTS:
    case TIPS:
        stepLineUp_();
        break;
    case START_WAIT:
        stepStartWait_();
        break;
    case RACING:
        stepRace_();
        break;
    case RESULT:
        stepResult_();
        break;
    case CONTINUE:
        if (m_phaseFrames >= m_plan.continueFrames) {
            settle_(RACED);
        }
        break;
    case SETTLED:
        break;
    }
}

// The game flow after the join-in: a battle of fewer than two members is none; the play
// starts its records over, and its battle watch calls the battle off from now on.
void ScriptedBattleCabinet::afterJoin_()
{
    if (m_battle.getBattleMember() < 2) {
        settle_(NO_BATTLE);
        return;
    }
    m_battle.clearMaster();
    m_battle.clearFrame();
    m_select = 0;
    enter_(SELECTING, SelectScenes[0]);
}

void ScriptedBattleCabinet::stepLineUp_()
{
    switch (m_phase) {
    case LINE_UP_ARRIVALS:
        if (m_waits.lineUpArrivals() == clBattleWaits::GO_ON) {
            m_secondPause = false;
            m_phase = LINE_UP_PAUSE;
            m_phaseFrames = 0;
        }
        break;
    case LINE_UP_PAUSE:
        if (m_waits.lineUp(m_phaseFrames >= m_plan.pauseFrames) == clBattleWaits::GO_ON) {
            m_phase = m_secondPause ? LINE_UP_SLOTS : LINE_UP_COURSE;
            m_phaseFrames = 0;
        }
        break;
    case LINE_UP_COURSE:
        if (m_waits.course() == clBattleWaits::GO_ON) {
            m_end.courseTaken = true;
            m_secondPause = true;
            m_phase = LINE_UP_PAUSE;
            m_phaseFrames = 0;
        }
        break;
    case LINE_UP_SLOTS:
        if (m_waits.lineUp(m_phaseFrames >= m_plan.showSlotsFrames) == clBattleWaits::GO_ON) {
            m_phase = TIPS;
            m_phaseFrames = 0;
        }
        break;
    case TIPS:
        if (m_waits.lineUp(m_phaseFrames >= m_plan.tipsFrames) == clBattleWaits::GO_ON) {
            buildRace_();
        }
        break;
    default:
        break;
    }
}

// The race is built with the seats of the field, then waits for them at its start.
void ScriptedBattleCabinet::buildRace_()
{
    m_battle.setScene(SCENE_BUILT);
    m_end.built = true;
    m_end.raceSeats = 0;
    for (int seat = 0; seat < clBattle::SEAT_NUM; ++seat) {
        m_end.raceSeats |= m_battle.isFieldMember(seat) ? 1 << seat : 0;
    }
    enter_(START_WAIT, clBattleWaits::SCENE_START_WAIT);
}

void ScriptedBattleCabinet::stepStartWait_()
{
    if (m_waits.raceStart(m_end.raceSeats) != clBattleWaits::GO_ON) {
        return;
    }
    m_battle.getData().flags |= RACING_BIT;
    enter_(RACING, SCENE_RACE);
    m_battle.clearFrame();
    m_battle.readNewest();
    m_end.started = true;
}

void ScriptedBattleCabinet::stepRace_()
{
    const bool masterOver = m_waits.isRaceOver();
    if (m_phaseFrames >= m_plan.timeUpFrame && m_phaseFrames < m_plan.finishFrame) {
        endRace_();
    } else if (masterOver || m_phaseFrames >= m_plan.finishFrame || m_phaseFrames >= m_plan.seeFinishFrame) {
        m_goal = true;
        endRace_();
    }
}

// The race's end: on the master the race-over bit with its ranks, then scene 19.
void ScriptedBattleCabinet::endRace_()
{
    if (m_battle.isMaster()) {
        _battlemaster& master = m_battle.getMasterData();
        for (int seat = 0; seat < clBattle::SEAT_NUM; ++seat) {
            master.rank[seat] = static_cast<int8_t>(m_plan.ranks >> (2 * seat) & 3);
        }
        master.flags |= RACE_OVER_BIT;
        m_end.endedAsMaster = true;
        m_end.masterRanks = m_plan.ranks;
        m_end.raceEndedAt = m_frames;
    }
    m_battle.getMenuData().setPlayFlag(false);
    m_taken = false;
    enter_(RESULT, SCENE_RACE_OVER);
}

void ScriptedBattleCabinet::stepResult_()
{
    if (!m_taken && m_waits.result() == clBattleWaits::GO_ON) {
        m_taken = true;
        m_end.taken = true;
        m_phaseFrames = 0;
        m_end.rank = m_waits.rankOf(m_battle.getPCBID());
        m_end.ranks = m_battle.getMenuData().ranks;
        m_end.won = m_waits.isWon(m_goal);
        if (m_end.won) {
            m_battle.getMenuData().setPlayFlag(true);
        } else {
            m_battle.cancelEntry();
        }
    }
    if (m_taken && m_phaseFrames >= m_plan.resultFrames) {
        enter_(CONTINUE, SCENE_END);
    }
}

void ScriptedBattleCabinet::settle_(emOutcome outcome)
{
    m_end.outcome = outcome;
    m_end.number = m_battle.getMenuData().getBattleNumber();
    m_end.settledAt = m_frames;
    m_battle.cancelEntry();
    m_battle.clearBattle();
    m_battle.getMenuData().setPlayFlag(false);
    m_phase = SETTLED;
    m_battle.setScene(SCENE_PLAY);
}

std::string ScriptedBattleCabinet::describe() const
{
    return std::string(PhaseNames[m_phase]) + " for " + std::to_string(m_phaseFrames) + " of its " +
           std::to_string(m_frames) + " frames, scene " + std::to_string(m_battle.getScene()) +
           (m_phase == SETTLED ? ": " + describe(m_end) : "");
}

std::string ScriptedBattleCabinet::describe(const stEnd& end)
{
    std::string text = OutcomeNames[end.outcome];
    text += " battle " + std::to_string(end.number) + " race seats " + std::to_string(end.raceSeats) +
            (end.started ? " started" : "");
    if (end.outcome == RACED) {
        text += " ranks " + std::to_string(end.ranks) + " rank " + std::to_string(end.rank);
    }
    return text + (end.toJoinIn ? ", off to a join-in" : "");
}
