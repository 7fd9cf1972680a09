#include <gtest/gtest.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "tests/support/common/TempFolder.h"
#include "tests/support/common/ThreadStarts.h"
#include "tests/support/network/LinkCabinet.h"
#include "tests/support/network/LinkConfigWriter.h"
#include "tests/support/network/LinkNamespaces.h"
#include "tests/support/network/LinkRelay.h"
#include "tests/support/network/LinkStateLog.h"
#include "tests/support/network/LinkStrays.h"

namespace {

constexpr int CABINETS = 4;
// Ten seconds: far beyond the 1.5 s hold and the second of four connected seats.
constexpr int MAX_FRAMES = 600;
// The changes of each cabinet's link state a failed case shows.
constexpr int STATE_LINES = 60;

// Stops the cabinet on the plan's stopped seat until every other one has counted it
// lost, then lets it go on. Waits on the cabinets, never on a time, but gives up after a
// minute so that a cabinet that died cannot hang the suite.
void StopAndContinue(const std::array<pid_t, CABINETS>& children, int stopped, int lostPipe)
{
    int status = 0;
    ASSERT_EQ(::waitpid(children[stopped], &status, WUNTRACED), children[stopped]);
    ASSERT_TRUE(WIFSTOPPED(status)) << "the cabinet to stop ended instead";
    for (int others = 0; others < CABINETS - 1; ++others) {
        pollfd ready{lostPipe, POLLIN, 0};
        char lost = 0;
        if (::poll(&ready, 1, 60000) != 1 || ::read(lostPipe, &lost, 1) != 1) {
            ADD_FAILURE() << "the other cabinets did not all count the stopped one lost";
            break;
        }
    }
    ::kill(children[stopped], SIGCONT);
}

// Runs each cabinet in a child process inside its namespace, as the plan says, and
// returns what each saw (most -1 for a child that failed to start).
std::array<stLinkCabinetRun, CABINETS> RunCabinets(const LinkNamespaces& spaces, const std::filesystem::path& root,
                                                   stLinkCabinetPlan plan = {})
{
    std::array<std::string, 4> addresses;
    for (int cabinet = 0; cabinet < CABINETS; ++cabinet) {
        addresses[cabinet] = LinkNamespaces::address(cabinet);
    }
    int lost[2] = {-1, -1};
    if (plan.stoppedSeat >= 0) {
        EXPECT_EQ(::pipe(lost), 0);
        plan.lostFd = lost[1];
    }
    std::array<pid_t, CABINETS> children{};
    std::array<int, CABINETS> pipes{};
    for (int cabinet = 0; cabinet < CABINETS; ++cabinet) {
        const std::filesystem::path folder = root / ("cabinet" + std::to_string(cabinet));
        for (const char* save : {"save0/tmp", "save1/tmp"}) {
            std::filesystem::create_directories(folder / save);
        }
        WriteLinkConfig(folder, addresses);
        int ends[2];
        EXPECT_EQ(::pipe(ends), 0);
        // Each cabinet starts the link's network thread: the ThreadSanitizer suite runs
        // the test.
        NoteThreadStarted();
        children[cabinet] = ::fork();
        if (children[cabinet] == 0) {
            ::close(ends[0]);
            const stLinkCabinetRun run =
                spaces.enter(cabinet) ? RunLinkCabinet(folder, cabinet, plan) : stLinkCabinetRun{};
            const ssize_t written = ::write(ends[1], &run, sizeof(run));
            ::_exit(written == sizeof(run) ? 0 : 1);
        }
        ::close(ends[1]);
        pipes[cabinet] = ends[0];
    }
    if (plan.stoppedSeat >= 0) {
        ::close(lost[1]);
        StopAndContinue(children, plan.stoppedSeat, lost[0]);
        ::close(lost[0]);
    }
    std::array<stLinkCabinetRun, CABINETS> runs{};
    for (int cabinet = 0; cabinet < CABINETS; ++cabinet) {
        if (::read(pipes[cabinet], &runs[cabinet], sizeof(stLinkCabinetRun)) != sizeof(stLinkCabinetRun)) {
            runs[cabinet] = stLinkCabinetRun{};
        }
        ::close(pipes[cabinet]);
        int status = 0;
        ::waitpid(children[cabinet], &status, 0);
    }
    return runs;
}

// Runs the four cabinets in the namespaces made and checks that each counted four seats.
void ExpectFourSeatsEach(const LinkNamespaces& spaces, const std::filesystem::path& root)
{
    const std::array<stLinkCabinetRun, CABINETS> runs = RunCabinets(spaces, root);
    for (int cabinet = 0; cabinet < CABINETS; ++cabinet) {
        EXPECT_EQ(runs[cabinet].most, CABINETS) << "cabinet " << cabinet;
    }
}

// Four cabinets in folders of their own under one root; a case that failed shows how
// every cabinet's link state changed last, so that the failure says why.
class CabinetsTest : public testing::Test {
protected:
    void TearDown() override
    {
        if (HasFailure()) {
            std::printf("The cabinets' last changes of link state:\n%s",
                        LinkStateLines(m_root.path(), CABINETS, STATE_LINES).c_str());
        }
    }

