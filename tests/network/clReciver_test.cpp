#include "network/clReciver.h"

#include <gtest/gtest.h>

#include "network/clNetwork.h"
#include "tests/support/network/LinkPackets.h"
#include "tests/support/network/RecordingLinkBattle.h"

namespace {

const std::string Alive(clNetwork::AlivePacket, sizeof(clNetwork::AlivePacket));

std::string MenuFrom(int seat)
{
    _battlemenudata record;
    record.word = (record.word & ~3u) | static_cast<uint32_t>(seat);
    return SealedPacket(record);
}

std::string DataFrom(int seat)
{
    _battledata record;
    record.setSeat(seat);
    return SealedPacket(record);
}

class ReciverTest : public testing::Test {
protected:
    bool take(int seat, const std::string& bytes)
    {
        return m_reciver.recive(static_cast<unsigned int>(seat), bytes.data(), static_cast<int>(bytes.size()));
    }
    std::vector<std::string> records() { return m_battle->records(); }

    std::unique_ptr<RecordingLinkBattle> m_battle = std::make_unique<RecordingLinkBattle>();
    clReciver m_reciver{4, 40960};
};

TEST_F(ReciverTest, PacketsOfOneDatagramAreDispatchedInTheirOrder)
{
    EXPECT_TRUE(take(2, Alive + MenuFrom(1) + DataFrom(2) + MenuFrom(0)));
    EXPECT_EQ(records(), (std::vector<std::string>{"menu client 1", "client 2", "menu client 0"}));
}

TEST_F(ReciverTest, EveryRecordKindReachesItsHandler)
{
    _battlemenuserver menuServer;
    menuServer.setSeat(2);
    take(0, SealedPacket(_battleserver{}) + SealedPacket(menuServer) + SealedPacket(_battlemenumaster{}));
    _battlemaster master;
    clearBATTLEmaster(&master);
    take(0, SealedPacket(master));
    EXPECT_EQ(records(), (std::vector<std::string>{"server", "menu server 2", "menu master", "master"}));
}

TEST_F(ReciverTest, ASplitPacketIsDispatchedWhenItsRestArrives)
{
    const std::string packet = DataFrom(3);
    for (std::size_t cut : {std::size_t{1}, std::size_t{8}, std::size_t{431}}) {
        m_battle->clear();
        take(1, packet.substr(0, cut));
        EXPECT_TRUE(records().empty()) << cut;
        take(1, packet.substr(cut) + MenuFrom(3));
        EXPECT_EQ(records(), (std::vector<std::string>{"client 3", "menu client 3"})) << cut;
    }
}

TEST_F(ReciverTest, APacketWithAWrongChecksumIsSkippedAlone)
{
    std::string spoilt = DataFrom(1);
    spoilt[200] ^= 0x01;
    take(1, MenuFrom(1) + spoilt + MenuFrom(2));
    EXPECT_EQ(records(), (std::vector<std::string>{"menu client 1", "menu client 2"}));
}

TEST_F(ReciverTest, AnUnknownFirstByteDropsTheRestOfThatSeatsBytesOnly)
{
    testing::internal::CaptureStdout();
    take(1, MenuFrom(1) + std::string(1, '\x07') + MenuFrom(1) + DataFrom(1).substr(0, 20));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "recive error code : 7 .network/reciver-285\n");
    EXPECT_EQ(records(), (std::vector<std::string>{"menu client 1"}));
    // The next datagram starts afresh, and the other seats lost nothing.
    take(1, MenuFrom(2));
    EXPECT_EQ(records(), (std::vector<std::string>{"menu client 1", "menu client 2"}));
}

TEST_F(ReciverTest, LinkPacketsNeedNoChecksumAndTheConflictPacketsBodyIsIgnored)
{
    const std::string conflict = std::string("\xFE") + "abcdef";
    take(0, conflict + std::string(1, '\xFC') + MenuFrom(0));
    EXPECT_EQ(records(), (std::vector<std::string>{"menu client 0"}));
}

TEST_F(ReciverTest, WithoutABattleStateNothingIsTaken)
{
    m_battle.reset();
    EXPECT_FALSE(take(0, MenuFrom(0)));
    m_battle = std::make_unique<RecordingLinkBattle>();
    EXPECT_TRUE(take(0, MenuFrom(1)));
    EXPECT_EQ(records(), (std::vector<std::string>{"menu client 1"}));
}

TEST(Reciver, BytesBeyondTheAreaAreDroppedWithTheUnfinishedPacket)
{
    RecordingLinkBattle battle;
    clReciver reciver(1, 40);
    const std::string bytes = MenuFrom(0) + MenuFrom(1) + MenuFrom(2) + MenuFrom(3);
    EXPECT_TRUE(reciver.recive(0, bytes.data(), static_cast<int>(bytes.size())));
    const std::string next = MenuFrom(3);
    reciver.recive(0, next.data(), static_cast<int>(next.size()));
    EXPECT_EQ(battle.records(), (std::vector<std::string>{"menu client 0", "menu client 1", "menu client 3"}));
    EXPECT_TRUE(reciver.recive(7, bytes.data(), 16)) << "a seat it was not made for is ignored";
}

}  // namespace
