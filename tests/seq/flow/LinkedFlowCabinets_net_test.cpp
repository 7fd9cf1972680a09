// Three cabinets, each the game flow with its own join-in, selects and line-up on the
// link and the battle state, in processes of their own on linked network namespaces.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "seq/link/seqIncursion.h"
#include "seq/race/clSeqBattle.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/network/LinkNamespaces.h"
#include "tests/support/network/LinkRelay.h"
#include "tests/support/seq/LinkFlowTrace.h"
#include "tests/support/seq/LinkedFlowCabinet.h"

namespace {

constexpr int CABINETS = 3;
constexpr int ALL = (1 << CABINETS) - 1;
// How long the test waits for the cabinets' next words: two cores shared with six busy
// loops have kept a cabinet's start-up (its window, its screens' images) past two minutes,
// and a cabinet drawing a frame a second spends some four minutes at its line-up. A
// cabinet that waits for nobody or races alone says so itself, well before.
constexpr int WAIT_MS = 480000;
// The lines of each cabinet's link trace a failure prints.
constexpr int TRACE_LINES = 60;
// Each frame of a cabinet that runs slow (a long load, a busy disk) this much longer; a
// master loading its course on a slow machine draws a few frames a second.
constexpr int SLOW_FRAME_NS = 30000000;
constexpr int CRAWL_FRAME_NS = 200000000;
constexpr int SECOND_FRAME_NS = 1000000000;
// A stall at each new screen of a cabinet whose start-up and loads are slow.
constexpr int STALL_NS = 1500000000;
// A hitch of a cabinet's main loop (a long load on its main thread), and a stop of its
// whole process: both longer than the link's loss time (five seconds of silence).
constexpr int HITCH_MS = 12000;
constexpr int STOP_MS = 10000;
// A master's process stopped just as its race is over: past the loss time too.
constexpr int RACE_OVER_STOP_MS = 8000;
// The frames a cabinet whose main loop hitched at the start of its line-up may show the
// line-up: as many as one whose field all arrived together (some 210) and a margin; one
// that waited there for the others, already racing, would show it to the end.
constexpr int HITCHED_LINE_UP_FRAMES = 360;
// The relay between the cabinets of a run over an unkind line: each datagram 40 ms late,
// give or take 10, 5 % sent twice and 10 % held back behind the next.
const stLinkImpairment UNKIND_LINE{0, 5, 10, 23, 40, 10};
// How far apart the cabinets' results may show the winner's time.
constexpr float WINNER_TIME_APART = 0.05f;

// How one run goes: each cabinet's plan, the sets of cabinets (bits) that may race
// (none named: any set they agree on), the cabinet switched off once all have settled
// (−1 none), the cabinets (bits) that leave a battle after the others held them at their
// line-ups, those (bits) whose race was built with a player that then left and that give
// their battle up there, whichever of them reach it (they race nothing), and whether the
// relay carries the datagrams over an unkind line. Where a cabinet's whole process stands
// still in its race (or it is stopped or switched off at its race's end), the sets of
// cabinets (bits) that may race on to the end after it (0: the battle called off on all,
// each back at its play): the test then waits for how each racing cabinet's battle went
// on, before any rider crosses the line, or, with `finishFirst`, once it let a rider cross
// (the master's, or those whose plan has them cross). And the battles the same cabinets
// play in a row: each takes another credit once the one before ended on all. The two
// cabinets (bits) between which the relay cuts the line both ways from the moment a
// cabinet's plan marks: where both race, their battle is called off on all; one of them
// not racing may have been held at line-ups before it was dropped. And the cabinet
// switched off once a battle ended on all and started anew as a new process, the others
// running on, before the next (−1 none).
struct stRunPlan {
    std::array<stCabinetPlan, CABINETS> cabinets;
    std::vector<int> racing;
    int stopped = -1;
    int leaveLate = 0;
    int givesUpRace = 0;
    bool unkindLine = false;
    std::vector<int> racingOn{};
    int battles = 1;
    bool finishFirst = false;
    int cutApart = 0;
    int restarted = -1;

    // Whether the cabinets that answered (bits) may yet race as one of the sets named:
    // those in `racing` (bits) raced, the others did not.
    bool mayRace(int answered, int racingSoFar) const
    {
        return racing.empty() ||
               std::any_of(racing.begin(), racing.end(), [&](int set) { return (set & answered) == racingSoFar; });
    }
};

bool Planned(const stCabinetMoment& moment) { return moment.child != nullptr || moment.scene >= 0 || moment.raceStart; }

// The cabinets' report pipes, read together: a cabinet that ends (its process gone) is
// heard at once, not after the wait.
class clReports {
public:
    explicit clReports(const std::array<int, CABINETS>& fds) : m_fds(fds) {}

