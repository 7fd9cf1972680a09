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
#include "tests/support/common/GLOpeningState.h"
#include "tests/support/common/SeqTimerWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/network/LinkConfigWriter.h"
#include "tests/support/network/LinkNamespaces.h"
#include "tests/support/seq/FlowHarness.h"
#include "tests/support/seq/LinkFlowTrace.h"
#include "tests/support/seq/ScreenHarness.h"

namespace {

constexpr int CABINETS = 3;
constexpr int STOPPED = 2;
constexpr int FRAME_NS = 16666666;
constexpr int BATTLE_DELAY_FRAMES = 60;
// Five seconds of silence lose a seat: twice the game's, for a loaded machine.
constexpr int LOST_TICKS = 300;
// A minute of frames: the join-in and line-up take about ten seconds.
constexpr int MAX_FRAMES = 3600;
constexpr int SCENE_CALLED_OFF = 24;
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
// The lines of each cabinet's link trace a failure prints.
constexpr int TRACE_LINES = 60;
constexpr const char* TRACE_FILE = "link-trace.txt";

// What a cabinet saw: the line-up's course and laps, then whether its battle was called
// off and its flow went on to the mode select.
struct stCabinetReport {
    int course = -1;
    int laps = -1;
    bool calledOff = false;
    bool released = false;
};

bool ReadWithin(int fd, void* data, std::size_t size)
{
    pollfd ready{fd, POLLIN, 0};
    return ::poll(&ready, 1, WAIT_MS) == 1 && ::read(fd, data, size) == static_cast<ssize_t>(size);
}

bool Write(int fd, const void* data, std::size_t size) { return ::write(fd, data, size) == static_cast<ssize_t>(size); }

std::string Current(const FlowHarness& flow)
{
    const std::vector<std::string> names = flow.createdNames();
    return names.empty() ? std::string() : names.back();
}

// The children the cabinet's flow makes: a credit in the first attract scene, a battle
// chosen at the join-in offer, a vote for one course, the game's own join-in and
// line-up, and tips and race
// that last a while, so that a battle called off after the line-up is so in them.
void Script(FlowHarness& flow)
{
    stChildScript credit;
    credit.frames = 30;
    credit.causes = {{2, stChildScript::CREDIT}};
    flow.script("seqAttract", credit);
    stChildScript battle;
    battle.write = [](clWorkSpace& work) { work.setGameMode(GAME_MODE_BATTLE); };
    flow.script("seqIncursionSelect", battle);
    stChildScript vote;
    vote.write = [](clWorkSpace&) { clBattle::getInstance()->getMenuData().setCourse(VOTED_COURSE); };
    flow.script("seqCourseSelect", vote);
    stChildScript own;
    own.own = true;
    flow.script("seqIncursionEntry", own);
    flow.script("seqDispBattlePlayer", own);
    stChildScript longer;
    longer.frames = MAX_FRAMES;
    flow.script("seqTips", longer);
    flow.script("seqRaceBattle", longer);
}

// One cabinet in its namespace and folder, its window on the test's X server: says it is
// ready, waits for the word to start, then plays its flow 60 frames a second (slower
// when `slow`) with the link's and the battle state's frame calls, reporting the
// line-up's decision once and what followed at the end, and tracing its link state.
void RunCabinet(const std::filesystem::path& folder, int cabinet, bool slow, int readyFd, int goFd)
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
    bool lineUpSeen = false;
    for (int frame = 0; frame < MAX_FRAMES && !report.released; ++frame) {
        link.update();
        if (frame >= BATTLE_DELAY_FRAMES) {
            battle->update();
        }
        flow.frame();
        link.flushBuffer();
        const std::string current = Current(flow);
        trace.frame(frame, current, *battle);
        if (current == "seqDispBattlePlayer" && !lineUpSeen) {
            lineUpSeen = true;
            flow.work().setBattleMaxLap(0);
        }
        if (lineUpSeen && report.laps < 0 && flow.work().getMaxLap() != 0) {
            report.course = flow.work().getCourse().getIndex();
            report.laps = flow.work().getMaxLap();
            std::printf("cabinet %d: line-up on course %d, %d laps\n", cabinet + 1, report.course, report.laps);
            std::fflush(stdout);
            trace.note("line-up on course " + std::to_string(report.course) + ", " + std::to_string(report.laps) +
                       " laps");
            Write(readyFd, &report, sizeof(report));
        }
        report.calledOff = report.calledOff || battle->getScene() == SCENE_CALLED_OFF;
        report.released = report.laps >= 0 && current == "seqModeSelect";
        MonotonicClock().sleepNs(slow ? FRAME_NS + SLOW_FRAME_NS : FRAME_NS);
    }
    std::printf("cabinet %d at the end: called off %d, mode select %d\n", cabinet + 1, report.calledOff ? 1 : 0,
                report.released ? 1 : 0);
    std::fflush(stdout);
    trace.note(std::string("at the end: called off ") + (report.calledOff ? "1" : "0"));
    Write(readyFd, &report, sizeof(report));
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

// The three cabinets take a credit each and ask to join a battle (the one numbered
// `slowed` running slow, none when −1); once all have lined up, cabinet 3 is killed. A
// failure prints every cabinet's link trace.
void LineUpAndStopOne(int slowed)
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
                RunCabinet(folder, cabinet, cabinet == slowed, up[1], down[0]);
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
    std::array<stCabinetReport, CABINETS> lineUps{};
    for (int cabinet = 0; cabinet < CABINETS; ++cabinet) {
        EXPECT_TRUE(ReadWithin(fromCabinet[cabinet], &lineUps[cabinet], sizeof(stCabinetReport))) << cabinet;
    }
    ::kill(children[STOPPED], SIGKILL);
    for (int cabinet = 0; cabinet < CABINETS; ++cabinet) {
        EXPECT_GE(lineUps[cabinet].course, 0) << cabinet;
        EXPECT_EQ(lineUps[cabinet].course, lineUps[0].course) << cabinet;
        EXPECT_EQ(lineUps[cabinet].laps, SERVER_LAPS) << cabinet;
    }
    for (int cabinet = 0; cabinet < CABINETS; ++cabinet) {
        if (cabinet != STOPPED) {
            stCabinetReport end;
            EXPECT_TRUE(ReadWithin(fromCabinet[cabinet], &end, sizeof(end))) << cabinet;
            EXPECT_TRUE(end.calledOff) << cabinet;
            EXPECT_TRUE(end.released) << cabinet;
        }
        ::close(fromCabinet[cabinet]);
        ::close(toCabinet[cabinet]);
        int status = 0;
        ::waitpid(children[cabinet], &status, 0);
    }
    if (::testing::Test::HasFailure()) {
        ADD_FAILURE() << "the cabinets' last link states:\n" << Traces(root.path());
    }
}

}  // namespace

// Each cabinet takes a credit and asks to join a battle: the three join in together and
// their line-ups take the same course and the server's laps from the master. Cabinet 3
// then goes off during the line-up: the battle is called off on the other two (a member
// lost), whose flows go on to a play of their own.
TEST(LinkedFlowCabinets, ThreeCabinetsLineUpAlikeAndAStoppedOneReleasesTheOthers) { LineUpAndStopOne(-1); }

// Cabinet 2 runs each frame 30 ms slow, so it hears several of the server's records in
// one frame and reaches the join-in seconds after the others: the three still agree on
// the same line-up, and the end is the same.
TEST(LinkedFlowCabinets, ASlowCabinetJoinsInWithTheOthers) { LineUpAndStopOne(1); }
