// Two cabinets race one battle race over a real link: each a process of its own in its
// network namespace, with its own window, data tree and the linked battle state on the
// machine's sockets, the frame loop's link calls made 60 times a second, a relay between
// them losing some of their datagrams and delaying the rest. Seats 0 and 2
// enter one battle; seat 2's cabinet sends every seventh race record with NaN in its
// posture and motion, and every race record but the one before each of those with a
// finite value no cabinet sends (the largest floats, 2^31) in one float, with one float
// of a menu server, menu master or master record it makes up for seat 0, every float of
// every record in turn: seat 0 sees seat 2's bike through one race record in seven.
// Seat 2 is put over the line a few seconds into the race: both
// cabinets end at that first finish and hold the same ranks, seat 2 first; seat 0's link
// refused the made-up values, and neither cabinet refused anything the other sent in
// earnest.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "common/gl/ScreenSize.h"
#include "common/lua/clConfig.h"
#include "common/system/clClock.h"
#include "network/clBattle.h"
#include "network/clNetwork.h"
#include "race/clLap.h"
#include "race/clWorkSpace.h"
#include "seq/race/clSeqBattle.h"
#include "tests/support/common/FakeInputDevice.h"
#include "tests/support/common/GLOpeningState.h"
#include "tests/support/common/PictureFile.h"
#include "tests/support/common/PixelProbe.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/effect/ShadowTreeWriter.h"
#include "tests/support/network/BattleRecordFloats.h"
#include "tests/support/network/LinkConfigWriter.h"
#include "tests/support/network/LinkNamespaces.h"
#include "tests/support/network/LinkRelay.h"
#include "tests/support/race/SetUpScriptWriter.h"
#include "tests/support/race_console/DataTree.h"
#include "tests/support/seq/ScreenHarness.h"
#include "tests/support/seq/SeqBattleProbe.h"

namespace {

constexpr int NAMESPACES = 3;
// The relay between the cabinets loses 2 % of their datagrams and delays the rest by
// 40 ms, give or take 10, as a busy line would.
const stLinkImpairment RELAY_IMPAIRMENT{2, 0, 0, 58, 40, 10};
constexpr int SEATS[2] = {0, 2};
constexpr int FRAME_NS = 16666666;
// The link state runs from the 61st frame on, as in the frame loop.
constexpr int BATTLE_DELAY_FRAMES = 60;
constexpr int LINK_FRAMES_MAX = 900;
constexpr int RACE_FRAMES_MAX = 1500;
// Race frames before seat 2 crosses the line on its cabinet.
constexpr int FINISH_AFTER = 60;
// The result takes the ranks by its 120th frame at the latest.
constexpr int RESULT_TAKEN_BY = 130;
constexpr int CORRUPT_EVERY = 7;
// The result's frame seat 2's picture is kept at.
constexpr int SHOT_AT = RESULT_TAKEN_BY + 20;
constexpr int ENTRY_NUMBER = 0;
constexpr int GROUP_ENTERED = 2;

// What one cabinet saw of its race.
struct stCabinetRace {
    bool linked = false;
    int enteredAt = -1;  // the frame the battle was entered
    bool raced = false;  // its race fiber ran to its end
    bool goal = false;
    bool timeUp = false;
    int raceFrames = 0;
    int ranks[4] = {-9, -9, -9, -9};
    int nonFinite = 0;  // frames with a bike or rival off finite numbers
    bool shotKept = true;
    int extremesSent = 0;   // floats set to a value no cabinet sends
    long linkRefused = -1;  // records from the other cabinet its link refused; records naming another seat
    long linkWrongSeat = -1;
    long linkDropped = -1;
    int raceRefused = -1;  // times its race found a received record off its course
};

// Seat 2's made-up values: frame k puts extreme k into one float of its race record
// and one float of a made-up menu server, menu master or master record for seat 0.
class clExtremes {
public:
    clExtremes() : m_data(FloatsOfDataRecord()), m_master(FloatsOfMasterRecord()) {}
    int rounds() const { return static_cast<int>(m_master.size() + 2); }

    // Sets the race record's float for frame k, sends the made-up record and returns
    // what to put back after the record has gone.
    std::function<void()> apply(int k, clBattle& battle)
    {
        const float value = VALUES[static_cast<std::size_t>(k) / m_data.size() % std::size(VALUES)];
        _battledata& data = battle.getData();
        const stRecordFloat& field = m_data[static_cast<std::size_t>(k) % m_data.size()];
        float kept = 0.0f;
        std::memcpy(&kept, reinterpret_cast<const char*>(&data) + field.offset, sizeof(kept));
        PutFloat(data, field.offset, value);
        sendMadeUp_(k, battle, value);
        return [&data, field, kept] { PutFloat(data, field.offset, kept); };
    }

private:
    static constexpr float VALUES[] = {std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                                       2147483648.0f};