    // One record of `size` bytes from each cabinet of `from` (bits) into `into[cabinet]`,
    // in whatever order they come, within WAIT_MS, or until `failed` holds for the
    // cabinets (bits) that answered so far (the outcome is known then). Gives the
    // cabinets that answered; the others ended (bit in `ended`) or did not answer in time.
    template <class T, class tFailed>
    int read(int from, std::array<T, CABINETS>& into, tFailed failed)
    {
        int answered = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
        while ((from & ~(answered | m_ended)) != 0 && std::chrono::steady_clock::now() < deadline) {
            std::array<pollfd, CABINETS> ready{};
            for (int cabinet = 0; cabinet < CABINETS; ++cabinet) {
                const bool waiting = (from & ~(answered | m_ended) & (1 << cabinet)) != 0;
                ready[cabinet] = {waiting ? m_fds[cabinet] : -1, POLLIN, 0};
            }
            if (::poll(ready.data(), CABINETS, 1000) <= 0) {
                continue;
            }
            for (int cabinet = 0; cabinet < CABINETS; ++cabinet) {
                if (ready[cabinet].revents == 0) {
                    continue;
                }
                const bool whole = ::read(m_fds[cabinet], &into[cabinet], sizeof(T)) == static_cast<ssize_t>(sizeof(T));
                (whole ? answered : m_ended) |= 1 << cabinet;
                if (whole && failed(answered)) {
                    return answered;
                }
            }
        }
        return answered;
    }
    int ended() const { return m_ended; }
    // A cabinet started anew reports on `fd`.
    void reopen(int cabinet, int fd)
    {
        m_fds[cabinet] = fd;
        m_ended &= ~(1 << cabinet);
    }

private:
    std::array<int, CABINETS> m_fds;
    int m_ended = 0;
};

// Every cabinet's last link states, for a failure.
std::string Traces(const std::filesystem::path& root)
{
    std::string text;
    for (int cabinet = 0; cabinet < CABINETS; ++cabinet) {
        const std::string label = "cabinet " + std::to_string(cabinet + 1) + ": ";
        text += LinkFlowTrace::tail(root / LinkedFlowCabinet::folderName(cabinet) / LinkedFlowCabinet::TRACE_FILE,
                                    label, TRACE_LINES);
    }
    return text;
}

using tReports = std::array<stCabinetReport, CABINETS>;

// The cabinets (bits) among `cabinets` whose report shows a fault.
int Faulted(const tReports& reports, int cabinets)
{
    int faulted = 0;
    for (int cabinet = 0; cabinet < CABINETS; ++cabinet) {
        const bool fault = (cabinets >> cabinet & 1) != 0 && LinkedFlowCabinet::isFault(reports[cabinet]);
        faulted |= fault ? 1 << cabinet : 0;
    }
    return faulted;
}

// One report from each cabinet of `from` (bits), as clReports::read, stopping early on a
// cabinet's fault too; a fault fails the run. Gives the cabinets that answered.
template <class tFailed>
int ReadReports(clReports& reports, int from, tReports& into, tFailed failed)
{
    const int answered =
        reports.read(from, into, [&into, &failed](int soFar) { return Faulted(into, soFar) != 0 || failed(soFar); });
    for (int cabinet = 0; cabinet < CABINETS; ++cabinet) {
        const stCabinetReport& report = into[cabinet];
        if ((answered >> cabinet & 1) != 0) {
            EXPECT_FALSE(report.racedAlone) << "cabinet " << cabinet + 1 << " raced its battle alone";
            EXPECT_FALSE(LinkedFlowCabinet::waitedPastBound(report))
                << "cabinet " << cabinet + 1 << " waited for nobody " << report.waitedSeconds << " s, "
                << report.waitedFrames << " frames at scene " << report.waitedScene << " (at most "
                << LinkedFlowCabinet::WAIT_BOUND_SECONDS << " s or " << LinkedFlowCabinet::WAIT_BOUND_FRAMES
                << " frames)";
        }
    }
    return answered;
}

int ReadReports(clReports& reports, int from, tReports& into)
{
    return ReadReports(reports, from, into, [](int) { return false; });
}

// The cabinets that reached their battle race (bits) among those that answered.
int Reached(const tReports& settled, int answered)
{
    int reached = 0;
    for (int cabinet = 0; cabinet < CABINETS; ++cabinet) {
        reached |= (answered >> cabinet & 1) != 0 && settled[cabinet].raced ? 1 << cabinet : 0;
    }
    return reached;
}

// The cabinets that raced (bits) among those that answered; not those the plan has give
// their race up.
int Racing(const stRunPlan& plan, const tReports& settled, int answered)
{
    return Reached(settled, answered) & ~plan.givesUpRace;
}

// Writes `word` down the word pipe of each cabinet of `cabinets` (bits).
void Tell(const std::array<int, CABINETS>& toCabinet, int cabinets, char word)
{
    for (int cabinet = 0; cabinet < CABINETS; ++cabinet) {
        if ((cabinets >> cabinet & 1) != 0) {
            EXPECT_EQ(::write(toCabinet[cabinet], &word, 1), 1) << cabinet;
        }
    }
}

// The cabinets (bits) the plan switches off.
int SwitchedOff(const stRunPlan& plan)
{
    int off = 0;
    for (int cabinet = 0; cabinet < CABINETS; ++cabinet) {
        off |= Planned(plan.cabinets[cabinet].switchedOff) ? 1 << cabinet : 0;
    }
    return off;
}

// Checks the cabinets that settled: those that race are those the plan expects (never
// one alone), each with the same course and laps (the server's, while cabinet 1 serves
// throughout) and the same field and battle, those same cabinets (and those that leave
// later), which are all they held at their line-ups; every other kept nothing of a battle
// and held none of those that race at a line-up of its own; a cabinet switched off is
// gone (it may have settled first), one that gave up or called off shows it, one that
// hitched at its line-up did not wait there for the others.
int CheckSettled(const stRunPlan& plan, const tReports& settled, int answered, int ended)
{
    const int racing = Racing(plan, settled, answered);
    const int off = SwitchedOff(plan);
    const int late = plan.leaveLate | (plan.cutApart & ~racing);
    EXPECT_EQ(ended, off & ~answered) << "the cabinets whose processes ended";
    EXPECT_EQ(answered | off, (1 << CABINETS) - 1) << "the cabinets that settled";
    EXPECT_TRUE(plan.mayRace((1 << CABINETS) - 1, racing)) << "cabinets that raced: " << racing;
    EXPECT_NE(__builtin_popcount(static_cast<unsigned>(racing)), 1) << "a cabinet raced a battle alone";
    const bool firstServes = !plan.cabinets[0].late && !Planned(plan.cabinets[0].switchedOff);
    const int first = racing != 0 ? __builtin_ctz(static_cast<unsigned>(racing)) : 0;
    for (int cabinet = 0; cabinet < CABINETS; ++cabinet) {
        const stCabinetReport& report = settled[cabinet];
        const stCabinetPlan& own = plan.cabinets[cabinet];
        if ((racing >> cabinet & 1) != 0) {
            EXPECT_GE(report.course, 0) << cabinet;
            EXPECT_EQ(report.course, settled[first].course) << cabinet;
            EXPECT_EQ(report.laps, firstServes ? LinkedFlowCabinet::SERVER_LAPS : settled[first].laps) << cabinet;
            EXPECT_EQ(report.field & ~late, racing) << cabinet;
            EXPECT_EQ(report.members & ~late, racing) << cabinet;
            EXPECT_EQ(report.heldAtLineUp & ~late, racing) << cabinet << " at its line-up";
        } else if ((answered >> cabinet & 1) != 0) {
            EXPECT_FALSE(report.kept) << cabinet << " kept a battle it did not race";
            const bool anySet = plan.racing.empty() || (late >> cabinet & 1) != 0;
            EXPECT_TRUE(anySet || (report.heldAtLineUp & racing) == 0) << cabinet << " lined up with those that race";
        }
        if (own.hitchMs > 0) {
            EXPECT_LE(report.lineUpFrames, HITCHED_LINE_UP_FRAMES) << cabinet << " waited at its line-up";
        }
        if (own.givesUp) {
            EXPECT_TRUE(report.joinCalledOff) << cabinet;
        }
        if (own.callsOffFixed) {
            EXPECT_TRUE(report.fixedThenCalledOff) << cabinet;
        }
    }
    return racing;
}

// The three cabinets' processes, each in its network namespace, with a pipe each way:
// its reports up, the test's word down.
struct stCabinetProcesses {
    std::array<pid_t, CABINETS> children{};
    std::array<int, CABINETS> fromCabinet{};
    std::array<int, CABINETS> toCabinet{};

