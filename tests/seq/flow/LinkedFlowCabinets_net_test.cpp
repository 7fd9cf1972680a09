// Three cabinets, each the game flow with its own join-in and line-up on the link and
// the battle state, in processes of their own on linked network namespaces.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/io/clTestModeManager.h"
#include "common/lua/clConfig.h"
#include "common/system/clClock.h"
#include "network/clBattle.h"
#include "network/clNBServer.h"
#include "network/clNetwork.h"
#include "race/clWorkSpace.h"
#include "seq/link/seqIncursion.h"
#include "tests/support/common/GLOpeningState.h"
#include "tests/support/common/SeqTimerWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/network/LinkConfigWriter.h"
#include "tests/support/network/LinkNamespaces.h"
#include "tests/support/seq/FlowHarness.h"
#include "tests/support/seq/LinkFlowTrace.h"
#include "tests/support/seq/ScreenHarness.h"

namespace {

using tJoin = clSeqIncursionThread;

constexpr int CABINETS = 3;
constexpr int FRAME_NS = 16666666;
constexpr int BATTLE_DELAY_FRAMES = 60;
// Five seconds of silence lose a seat: twice the game's, for a loaded machine.
constexpr int LOST_TICKS = 300;
// A minute of frames: the join-in and line-up take about ten seconds.
constexpr int MAX_FRAMES = 3600;
// The laps the server cabinet's operator set (the others set other counts), and the
// course every cabinet votes for.
constexpr int SERVER_LAPS = 5;
constexpr int OTHER_LAPS = 8;
constexpr int VOTED_COURSE = 2;
// How long the test waits for a cabinet's next word before it gives up on it: two
// cores shared with six busy loops have kept a cabinet's start-up (its window, its
// screens' images) past two minutes.
constexpr int WAIT_MS = 300000;
// A cabinet that runs slow (a long load, a busy disk) spends this much more on each frame.
constexpr int SLOW_FRAME_NS = 30000000;
// The server's frames a cabinet that gives up gathers for: fewer than the records in a
// row a gathering needs to end, so that it never fixes its members.
constexpr int SHORT_GATHER_FRAMES = tJoin::STABLE_RECORDS / 2;
// The lines of each cabinet's link trace a failure prints.
constexpr int TRACE_LINES = 60;
constexpr const char* TRACE_FILE = "link-trace.txt";

// How one run goes: the cabinets (by number from 0, −1 for none) that runs slow, that
// gives up at its gather limit, and that calls its join-in off as soon as it shows its
// members fixed (its silent limit then 0: while another member still gathers); the
// cabinets (bits) expected to race, and the racing one stopped once all have settled.
struct stRunPlan {
    int slowed = -1;
    int givesUp = -1;
    int callsOff = -1;
    int racing = 0;
    int stopped = 0;
};

// What a cabinet saw: first where its join-in left it, lined up for a battle (the
// line-up's course and laps, the seats of its field and of its battle) or back at its
// play, and how its join-ins went; at the end of a battle, whether it was called off
// and its flow went on to the mode select.
struct stCabinetReport {
    bool raced = false;
    int course = -1;
    int laps = -1;
    int field = 0;
    int members = 0;
    bool joinCalledOff = false;
    bool fixedThenCalledOff = false;
    bool calledOff = false;
    bool released = false;
};

bool ReadWithin(int fd, void* data, std::size_t size)
{
    pollfd ready{fd, POLLIN, 0};
    return ::poll(&ready, 1, WAIT_MS) == 1 && ::read(fd, data, size) == static_cast<ssize_t>(size);
}

bool Write(int fd, const void* data, std::size_t size) { return ::write(fd, data, size) == static_cast<ssize_t>(size); }

// Whether the test has closed the cabinet's word pipe (it is done with the cabinet).
bool Closed(int fd)
{
    pollfd ready{fd, POLLIN, 0};
    return ::poll(&ready, 1, 0) == 1;
}

std::string Current(const FlowHarness& flow)
{
    const std::vector<std::string> names = flow.createdNames();
    return names.empty() ? std::string() : names.back();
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

std::string Describe(const stCabinetReport& report)
{
    char text[200];
    std::snprintf(text, sizeof(text),
                  "raced %d course %d laps %d field %x members %x join called off %d (after fixed %d) battle "
                  "called off %d released %d",
                  report.raced ? 1 : 0, report.course, report.laps, report.field, report.members,
                  report.joinCalledOff ? 1 : 0, report.fixedThenCalledOff ? 1 : 0, report.calledOff ? 1 : 0,
                  report.released ? 1 : 0);
    return text;
}

// The children the cabinet's flow makes, on every visit: a credit in the first attract
// scene, a battle chosen at the join-in offer, a vote for one course, the game's own
// join-ins and line-up, and tips and race that last a while, so that a battle called
// off after the line-up is so in them.
void Script(FlowHarness& flow)
{
    stChildScript credit;
    credit.frames = 30;
    credit.causes = {{2, stChildScript::CREDIT}};
    flow.script("seqAttract", credit);
    stChildScript battle;
    battle.write = [](clWorkSpace& work) { work.setGameMode(GAME_MODE_BATTLE); };
    flow.scriptEvery("seqIncursionSelect", battle);
    stChildScript vote;
    vote.write = [](clWorkSpace&) { clBattle::getInstance()->getMenuData().setCourse(VOTED_COURSE); };
    flow.scriptEvery("seqCourseSelect", vote);
    stChildScript own;
    own.own = true;
    for (const char* name : {"seqIncursionEntry", "seqIncursion", "seqDispBattlePlayer"}) {
        flow.scriptEvery(name, own);
    }
    stChildScript longer;
    longer.frames = MAX_FRAMES;
    flow.scriptEvery("seqTips", longer);
    flow.scriptEvery("seqRaceBattle", longer);
}

// Closes this cabinet's plays to join-ins once it has settled, so that what the test
// checks stays as it settled.
void CloseJoinIns(FlowHarness& flow, clBattle& battle)
{
    flow.work().setIncursion(false);
    flow.work().setIncursionSwitch(false);
    battle.getMenuData().setPlayFlag(false);
}

// One cabinet in its namespace and folder, its window on the test's X server: says it is
// ready, waits for the word to start, then plays its flow 60 frames a second (slower
// when the plan says) with the link's and the battle state's frame calls. It reports
// once where its join-ins left it (a line-up, or its play), then, having raced, what
// followed the battle; back at its play it runs on until the test is done with it. It
// traces its link state throughout.
void RunCabinet(const std::filesystem::path& folder, int cabinet, const stRunPlan& plan, int readyFd, int goFd)
{
    std::filesystem::current_path(folder);
    if (!OpenTestWindow()) {
        return;
    }
    clConfig::init();
    clTestModeManager settings;
    settings.m_pcb_id = cabinet + 1;
    settings.m_is_battle = true;
    settings.m_lap = cabinet == 0 ? SERVER_LAPS : OTHER_LAPS;
    if (cabinet == plan.givesUp) {
        tJoin::setLimits({SHORT_GATHER_FRAMES, tJoin::SILENT_LIMIT_FRAMES});
    }
    FlowHarness flow(true);
    flow.setDrawEvery(10);
    Script(flow);
    clNetwork link;
    link.getServer().setLostTicks(LOST_TICKS);
    clBattle* battle = clBattle::create(false);
    LinkFlowTrace trace(folder / TRACE_FILE);
    char word = 1;
    if (!Write(readyFd, &word, 1) || !ReadWithin(goFd, &word, 1) || flow.start() == nullptr) {
        clBattle::destroy();
        return;
    }
    stCabinetReport report;
    bool settled = false;
    bool lineUpSeen = false;
    bool fixed = false;
    for (int frame = 0; frame < 4 * MAX_FRAMES && !report.released; ++frame) {
        link.update();
        if (frame >= BATTLE_DELAY_FRAMES) {
            battle->update();
        }
        flow.frame();
        link.flushBuffer();
        const std::string current = Current(flow);
        const int scene = battle->getScene();
        trace.frame(frame, current, *battle);
        if (settled) {
            if (!report.raced) {
                if (Closed(goFd)) {
                    break;
                }
            } else {
                report.calledOff = report.calledOff || scene == tJoin::SCENE_CALLED_OFF;
                report.released = current == "seqModeSelect";
            }
        } else {
            if (scene == tJoin::SCENE_FIXED && !fixed) {
                fixed = true;
                if (cabinet == plan.callsOff) {
                    tJoin::setLimits({tJoin::GATHER_LIMIT_FRAMES, 0});
                }
            }
            if (scene == tJoin::SCENE_CALLED_OFF && !report.joinCalledOff) {
                report.joinCalledOff = true;
                report.fixedThenCalledOff = fixed;
                tJoin::setLimits({});
            }
            if (current == "seqDispBattlePlayer" && !lineUpSeen) {
                lineUpSeen = true;
                flow.work().setBattleMaxLap(0);
            }
            if (lineUpSeen && flow.work().getMaxLap() != 0) {
                settled = true;
                report.raced = true;
                report.course = flow.work().getCourse().getIndex();
                report.laps = flow.work().getMaxLap();
                report.field =
                    Seats([battle](int seat) { return battle->isFieldMember(seat) && battle->isConnect(seat); });
                report.members = Seats([battle](int seat) { return battle->isMember(seat); });
            } else if (current == "seqModeSelect" && !flow.work().isBattle()) {
                settled = true;
            }
            if (settled) {
                CloseJoinIns(flow, *battle);
                std::printf("cabinet %d settled: %s\n", cabinet + 1, Describe(report).c_str());
                std::fflush(stdout);
                trace.note("settled: " + Describe(report));
                Write(readyFd, &report, sizeof(report));
            }
        }
        MonotonicClock().sleepNs(cabinet == plan.slowed ? FRAME_NS + SLOW_FRAME_NS : FRAME_NS);
    }
    std::printf("cabinet %d at the end: %s\n", cabinet + 1, Describe(report).c_str());
    std::fflush(stdout);
    trace.note("at the end: " + Describe(report));
    if (report.raced) {
        Write(readyFd, &report, sizeof(report));
    }
    clBattle::destroy();
}

// Every cabinet's last link states, for a failure.
std::string Traces(const std::filesystem::path& root)
{
    std::string text;
    for (int cabinet = 0; cabinet < CABINETS; ++cabinet) {
        const std::string label = "cabinet " + std::to_string(cabinet + 1) + ": ";
        text += LinkFlowTrace::tail(root / ("cabinet" + std::to_string(cabinet)) / TRACE_FILE, label, TRACE_LINES);
    }
    return text;
}

// The three cabinets take a credit each and ask to join a battle, as `plan` says. Each
// ends alike: the cabinets that race are those the plan expects, each lines up with
// the same field and battle (those same cabinets), the same course and the server's
// laps, and every other is back at its play. Then one racing cabinet is killed and the
// others see their battle called off and go on to a play of their own. A failure prints
// what each cabinet reported and its link trace.
void JoinInAndStopOne(const stRunPlan& plan)
{
    LinkNamespaces spaces(CABINETS);
    if (!spaces.isReady()) {
        GTEST_SKIP() << "network namespaces cannot be made here: " << spaces.failure();
    }
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no X server for the cabinets' windows";
    }
    TempFolder root;
    std::array<std::string, 4> addresses;
    for (int seat = 0; seat < 4; ++seat) {
        addresses[seat] = LinkNamespaces::address(seat);
    }
    std::array<pid_t, CABINETS> children{};
    std::array<int, CABINETS> fromCabinet{};
    std::array<int, CABINETS> toCabinet{};
    for (int cabinet = 0; cabinet < CABINETS; ++cabinet) {
        const std::filesystem::path folder = root.path() / ("cabinet" + std::to_string(cabinet));
        std::filesystem::create_directories(folder);
        PrepareScreenFolder(folder);
        WriteSeqTimers(folder.string(), {{"battle_player", 0.5}});
        WriteLinkConfig(folder, addresses);
        int up[2];
        int down[2];
        ASSERT_EQ(::pipe(up), 0);
        ASSERT_EQ(::pipe(down), 0);
        children[cabinet] = ::fork();
        if (children[cabinet] == 0) {
            ::close(up[0]);
            ::close(down[1]);
            if (spaces.enter(cabinet)) {
                RunCabinet(folder, cabinet, plan, up[1], down[0]);
            }
            ::_exit(0);
        }
        ::close(up[1]);
        ::close(down[0]);
        fromCabinet[cabinet] = up[0];
        toCabinet[cabinet] = down[1];
    }
    char word = 0;
    for (int cabinet = 0; cabinet < CABINETS; ++cabinet) {
        EXPECT_TRUE(ReadWithin(fromCabinet[cabinet], &word, 1)) << "cabinet " << cabinet << " ready";
    }
    for (int cabinet = 0; cabinet < CABINETS; ++cabinet) {
        Write(toCabinet[cabinet], &word, 1);
    }
    std::array<stCabinetReport, CABINETS> settled{};
    std::array<stCabinetReport, CABINETS> ended{};
    int racing = 0;
    for (int cabinet = 0; cabinet < CABINETS; ++cabinet) {
        EXPECT_TRUE(ReadWithin(fromCabinet[cabinet], &settled[cabinet], sizeof(stCabinetReport))) << cabinet;
        racing |= settled[cabinet].raced ? 1 << cabinet : 0;
    }
    ::kill(children[plan.stopped], SIGKILL);
    EXPECT_EQ(racing, plan.racing);
    const int first = __builtin_ctz(static_cast<unsigned>(plan.racing));
    for (int cabinet = 0; cabinet < CABINETS; ++cabinet) {
        const stCabinetReport& report = settled[cabinet];
        if (!report.raced) {
            continue;
        }
        EXPECT_GE(report.course, 0) << cabinet;
        EXPECT_EQ(report.course, settled[first].course) << cabinet;
        EXPECT_EQ(report.laps, SERVER_LAPS) << cabinet;
        EXPECT_EQ(report.field, racing) << cabinet;
        EXPECT_EQ(report.members, racing) << cabinet;
    }
    if (plan.givesUp >= 0) {
        EXPECT_TRUE(settled[plan.givesUp].joinCalledOff);
    }
    if (plan.callsOff >= 0) {
        EXPECT_TRUE(settled[plan.callsOff].fixedThenCalledOff);
    }
    for (int cabinet = 0; cabinet < CABINETS; ++cabinet) {
        if (settled[cabinet].raced && cabinet != plan.stopped) {
            EXPECT_TRUE(ReadWithin(fromCabinet[cabinet], &ended[cabinet], sizeof(stCabinetReport))) << cabinet;
            EXPECT_TRUE(ended[cabinet].calledOff) << cabinet;
            EXPECT_TRUE(ended[cabinet].released) << cabinet;
        }
    }
    for (int cabinet = 0; cabinet < CABINETS; ++cabinet) {
        ::close(fromCabinet[cabinet]);
        ::close(toCabinet[cabinet]);
        int status = 0;
        ::waitpid(children[cabinet], &status, 0);
    }
    if (::testing::Test::HasFailure()) {
        std::string reports;
        for (int cabinet = 0; cabinet < CABINETS; ++cabinet) {
            reports += "cabinet " + std::to_string(cabinet + 1) + " settled: " + Describe(settled[cabinet]) +
                       "; ended: " + Describe(ended[cabinet]) + "\n";
        }
        ADD_FAILURE() << "what the cabinets reported:\n"
                      << reports << "the cabinets' last link states:\n"
                      << Traces(root.path());
    }
}

}  // namespace