    void sendMadeUp_(int k, clBattle& battle, float value)
    {
        const std::size_t round = static_cast<std::size_t>(k) % static_cast<std::size_t>(rounds());
        if (round < m_master.size()) {
            _battlemaster master = battle.getMasterRing().current();
            PutFloat(master, m_master[round].offset, value);
            battle.send(0, reinterpret_cast<char*>(&master), clBattle::MASTER_SIZE);
        } else if (round == m_master.size()) {
            _battlemenuserver menuServer = battle.getReciveMenuServer();
            menuServer.setSeat(2);
            PutFloat(menuServer, TimerOfMenuServer().offset, value);
            battle.send(0, reinterpret_cast<char*>(&menuServer), clBattle::MENU_SERVER_SIZE);
        } else {
            _battlemenumaster menuMaster = battle.getReciveMenuMaster();
            PutFloat(menuMaster, TimerOfMenuMaster().offset, value);
            battle.send(0, reinterpret_cast<char*>(&menuMaster), clBattle::MENU_MASTER_SIZE);
        }
    }

    std::vector<stRecordFloat> m_data;
    std::vector<stRecordFloat> m_master;
};

bool Finite(const stVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The frame loop of one cabinet: the link's update, the battle state's, every screen's
// turn, the link's sending, each 1/60 s.
class clBattleCabinet {
public:
    explicit clBattleCabinet(int seat) : m_seat(seat)
    {
        m_link.reset(seat, false, true);
        clBattle::create(false)->setPCBID(seat);
        m_harness = std::make_unique<ScreenHarness>(false);
        // A drawn frame holds a cabinet's loop for many frame times on a busy machine,
        // while the other cabinet's frames run on: only the result's picture is drawn.
        m_harness->setDrawEvery(ScreenHarness::NEVER_DRAWN);
        clWorkSpace& work = m_harness->work();
        work.setCourse(0);
        work.setBikeType(0);
        work.setGameMode(GAME_MODE_BATTLE);
        m_harness->input().setAccel(seat == 0 ? 1.0f : 0.9f);
    }
    ~clBattleCabinet()
    {
        m_harness.reset();
        clBattle::destroy();
    }

    // `aroundSending` may change this cabinet's records just before the battle state
    // sends them, and gives what puts them back after.
    void frame(const std::function<void()>& beforeSending = {},
               const std::function<std::function<void()>()>& aroundSending = {})
    {
        m_link.update();
        if (m_frame >= BATTLE_DELAY_FRAMES) {
            const std::function<void()> putBack = aroundSending ? aroundSending() : std::function<void()>{};
            battle().update();
            if (putBack) {
                putBack();
            }
        }
        m_harness->frame();
        if (beforeSending) {
            beforeSending();
        }
        m_link.flushBuffer();
        m_frame += 1;
        if (m_paced) {
            MonotonicClock().sleepNs(FRAME_NS);
        }
    }
    // Frames until `done` holds, at most `limit`; whether it held.
    template <class tDone>
    bool frameUntil(tDone done, int limit)
    {
        for (int i = 0; i < limit && !done(); ++i) {
            frame();
        }
        return done();
    }

    // Both seats ask for entry, then enter battle 0 together.
    bool enter()
    {
        clBattle& b = battle();
        const auto both = [&](int lo, int hi) {
            for (const int seat : SEATS) {
                if (b.getGroup(seat) < lo || b.getGroup(seat) > hi) {
                    return false;
                }
            }
            return true;
        };
        if (!frameUntil([&] { return m_link.getConnectCount() == 2 && m_frame > BATTLE_DELAY_FRAMES; },
                        LINK_FRAMES_MAX)) {
            return false;
        }
        b.getMenuData().setEntryRequest(true);
        if (!frameUntil([&] { return both(1, GROUP_ENTERED); }, LINK_FRAMES_MAX)) {
            return false;
        }
        b.setEntry(ENTRY_NUMBER);
        b.getMenuData().setEntryRequest(false);
        return frameUntil([&] { return both(GROUP_ENTERED, GROUP_ENTERED); }, LINK_FRAMES_MAX);
    }

    void race(stCabinetRace& seen)
    {
        clFiber* fiber = seqRaceBattle(m_harness->manager());
        if (fiber == nullptr) {
            return;
        }
        clSeqBattleProbe probe(*fiber);
        const float nan = std::numeric_limits<float>::quiet_NaN();
        clWorkSpace& work = m_harness->work();
        int goalFrames = 0;
        for (int i = 0; i < RACE_FRAMES_MAX && m_harness->manager().getMember(); ++i) {
            seen.raceFrames += work.isStart() ? 1 : 0;
            // Seat 2 crosses the line on its cabinet; the master's copy of its bike once
            // its finish time has come with its record.
            if (m_seat == 2 && seen.raceFrames == FINISH_AFTER) {
                clLap::getStLap(probe.seatRunner(2))->lap = work.getMaxLap() + 1;
            }
            if (m_seat == 0 && battle().getDataRing(2).current().goalTime > 0.0f) {
                clLap::getStLap(probe.seatRunner(2))->goal = true;
            }
            const bool corrupt = m_seat == 2 && seen.raceFrames > 0 && seen.raceFrames % CORRUPT_EVERY == 0;
            const bool extreme = m_seat == 2 && seen.raceFrames > 0 && !corrupt;
            frame(
                [&] {
                    if (corrupt) {
                        _battledata& data = battle().getData();
                        data.posture[9] = nan;
                        data.player.position[0] = nan;
                        data.speed = nan;
                    }
                },
                [&] { return extreme ? m_extremes.apply(seen.extremesSent++, battle()) : std::function<void()>{}; });
            if (!m_harness->manager().getMember()) {
                break;
            }
            // Read while the race lives: its fiber frees it when the result is over.
            seen.raceRefused = probe.refusedRecords();
            goalFrames += work.isGoal() ? 1 : 0;
            m_paced = goalFrames <= RESULT_TAKEN_BY;
            keepShot_(goalFrames, seen);
            for (const int seat : SEATS) {
                seen.nonFinite += Finite(probe.seatPosition(seat)) ? 0 : 1;
            }
            for (int rival = 0; rival < probe.rivalCount(); ++rival) {
                seen.nonFinite += Finite(probe.rivalPosition(rival)) ? 0 : 1;
            }
        }
        seen.raced = !m_harness->manager().getMember();
        seen.goal = work.isGoal();
        seen.timeUp = work.isTimeUp();
        for (int seat = 0; seat < 4; ++seat) {
            seen.ranks[seat] = work.getRank(seat);
        }
    }

    int frameCount() const { return m_frame; }
    const clLinkFaults& faults() const { return m_link.getFaults(); }

private:
    clBattle& battle() { return *clBattle::getInstance(); }

    // Seat 2's picture of its result, kept when SHOT_DIR names a folder. Drawn and read
    // back once the ranks are taken: the slow frames would hold up its link before.
    void keepShot_(int goalFrames, stCabinetRace& seen)
    {
        if (m_seat != 2 || goalFrames < SHOT_AT - 1 || goalFrames > SHOT_AT) {
            return;
        }
        if (goalFrames == SHOT_AT - 1) {
            m_harness->setComposed(true);
            m_harness->setDrawEvery(1);
            return;
        }
        seen.shotKept = KeepShot(ReadScreenRegion(0, 0, DRAW_SCREEN_W, DRAW_SCREEN_H), "battle_cabinet_seat2.png");
        m_harness->setComposed(false);
        m_harness->setDrawEvery(ScreenHarness::NEVER_DRAWN);
    }

    int m_seat;
    int m_frame = 0;
    // Frames keep to 1/60 s until both cabinets have taken the results; the result's
    // hold then runs on at once.
    bool m_paced = true;
    clNetwork m_link;
    std::unique_ptr<ScreenHarness> m_harness;
    clExtremes m_extremes;
};

stCabinetRace RunCabinet(const std::filesystem::path& folder, int seat)
{
    std::filesystem::current_path(folder);
    clConfig::init();
    stCabinetRace seen;
    if (!OpenTestWindow()) {
        return seen;
    }
    clBattleCabinet cabinet(seat);
    seen.linked = cabinet.enter();
    seen.enteredAt = cabinet.frameCount();
    if (seen.linked) {
        cabinet.race(seen);
    }
    seen.linkRefused = cabinet.faults().count(clLinkFaults::REFUSED, seat == 0 ? 2 : 0);
    seen.linkWrongSeat = cabinet.faults().count(clLinkFaults::WRONG_SEAT);
    seen.linkDropped = cabinet.faults().count(clLinkFaults::BUFFER_OVER);
    std::printf(
        "seat %d: entered at frame %d, raced %d, goal %d, %d race frames, ranks %d %d %d %d; %d extremes sent, "
        "%ld records refused by the link, %d times by the race\n",
        seat, seen.enteredAt, seen.raced, seen.goal, seen.raceFrames, seen.ranks[0], seen.ranks[1], seen.ranks[2],
        seen.ranks[3], seen.extremesSent, seen.linkRefused, seen.raceRefused);
    std::fflush(stdout);
    return seen;
}

TEST(BattleRaceCabinets, TwoCabinetsRaceToTheFirstFinishAndHoldTheSameRanksThoughOneSendsNaNAndExtremes)
{
    LinkNamespaces spaces(NAMESPACES, LinkNamespaces::RELAY);
    if (!spaces.isReady()) {
        GTEST_SKIP() << "network namespaces cannot be made here: " << spaces.failure();
    }
    LinkRelay relay(spaces, RELAY_IMPAIRMENT);
    TempFolder root;
    std::array<std::string, 4> addresses;
    for (int seat = 0; seat < 4; ++seat) {
        addresses[static_cast<std::size_t>(seat)] = LinkNamespaces::address(seat);
    }
    std::array<pid_t, 2> children{};
    std::array<int, 2> pipes{};
    for (int i = 0; i < 2; ++i) {
        const int seat = SEATS[i];
        const std::filesystem::path folder = root.path() / ("cabinet" + std::to_string(seat));
        std::filesystem::create_directories(folder);
        PrepareScreenFolder(folder);
        WriteRaceConsoleDataTree(folder);
        WriteShadowTree(folder);
        WriteCpuConfigScripts(folder, stCpuConfigFixture{});
        WriteLinkConfig(folder, addresses);
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        children[static_cast<std::size_t>(i)] = ::fork();
        if (children[static_cast<std::size_t>(i)] == 0) {
            ::close(ends[0]);
            const stCabinetRace seen = spaces.enter(seat) ? RunCabinet(folder, seat) : stCabinetRace{};
            const ssize_t written = ::write(ends[1], &seen, sizeof(seen));
            ::_exit(written == sizeof(seen) ? 0 : 1);
        }
        ::close(ends[1]);
        pipes[static_cast<std::size_t>(i)] = ends[0];
    }
    std::array<stCabinetRace, 2> seen{};
    for (int i = 0; i < 2; ++i) {
        if (::read(pipes[static_cast<std::size_t>(i)], &seen[static_cast<std::size_t>(i)], sizeof(stCabinetRace)) !=
            sizeof(stCabinetRace)) {
            seen[static_cast<std::size_t>(i)] = stCabinetRace{};
        }
        ::close(pipes[static_cast<std::size_t>(i)]);
        int status = 0;
        ::waitpid(children[static_cast<std::size_t>(i)], &status, 0);
    }
    const stLinkRelayCounts counts = relay.stop();
    std::printf("relay: %ld datagrams, %ld lost, %ld delayed\n", counts.datagrams, counts.lost, counts.delayed);
    ASSERT_TRUE(counts.started) << "the relay could not open the hub's ports";
    EXPECT_GT(counts.lost, 0);
    EXPECT_GT(counts.delayed, 0);
    for (int i = 0; i < 2; ++i) {
        const stCabinetRace& s = seen[static_cast<std::size_t>(i)];
        const std::string seat = "seat " + std::to_string(SEATS[i]);
        ASSERT_TRUE(s.linked) << seat;
        EXPECT_TRUE(s.raced) << seat;
        EXPECT_TRUE(s.goal) << seat;
        EXPECT_FALSE(s.timeUp) << seat;
        EXPECT_GT(s.raceFrames, FINISH_AFTER / 2) << seat;
        EXPECT_EQ(s.nonFinite, 0) << seat;
        EXPECT_TRUE(s.shotKept) << seat;
    }
    EXPECT_EQ(std::vector<int>(seen[0].ranks, seen[0].ranks + 4), std::vector<int>(seen[1].ranks, seen[1].ranks + 4));
    EXPECT_EQ(seen[0].ranks[2], 0) << "the first over the line wins";
    // Seat 2 went through every float of every record with an extreme value.
    const clExtremes extremes;
    EXPECT_GE(seen[1].extremesSent, extremes.rounds());
    EXPECT_GE(seen[1].extremesSent, static_cast<int>(FloatsOfDataRecord().size()));
    EXPECT_GT(seen[0].linkRefused, extremes.rounds()) << "seat 0 refused the made-up values";
    EXPECT_EQ(seen[1].linkRefused, 0) << "seat 2 refused nothing seat 0 sent";
    EXPECT_EQ(seen[1].raceRefused, 0) << "seat 2's race refused nothing seat 0 sent";
    for (const stCabinetRace& s : seen) {
        EXPECT_EQ(s.linkWrongSeat, 0);
        EXPECT_EQ(s.linkDropped, 0) << "no datagram without room, not even in the unpaced frames of the result";
    }
}

}  // namespace
