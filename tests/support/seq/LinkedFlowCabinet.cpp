#include "tests/support/seq/LinkedFlowCabinet.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <set>

#include "common/io/clTestModeManager.h"
#include "common/lua/clConfig.h"
#include "common/seq/clFiberManager.h"
#include "common/system/clClock.h"
#include "network/clBattle.h"
#include "network/clNBServer.h"
#include "network/clNetwork.h"
#include "race/clWorkSpace.h"
#include "seq/flow/clSeqMainThread.h"
#include "seq/link/seqDispBattlePlayer.h"
#include "seq/link/seqIncursion.h"
#include "seq/race/clSeqBattle.h"
#include "tests/support/common/GLOpeningState.h"
#include "tests/support/common/RasterDiscard.h"
#include "tests/support/common/SeqTimerWriter.h"
#include "tests/support/network/LinkConfigWriter.h"
#include "tests/support/network/LinkNamespaces.h"
#include "tests/support/race/SetUpScriptWriter.h"
#include "tests/support/race_console/DataTree.h"
#include "tests/support/seq/FlowHarness.h"
#include "tests/support/seq/LinkFlowTrace.h"
#include "tests/support/seq/ScreenHarness.h"
#include "tests/support/seq/SeqBattleProbe.h"

namespace {

using tJoin = clSeqIncursionThread;
using tLineUp = clSeqDispBattlePlayerThread;

constexpr int FRAME_NS = 16666666;
constexpr int BATTLE_DELAY_FRAMES = 60;
// Five seconds of silence lose a seat: twice the game's, for a loaded machine.
constexpr int LOST_TICKS = 300;
// The frames a cabinet runs at most, and what the attract loop lasts: longer than the
// test waits for any of its reports, so that no cabinet ends while another still crawls
// towards its race.
constexpr int RUN_FRAMES = 36000;
// Race frames before the master's rider crosses the line, once the test has said so.
constexpr int FINISH_AFTER = 60;
// Nothing here reads a picture: frames are drawn (unrasterised) now and then, so that
// the screens' drawing runs.
constexpr int DRAW_EVERY = 30;
// A player who chooses at once presses START this often on a select.
constexpr int START_EVERY = 20;
constexpr int TIPS_FRAMES = 5;
constexpr int SINGLE_RACE_FRAMES = 30;
// Frames a seat must have been counted lost (or the cabinet's own process back from
// standing still) before a battle that goes on is reported so.
constexpr int RACED_ON_FRAMES = 300;
// Frames a cabinet's race must have run with no other cabinet showing its battle before
// it counts as raced alone: the others' records reach it within a few.
constexpr int RACED_ALONE_FRAMES = 300;
// The server's frames a cabinet that gives up gathers for: fewer than the records in a
// row a gathering needs to end, so that it never fixes its members.
constexpr int SHORT_GATHER_FRAMES = clBattleGathering::STABLE_RECORDS / 2;
// How long a cabinet waits for the test's word or another cabinet's marker: two cores
// shared with six busy loops have kept a cabinet's start-up past two minutes.
constexpr int WAIT_MS = 300000;
constexpr int MARKER_POLL_MS = 10;
// Files in the run's root that one cabinet leaves for the others.
constexpr const char* GATHERING_MARKER = "gathering";
constexpr const char* HOST_WON_MARKER = "host-won";
constexpr const char* RACING_MARKER = "racing";
constexpr const char* LINE_UP = "seqDispBattlePlayer";
constexpr const char* BATTLE_RACE = "seqRaceBattle";

const std::set<std::string> Selects = {"seqBikeSelect", "seqTransmissionSelect", "seqCourseSelect"};

bool ReadWithin(int fd, void* data, std::size_t size)
{
    pollfd ready{fd, POLLIN, 0};
    return ::poll(&ready, 1, WAIT_MS) == 1 && ::read(fd, data, size) == static_cast<ssize_t>(size);
}

bool Write(int fd, const void* data, std::size_t size) { return ::write(fd, data, size) == static_cast<ssize_t>(size); }

// The test's word on the cabinet's word pipe, if one came (WORD_NONE when none), or
// WORD_CLOSED once the pipe is closed (the test is done with the cabinet).
constexpr char WORD_NONE = 0;
constexpr char WORD_CLOSED = -1;

char ReadWord(int fd)
{
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, 0) != 1) {
        return WORD_NONE;
    }
    char word = WORD_NONE;
    return ::read(fd, &word, 1) == 1 ? word : WORD_CLOSED;
}