    // Forks cabinet `cabinet` into its namespace; false when the pipes cannot be made.
    bool start(LinkNamespaces& spaces, const std::filesystem::path& root, int cabinet, const stCabinetPlan& plan)
    {
        LinkedFlowCabinet process(root, cabinet, plan);
        int up[2];
        int down[2];
        if (::pipe(up) != 0 || ::pipe(down) != 0) {
            return false;
        }
        children[cabinet] = ::fork();
        if (children[cabinet] == 0) {
            ::close(up[0]);
            ::close(down[1]);
            // The other cabinets' pipes are theirs alone: the test's closing of a
            // cabinet's word pipe must reach it.
            for (int other = 0; other < CABINETS; ++other) {
                if (other != cabinet && children[other] > 0) {
                    ::close(fromCabinet[other]);
                    ::close(toCabinet[other]);
                }
            }
            if (spaces.enter(cabinet)) {
                process.run(up[1], down[0]);
            }
            ::_exit(0);
        }
        ::close(up[1]);
        ::close(down[0]);
        fromCabinet[cabinet] = up[0];
        toCabinet[cabinet] = down[1];
        return true;
    }

    // Switches the cabinet off (its process killed) and closes its pipes.
    void switchOff(int cabinet)
    {
        ::kill(children[cabinet], SIGKILL);
        ::waitpid(children[cabinet], nullptr, 0);
        ::close(fromCabinet[cabinet]);
        ::close(toCabinet[cabinet]);
    }

