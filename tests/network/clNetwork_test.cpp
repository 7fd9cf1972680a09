/*
 * Drives a clNetwork over an in-memory network, shell and clock and checks what it sends, whom it
 * counts connected and which commands it runs. In a frame, update performs a queued reset and
 * times the hold on sending, and flushBuffer sends what send has queued; the server's tick reads
 * waiting datagrams, counts silence and sends keep-alives. The tests call these by hand, so frame
 * and tick counts are exact; only the last one runs the real network thread. Datagrams sent to
 * seat 1's own address come back, so a link that has begun sending hears itself.
 */
#include "network/clNetwork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "network/clNBServer.h"
#include "tests/support/common/FakeClock.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/network/FakeUdpNet.h"
#include "tests/support/network/LinkConfigWriter.h"
#include "tests/support/network/LinkPackets.h"
#include "tests/support/network/RecordingLinkBattle.h"

namespace {

// The index is the seat number, so seat 1, this cabinet, is 10.0.0.2.
const std::array<std::string, 4> Seats = {"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4"};
const std::string Alive(clNetwork::AlivePacket, sizeof(clNetwork::AlivePacket));

// A cabinet on seat 1 of four, its link made on an in-memory network and ticked by the
// test instead of its thread; its configuration and save folders in a folder of its own.
class LinkTest : public testing::Test {
protected:
    explicit LinkTest(const std::array<std::string, 4>& seats = Seats, int shellStatus = 0)
        : m_config(m_dir.path(), seats), m_shell(shellStatus), m_net(seats[1].empty() ? "10.0.0.2" : seats[1])
    {
        // The link writes its probe file under these folders, and opening a file for writing does
        // not create its folder.
        for (const char* folder : {"save0/tmp", "save1/tmp"}) {
            std::filesystem::create_directories(m_dir.path() / folder);
        }
    }

    // Makes the link on first use, with false leaving out the network thread, and adds what
    // construction prints to m_out.
    clNetwork& link()
    {
        if (!m_link) {
            testing::internal::CaptureStdout();
            m_link = std::make_unique<clNetwork>(m_net, m_clock, false);
            m_out += testing::internal::GetCapturedStdout();
        }
        return *m_link;
    }
    void tick() { link().getServer().tick(); }
    // `frames` frames of the frame loop, the network thread ticking once with each.
    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            link().update();
            link().flushBuffer();
            tick();
        }
    }
    void resetLink(int seat, bool testMode, bool linkOn)
    {
        // Fetched before the capture starts: link() may capture stdout itself, and GoogleTest
        // allows only one stdout capture at a time.
        clNetwork& network = link();
        testing::internal::CaptureStdout();
        network.reset(seat, testMode, linkOn);
        m_out += testing::internal::GetCapturedStdout();
    }
    std::vector<std::string> sentTo(const std::string& address)
    {
        std::vector<std::string> datagrams;
        for (const FakeUdpNet::stDatagram& datagram : m_net.sent()) {
            if (datagram.address == address) {
                datagrams.push_back(datagram.bytes);
            }
        }
        return datagrams;
    }
    std::vector<bool> connected()
    {
        return {link().isConnect(0), link().isConnect(1), link().isConnect(2), link().isConnect(3)};
    }

    // The order of the members matters. m_config is built from m_dir's path, and m_link comes last
    // so that it is destroyed first, while the shell, clock and network it uses still exist; its
    // destructor runs one more shell command.
    TempWorkDir m_dir;
    LinkConfigScope m_config;
    FakeShell m_shell;
    FakeClock m_clock;
    FakeUdpNet m_net;
    std::string m_out;
    std::unique_ptr<clNetwork> m_link;
};