// The whole process stands still for `ms`, its network thread too, as one the system
// stopped: a child of its own lets it go on.
void StandStill(int ms)
{
    const pid_t self = ::getpid();
    const pid_t waker = ::fork();
    if (waker == 0) {
        const timespec wait{ms / 1000, ms % 1000 * 1000000L};
        ::nanosleep(&wait, nullptr);
        ::kill(self, SIGCONT);
        ::_exit(0);
    }
    if (waker > 0) {
        ::kill(self, SIGSTOP);
        ::waitpid(waker, nullptr, 0);
    }
}

// The seats (bits) for which `in` holds.
template <class tIn>
int Seats(tIn in)
{
    int seats = 0;
    for (int seat = 0; seat < clBattle::SEAT_NUM; ++seat) {
        seats |= in(seat) ? 1 << seat : 0;
    }
    return seats;
}

// A single race that ends at once, its player over the line at `rank`.
stChildScript SingleRace(int rank)
{
    stChildScript race;
    race.frames = SINGLE_RACE_FRAMES;
    race.write = [rank](clWorkSpace& work) {
        work.setGoal(true);
        work.setRank(rank);
    };
    return race;
}

void ScriptMode(FlowHarness& flow, const char* child, emGameModeID mode, bool every)
{
    stChildScript script;
    script.write = [mode](clWorkSpace& work) { work.setGameMode(mode); };
    if (every) {
        flow.scriptEvery(child, script);
    } else {
        flow.script(child, script);
    }
}

// What one frame showed: the child the flow made in it (empty when none), the battle
// scene, whether the battle race is under way (its countdown over), the frame's number.
struct stShown {
    std::string newChild;
    int scene = 0;
    bool raceStarted = false;
    int frame = 0;
};

// Whether a moment has come: the frame it counts from is known and `frames` have passed.
class clMoment {
public:
    explicit clMoment(const stCabinetMoment& moment) : m_moment(moment) {}

    // Called every frame with what it showed.
    bool reached(const stShown& shown)
    {
        if (m_from < 0 && startsAt_(shown)) {
            m_from = shown.frame;
        }
        return m_from >= 0 && shown.frame - m_from >= m_moment.frames;
    }

private:
    bool startsAt_(const stShown& shown) const
    {
        if (m_moment.child != nullptr) {
            return shown.newChild == m_moment.child;
        }
        if (m_moment.scene >= 0) {
            return shown.scene == m_moment.scene;
        }
        return m_moment.raceStart && shown.raceStarted;
    }

    stCabinetMoment m_moment;
    int m_from = -1;
};

}  // namespace

// One run of a cabinet, frame by frame, after its start.
class LinkedFlowCabinet::clRun {
public:
    clRun(const LinkedFlowCabinet& cabinet, FlowHarness& flow, const clFiber& main, clBattle& battle,
          LinkFlowTrace& trace, int reportFd)
        : m_cabinet(cabinet),
          m_flow(flow),
          m_main(main),
          m_battle(battle),
          m_trace(trace),
          m_report_fd(reportFd),
          m_plan(cabinet.m_plan),
          m_leaves(m_plan.leaves),
          m_switched_off(m_plan.switchedOff),
          m_slow_from(m_plan.slowFrom),
          m_hitches(m_plan.hitches),
          m_stops(m_plan.stops),
          m_marks(m_plan.marks)
    {
        // A cabinet started anew beside running ones takes its credit with their next.
        m_seen.credited = m_plan.restartsBeside != 0;
    }