    // Closes every pipe, so that the cabinets end; kills them first after a failure.
    void end(bool failed)
    {
        for (int cabinet = 0; cabinet < CABINETS; ++cabinet) {
            ::close(fromCabinet[cabinet]);
            ::close(toCabinet[cabinet]);
            if (failed) {
                ::kill(children[cabinet], SIGKILL);
            }
        }
        for (const pid_t child : children) {
            int status = 0;
            ::waitpid(child, &status, 0);
        }
    }
};

// The cabinet the plan stops switched off once all have settled: a battle it raced in
// is called off on the others, which go on to a play of their own; one it did not race
// in races on.
void CheckStopped(const stRunPlan& plan, const stCabinetProcesses& processes, clReports& reports, int racing,
                  tReports& ended)
{
    ::kill(processes.children[plan.stopped], SIGKILL);
    const int others = racing & ~(1 << plan.stopped);
    EXPECT_EQ(ReadReports(reports, others, ended), others) << "the racing cabinets' ends";
    const bool raced = (racing >> plan.stopped & 1) != 0;
    for (int cabinet = 0; cabinet < CABINETS; ++cabinet) {
        if ((others >> cabinet & 1) != 0) {
            EXPECT_EQ(ended[cabinet].calledOff, raced) << cabinet;
            EXPECT_EQ(ended[cabinet].released, raced) << cabinet;
            EXPECT_EQ(ended[cabinet].racedOn, !raced) << cabinet;
        }
    }
}

// The cabinets whose race was built with a player that left give their battle up in it
// (those of them that reached it; one at least) and go back to their play.
void CheckGivenUp(const stRunPlan& plan, clReports& reports, int reached, tReports& ended)
{
    const int givingUp = plan.givesUpRace & reached;
    EXPECT_NE(givingUp, 0) << "no cabinet reached the race it gives up";
    EXPECT_EQ(ReadReports(reports, givingUp, ended), givingUp) << "the cabinets that give their race up";
    for (int cabinet = 0; cabinet < CABINETS; ++cabinet) {
        if ((givingUp >> cabinet & 1) != 0) {
            EXPECT_TRUE(ended[cabinet].released) << cabinet << " went back to its play";
            EXPECT_FALSE(ended[cabinet].racedOn) << cabinet;
            EXPECT_FALSE(ended[cabinet].creditedWin) << cabinet;
        }
    }
}

// A cabinet's whole process stood still in its race, past the link's loss time, or a line
// was lost under the race: every racing cabinet's battle went on alike, called off (each
// went back to its play) or raced on by one of the sets (bits) named; none credited a win
// of it. Gives those that race on.
int CheckWentOn(const std::vector<int>& sets, clReports& reports, int racing, tReports& ended)
{
    const int answered = ReadReports(reports, racing, ended);
    EXPECT_EQ(answered, racing) << "how the racing cabinets' battles went on";
    int racedOn = 0;
    for (int cabinet = 0; cabinet < CABINETS; ++cabinet) {
        const stCabinetReport& report = ended[cabinet];
        if ((answered >> cabinet & 1) != 0) {
            EXPECT_TRUE(report.released || report.racedOn) << cabinet << " neither went back to its play nor raced on";
            EXPECT_FALSE(report.creditedWin) << cabinet;
            racedOn |= report.racedOn ? 1 << cabinet : 0;
        }
    }
    const bool named = std::find(sets.begin(), sets.end(), racedOn) != sets.end();
    EXPECT_TRUE(named) << "cabinets that raced on: " << racedOn;
    return racedOn;
}

// Each racing cabinet's (bits) report of its race's end. One that raced on past a seat
// lost (a cabinet that left, switched off as the others raced) said so first: that
// report is passed over.
int ReadRaceEnds(clReports& reports, int racing, tReports& finished)
{
    const int answered = ReadReports(reports, racing, finished);
    int racedOn = 0;
    for (int cabinet = 0; cabinet < CABINETS; ++cabinet) {
        const bool passed = (answered >> cabinet & 1) != 0 && finished[cabinet].racedOn && !finished[cabinet].raceEnded;
        racedOn |= passed ? 1 << cabinet : 0;
    }
    return racedOn == 0 ? answered : (answered & ~racedOn) | ReadReports(reports, racedOn, finished);
}

// The cabinets that race (bits) are told that the master's rider may cross the line,
// and each reports its race's end: the same members and field, those that race, as the
// race loop ended, the same master and ranks, its own rank and win as the ranks have it
// (a win credited), the master's rider the winner, and the same winner's time.
void CheckRaceEnds(const stCabinetProcesses& processes, clReports& reports, int racing, tReports& finished)
{
    Tell(processes.toCabinet, racing, LinkedFlowCabinet::WORD_FINISH);
    EXPECT_EQ(ReadRaceEnds(reports, racing, finished), racing) << "the racing cabinets' race ends";
    const int first = __builtin_ctz(static_cast<unsigned>(racing));
    const stCabinetReport& like = finished[first];
    for (int cabinet = 0; cabinet < CABINETS; ++cabinet) {
        const stCabinetReport& report = finished[cabinet];
        if ((racing >> cabinet & 1) == 0) {
            continue;
        }
        EXPECT_TRUE(report.raceEnded) << cabinet;
        EXPECT_EQ(report.endMembers, racing) << cabinet;
        EXPECT_EQ(report.endField, racing) << cabinet;
        EXPECT_EQ(report.master, like.master) << cabinet;
        EXPECT_TRUE(std::equal(std::begin(report.ranks), std::end(report.ranks), std::begin(like.ranks))) << cabinet;
        EXPECT_EQ(report.rank, report.ranks[cabinet]) << cabinet;
        EXPECT_EQ(report.won, cabinet == like.master) << cabinet;
        EXPECT_EQ(report.creditedWin, report.won) << cabinet;
        EXPECT_NEAR(report.winnerTime, like.winnerTime, WINNER_TIME_APART) << cabinet;
    }
    EXPECT_NE(racing >> like.master & 1, 0) << "the race's master is one of those that race";
    EXPECT_GT(like.winnerTime, 0.0f) << "the winner's time";
}

// The racing cabinets (bits) whose riders cross the line: those whose plan has them
// cross, or else the race's master's.
int Finishers(const stRunPlan& plan, int racing)
{
    int crossing = 0;
    for (int cabinet = 0; cabinet < CABINETS; ++cabinet) {
        crossing |= plan.cabinets[cabinet].crosses ? 1 << cabinet : 0;
    }
    return crossing != 0 ? crossing & racing : racing;
}

// What the cabinets reported of one battle: as each settled, as its battle went on, and
// at its race's end.
struct stBattleReports {
    tReports settled{};
    tReports ended{};
    tReports finished{};
};

// What each cabinet reported of each battle and its last link states, for a failure.
std::string Reported(const std::vector<stBattleReports>& battles, const std::filesystem::path& root)
{
    std::string text = "what the cabinets reported:\n";
    for (std::size_t battle = 0; battle < battles.size(); ++battle) {
        const stBattleReports& reported = battles[battle];
        text += battles.size() > 1 ? "battle " + std::to_string(battle + 1) + ":\n" : "";
        for (int cabinet = 0; cabinet < CABINETS; ++cabinet) {
            text += "cabinet " + std::to_string(cabinet + 1) +
                    " settled: " + LinkedFlowCabinet::describe(reported.settled[cabinet]) +
                    "; ended: " + LinkedFlowCabinet::describe(reported.ended[cabinet]) +
                    "; at its race's end: " + LinkedFlowCabinet::describeRace(reported.finished[cabinet]) + "\n";
        }
    }
    return text + "the cabinets' last link states:\n" + Traces(root);
}

// One battle of the run: the cabinets settle alike (CheckSettled). The cabinet the plan
// stops is switched off (CheckStopped); those whose race the plan has them give up do so
// (CheckGivenUp); where one's process stood still in its race, or both cabinets of a cut
// line race, the battle goes on alike (CheckWentOn), once a rider crossed the line where
// the plan stops or switches a cabinet off at its race's end. The cabinets that race on
// then race to the end (CheckRaceEnds).
void RunBattle(const stRunPlan& plan, const stCabinetProcesses& processes, clReports& reports,
               stBattleReports& reported)
{
    tReports& settled = reported.settled;
    const int answered = ReadReports(reports, ALL, settled, [&plan, &settled](int soFar) {
        return !plan.mayRace(soFar, Racing(plan, settled, soFar));
    });
    const int racing = CheckSettled(plan, settled, answered, reports.ended());
    if (plan.stopped >= 0 && !::testing::Test::HasFailure()) {
        CheckStopped(plan, processes, reports, racing, reported.ended);
    }
    if (plan.givesUpRace != 0 && !::testing::Test::HasFailure()) {
        CheckGivenUp(plan, reports, Reached(settled, answered), reported.ended);
    }
    // A cabinet switched off that raced calls the others' battle off; one that had left
    // races with nobody.
    const int stopped = plan.stopped >= 0 ? 1 << plan.stopped : 0;
    int racingOn = (racing & stopped) != 0 ? 0 : racing;
    if (plan.finishFirst && !::testing::Test::HasFailure()) {
        Tell(processes.toCabinet, Finishers(plan, racing), LinkedFlowCabinet::WORD_FINISH);
    }
    const bool cutRace = plan.cutApart != 0 && (racing & plan.cutApart) == plan.cutApart;
    const std::vector<int> wentOn = cutRace ? std::vector<int>{0} : plan.racingOn;
    if (!wentOn.empty() && !::testing::Test::HasFailure()) {
        racingOn = CheckWentOn(wentOn, reports, racing & ~SwitchedOff(plan), reported.ended);
    }
    if (racingOn != 0 && !::testing::Test::HasFailure()) {
        CheckRaceEnds(processes, reports, racingOn, reported.finished);
    }
}

// Cabinet `plan.restarted` switched off and started anew as a new process, the others
// running on: once it is ready it starts, and says when its link counts them all.
void Restart(const stRunPlan& plan, LinkNamespaces& spaces, const std::filesystem::path& root,
             stCabinetProcesses& processes, clReports& reports)
{
    const int cabinet = plan.restarted;
    const int one = 1 << cabinet;
    processes.switchOff(cabinet);
    stCabinetPlan anew = plan.cabinets[cabinet];
    anew.restartsBeside = ALL & ~one;
    ASSERT_TRUE(processes.start(spaces, root, cabinet, anew));
    reports.reopen(cabinet, processes.fromCabinet[cabinet]);
    std::array<char, CABINETS> word{};
    EXPECT_EQ(reports.read(one, word, [](int) { return false; }), one) << "the cabinet started anew ready";
    Tell(processes.toCabinet, one, LinkedFlowCabinet::WORD_START);
    EXPECT_EQ(reports.read(one, word, [](int) { return false; }), one) << "the cabinet started anew linked";
}

// The relay's cut between the two cabinets of `cutApart`, from the moment a cabinet marks.
stLinkCut CutApart(const stRunPlan& plan, const std::filesystem::path& root)
{
    const auto apart = static_cast<unsigned>(plan.cutApart);
    return {__builtin_ctz(apart), 31 - __builtin_clz(apart), true, root / LinkedFlowCabinet::MOMENT_MARKER};
}

// Runs the three cabinets as `plan` says: each takes a credit and asks to join a battle,
// which goes as RunBattle checks; for each further battle, each takes another credit once
// the one before ended on all (and the cabinet the plan restarts came up anew). A failure
// prints what each cabinet reported and its link trace.
void JoinIn(const stRunPlan& plan)
{
    const bool relayed = plan.unkindLine || plan.cutApart != 0;
    LinkNamespaces spaces(CABINETS, relayed ? LinkNamespaces::RELAY : LinkNamespaces::BRIDGE);
    if (!spaces.isReady()) {
        GTEST_SKIP() << "network namespaces cannot be made here: " << spaces.failure();
    }
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no X server for the cabinets' windows";
    }
    TempFolder root;
    std::optional<LinkRelay> relay;
    if (relayed) {
        relay.emplace(spaces, plan.unkindLine ? UNKIND_LINE : stLinkImpairment{},
                      plan.cutApart != 0 ? CutApart(plan, root.path()) : stLinkCut{});
    }
    stCabinetProcesses processes;
    for (int cabinet = 0; cabinet < CABINETS; ++cabinet) {
        ASSERT_TRUE(processes.start(spaces, root.path(), cabinet, plan.cabinets[cabinet]));
    }
    clReports reports(processes.fromCabinet);
    std::array<char, CABINETS> ready{};
    EXPECT_EQ(reports.read(ALL, ready, [](int) { return false; }), ALL) << "the cabinets ready";
    Tell(processes.toCabinet, ALL, LinkedFlowCabinet::WORD_START);
    std::vector<stBattleReports> battles(static_cast<std::size_t>(plan.battles));
    for (std::size_t battle = 0; battle < battles.size() && !::testing::Test::HasFailure(); ++battle) {
        if (battle > 0 && plan.restarted >= 0) {
            Restart(plan, spaces, root.path(), processes, reports);
        }
        if (battle > 0 && !::testing::Test::HasFailure()) {
            Tell(processes.toCabinet, ALL, LinkedFlowCabinet::WORD_AGAIN);
        }
        RunBattle(plan, processes, reports, battles[battle]);
    }
    processes.end(::testing::Test::HasFailure());
    if (relay) {
        const stLinkRelayCounts counts = relay->stop();
        std::printf("relay: %ld datagrams, %ld doubled, %ld reordered, %ld delayed, %ld lost on the cut line\n",
                    counts.datagrams, counts.doubled, counts.reordered, counts.delayed, counts.cut);
        EXPECT_TRUE(counts.started) << "the relay could not open the hub's ports";
        EXPECT_TRUE(!plan.unkindLine || (counts.doubled > 0 && counts.reordered > 0)) << "the unkind line";
        EXPECT_TRUE(plan.cutApart == 0 || counts.cut > 0) << "the cut line";
    }
    if (::testing::Test::HasFailure()) {
        ADD_FAILURE() << Reported(battles, root.path());
    }
}

