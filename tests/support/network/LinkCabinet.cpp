#include "tests/support/network/LinkCabinet.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <initializer_list>
#include <memory>

#include "common/lua/clConfig.h"
#include "common/system/clClock.h"
#include "network/clBattle.h"
#include "network/clNBServer.h"
#include "network/clNetwork.h"
#include "race/clRaceLink.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/network/ArpingWriter.h"
#include "tests/support/network/LinkPackets.h"
#include "tests/support/network/LinkStateLog.h"
#include "tests/support/network/RecordingLinkBattle.h"

namespace {

constexpr int FRAME_NS = 16666666;
constexpr int FULL_FRAMES = 60;
constexpr int BATTLE_DELAY_FRAMES = 60;
// Frames a cabinet keeps to what it sees before noting it.
constexpr int SETTLE_FRAMES = 30;
// The scenes, shown by no screen, of a cabinet that has noted what it saw and of one
// whose slow frame has been caught up.
constexpr int SCENE_NOTED = 31;
// A cabinet asks to enter a battle on the join-in screen, gathering.
constexpr int SCENE_GATHERING = 7;
constexpr int SCENE_CAUGHT_UP = 30;
// The frame loop's catch-up after a slow drawn frame: 1 + trunc((length - 0.0168) /
// 0.016666668) update-only frames.
constexpr double SKIP_THRESHOLD_SECONDS = 0.0168;
constexpr double FRAME_SECONDS = 0.016666668;

// As the battle state's server seat does: the lowest connected seat sends the server
// record to all, which lets a cabinet joining a running link start sending.
void SendServerRecord(clNetwork& link, int seat)
{
    for (int lower = 0; lower < seat; ++lower) {
        if (link.isConnect(lower)) {
            return;
        }
    }
    _battleserver record;
    const std::string packet = SealedPacket(record);
    link.sendAll(packet.data(), static_cast<int>(packet.size()));
}

// The frame loop's link calls, one frame each 1/60 s (the slowed seat's less often),
// noting the most seats counted and logging each change of the link's state.
class clCabinetLoop {
public:
    clCabinetLoop(int seat, const stLinkCabinetPlan& plan) : m_seat(seat), m_plan(plan), m_log(".", seat)
    {
        m_link.getServer().setLostTicks(plan.lostTicks + (seat == plan.slowedSeat ? plan.slowedLostTicks : 0));
        m_link.reset(seat, false, true);
    }

    // Frames until the cabinet has counted `seats` seats for a second (four: connected
    // for that long; fewer: from the first frame it counts them); false when the plan's
    // frames ran out first.
    bool runUntil(int seats)
    {
        int held = 0;
        while (m_frame < m_plan.maxFrames && held < FULL_FRAMES) {
            frame_();
            const int count = m_link.getConnectCount();
            held = count == seats || (seats < clNetwork::SEAT_NUM && held > 0) ? held + 1 : 0;
        }
        return held >= FULL_FRAMES;
    }
    // Frames until `done` holds after one, then `settle` frames more; false when the plan's
    // frames ran out first.
    template <class tDone>
    bool runUntilSeen(tDone done, int settle = 0)
    {
        while (m_frame < m_plan.maxFrames && !done()) {
            frame_();
        }
        const bool seen = done();
        for (int frame = 0; frame < settle && m_frame < m_plan.maxFrames; ++frame) {
            frame_();
        }
        return seen && done();
    }
    // A drawn frame that took `seconds`, with frame skipping on: the loop is held that
    // long, then runs the frames it owes at once.
    void slowFrame(double seconds)
    {
        MonotonicClock().sleepNs(static_cast<int64_t>(seconds * 1e9));
        const int owed = 1 + static_cast<int>((seconds - SKIP_THRESHOLD_SECONDS) / FRAME_SECONDS);
        for (int frame = 0; frame < owed; ++frame) {
            calls_();
        }
    }
    int count() const { return m_link.getConnectCount(); }
    clNetwork& link() { return m_link; }
    int most() const { return m_most; }

private:
    void frame_()
    {
        calls_();
        MonotonicClock().sleepNs(FRAME_NS + (m_seat == m_plan.slowedSeat ? m_plan.slowedFrameNs : 0));
    }
    // One frame's link calls, as the frame loop makes them.
    void calls_()
    {
        m_link.update();
        if (!m_plan.battle) {
            SendServerRecord(m_link, m_seat);
        } else if (m_frame >= BATTLE_DELAY_FRAMES) {
            clBattle::getInstance()->update();
        }
        m_link.flushBuffer();
        const int count = m_link.getConnectCount();
        if (count > m_most) {
            std::printf("seat %d: %d connected at frame %d\n", m_seat, count, m_frame);
            std::fflush(stdout);
            m_most = count;
        }
        m_log.note(m_frame, m_link, m_plan.battle ? clBattle::getInstance() : nullptr);
        m_frame += 1;
    }