    // Before the frame's screens run, the battle state updated: the members and field
    // they find, which the battle race's last loop reads as it ends (its result, in the
    // same frame, may cancel a loser's entry).
    void beforeFrame();
    // What the frame showed and what the plan does then; false once the flow has ended
    // or the cabinet reported a fault (it then ends, so that the test hears it at once).
    bool observe(int frame);
    // How long this frame lasts.
    int frameNs() const { return FRAME_NS + (m_slowed ? m_plan.slowFrameNs : 0); }
    bool isSettled() const { return m_seen.settled; }
    const std::string& current() const { return m_current; }
    const stCabinetReport& report() const { return m_seen.report; }
    // The test's words: the master's rider may cross the line; the battle over, the
    // cabinet goes on to another.
    void finish() { m_seen.finish = true; }
    void again();

private:
    // What the cabinet saw of its current battle; another battle starts it anew.
    struct stBattleSeen {
        stCabinetReport report;
        bool credited = false;
        bool joined = false;
        bool fixed = false;
        bool settled = false;
        bool finish = false;
        bool crossed = false;
        bool over = false;
        bool raceCalledOff = false;
        // Its process stood still in the race it settled into.
        bool stoodStill = false;
        int raceFrames = 0;
        int connectedAtSettle = 0;
        int winsAtSettle = 0;
        int lostFrames = 0;
        int aloneFrames = 0;
        // The other seats seen in its race: at its start, racing or at its end.
        int racedWith = 0;
        // Its members and field as this frame began (beforeFrame).
        int membersBefore = 0;
        int fieldBefore = 0;
        // The wait for nobody under way: since when (seconds; negative: none) and its frames.
        double waitFrom = -1.0;
        int waitFrames = 0;
    };

    void onChild_(const std::string& child);
    void endRace_();
    void followLineUp_();
    void followRace_(int scene);
    void onScene_(int scene);
    void act_(const stShown& shown);
    void standStill_(int frame);
    void sayLinked_();
    void settle_(bool raced);
    void followBattle_(const std::string& newChild, int scene);
    bool followFaults_(int scene);
    void followAlone_(int scene);
    void followWait_(int scene);
    bool waitsForNobody_() const;
    int othersInBattle_() const;
    int members_() const;
    int field_() const;
    int connected_() const;
    void write_(const char* what);

    const LinkedFlowCabinet& m_cabinet;
    FlowHarness& m_flow;
    const clFiber& m_main;
    clBattle& m_battle;
    LinkFlowTrace& m_trace;
    int m_report_fd;
    const stCabinetPlan& m_plan;
    clMoment m_leaves;
    clMoment m_switched_off;
    clMoment m_slow_from;
    clMoment m_hitches;
    clMoment m_stops;
    clMoment m_marks;
    stBattleSeen m_seen;
    std::size_t m_children = 0;
    std::string m_current;
    bool m_gathered = false;
    bool m_slowed = false;
    bool m_gave_up = false;
    bool m_hitched = false;
    bool m_stood_still = false;
    bool m_marked = false;
    bool m_said_linked = false;
};

LinkedFlowCabinet::LinkedFlowCabinet(const std::filesystem::path& root, int cabinet, const stCabinetPlan& plan)
    : m_root(root), m_folder(root / folderName(cabinet)), m_cabinet(cabinet), m_plan(plan)
{
    std::filesystem::create_directories(m_folder);
    WriteRaceConsoleDataTree(m_folder);
    PrepareScreenFolder(m_folder);
    WriteCpuConfigScripts(m_folder, stCpuConfigFixture{});
    WriteSeqTimers(m_folder.string(), {{"battle_player", 0.5},
                                       {"bike_select", SELECT_SECONDS},
                                       {"transmission_select", SELECT_SECONDS},
                                       {"course_select", SELECT_SECONDS}});
    std::array<std::string, 4> addresses;
    for (int seat = 0; seat < 4; ++seat) {
        addresses[seat] = LinkNamespaces::address(seat);
    }
    WriteLinkConfig(m_folder, addresses);
}

std::string LinkedFlowCabinet::folderName(int cabinet) { return "cabinet" + std::to_string(cabinet); }