stCabinetPlan Lingers()
{
    stCabinetPlan plan;
    plan.lingers = true;
    return plan;
}

// Draws `frameNs` frames from its line-up on.
void SlowedFromTheLineUp(stCabinetPlan& plan, int frameNs)
{
    plan.slowFrameNs = frameNs;
    plan.slowFrom = {.child = "seqDispBattlePlayer"};
}

// Gives its battle up thirty frames into its line-up and is switched off about half a
// second later.
void LeavesAndIsSwitchedOff(stCabinetPlan& plan)
{
    plan.leaves = {.child = "seqDispBattlePlayer", .frames = 30};
    plan.switchedOff = {.child = "seqDispBattlePlayer", .frames = 60};
}

// Cabinets 2 and 3 draw five frames a second from their line-ups on; cabinet 3 gives its
// battle up `frames` into its line-up once another cabinet races, and is switched off
// once all settled. The battle is raced by none, and those of `givesUpRace` (bits) that
// reached their race give it up there.
stRunPlan LeavesOnceOneRaces(int frames, int givesUpRace)
{
    stRunPlan plan{.cabinets = {}, .racing = {0}, .stopped = 2, .leaveLate = 0x4, .givesUpRace = givesUpRace};
    for (const int slow : {1, 2}) {
        SlowedFromTheLineUp(plan.cabinets[slow], CRAWL_FRAME_NS);
    }
    plan.cabinets[2].leaves = {.child = "seqDispBattlePlayer", .frames = frames};
    plan.cabinets[2].leavesOnceOneRaces = true;
    return plan;
}