TEST_F(LinkTest, ConstructionStartsTheProbeAndTakesTheInterfaceDownAndDestructionStopsTheProbe)
{
    link();
    EXPECT_EQ(m_shell.entries(), (std::vector<std::string>{
                                     "su -c 'sh ./data/other/arping.sh ./save0/tmp/arping.txt ./save1/tmp/arping.txt&'",
                                     "su -c 'ifconfig eth0 down'"}));
    EXPECT_EQ(m_out, "su -c 'sh ./data/other/arping.sh ./save0/tmp/arping.txt ./save1/tmp/arping.txt&'\n");
    m_shell.clear();
    m_link.reset();
    EXPECT_EQ(m_shell.entries(),
              (std::vector<std::string>{"ps ax | grep '[0-9] sh ./data/other/arping.sh' | awk '{print $1}' | "
                                        "xargs --no-run-if-empty sudo kill"}));
    EXPECT_EQ(clNetwork::getInstance(), nullptr);
}

TEST_F(LinkTest, AResetSetsTheSeatsAddressAndBringsTheInterfaceUpOrDown)
{
    link();
    m_shell.clear();
    m_out.clear();
    // Each reset runs two commands, the address first and then up or down by linkOn. The second
    // reset still sets seat 2's address, but with the link off it leaves the probe's file at
    // 10.0.0.2.
    resetLink(1, false, true);
    resetLink(2, true, false);
    EXPECT_EQ(m_shell.entries(),
              (std::vector<std::string>{"su -c 'ifconfig eth0 10.0.0.2'", "su -c 'ifconfig eth0 up'",
                                        "su -c 'ifconfig eth0 10.0.0.3'", "su -c 'ifconfig eth0 down'"}));
    EXPECT_EQ(m_out, "su -c 'ifconfig eth0 10.0.0.2'\nsu -c 'ifconfig eth0 10.0.0.3'\n");
    std::ifstream file("save1/tmp/arp_ip.txt");
    std::string line;
    std::getline(file, line);
    EXPECT_EQ(line, "10.0.0.2") << "the probe is told the address of the last reset with the link on";
}

class FailingShellLinkTest : public LinkTest {
protected:
    FailingShellLinkTest() : LinkTest(Seats, 1) {}
};

TEST_F(FailingShellLinkTest, AFailedAddressCommandIsReportedAndTheResetGoesOn)
{
    link();
    m_shell.clear();
    m_out.clear();
    resetLink(1, false, true);
    EXPECT_EQ(m_out, "su -c 'ifconfig eth0 10.0.0.2'\nreset failer\n");
    EXPECT_EQ(m_shell.entries().back(), "su -c 'ifconfig eth0 up'");
    // 91 frames are past the hold on sending, so the link has sent to its own address and heard
    // itself, which makes the one connection.
    frames(91);
    EXPECT_EQ(link().getConnectCount(), 1) << "the link works on";
}

class UnsafeAddressLinkTest : public LinkTest {
protected:
    // Seat 1's text holds quote characters and seat 2's ends in a space; seats 0 and 3 are well
    // formed and show that the link goes on serving them.
    UnsafeAddressLinkTest() : LinkTest({"10.0.0.1", "1.2.3.4'; reboot '", "10.0.0.3 ", "10.0.0.4"}) {}
};

TEST_F(UnsafeAddressLinkTest, AnAddressThatIsNotDottedIPv4ReachesNoCommandFileOrSocket)
{
    link();
    resetLink(1, false, true);
    resetLink(2, false, true);
    frames(100);
    for (const std::string& command : m_shell.entries()) {
        EXPECT_EQ(command.find("reboot"), std::string::npos) << command;
        EXPECT_EQ(command.find("1.2.3.4"), std::string::npos) << command;
    }
    // The address is left empty in the printed command, and the reset reports failure although the
    // fake shell answers with status 0.
    EXPECT_NE(m_out.find("su -c 'ifconfig eth0 '\nreset failer\n"), std::string::npos) << m_out;
    EXPECT_EQ(link().getAddress(1), "");
    EXPECT_EQ(link().getAddress(2), "");
    EXPECT_EQ(link().getAddress(3), "10.0.0.4");
    for (const char* path : {"save0/tmp/arp_ip.txt", "save1/tmp/arp_ip.txt"}) {
        EXPECT_FALSE(std::filesystem::exists(path)) << path;
    }
    for (const FakeUdpNet::stDatagram& datagram : m_net.sent()) {
        EXPECT_TRUE(datagram.address == "10.0.0.1" || datagram.address == "10.0.0.4") << datagram.address;
    }
    // Without a single datagram the loop above would check nothing, so this makes sure that
    // sending did begin.
    EXPECT_FALSE(sentTo("10.0.0.1").empty());
}