std::string LinkedFlowCabinet::describe(const stCabinetReport& report)
{
    char text[520];
    std::snprintf(text, sizeof(text),
                  "raced %d course %d laps %d field %x members %x kept %d join called off %d (after fixed %d) "
                  "battle called off %d released %d raced on %d raced alone %d credited a win %d; held at its "
                  "line-up %x for %d frames; waited for nobody %.1f s (%d frames) at scene %d",
                  report.raced ? 1 : 0, report.course, report.laps, report.field, report.members, report.kept ? 1 : 0,
                  report.joinCalledOff ? 1 : 0, report.fixedThenCalledOff ? 1 : 0, report.calledOff ? 1 : 0,
                  report.released ? 1 : 0, report.racedOn ? 1 : 0, report.racedAlone ? 1 : 0,
                  report.creditedWin ? 1 : 0, report.heldAtLineUp, report.lineUpFrames, report.waitedSeconds,
                  report.waitedFrames, report.waitedScene);
    return text;
}

std::string LinkedFlowCabinet::describeRace(const stCabinetReport& report)
{
    char text[240];
    std::snprintf(text, sizeof(text),
                  "race ended %d members %x field %x master seat %d ranks %d %d %d %d rank %d won %d credited a win "
                  "%d winner's time %.3f",
                  report.raceEnded ? 1 : 0, report.endMembers, report.endField, report.master, report.ranks[0],
                  report.ranks[1], report.ranks[2], report.ranks[3], report.rank, report.won ? 1 : 0,
                  report.creditedWin ? 1 : 0, report.winnerTime);
    return text;
}

bool LinkedFlowCabinet::waitedPastBound(const stCabinetReport& report)
{
    return report.waitedSeconds > WAIT_BOUND_SECONDS && report.waitedFrames > WAIT_BOUND_FRAMES;
}

bool LinkedFlowCabinet::isFault(const stCabinetReport& report) { return report.racedAlone || waitedPastBound(report); }

void LinkedFlowCabinet::script_(FlowHarness& flow) const
{
    stChildScript attract;
    attract.frames = RUN_FRAMES;
    flow.scriptEvery("seqAttract", attract);
    if (m_plan.host) {
        ScriptMode(flow, "seqIncursionSelect", GAME_MODE_SINGLE, false);
    }
    ScriptMode(flow, "seqIncursionSelect", GAME_MODE_BATTLE, true);
    ScriptMode(flow, "seqModeSelect", GAME_MODE_SINGLE, true);
    stChildScript own;
    own.own = true;
    for (const char* name : {"seqIncursionEntry", "seqIncursion", LINE_UP, "seqBikeSelect", "seqTransmissionSelect",
                             "seqCourseSelect", BATTLE_RACE}) {
        flow.scriptEvery(name, own);
    }
    stChildScript tips;
    tips.frames = TIPS_FRAMES;
    flow.scriptEvery("seqTips", tips);
    flow.scriptEvery("seqRaceSingle", SingleRace(0));
}

bool LinkedFlowCabinet::hasMarker_(const char* name) const { return std::filesystem::exists(m_root / name); }

bool LinkedFlowCabinet::waitForMarker_(const char* name) const
{
    for (int waited = 0; waited < WAIT_MS; waited += MARKER_POLL_MS) {
        if (hasMarker_(name)) {
            return true;
        }
        ::usleep(MARKER_POLL_MS * 1000);
    }
    return false;
}

void LinkedFlowCabinet::mark_(const char* name) const { std::ofstream(m_root / name) << m_cabinet << '\n'; }