// Its whole process (its network thread too) stands still past the link's loss time
// sixty frames into its race.
void StopsInItsRace(stCabinetPlan& plan)
{
    plan.stops = {.raceStart = true, .frames = 60};
    plan.stopMs = STOP_MS;
}

}  // namespace

// Cabinet 3 gives up gathering at its gather limit, before it could fix its members: the
// other two gather again without it and race, cabinet 3 goes back to its play. Cabinet 2
// is then switched off, and cabinet 1 sees the battle called off (a member lost).
TEST(LinkedFlowCabinets, OneGivesUpAtItsGatherLimitAndTheOthersRaceWithoutIt)
{
    stRunPlan plan{.cabinets = {}, .racing = {0x3}, .stopped = 1};
    plan.cabinets[2].givesUp = true;
    JoinIn(plan);
}

// Cabinet 2 runs each frame 30 ms slow, so it hears several of the server's records in
// one frame and reaches the join-in seconds after the others: the three still agree on
// the same line-up. Cabinet 3 is then switched off, and the other two are released.
TEST(LinkedFlowCabinets, ASlowCabinetJoinsInWithTheOthers)
{
    stRunPlan plan{.cabinets = {}, .racing = {0x7}, .stopped = 2};
    plan.cabinets[1].slowFrameNs = SLOW_FRAME_NS;
    JoinIn(plan);
}

// Cabinet 3 fixes its members while slow cabinet 2 still gathers, then calls its join-in
// off: cabinets 1 and 2 gather again without it and race, cabinet 3 goes back to its
// play. Cabinet 2 is then switched off, and cabinet 1 is released. Or none races: cabinet
// 1 may end its join-in in the frame before cabinet 3's call-off reaches it, while slow
// cabinet 2 gathers anew; cabinet 1 then keeps no other member and gives the battle up
// at its line-up (its play would take cabinet 2's join-in later, which the test shuts
// out once a cabinet settled).
TEST(LinkedFlowCabinets, OneCallsOffAfterItWasFixedAndTheOthersRaceWithoutIt)
{
    stRunPlan plan{.cabinets = {}, .racing = {0x3, 0}, .stopped = 1};
    plan.cabinets[1].slowFrameNs = SLOW_FRAME_NS;
    plan.cabinets[2].callsOffFixed = true;
    JoinIn(plan);
}

// The player at cabinet 3 takes every select's full time while the others choose at
// once, so it reaches the line-up some forty seconds after them: they wait for it, and
// all three race.
TEST(LinkedFlowCabinets, AChooserWhoTakesEverySelectsFullTimeIsWaitedFor)
{
    stRunPlan plan{.cabinets = {}, .racing = {0x7}};
    plan.cabinets[2] = Lingers();
    JoinIn(plan);
}

// Cabinet 1 wins a single race first and joins at its continue point with its bike, so
// it skips the bike and transmission selects; cabinet 3's player lingers over all three.
// The host waits at the line-up, and all three race.
TEST(LinkedFlowCabinets, AHostThatSkipsTwoSelectsWaitsForANewcomerWhoLingers)
{
    stRunPlan plan{.cabinets = {}, .racing = {0x7}};
    plan.cabinets[0].host = true;
    plan.cabinets[1].afterHost = true;
    plan.cabinets[2] = Lingers();
    plan.cabinets[2].afterHost = true;
    JoinIn(plan);
}