TEST_F(LinkTest, SendingStartsAfterNinetyFramesAndTheOwnSeatIsHeard)
{
    resetLink(1, false, true);
    frames(89);
    EXPECT_TRUE(m_net.sent().empty());
    EXPECT_EQ(link().getConnectCount(), 0);
    // Keep-alives go every second tick, so these two frames give each seat exactly one. The copy
    // sent to seat 1 comes back and is the one connection.
    frames(2);
    for (const std::string& seat : Seats) {
        EXPECT_EQ(sentTo(seat), std::vector<std::string>{Alive}) << seat;
    }
    EXPECT_EQ(link().getConnectCount(), 1);
    EXPECT_EQ(connected(), (std::vector<bool>{false, true, false, false}));
}

TEST_F(LinkTest, WithTwoOtherCabinetsHeardTheHoldWaitsForANewServerRecord)
{
    RecordingLinkBattle battle;
    resetLink(1, false, true);
    m_net.deliver("10.0.0.1", Alive);
    m_net.deliver("10.0.0.3", Alive);
    tick();
    for (int frame = 0; frame < 200; ++frame) {
        // Both peers must talk in each frame, as 200 frames are more than the 150 silent ticks a
        // seat is allowed.
        m_net.deliver("10.0.0.1", Alive);
        m_net.deliver("10.0.0.3", Alive);
        frames(1);
    }
    // The count is of the two peers; this cabinet has sent nothing that could come back to it.
    EXPECT_EQ(link().getConnectCount(), 2);
    EXPECT_TRUE(m_net.sent().empty());
    battle.serverPacket = true;
    // The frames of the hold count from the server record on, not from the reset 200 frames
    // earlier. The peers are silent for 92 ticks in all, fewer than 150, so both stay connected.
    frames(89);
    EXPECT_TRUE(m_net.sent().empty());
    frames(3);
    EXPECT_FALSE(sentTo("10.0.0.2").empty());
}

TEST_F(LinkTest, ASeatIsLostOnItsHundredFiftyFirstSilentTickAndBackOnItsNextDatagram)
{
    resetLink(1, false, true);
    m_net.deliver("10.0.0.4", Alive);
    tick();
    EXPECT_TRUE(link().isConnect(3));
    // The silence is counted from the tick that read the datagram, which is not itself one of the
    // 150.
    for (int silent = 1; silent <= 150; ++silent) {
        tick();
    }
    EXPECT_TRUE(link().isConnect(3)) << "150 silent ticks";
    tick();
    EXPECT_FALSE(link().isConnect(3)) << "the 151st";
    m_net.deliver("10.0.0.4", Alive);
    tick();
    EXPECT_TRUE(link().isConnect(3));
}

// A loss time set for a test counts from the set on; below one tick it is one.
TEST_F(LinkTest, ASetLossTimeLosesASeatOnTheTickAfterThatManySilentOnes)
{
    for (const int ticks : {600, 1, 0}) {
        resetLink(1, false, true);
        m_net.deliver("10.0.0.4", Alive);
        tick();
        ASSERT_TRUE(link().isConnect(3)) << ticks;
        link().getServer().setLostTicks(ticks);
        int silent = 0;
        // The cap of 1000 ends the loop should the seat never be lost. Expected are 601 ticks for
        // 600, and 2 for both 1 and 0, as 0 is raised to 1.
        while (link().isConnect(3) && silent < 1000) {
            tick();
            silent += 1;
        }
        EXPECT_EQ(silent, std::max(ticks, 1) + 1) << ticks;
    }
}