void LinkedFlowCabinet::run(int reportFd, int wordFd)
{
    std::filesystem::current_path(m_folder);
    if (!OpenTestWindow()) {
        return;
    }
    clConfig::init();
    clTestModeManager settings;
    settings.m_pcb_id = m_cabinet + 1;
    settings.m_is_battle = true;
    settings.m_lap = m_cabinet == 0 ? SERVER_LAPS : OTHER_LAPS;
    if (m_plan.givesUp) {
        tJoin::setLimits({SHORT_GATHER_FRAMES, tJoin::SILENT_LIMIT_FRAMES});
    }
    FlowHarness flow(true);
    flow.setDrawEvery(DRAW_EVERY);
    ScopedRasterDiscard unrasterised;
    script_(flow);
    char word = WORD_START;
    if (!Write(reportFd, &word, 1) || !ReadWithin(wordFd, &word, 1)) {
        return;
    }
    if (m_plan.late && !waitForMarker_(GATHERING_MARKER)) {
        return;
    }
    clNetwork link;
    link.getServer().setLostTicks(LOST_TICKS);
    clBattle* battle = clBattle::create(false);
    LinkFlowTrace trace(m_folder / TRACE_FILE);
    const clSeqMainThread* main = flow.start();
    if (main == nullptr) {
        clBattle::destroy();
        return;
    }
    clRun state(*this, flow, *main, *battle, trace, reportFd);
    for (int frame = 0; frame < RUN_FRAMES; ++frame) {
        link.update();
        if (frame >= BATTLE_DELAY_FRAMES) {
            battle->update();
        }
        state.beforeFrame();
        flow.frame();
        link.flushBuffer();
        if (!state.observe(frame)) {
            break;
        }
        trace.frame(frame, state.current(), *battle);
        const char heard = ReadWord(wordFd);
        if (heard == WORD_FINISH) {
            state.finish();
        }
        if (heard == WORD_AGAIN) {
            state.again();
        }
        if (state.isSettled() && heard == WORD_CLOSED) {
            break;
        }
        MonotonicClock().sleepNs(state.frameNs());
    }
    const std::string end = "cabinet " + std::to_string(m_cabinet + 1) + " at the end: " + describe(state.report());
    std::printf("%s\n", end.c_str());
    std::fflush(stdout);
    trace.note(end);
    clBattle::destroy();
}

void LinkedFlowCabinet::clRun::beforeFrame()
{
    m_seen.membersBefore = members_();
    m_seen.fieldBefore = field_();
}

bool LinkedFlowCabinet::clRun::observe(int frame)
{
    stShown shown;
    shown.frame = frame;
    if (m_flow.created().size() != m_children) {
        m_children = m_flow.created().size();
        shown.newChild = m_flow.created().back().name;
        if (m_current == BATTLE_RACE) {
            endRace_();
        }
        m_current = shown.newChild;
        onChild_(shown.newChild);
    }
    shown.scene = m_battle.getScene();
    shown.raceStarted = m_current == BATTLE_RACE && m_flow.work().isStart();
    onScene_(shown.scene);
    act_(shown);
    if (followFaults_(shown.scene)) {
        return false;
    }
    followBattle_(shown.newChild, shown.scene);
    followLineUp_();
    followRace_(shown.scene);
    return m_flow.manager().isAlive(&m_main);
}

// Its battle over, the cabinet takes another credit and joins the next battle: a play it
// went back to ends (its next single race lost, no continue taken), and what it saw
// starts anew.
void LinkedFlowCabinet::clRun::again()
{
    m_seen = {};
    m_flow.scriptEvery("seqRaceSingle", SingleRace(1));
    stChildScript noContinue;
    noContinue.write = [](clWorkSpace& work) { work.setContinue(false); };
    m_flow.scriptEvery("seqContinue", noContinue);
    m_trace.note("goes on to another battle");
}

void LinkedFlowCabinet::clRun::followLineUp_()
{
    if (m_current != LINE_UP) {
        return;
    }
    m_seen.report.lineUpFrames += 1;
    m_seen.report.heldAtLineUp |= members_();
}

// In its race: the master it started under, whether its battle was called off, and its
// members and field as its race loop ended; its rider crosses the line on the master it
// started under (or where the plan has it cross), once the test has said so.
void LinkedFlowCabinet::clRun::followRace_(int scene)
{
    clFiber* race = m_flow.created().empty() ? nullptr : m_flow.created().back().fiber;
    stBattleSeen& seen = m_seen;
    // The flow's battle watch shows the call-off as it ends the race, at its result too.
    seen.raceCalledOff = seen.raceCalledOff || (m_current == BATTLE_RACE && scene == tJoin::SCENE_CALLED_OFF);
    if (m_current != BATTLE_RACE || race == nullptr || !m_flow.manager().isAlive(race) || seen.over) {
        return;
    }
    seen.raceFrames += m_flow.work().isStart() ? 1 : 0;
    if (seen.raceFrames == 1) {
        seen.report.master = m_battle.getMasterID();
    }
    if (scene < clSeqBattle::SCENE_OVER) {
        seen.raceCalledOff = seen.raceCalledOff || m_battle.isCalledOff();
    }
    // The master it started under, not one that took the role over as the battle ended.
    const bool crosses = seen.report.master == m_battle.getPCBID() || m_plan.crosses;
    if (seen.finish && !seen.crossed && crosses && seen.raceFrames >= FINISH_AFTER && !m_flow.work().isGoal()) {
        seen.crossed = true;
        clSeqBattleProbe(*race).putOverTheLine(m_cabinet.m_cabinet);
    }
    if (scene == clSeqBattle::SCENE_OVER) {
        seen.over = true;
        seen.report.endMembers = seen.membersBefore;
        seen.report.endField = seen.fieldBefore;
    }
}