// The master, cabinet 1, draws five frames a second from its line-up on, as one loading
// its course on a slow machine: the others wait for its course however long it takes,
// and all three race.
TEST(LinkedFlowCabinets, AMasterSlowedToAFewFramesASecondAtTheLineUpIsWaitedFor)
{
    stRunPlan plan{.cabinets = {}, .racing = {0x7}};
    SlowedFromTheLineUp(plan.cabinets[0], CRAWL_FRAME_NS);
    JoinIn(plan);
}

// Cabinet 3 gives its battle up at the line-up and is switched off once the others race:
// they drop it from their battle at once (it races as a CPU rider), race on, and its
// switching off calls nothing off.
TEST(LinkedFlowCabinets, ACabinetThatLeavesAtTheLineUpAndIsSwitchedOffLaterChangesNothing)
{
    stRunPlan plan{.cabinets = {}, .racing = {0x3}, .stopped = 2, .leaveLate = 0x4};
    plan.cabinets[2].leaves = {.child = "seqDispBattlePlayer", .frames = 30};
    JoinIn(plan);
}

// Cabinet 3 is switched off ten frames into its gathering, while the link still counts
// it: the others fix it as a member, and once the link has lost it they gather again
// without it and race.
TEST(LinkedFlowCabinets, ACabinetSwitchedOffDuringTheGatheringIsGatheredWithout)
{
    stRunPlan plan{.cabinets = {}, .racing = {0x3}};
    plan.cabinets[2].switchedOff = {.scene = clSeqIncursionThread::SCENE_GATHERING, .frames = 10};
    JoinIn(plan);
}

// Cabinet 3 is switched off during its transmission select: a member of the battle is
// lost, and the master calls the battle off on both others alike; neither races.
TEST(LinkedFlowCabinets, ACabinetSwitchedOffDuringTheSelectsCallsTheBattleOffAlike)
{
    stRunPlan plan{.cabinets = {}, .racing = {0}};
    plan.cabinets[2].switchedOff = {.child = "seqTransmissionSelect", .frames = 30};
    JoinIn(plan);
}

// Cabinet 1, the lowest seat (the server once it is up), comes up while the others
// gather and stalls a second and a half at each new screen: whoever races, races with
// the same field and battle, and no cabinet races alone.
TEST(LinkedFlowCabinets, TheLowestSeatUpLateAndStallingAtEachScreenEndsAlike)
{
    stRunPlan plan;
    plan.cabinets[0].late = true;
    plan.cabinets[0].stallNs = STALL_NS;
    JoinIn(plan);
}

// Cabinet 2's main loop hitches twelve seconds at the start of its line-up (a long load
// on its main thread) while its network thread keeps it linked: the others, which saw
// it arrive, race; once back, it finds them on a later screen of the battle, waits for
// nobody at its line-up and races with them, and all three end alike.
TEST(LinkedFlowCabinets, ACabinetWhoseMainLoopHitchesAtItsLineUpRacesWithTheOthers)
{
    stRunPlan plan{.cabinets = {}, .racing = {0x7}};
    plan.cabinets[1].hitches = {.child = "seqDispBattlePlayer", .frames = 1};
    plan.cabinets[1].hitchMs = HITCH_MS;
    JoinIn(plan);
}

// Cabinets 2 and 3 draw five frames a second from their line-ups on; cabinet 3 gives its
// battle up at its line-up once cabinet 1 races, while cabinet 2 is still at its own, and
// is switched off later. Cabinet 2 drops it and would give its seat a rival, while
// cabinet 1 built its race with cabinet 3's rider in it: the two would race different
// fields, so cabinet 1 gives its battle up in its race as cabinet 2 reads cabinet 3 gone,
// and cabinet 2, left alone, has its battle called off. Neither races a field the other
// does not hold, and the switching off calls nothing off.
TEST(LinkedFlowCabinets, ACabinetThatLeavesWhileOneRacesAndOneIsAtItsLineUpIsLeftAlike)
{
    JoinIn(LeavesOnceOneRaces(1, 0x1));
}

// As above, but cabinet 3 gives its battle up 170 frames into its line-up, some half a
// minute at five frames a second: cabinet 1 is then past its race's start. A leave after
// the master fixed the race's seats calls the battle off on every cabinet alike: cabinet
// 1 goes back to its play from its race, cabinet 2 from its line-up or its race's start,
// neither racing on alone nor waiting for a cabinet gone.
TEST(LinkedFlowCabinets, ACabinetThatLeavesOnceOneIsPastItsRacesStartIsLeftAlike)
{
    JoinIn(LeavesOnceOneRaces(170, 0x3));
}

// Cabinet 3's whole process stands still for longer than the link's loss time just as it
// shows its members fixed: the other two lose it, gather again without it, race and end
// alike; cabinet 3, back, learns it was left out and goes back to its play, never lining
// up with them.
TEST(LinkedFlowCabinets, ACabinetStoppedAsItFixedItsMembersIsGatheredWithoutAndGoesBackToItsPlay)
{
    stRunPlan plan{.cabinets = {}, .racing = {0x3}};
    plan.cabinets[2].stops = {.scene = clSeqIncursionThread::SCENE_FIXED};
    plan.cabinets[2].stopMs = STOP_MS;
    JoinIn(plan);
}

// The relay carries every datagram between the three cabinets 40 ms late (give or take
// 10), sends some twice and holds some back behind the next throughout: all three race
// and end alike.
TEST(LinkedFlowCabinets, ThreeCabinetsOverALineThatDelaysDuplicatesAndReordersRaceAndEndAlike)
{
    stRunPlan plan{.cabinets = {}, .racing = {0x7}, .unkindLine = true};
    JoinIn(plan);
}

// The three cabinets race a battle to its end; then each takes another credit and asks to
// join again, and all three race a second battle, checked as the first.
TEST(LinkedFlowCabinets, TheSameThreeCabinetsRaceTwoBattlesInARow)
{
    stRunPlan plan{.cabinets = {}, .racing = {0x7}, .battles = 2};
    JoinIn(plan);
}