TEST_F(LinkTest, APeerInTestModeOrInConflictCountsAsNotConnectedForAWhileAfterItsLastPacket)
{
    // Received bytes are taken apart only while a battle state exists, so one is made here
    // although none of its records are checked.
    RecordingLinkBattle battle;
    struct Case {
        std::string packet;
        int frames;
    };
    // The length of 7 is given because the zero bytes would otherwise end the string after its
    // first byte.
    for (const Case& c : {Case{std::string(1, '\xFC'), 60}, Case{std::string("\xFE\0\0\0\0\0\0", 7), 120}}) {
        resetLink(1, false, true);
        m_net.deliver("10.0.0.1", c.packet);
        tick();
        EXPECT_FALSE(link().isConnect(0)) << c.frames;
        // Only update runs here, so the time is measured in frames and the seat gathers no silent
        // ticks. For 60 the loop makes 59 updates, and the one after it brings the seat back.
        for (int frame = 1; frame < c.frames; ++frame) {
            link().update();
        }
        EXPECT_FALSE(link().isConnect(0)) << c.frames;
        link().update();
        EXPECT_TRUE(link().isConnect(0)) << c.frames;
    }
}

TEST_F(LinkTest, ACabinetInTestModeIgnoresPeersInTestModeAndSendsItsOwnEveryFrame)
{
    RecordingLinkBattle battle;
    resetLink(1, true, true);
    m_net.deliver("10.0.0.1", std::string(1, '\xFC'));
    // 95 frames pass the hold on sending, yet are few enough that seat 0, heard only once, is not
    // lost to silence.
    frames(95);
    EXPECT_TRUE(link().isConnect(0));
    const std::vector<std::string> peer = sentTo("10.0.0.3");
    EXPECT_NE(std::find(peer.begin(), peer.end(), std::string(1, '\xFC')), peer.end());
}

TEST_F(LinkTest, KeepAlivesGoEverySecondTickOnlyToSeatsWithNothingQueued)
{
    resetLink(1, false, true);
    frames(90);
    m_net.clearSent();
    const std::string packet = SealedPacket(_battlemenudata{});
    // The tick sends what is queued without a flushBuffer. Seat 0 has a packet waiting in each of
    // the 4 ticks and gets no keep-alive; seat 3 has none and gets one in 2 of them.
    for (int i = 0; i < 4; ++i) {
        link().send(0, packet.data(), static_cast<int>(packet.size()));
        tick();
    }
    EXPECT_EQ(sentTo("10.0.0.1"), (std::vector<std::string>(4, packet)));
    EXPECT_EQ(sentTo("10.0.0.4"), (std::vector<std::string>(2, Alive)));
}

TEST_F(LinkTest, APacketThatFillsTheBufferWaitsAndOneByteMoreFlushesAllSeatsFirst)
{
    clNBServer& server = link().getServer();
    // Setting the flag by hand opens sending without running the frames of the hold.
    server.setSendFlag(true);
    const std::string big(1000, '\x0B');
    const std::string rest(500, '\x0B');
    EXPECT_TRUE(server.send(0, big.data(), 1000));
    EXPECT_TRUE(server.send(2, big.data(), 10));
    EXPECT_TRUE(server.send(0, rest.data(), 500));
    EXPECT_TRUE(m_net.sent().empty()) << "exactly full";
    // 1000 + 500 + 1 is one byte over the 1500 a seat's buffer holds, so the buffers of all seats
    // go out first, seat 2's 10 bytes among them. The new byte is then queued alone until
    // sendBuffer.
    EXPECT_TRUE(server.send(0, rest.data(), 1));
    EXPECT_EQ(sentTo("10.0.0.1"), std::vector<std::string>{big + rest});
    EXPECT_EQ(sentTo("10.0.0.3"), std::vector<std::string>{big.substr(0, 10)});
    server.sendBuffer();
    EXPECT_EQ(sentTo("10.0.0.1").back(), rest.substr(0, 1));
}