// Its race has ended, over (not called off): the ranks and result the race left.
void LinkedFlowCabinet::clRun::endRace_()
{
    stCabinetReport& report = m_seen.report;
    if (!m_seen.settled || !report.raced || !m_seen.over || m_seen.raceCalledOff || report.raceEnded) {
        return;
    }
    const clWorkSpace& work = m_flow.work();
    int first = -1;
    for (int seat = 0; seat < clBattle::SEAT_NUM; ++seat) {
        report.ranks[seat] = work.getRank(seat);
        first = first < 0 && report.ranks[seat] == 0 ? seat : first;
    }
    report.rank = work.getRank();
    report.won = work.isGoal() && report.rank == 0;
    report.winnerTime = first >= 0 ? work.getGoalTime(first) : -1.0f;
    report.raceEnded = true;
    write_(" at its race's end: ");
}

void LinkedFlowCabinet::clRun::onChild_(const std::string& child)
{
    if (m_plan.stallNs > 0) {
        MonotonicClock().sleepNs(m_plan.stallNs);
    }
    if (child == "seqIncursionEntry" || child == "seqIncursion") {
        m_seen.joined = true;
    }
    if (m_plan.host && child == "seqGoalDemoSingle") {
        m_cabinet.mark_(HOST_WON_MARKER);
    }
    if (child == BATTLE_RACE) {
        m_slowed = false;
    }
    if (child == LINE_UP) {
        m_seen.report.lineUpFrames = 0;
    }
    if (m_seen.settled) {
        return;
    }
    if (child == BATTLE_RACE) {
        settle_(true);
    } else if (m_seen.joined && !m_flow.work().isBattle()) {
        settle_(false);
    }
}

void LinkedFlowCabinet::clRun::onScene_(int scene)
{
    if (scene == tJoin::SCENE_GATHERING && !m_gathered) {
        m_gathered = true;
        m_cabinet.mark_(GATHERING_MARKER);
    }
    if (scene == tJoin::SCENE_FIXED && !m_seen.fixed) {
        m_seen.fixed = true;
        if (m_plan.callsOffFixed) {
            tJoin::setLimits({tJoin::GATHER_LIMIT_FRAMES, 0});
        }
    }
    const bool joining = m_current == "seqIncursionEntry" || m_current == "seqIncursion";
    stCabinetReport& report = m_seen.report;
    if (scene == tJoin::SCENE_CALLED_OFF && joining && !m_seen.settled && !report.joinCalledOff) {
        report.joinCalledOff = true;
        report.fixedThenCalledOff = m_seen.fixed;
        tJoin::setLimits({});
    }
}