    TempFolder m_root;
};

using LinkCabinets = CabinetsTest;

TEST_F(LinkCabinets, FourCabinetsEachCountFourSeats)
{
    LinkNamespaces spaces(CABINETS);
    if (!spaces.isReady()) {
        GTEST_SKIP() << "network namespaces cannot be made here: " << spaces.failure();
    }
    ExpectFourSeatsEach(spaces, m_root.path());
}

// The relay between the cabinets loses 5 % of their datagrams, doubles 5 % and holds
// back 10 % behind the next: within a few hundred datagrams every kind has happened,
// whatever the seed.
TEST_F(LinkCabinets, FourCabinetsEachCountFourSeatsOverALinkThatLosesDuplicatesAndReorders)
{
    LinkNamespaces spaces(CABINETS, LinkNamespaces::RELAY);
    if (!spaces.isReady()) {
        GTEST_SKIP() << "network namespaces cannot be made here: " << spaces.failure();
    }
    LinkRelay relay(spaces, stLinkImpairment{5, 5, 10, 56});
    ExpectFourSeatsEach(spaces, m_root.path());
    const stLinkRelayCounts counts = relay.stop();
    std::printf("relay: %ld datagrams, %ld lost, %ld doubled, %ld reordered\n", counts.datagrams, counts.lost,
                counts.doubled, counts.reordered);
    ASSERT_TRUE(counts.started) << "the relay could not open the hub's ports";
    EXPECT_GT(counts.lost, 0);
    EXPECT_GT(counts.doubled, 0);
    EXPECT_GT(counts.reordered, 0);
}

// A fifth namespace, whose address is no seat's, sends 1,000 random datagrams a second
// to the seats' port all the while the cabinets link up and hold their four seats.
TEST_F(LinkCabinets, StraysFromAnAddressThatIsNoSeatsStarveNoSeat)
{
    LinkNamespaces spaces(CABINETS + 1);
    if (!spaces.isReady()) {
        GTEST_SKIP() << "network namespaces cannot be made here: " << spaces.failure();
    }
    LinkStrays strays(spaces, CABINETS, 1000, 56);
    ExpectFourSeatsEach(spaces, m_root.path());
    const long sent = strays.stop();
    std::printf("strays: %ld sent\n", sent);
    // The cabinets run for seconds: a sender held to its rate sent thousands.
    EXPECT_GE(sent, 1000);
}

TEST_F(LinkCabinets, AForeignAddressInOneCabinetsProbeFileMakesItsSeatNotConnectedOnTheOthers)
{
    LinkNamespaces spaces(CABINETS);
    if (!spaces.isReady()) {
        GTEST_SKIP() << "network namespaces cannot be made here: " << spaces.failure();
    }
    stLinkCabinetPlan plan;
    plan.conflictSeat = 2;
    plan.maxFrames = 1800;
    const std::array<stLinkCabinetRun, CABINETS> runs = RunCabinets(spaces, m_root.path(), plan);
    for (int cabinet = 0; cabinet < CABINETS; ++cabinet) {
        EXPECT_EQ(runs[cabinet].most, CABINETS) << cabinet;
        EXPECT_EQ(runs[cabinet].lostCount, cabinet == 2 ? 0 : CABINETS - 1) << cabinet;
        EXPECT_EQ(runs[cabinet].lostConflict, cabinet != 2) << cabinet;
    }
}

// Seat 0 comes up two seconds after the other cabinets, which link up with seat 1 serving,
// over a relay that makes every datagram 40 ms late. Seat 0 counts itself connected as
// soon as its own datagrams come back, the others 40 ms later, and seat 1 serves until it
// does, so every cabinet drops the server records seat 1 sent meanwhile: as a role handed
// over, never as a role error.
TEST_F(LinkCabinets, ASeatComingUpBelowTheServerTakesItsRoleOverWithoutARoleErrorAnywhere)
{
    LinkNamespaces spaces(CABINETS, LinkNamespaces::RELAY);
    if (!spaces.isReady()) {
        GTEST_SKIP() << "network namespaces cannot be made here: " << spaces.failure();
    }
    stLinkImpairment late;
    late.delayMs = 40;
    LinkRelay relay(spaces, late);
    stLinkCabinetPlan plan;
    plan.battle = true;
    plan.lateSeat = 0;
    plan.maxFrames = 1800;
    const std::array<stLinkCabinetRun, CABINETS> runs = RunCabinets(spaces, m_root.path(), plan);
    ASSERT_TRUE(relay.stop().started) << "the relay could not open the hub's ports";
    for (int cabinet = 0; cabinet < CABINETS; ++cabinet) {
        EXPECT_EQ(runs[cabinet].most, CABINETS) << cabinet;
        EXPECT_EQ(runs[cabinet].server, cabinet == 0) << cabinet;
        EXPECT_EQ(runs[cabinet].heardServer, 0) << cabinet;
        EXPECT_EQ(runs[cabinet].roleErrors, 0) << cabinet;
    }
    EXPECT_GT(runs[0].handedOver, 0) << "seat 1's server records until it heard seat 0";
}

// Four cabinets, each with the linked battle state. Each case runs twice: at the game's
// rate, and with the one cabinet it names lagging as a starved one does (its frames
// slowed, its loss of a silent seat late), which brings the orders of events a loaded
// machine brings about now and then into every run.
class BattleCabinets : public CabinetsTest, public testing::WithParamInterface<bool> {
protected:
    BattleCabinets() { m_plan.battle = true; }
    void SetUp() override
    {
        if (!m_spaces.isReady()) {
            GTEST_SKIP() << "network namespaces cannot be made here: " << m_spaces.failure();
        }
    }
    // Runs the cabinets, `slowed` lagging in the lagging run.
    std::array<stLinkCabinetRun, CABINETS> run(int slowed)
    {
        m_plan.slowedSeat = GetParam() ? slowed : -1;
        return RunCabinets(m_spaces, m_root.path(), m_plan);
    }