TEST_F(LinkTest, SendRefusesSeatsAndLengthsOutsideItsBuffer)
{
    struct Case {
        int seat;
        int length;
        bool taken;
    };
    const std::string bytes(1600, 'x');
    // Seats 0 to 3 and lengths 1 to 1500 are taken. A true result means queued, not sent: this
    // link was never reset and its send flag is still off.
    for (const Case& c : {Case{0, 1, true}, Case{3, 1500, true}, Case{0, 0, false}, Case{0, -5, false},
                          Case{1, 1501, false}, Case{4, 10, false}, Case{-1, 10, false}}) {
        EXPECT_EQ(link().send(c.seat, bytes.data(), c.length), c.taken) << c.seat << " " << c.length;
    }
    EXPECT_FALSE(link().sendAll(bytes.data(), 1501));
}

TEST_F(LinkTest, WithTheSendFlagOffQueuedPacketsAreDropped)
{
    link().send(0, "\xFC", 1);
    // This flush empties the buffer without sending. If it kept the byte, the flush after the flag
    // is set would send it.
    link().flushBuffer();
    link().getServer().setSendFlag(true);
    link().flushBuffer();
    EXPECT_TRUE(m_net.sent().empty());
}

TEST_F(LinkTest, StraysFromNoSeatsAddressAreDroppedAndTheSeatsBehindThemStillRead)
{
    resetLink(1, false, true);
    // Strays from an unknown IPv4 address are read and dropped without ending the tick's reading,
    // unlike the foreign sender queued after them.
    for (int i = 0; i < 50; ++i) {
        m_net.deliver("10.9.9.9", Alive);
    }
    m_net.deliverForeignFamily(Alive);
    m_net.deliver("10.0.0.1", Alive);
    tick();
    EXPECT_FALSE(link().isConnect(0)) << "a sender that is no IPv4 address ends the socket's reading";
    tick();
    EXPECT_TRUE(link().isConnect(0));
}

// The frames a cabinet runs at once to catch up after a slow one (a screen's first
// frames, with frame skipping on) each send a frame's records; they come back to it, and
// reach the others, between two ticks of its network thread, while a peer's come at the
// game's rate. The next tick hands every one of them to the battle state.
TEST_F(LinkTest, ABurstOfCatchUpFramesBetweenTwoTicksLosesNoRecord)
{
    RecordingLinkBattle battle;
    resetLink(1, false, true);
    // Sending has to be open first, or flushBuffer would drop the burst's records and none would
    // come back.
    frames(91);
    battle.clear();
    _battlemaster master;
    clearBATTLEmaster(&master);
    master.setSeat(1);
    _battledata own;
    own.setSeat(1);
    _battledata peer;
    peer.setSeat(0);
    constexpr int BURST = 60;
    for (int frame = 0; frame < BURST; ++frame) {
        // Both records name seat 1, since they return from seat 1's address and a record naming
        // another seat than its sender's is dropped.
        const std::string records = SealedPacket(master) + SealedPacket(own);
        link().sendAll(records.data(), static_cast<int>(records.size()));
        link().flushBuffer();
        // Frames 0, 4 and so on up to 56 bring 15 peer records, the 60 / 4 expected below.
        if (frame % 4 == 0) {
            m_net.deliver("10.0.0.1", SealedPacket(peer));
        }
    }
    testing::internal::CaptureStdout();
    tick();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    const std::vector<std::string> taken = battle.records();
    EXPECT_EQ(std::count(taken.begin(), taken.end(), "master"), BURST);
    EXPECT_EQ(std::count(taken.begin(), taken.end(), "client 1"), BURST);
    EXPECT_EQ(std::count(taken.begin(), taken.end(), "client 0"), BURST / 4);
    EXPECT_EQ(link().getFaults().count(clLinkFaults::BUFFER_OVER), 0);
}