// Cabinet 3 gives up gathering at its gather limit, before it could fix its members: the
// other two gather again without it and race, cabinet 3 goes back to its play. Cabinet 2
// is then killed, and cabinet 1 sees the battle called off (a member lost) and goes on
// to a play of its own.
TEST(LinkedFlowCabinets, OneGivesUpAtItsGatherLimitAndTheOthersRaceWithoutIt)
{
    JoinInAndStopOne({.givesUp = 2, .racing = 0x3, .stopped = 1});
}

// Cabinet 2 runs each frame 30 ms slow, so it hears several of the server's records in
// one frame and reaches the join-in seconds after the others: the three still agree on
// the same line-up. Cabinet 3 is then killed, and the other two are released.
TEST(LinkedFlowCabinets, ASlowCabinetJoinsInWithTheOthers)
{
    JoinInAndStopOne({.slowed = 1, .racing = 0x7, .stopped = 2});
}

// Cabinet 3 fixes its members while slow cabinet 2 still gathers, then calls its join-in
// off: cabinets 1 and 2 gather again without it and race, cabinet 3 goes back to its
// play. Cabinet 2 is then killed, and cabinet 1 is released.
TEST(LinkedFlowCabinets, OneCallsOffAfterItWasFixedAndTheOthersRaceWithoutIt)
{
    JoinInAndStopOne({.slowed = 1, .callsOff = 2, .racing = 0x3, .stopped = 1});
}