    LinkNamespaces m_spaces{CABINETS};
    stLinkCabinetPlan m_plan;
};

INSTANTIATE_TEST_SUITE_P(Rates, BattleCabinets, testing::Bool(), [](const testing::TestParamInfo<bool>& rate) {
    return std::string(rate.param ? "OneCabinetSlowed" : "AtFullRate");
});

TEST_P(BattleCabinets, AllAgreeThatSeatZeroServes)
{
    const std::array<stLinkCabinetRun, CABINETS> runs = run(0);
    for (int cabinet = 0; cabinet < CABINETS; ++cabinet) {
        EXPECT_EQ(runs[cabinet].most, CABINETS) << cabinet;
        EXPECT_EQ(runs[cabinet].server, cabinet == 0) << cabinet;
        EXPECT_EQ(runs[cabinet].heardServer, 0) << cabinet;
    }
}

TEST_P(BattleCabinets, WhileSeatZeroIsStoppedTheOthersCountThreeAndSeatOneServesUntilItIsBack)
{
    m_plan.stoppedSeat = 0;
    m_plan.maxFrames = 1800;
    // Seat 1, which is to serve, counts seat 0 lost last.
    const std::array<stLinkCabinetRun, CABINETS> runs = run(1);
    for (int cabinet = 1; cabinet < CABINETS; ++cabinet) {
        EXPECT_EQ(runs[cabinet].lostCount, CABINETS - 1) << cabinet;
        EXPECT_EQ(runs[cabinet].lostServer, cabinet == 1) << cabinet;
        EXPECT_EQ(runs[cabinet].lostHeardServer, 1) << cabinet;
    }
    for (int cabinet = 0; cabinet < CABINETS; ++cabinet) {
        EXPECT_EQ(runs[cabinet].most, CABINETS) << cabinet;
        EXPECT_EQ(runs[cabinet].server, cabinet == 0) << cabinet << ": seat 0 serves again once back";
        EXPECT_EQ(runs[cabinet].heardServer, 0) << cabinet;
    }
}

TEST_P(BattleCabinets, TwoGroupsFormedWithSetEntryKeepSeparateMasters)
{
    m_plan.twoGroups = true;
    m_plan.maxFrames = 1800;
    // Seat 3 sees the groups and its partner's asks last.
    const std::array<stLinkCabinetRun, CABINETS> runs = run(3);
    for (int cabinet = 0; cabinet < CABINETS; ++cabinet) {
        const int first = cabinet & ~1;
        const int pair = 3 << first;
        EXPECT_EQ(std::vector<int>(runs[cabinet].groups, runs[cabinet].groups + 4), (std::vector<int>{2, 2, 3, 3}))
            << cabinet;
        EXPECT_EQ(runs[cabinet].master, cabinet == first) << cabinet;
        EXPECT_EQ(runs[cabinet].masterID, first) << cabinet;
        EXPECT_EQ(runs[cabinet].members, pair) << cabinet;
        EXPECT_EQ(runs[cabinet].raceMaster, cabinet == first) << cabinet;
        EXPECT_EQ(runs[cabinet].raceFieldMembers, pair) << cabinet;
    }
}

// A screen's first frame may hold a cabinet's frame loop for a second; with frame
// skipping on, the loop then runs the 59 frames it owes at once, each sending the
// cabinet's records (seat 0's are its server and master records too). They reach every
// cabinet, its own included, between two ticks of the network threads, while the other
// cabinets go on at the game's rate: no link drops any of them.
TEST_P(BattleCabinets, ACatchUpAfterASlowFrameLosesNoDatagramAnywhere)
{
    m_plan.slowFrameSeat = 0;
    m_plan.maxFrames = 1800;
    // Seat 2 runs its frames at a third of the game's rate meanwhile.
    const std::array<stLinkCabinetRun, CABINETS> runs = run(2);
    for (int cabinet = 0; cabinet < CABINETS; ++cabinet) {
        EXPECT_EQ(runs[cabinet].most, CABINETS) << cabinet;
        EXPECT_EQ(runs[cabinet].dropped, 0) << cabinet;
    }
}

}  // namespace