    int m_seat;
    const stLinkCabinetPlan& m_plan;
    clNetwork m_link;
    clLinkStateLog m_log;
    int m_frame = 0;
    int m_most = 0;
};

void NoteBattle(int seat, bool& server, int& heardServer, const char* when)
{
    if (const clBattle* battle = clBattle::getInstance()) {
        server = clBattle::s_server;
        heardServer = battle->getReciveMenuServer().getSeat();
        std::printf("seat %d %s: server %d, heard server %d\n", seat, when, server ? 1 : 0, heardServer);
        std::fflush(stdout);
    }
}

// Around the stopped seat: that cabinet stops itself, every other waits for its loss and
// for the next seat's menu server record.
void RunAroundStop(clCabinetLoop& loop, int seat, const stLinkCabinetPlan& plan, stLinkCabinetRun& run)
{
    if (seat == plan.stoppedSeat) {
        ::raise(SIGSTOP);
        return;
    }
    // Each cabinet counts the stopped seat lost on its own network thread's ticks, and on a
    // loaded machine the next seat may do so a second or more after another cabinet: it
    // serves only from then on. So each waits until it hears the next seat serve, which
    // holds while the stopped seat is lost, rather than for a time after its own count.
    const clBattle* battle = clBattle::getInstance();
    const int next = plan.stoppedSeat == 0 ? 1 : 0;
    const auto served = [&] {
        return !loop.link().isConnect(plan.stoppedSeat) &&
               (battle == nullptr || battle->getReciveMenuServer().getSeat() == next);
    };
    if (loop.runUntilSeen(served, FULL_FRAMES)) {
        run.lostCount = loop.count();
        NoteBattle(seat, run.lostServer, run.lostHeardServer, "while one is lost");
    }
    const char lost = 1;
    if (::write(plan.lostFd, &lost, 1) != 1) {
        run.lostCount = -1;
    }
}

// Around the conflicting seat: that cabinet finds another machine on its address and
// ends once it counts no seat; every other one notes the seat's loss.
void RunAroundConflict(clCabinetLoop& loop, int seat, const stLinkCabinetPlan& plan, stLinkCabinetRun& run)
{
    if (seat == plan.conflictSeat) {
        WriteArping("./save0/tmp/arping.txt", 1);
        loop.link().setConflictCheck(true);
        if (loop.runUntil(0)) {
            run.lostCount = 0;
        }
        return;
    }
    if (loop.runUntil(clNetwork::SEAT_NUM - 1)) {
        run.lostCount = loop.count();
        run.lostConflict = loop.link().isConflictMachine() && !loop.link().isConnect(plan.conflictSeat);
        std::printf("seat %d while one is lost: conflict %d\n", seat, run.lostConflict ? 1 : 0);
        std::fflush(stdout);
    }
}

bool GroupsAre(const clBattle& battle, std::initializer_list<std::initializer_list<int>> allowed)
{
    int seat = 0;
    for (const std::initializer_list<int>& groups : allowed) {
        if (std::find(groups.begin(), groups.end(), battle.getGroup(seat)) == groups.end()) {
            return false;
        }
        seat += 1;
    }
    return true;
}

// Each pair of seats forms a battle of its own, the second once the first has formed.
void RunTwoGroups(clCabinetLoop& loop, int seat, stLinkCabinetRun& run)
{
    clBattle& battle = *clBattle::getInstance();
    const int number = seat / 2;
    // The second pair's seats may see the first group frames apart: the first to see it
    // asks at once, so the other, held a few frames on a loaded machine, may find its
    // partner asking already (group 1) and never both seats idle.
    const bool ready = number == 0 || loop.runUntilSeen([&] { return GroupsAre(battle, {{2}, {2}, {0, 1}, {0, 1}}); });
    battle.getMenuData().setEntryRequest(true);
    battle.setScene(SCENE_GATHERING);
    // The pair's seats ask (group 1), or one has entered already (its entry state).
    const bool asking = ready && loop.runUntilSeen([&] {
        return number == 0 ? GroupsAre(battle, {{1, 2}, {1, 2}, {0}, {0}})
                           : GroupsAre(battle, {{2}, {2}, {1, 3}, {1, 3}});
    });
    if (!asking) {
        return;
    }
    battle.setEntry(number);
    battle.getMenuData().setEntryRequest(false);
    if (!loop.runUntilSeen([&] { return GroupsAre(battle, {{2}, {2}, {3}, {3}}); }, SETTLE_FRAMES)) {
        return;
    }
    const clRaceLink& race = *clRaceLink::getInstance();
    for (int other = 0; other < clNetwork::SEAT_NUM; ++other) {
        run.groups[other] = battle.getGroup(other);
        run.members |= battle.isMember(other) ? 1 << other : 0;
        run.raceFieldMembers |= race.isFieldMember(other) ? 1 << other : 0;
    }
    run.master = battle.isMaster();
    run.masterID = battle.getMasterID();
    run.raceMaster = race.isMaster();
    std::printf("seat %d in two groups: master %d, master seat %d, members %x\n", seat, run.master ? 1 : 0,
                run.masterID, run.members);
    std::fflush(stdout);
    // A cabinet that left would turn its seat lost on the others still looking: each runs
    // on until every one has noted.
    battle.setScene(SCENE_NOTED);
    loop.runUntilSeen([&] { return battle.getSceneCount(SCENE_NOTED, false) == clNetwork::SEAT_NUM; });
}

// The slow frame's seat holds its loop and catches up; every cabinet runs on until that
// is done, and a second more, and then until every one has noted what its link dropped.
void RunAroundSlowFrame(clCabinetLoop& loop, int seat, const stLinkCabinetPlan& plan, stLinkCabinetRun& run)
{
    clBattle& battle = *clBattle::getInstance();
    if (seat == plan.slowFrameSeat) {
        loop.slowFrame(plan.slowFrameSeconds);
        battle.setScene(SCENE_CAUGHT_UP);
    }
    const auto caughtUp = [&] {
        const int scene = battle.getReciveMenuData(plan.slowFrameSeat).getScene();
        return scene == SCENE_CAUGHT_UP || scene == SCENE_NOTED;
    };
    if (!loop.runUntilSeen(caughtUp, FULL_FRAMES)) {
        return;
    }
    run.dropped = loop.link().getFaults().count(clLinkFaults::BUFFER_OVER);
    std::printf("seat %d after a slow frame of seat %d: %ld dropped\n", seat, plan.slowFrameSeat, run.dropped);
    std::fflush(stdout);
    battle.setScene(SCENE_NOTED);
    loop.runUntilSeen([&] { return battle.getSceneCount(SCENE_NOTED, false) == clNetwork::SEAT_NUM; });
}

}  // namespace