// What the plan has this cabinet do: its credit, its choices, and what it does to its
// battle at the moments the plan names.
void LinkedFlowCabinet::clRun::act_(const stShown& shown)
{
    if (!m_seen.credited && m_current == "seqAttract" && (!m_plan.afterHost || m_cabinet.hasMarker_(HOST_WON_MARKER))) {
        m_seen.credited = true;
        m_flow.raise(stChildScript::CREDIT);
    }
    if (!m_plan.lingers && Selects.count(m_current) != 0 && shown.frame % START_EVERY == 0) {
        m_flow.raise(stChildScript::START);
    }
    if (m_slow_from.reached(shown) && !m_seen.settled) {
        m_slowed = true;
    }
    if (!m_hitched && m_hitches.reached(shown)) {
        m_hitched = true;
        MonotonicClock().sleepNs(static_cast<int64_t>(m_plan.hitchMs) * 1000000);
    }
    if (!m_stood_still && m_stops.reached(shown)) {
        m_stood_still = true;
        standStill_(shown.frame);
    }
    const bool mayLeave = !m_plan.leavesOnceOneRaces || m_cabinet.hasMarker_(RACING_MARKER);
    if (!m_gave_up && m_leaves.reached(shown) && mayLeave) {
        m_gave_up = true;
        m_battle.leave();
    }
    if (!m_marked && m_marks.reached(shown)) {
        m_marked = true;
        m_cabinet.mark_(MOMENT_MARKER);
    }
    sayLinked_();
    if (m_switched_off.reached(shown)) {
        ::kill(::getpid(), SIGKILL);
    }
}

// Started anew beside running cabinets: one byte on the report pipe once its link counts
// them all, so that the test lets them all take a credit together.
void LinkedFlowCabinet::clRun::sayLinked_()
{
    const int beside = m_plan.restartsBeside;
    if (beside != 0 && !m_said_linked && (connected_() & beside) == beside) {
        m_said_linked = true;
        const char word = WORD_START;
        Write(m_report_fd, &word, 1);
    }
}

void LinkedFlowCabinet::clRun::standStill_(int frame)
{
    m_trace.note("frame " + std::to_string(frame) + ": the whole process stands still for " +
                 std::to_string(m_plan.stopMs) + " ms");
    StandStill(m_plan.stopMs);
    m_trace.note("back from standing still");
    m_seen.stoodStill = m_seen.settled && m_seen.report.raced;
}

void LinkedFlowCabinet::clRun::settle_(bool raced)
{
    stCabinetReport& report = m_seen.report;
    m_seen.settled = true;
    report.raced = raced;
    if (raced) {
        m_cabinet.mark_(RACING_MARKER);
        report.course = m_flow.work().getCourse().getIndex();
        report.laps = m_flow.work().getMaxLap();
        report.field = field_();
    }
    report.members = members_();
    report.kept = !raced && (report.members != 0 || m_battle.isLinedUp());
    m_seen.connectedAtSettle = connected_();
    m_seen.winsAtSettle = m_flow.work().getBattleWin();
    // What the test checks stays as it settled: no join-in takes this cabinet elsewhere.
    m_flow.work().setIncursion(false);
    m_flow.work().setIncursionSwitch(false);
    m_battle.getMenuData().setPlayFlag(false);
    write_(" settled: ");
}

// Having raced: whether the battle is called off, or races on with others while a seat it
// counted at its start is lost or after its own process stood still.
void LinkedFlowCabinet::clRun::followBattle_(const std::string& newChild, int scene)
{
    stCabinetReport& report = m_seen.report;
    if (!m_seen.settled || !report.raced || report.released || report.racedOn || report.raceEnded) {
        return;
    }
    report.calledOff = report.calledOff || scene == tJoin::SCENE_CALLED_OFF;
    report.released = newChild == "seqModeSelect";
    const bool lost = connected_() != m_seen.connectedAtSettle;
    m_seen.lostFrames = lost || m_seen.stoodStill ? m_seen.lostFrames + 1 : 0;
    const bool racing = m_current == BATTLE_RACE && scene == clSeqBattle::SCENE_RACE;
    report.racedOn = racing && !report.calledOff && m_seen.lostFrames >= RACED_ON_FRAMES && m_seen.aloneFrames == 0;
    if (report.released || report.racedOn) {
        write_(" went on: ");
    }
}

// What no cabinet may do (LinkedFlowCabinet::isFault): on it, the cabinet reports at once.
bool LinkedFlowCabinet::clRun::followFaults_(int scene)
{
    followAlone_(scene);
    followWait_(scene);
    if (!isFault(m_seen.report)) {
        return false;
    }
    write_(" at a fault: ");
    return true;
}