// However fast a sender floods the link, one tick reads no more than its share; the rest
// waits in the socket for the next ticks, the seats' datagrams among it.
TEST_F(LinkTest, ATickReadsAtMostItsShareOfAFloodAndLeavesTheRestForTheNext)
{
    resetLink(1, false, true);
    for (int i = 0; i < 3 * clNBServer::READ_MAX; ++i) {
        m_net.deliver("10.9.9.9", Alive);
    }
    m_net.deliver("10.0.0.1", Alive);
    tick();
    // One share is gone from 3 * READ_MAX + 1 datagrams. The next two ticks use up the strays, and
    // the fourth reads seat 0's.
    EXPECT_EQ(m_net.waiting(), 2 * clNBServer::READ_MAX + 1);
    EXPECT_FALSE(link().isConnect(0));
    tick();
    tick();
    tick();
    EXPECT_EQ(m_net.waiting(), 0);
    EXPECT_TRUE(link().isConnect(0));
}

// Without a battle state to take them, a seat's bytes wait in its area, and datagrams
// beyond its room are dropped: a line for the first at once, the others of that second
// folded into one line once it is over.
TEST_F(LinkTest, DatagramsWithoutRoomWriteOneLineASecondNotOneEach)
{
    resetLink(1, false, true);
    const std::string datagram(1400, '\x0B');
    for (int i = 0; i < 100; ++i) {
        m_net.deliver("10.0.0.1", datagram);
    }
    testing::internal::CaptureStdout();
    tick();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "buffer over:0\n");
    testing::internal::CaptureStdout();
    tick();
    // The tick also flushes the fault lines, so the first one after the second is over writes the
    // folded line.
    m_clock.advance(clLinkFaults::LINE_SECONDS);
    tick();
    // 86 of the 100 datagrams find no room, so 14 are kept. The first of the 86 already has its
    // line, and this one stands for the other 85: itself and 84 more.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "buffer over:0 and 84 more\n");
    EXPECT_EQ(link().getFaults().count(clLinkFaults::BUFFER_OVER), 86);
}

TEST_F(LinkTest, AQueuedResetIsPerformedByTheNextUpdate)
{
    link();
    link().resetRequest(3, false, true);
    EXPECT_EQ(link().getConnectCount(), 0);
    // Removes the commands of construction, so that the first entry left is the one update runs
    // for the queued reset.
    m_shell.clear();
    testing::internal::CaptureStdout();
    link().update();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(m_shell.entries().front(), "su -c 'ifconfig eth0 10.0.0.4'");
}

TEST_F(LinkTest, TheNetworkThreadTicksOnItsClockAndEndsWithTheLink)
{
    FakeClock clock(0.0, 200000);
    testing::internal::CaptureStdout();
    // Made directly, because link() would use m_clock and leave out the thread. The reset is
    // called directly too, as resetLink would open a second capture inside this one.
    m_link = std::make_unique<clNetwork>(m_net, clock, true);
    m_link->reset(1, false, true);
    testing::internal::GetCapturedStdout();
    // Waits on the thread's own work: its ticks move the clock.
    for (int wait = 0; wait < 20000 && m_link->getConnectCount() == 0; ++wait) {
        m_link->update();
        // This pause is 1 ms of real time, not of the fake clock: 20000 of them give the thread
        // about 20 s to be heard before the checks fail.
        MonotonicClock().sleepNs(1000000);
    }
    EXPECT_TRUE(m_link->isConnect(1));
    EXPECT_FALSE(clock.sleeps().empty());
    // Ends the thread before its sleeps are read, and while the local clock it runs on still
    // exists; the fixture's own teardown would come after that clock is gone.
    m_link.reset();
    const std::vector<int64_t> sleeps = clock.sleeps();
    EXPECT_EQ(sleeps.front(), clNBServer::TICK_NS);
    for (int64_t sleep : sleeps) {
        EXPECT_GE(sleep, clNBServer::TICK_NS / 2);
        EXPECT_LE(sleep, clNBServer::TICK_NS);
    }
}

}  // namespace