stLinkCabinetRun RunLinkCabinet(const std::filesystem::path& folder, int seat, const stLinkCabinetPlan& plan)
{
    std::filesystem::current_path(folder);
    clConfig::init();
    FakeShell shell;
    std::unique_ptr<RecordingLinkBattle> recorder;
    if (plan.battle) {
        clBattle::create(false)->setPCBID(seat);
    } else {
        recorder = std::make_unique<RecordingLinkBattle>();
        recorder->pcbid = seat;
    }
    stLinkCabinetRun run;
    if (seat == plan.lateSeat) {
        MonotonicClock().sleepNs(static_cast<int64_t>(plan.lateSeconds * 1e9));
    }
    {
        clCabinetLoop loop(seat, plan);
        const bool linked = loop.runUntil(clNetwork::SEAT_NUM);
        if (linked && plan.stoppedSeat >= 0) {
            RunAroundStop(loop, seat, plan, run);
            loop.runUntil(clNetwork::SEAT_NUM);
        }
        if (linked && plan.conflictSeat >= 0) {
            RunAroundConflict(loop, seat, plan, run);
        }
        if (linked && plan.twoGroups) {
            RunTwoGroups(loop, seat, run);
        }
        if (linked && plan.slowFrameSeat >= 0) {
            RunAroundSlowFrame(loop, seat, plan, run);
        }
        run.most = loop.most();
        run.roleErrors = loop.link().getFaults().count(clLinkFaults::WRONG_ROLE);
        run.handedOver = loop.link().getFaults().count(clLinkFaults::HANDED_OVER);
        std::printf("seat %d: %ld role errors, %ld records of a role handed over\n", seat, run.roleErrors,
                    run.handedOver);
        std::printf("seat %d: seats", seat);
        for (int other = 0; other < clNetwork::SEAT_NUM; ++other) {
            std::printf(" %d", loop.link().isConnect(other) ? 1 : 0);
        }
        std::printf("\n");
        std::fflush(stdout);
        NoteBattle(seat, run.server, run.heardServer, "at the end");
        clBattle::destroy();
    }
    return run;
}
