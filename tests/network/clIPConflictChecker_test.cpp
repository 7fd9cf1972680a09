/*
 * Drives the address conflict check through text files, with no real probe running. The fixture
 * provides a temporary work folder, a link configuration, a recorded shell and a battle state.
 * Tests write MAC lists to arping.txt, advance the checker frame by frame and query isConflict, or
 * read back the arp_ip.txt and arp_use.txt files it leaves for the probe. The last test runs the
 * same check through clNetwork and inspects the datagrams sent.
 */
#include "network/clIPConflictChecker.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "common/lua/clConfig.h"
#include "network/clNBServer.h"
#include "network/clNetwork.h"
#include "tests/support/common/FakeClock.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/network/FakeUdpNet.h"
#include "tests/support/network/LinkConfigWriter.h"
#include "tests/support/network/RecordingLinkBattle.h"

namespace {

const std::array<std::string, 4> Seats = {"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4"};

std::string MacText(const uint8_t (&bytes)[6])
{
    char text[32];
    std::snprintf(text, sizeof(text), "%02x:%02x:%02x:%02x:%02x:%02x", bytes[0], bytes[1], bytes[2], bytes[3], bytes[4],
                  bytes[5]);
    return text;
}

std::string OwnMac() { return MacText(clConfig::getMacAddress().m_address); }

// Flipping the lowest bit of the last byte guarantees a well-formed address that differs from this
// machine's, for example a final 10 becomes 11.
std::string ForeignMac()
{
    uint8_t bytes[6];
    std::copy(std::begin(clConfig::getMacAddress().m_address), std::end(clConfig::getMacAddress().m_address), bytes);
    bytes[5] ^= 0x01;
    return MacText(bytes);
}

// A file that can't be opened reads as an empty string, so a missing file shows up as a failed
// comparison.
std::string ReadFile(const char* path)
{
    std::ifstream file(path);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The probe's files in a folder of their own, the shell recorded.
class ConflictTest : public testing::Test {
protected:
    ConflictTest()
    {
        // The folders must exist before a checker is built or writeArping runs, because an
        // ofstream doesn't create directories and would fail silently.
        for (const char* folder : {"save0/tmp", "save1/tmp"}) {
            std::filesystem::create_directories(m_dir.path() / folder);
        }
    }
    std::unique_ptr<clIPConflictChecker> makeChecker(bool linkOn)
    {
        testing::internal::CaptureStdout();
        auto checker = std::make_unique<clIPConflictChecker>(Seats, linkOn);
        testing::internal::GetCapturedStdout();
        return checker;
    }
    static void writeArping(int folder, const std::string& content)
    {
        // Opening truncates the old content, and the temporary stream closes at the end of the
        // statement, so the next update sees the complete new text.
        std::ofstream(folder == 0 ? "save0/tmp/arping.txt" : "save1/tmp/arping.txt") << content;
    }
    // `checks` checks' worth of frames.
    static void check(clIPConflictChecker& checker, int checks)
    {
        for (int frame = 0; frame < checks * clIPConflictChecker::CHECK_FRAMES; ++frame) {
            checker.update();
        }
    }

    // m_dir must stay declared before m_config, whose initializer uses its path.
    TempWorkDir m_dir;
    LinkConfigScope m_config{m_dir.path(), Seats};
    FakeShell m_shell;
    RecordingLinkBattle m_battle;
};

TEST_F(ConflictTest, OnlyAForeignAddressBeforeAnyBrokenLineIsAConflict)
{
    struct Case {
        int folder;
        std::string content;
        bool conflict;
    };
    const std::string own = OwnMac();
    const std::string foreign = ForeignMac();
    // Reading stops at the first malformed or blank line, so a foreign address after one doesn't
    // count, while one after a valid own address does. A final line without a newline still
    // counts.
    for (const Case& c :
         {Case{0, own + "\n", false}, Case{0, own + "\n" + foreign + "\n", true}, Case{1, own + "\n" + foreign, true},
          Case{0, "zz:00:00:00:00:00\n" + foreign + "\n", false}, Case{0, "00:11:22\n" + foreign + "\n", false},
          Case{0, own + "\n\n" + foreign + "\n", false}, Case{0, "x", false}, Case{1, foreign + "\n", true}}) {
        auto checker = makeChecker(true);
        // All cases share one work folder, so a file left by the previous case would otherwise
        // influence this one.
        std::filesystem::remove("save0/tmp/arping.txt");
        std::filesystem::remove("save1/tmp/arping.txt");
        writeArping(c.folder, c.content);
        check(*checker, 4);
        EXPECT_EQ(checker->isConflict(), c.conflict) << c.folder << ": " << c.content;
    }
}

TEST_F(ConflictTest, AResultIsAdoptedAtTheFourthAlikeCheck)
{
    auto checker = makeChecker(true);
    writeArping(0, ForeignMac() + "\n");
    check(*checker, 3);
    // Together with the three checks above, this stops one frame short of the fourth check.
    for (int frame = 0; frame < clIPConflictChecker::CHECK_FRAMES - 1; ++frame) {
        checker->update();
    }
    EXPECT_FALSE(checker->isConflict());
    checker->update();
    EXPECT_TRUE(checker->isConflict());
    // Clearing a conflict takes as long as raising it: three clean checks keep the old result and
    // the fourth replaces it.
    writeArping(0, OwnMac() + "\n");
    check(*checker, 3);
    EXPECT_TRUE(checker->isConflict());
    check(*checker, 1);
    EXPECT_FALSE(checker->isConflict());
}

TEST_F(ConflictTest, TheProbeIsToldTheAddressAndWhetherToProbe)
{
    auto checker = makeChecker(true);
    EXPECT_EQ(ReadFile("save0/tmp/arp_ip.txt"), "10.0.0.1\n");
    EXPECT_EQ(ReadFile("save1/tmp/arp_use.txt"), "1\n");
    // Seat numbers count from zero, so 2 selects 10.0.0.3.
    checker->reset(2, true);
    EXPECT_EQ(ReadFile("save1/tmp/arp_ip.txt"), "10.0.0.3\n");
    checker->stop();
    EXPECT_EQ(ReadFile("save0/tmp/arp_use.txt"), "0\n");
    checker->reset(3, false);
    EXPECT_EQ(ReadFile("save1/tmp/arp_ip.txt"), "10.0.0.3\n") << "with the link off the address stays";
    writeArping(0, ForeignMac() + "\n");
    checker->start();
    check(*checker, 4);
    EXPECT_FALSE(checker->isConflict()) << "idle with the link off";
}

TEST_F(ConflictTest, WithoutABattleStateNothingIsChecked)
{
    auto checker = makeChecker(true);
    writeArping(0, ForeignMac() + "\n");
    {
        // Constructing and destroying a second battle while m_battle still lives is what leaves
        // the checker without a battle state here.
        RecordingLinkBattle other;
    }
    check(*checker, 4);
    EXPECT_FALSE(checker->isConflict());
}

TEST_F(ConflictTest, AnOwnAddressConflictSilencesEverySeatAndSendsTheConflictPacketToAllEachFrame)
{
    FakeClock clock;
    FakeUdpNet net("10.0.0.2");
    testing::internal::CaptureStdout();
    auto link = std::make_unique<clNetwork>(net, clock, false);
    link->reset(1, false, true);
    testing::internal::GetCapturedStdout();
    link->setConflictCheck(true);
    // Connects one seat first, so that the later count of 0 proves a drop.
    net.deliver("10.0.0.1", std::string(clNetwork::AlivePacket, 8));
    link->getServer().tick();
    EXPECT_EQ(link->getConnectCount(), 1);
    writeArping(1, OwnMac() + "\n" + ForeignMac() + "\n");
    for (int frame = 0; frame < 4 * clIPConflictChecker::CHECK_FRAMES; ++frame) {
        link->update();
    }
    EXPECT_EQ(link->getErrorID(), 1);
    EXPECT_TRUE(link->isConflictMachine());
    EXPECT_EQ(link->getConnectCount(), 0);
    // Packets queued during detection are flushed and discarded, leaving only the next two frames
    // to be counted.
    link->flushBuffer();
    net.clearSent();
    for (int frame = 0; frame < 2; ++frame) {
        link->update();
        link->flushBuffer();
    }
    // The explicit length keeps the six zero bytes; without it the string would end after the
    // first byte.
    const std::string conflict("\xFE\0\0\0\0\0\0", 7);
    for (const std::string& seat : Seats) {
        int packets = 0;
        for (const FakeUdpNet::stDatagram& datagram : net.sent()) {
            packets += datagram.address == seat && datagram.bytes == conflict ? 1 : 0;
        }
        EXPECT_EQ(packets, 2) << seat;
    }
}

}  // namespace