// Its race runs on while no other cabinet shows its battle, or ends without another
// cabinet seen in it (one still on its way, its start wait run out).
void LinkedFlowCabinet::clRun::followAlone_(int scene)
{
    stBattleSeen& seen = m_seen;
    const bool inRace =
        m_current == BATTLE_RACE && scene >= clSeqBattle::SCENE_WAIT && scene <= clSeqBattle::SCENE_OVER;
    const int others = inRace ? othersInBattle_() : 0;
    seen.racedWith |= Seats([this, others](int seat) {
        const int shown = m_battle.getReciveMenuData(seat).getScene();
        return (others >> seat & 1) != 0 && shown >= clSeqBattle::SCENE_WAIT && shown <= clSeqBattle::SCENE_END;
    });
    seen.aloneFrames = inRace && scene == clSeqBattle::SCENE_RACE && others == 0 ? seen.aloneFrames + 1 : 0;
    const bool endedAlone = inRace && scene == clSeqBattle::SCENE_OVER && seen.racedWith == 0;
    seen.report.racedAlone = seen.aloneFrames >= RACED_ALONE_FRAMES || endedAlone;
}

// Its line-up or its race's start while it waits for nobody, or its race's result: the
// longest stretch so far.
void LinkedFlowCabinet::clRun::followWait_(int scene)
{
    stBattleSeen& seen = m_seen;
    const bool result = m_current == BATTLE_RACE && scene == clSeqBattle::SCENE_OVER;
    const bool waiting = result || (scene >= tLineUp::SCENE && scene <= clSeqBattle::SCENE_WAIT && waitsForNobody_());
    if (!waiting) {
        seen.waitFrom = -1.0;
        return;
    }
    const double now = MonotonicClock().now();
    if (seen.waitFrom < 0.0) {
        seen.waitFrom = now;
        seen.waitFrames = 0;
    }
    seen.waitFrames += 1;
    const auto seconds = static_cast<float>(now - seen.waitFrom);
    if (seconds >= seen.report.waitedSeconds) {
        seen.report.waitedSeconds = seconds;
        seen.report.waitedFrames = seen.waitFrames;
        seen.report.waitedScene = scene;
    }
}

// No other cabinet of its battle is still before its race's start, or its field holds a
// seat gone from its battle (lost, or its records out of its entry).
bool LinkedFlowCabinet::clRun::waitsForNobody_() const
{
    const int others = othersInBattle_();
    const int coming = Seats([this, others](int seat) {
        return (others >> seat & 1) != 0 && m_battle.getReciveMenuData(seat).getScene() <= clSeqBattle::SCENE_WAIT;
    });
    const int field = Seats([this](int seat) { return m_battle.isFieldMember(seat); });
    const int gone = field & ~others & ~(1 << m_battle.getPCBID());
    return coming == 0 || gone != 0;
}

// The other seats that show this cabinet's battle: connected, their records in its entry.
int LinkedFlowCabinet::clRun::othersInBattle_() const
{
    if (!m_battle.isLinedUp()) {
        return 0;
    }
    const int entry = m_battle.getMenuData().getEntryState();
    return Seats([this, entry](int seat) {
        return seat != m_battle.getPCBID() && m_battle.isConnect(seat) &&
               m_battle.getReciveMenuData(seat).getEntryState() == entry;
    });
}

int LinkedFlowCabinet::clRun::members_() const
{
    return Seats([this](int seat) { return m_battle.isMember(seat); });
}

// The seats of its field that the link counts.
int LinkedFlowCabinet::clRun::field_() const
{
    return Seats([this](int seat) { return m_battle.isFieldMember(seat) && m_battle.isConnect(seat); });
}

int LinkedFlowCabinet::clRun::connected_() const
{
    return Seats([this](int seat) { return m_battle.isConnect(seat); });
}

// The report as it stands to the test, said on standard output and in the trace, `what`
// after the cabinet's name.
void LinkedFlowCabinet::clRun::write_(const char* what)
{
    stCabinetReport& report = m_seen.report;
    report.creditedWin = m_flow.work().getBattleWin() > m_seen.winsAtSettle;
    const bool race = report.raceEnded;
    const std::string text =
        "cabinet " + std::to_string(m_cabinet.m_cabinet + 1) + what + (race ? describeRace(report) : describe(report));
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
    m_trace.note(text);
    Write(m_report_fd, &report, sizeof(report));
}