// Cabinet 3's whole process stands still ten seconds, past the link's loss time, sixty
// frames into its race: a member lost once the race is under way calls the battle off on
// all three alike, each back at its play (or all three race on to one end); back,
// cabinet 3 learns it from the others' records and never races, ranks or credits the
// battle alone.
TEST(LinkedFlowCabinets, AMemberWhoseProcessStopsInItsRaceLeavesTheBattleAlikeOnAll)
{
    stRunPlan plan{.cabinets = {}, .racing = {0x7}, .racingOn = {0, 0x7}};
    StopsInItsRace(plan.cabinets[2]);
    JoinIn(plan);
}

// The same for the master, cabinet 1 (the lowest seat, the server too): the others lose
// the master of a race under way, and the battle ends alike on all three.
TEST(LinkedFlowCabinets, AMasterWhoseProcessStopsInItsRaceLeavesTheBattleAlikeOnAll)
{
    stRunPlan plan{.cabinets = {}, .racing = {0x7}, .racingOn = {0, 0x7}};
    StopsInItsRace(plan.cabinets[0]);
    JoinIn(plan);
}

// Cabinet 3 gives its battle up thirty frames into its line-up and is switched off half a
// second later, while cabinet 2's main loop hitches twelve seconds at the start of its
// line-up (its network thread keeps it linked). A leave before the master fixed the
// race's seats drops the leaver and cabinets 1 and 2 race; should the switching off count
// as a member lost first, the battle is called off on both alike. Neither waits at its
// line-up for a cabinet gone.
TEST(LinkedFlowCabinets, ACabinetLeavingAndSwitchedOffWhileAnotherHitchesAtItsLineUpIsLeftAlike)
{
    stRunPlan plan{.cabinets = {}, .racing = {0x3, 0}, .leaveLate = 0x4};
    LeavesAndIsSwitchedOff(plan.cabinets[2]);
    plan.cabinets[1].hitches = {.child = "seqDispBattlePlayer", .frames = 1};
    plan.cabinets[1].hitchMs = HITCH_MS;
    JoinIn(plan);
}

// The same while cabinet 2 draws one frame a second from its line-up on, so that it reads
// few of the leaver's records before the leaver is gone: cabinets 1 and 2 race alike, or
// have the battle called off alike, and neither waits for nobody.
TEST(LinkedFlowCabinets, ACabinetLeavingAndSwitchedOffWhileAnotherCrawlsAtItsLineUpIsLeftAlike)
{
    stRunPlan plan{.cabinets = {}, .racing = {0x3, 0}, .leaveLate = 0x4};
    LeavesAndIsSwitchedOff(plan.cabinets[2]);
    SlowedFromTheLineUp(plan.cabinets[1], SECOND_FRAME_NS);
    JoinIn(plan);
}

// The master, cabinet 1, has its whole process stand still eight seconds (past the link's
// loss time) in the very frame its rider's finish sets its race over, before that race
// over has left it: the members lose the master with their race still on, and the next
// master calls the battle off; both go back to their play. The master, back at its
// result, takes their call-off and goes back to its play too, ranking and crediting
// nothing, rather than waiting there for an end no other cabinet holds.
TEST(LinkedFlowCabinets, AMasterStoppedAsItsRiderFinishesTakesTheCallOffAtItsResult)
{
    stRunPlan plan{.cabinets = {}, .racing = {0x7}, .racingOn = {0}, .finishFirst = true};
    plan.cabinets[0].stops = {.scene = clSeqBattle::SCENE_OVER};
    plan.cabinets[0].stopMs = RACE_OVER_STOP_MS;
    JoinIn(plan);
}

// Cabinet 3's rider crosses the line first, and the master, cabinet 1, is switched off in
// the frame its race takes that finish, before its race over has left it, while cabinet 3
// shows its result (and cabinet 2, having seen the finish, its own): no cabinet heard the
// end, the next master calls the battle off, and both leave their results for their play
// alike, ranking and crediting nothing.
TEST(LinkedFlowCabinets, AMemberAtItsResultWhenTheMasterIsSwitchedOffGoesBackToItsPlay)
{
    stRunPlan plan{.cabinets = {}, .racing = {0x7}, .racingOn = {0}, .finishFirst = true};
    plan.cabinets[2].crosses = true;
    plan.cabinets[0].switchedOff = {.scene = clSeqBattle::SCENE_OVER};
    JoinIn(plan);
}

// The line between cabinets 2 and 3 is cut both ways from cabinet 2's course select on,
// while cabinet 1, the master, hears both: each member loses the other. The battle ends
// alike: the master drops one of the two and the other two race to one end, or the
// battle is called off on all three, each back at its play (in their race too, where the
// two would wait for each other at its start); none waits for a cabinet it cannot hear.
TEST(LinkedFlowCabinets, MembersWhoseLineBetweenThemIsCutEndTheirBattleAlike)
{
    stRunPlan plan{.cabinets = {}, .racing = {0x3, 0x5, 0x7, 0}, .cutApart = 0x6};
    plan.cabinets[1].marks = {.child = "seqCourseSelect"};
    JoinIn(plan);
}

// The three race a battle to its end; then cabinet 1 (seat 0, the master) is switched off
// and started anew as a new process while the other two run on, and all three take
// another credit: the second battle races and ends alike, the first battle's word, which
// the others still send, neither ending nor calling off the new one.
TEST(LinkedFlowCabinets, TheLowestSeatStartedAnewBetweenTwoBattlesRacesTheNextWithTheOthers)
{
    stRunPlan plan{.cabinets = {}, .racing = {0x7}, .battles = 2, .restarted = 0};
    JoinIn(plan);
}
