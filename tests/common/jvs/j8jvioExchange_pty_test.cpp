// The per-tick exchange against a simulated board: replies parsed into the board's
// record, report errors, the TEST latch, and hostile replies.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "common/jvs/j8jvio.h"
#include "common/system/clClock.h"
#include "tests/common/jvs/JvsTestLink.h"
#include "tests/support/common/BoardBoot.h"
#include "tests/support/common/FakeClock.h"
#include "tests/support/common/SimulatedJvsBoard.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Opening, connecting and asking for functions have to happen in this order, since the counts
// asked for are limited by what the board declared while connecting. Each test then sets the
// simulated inputs and runs exchanges.
class ExchangePtyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(link.open(""), 1);
        ASSERT_GT(link.connect(), 0);
        EXPECT_EQ(j8JvioSetFuncIo(1, 'P', 2), 2);
        // Asking for 24 buttons gives the board's 13. The switch tests below depend on this count,
        // as it decides how many bytes are read for each player.
        EXPECT_EQ(j8JvioSetFuncIo(1, 'B', 24), 13);
        EXPECT_EQ(j8JvioSetFuncIo(1, 'C', 2), 2);
        EXPECT_EQ(j8JvioSetFuncIo(1, 'A', 8), 8);
        EXPECT_EQ(j8JvioSetFuncIo(1, 'W', 16), 16);
    }
    void TearDown() override { ForgetLink(); }

    // Sends a request and reads its reply.
    int Exchange()
    {
        // Only the sending is checked here; the result of reading the reply goes back to the test,
        // which may well expect an error.
        EXPECT_GT(link.run([] { return j8JvioTxVsync(1); }), 0);
        return j8JvioAckTxVsync();
    }

    SimulatedJvsBoard board;
    JvsTestLink link{board};
};

// Thirteen buttons take two bytes, the first being the high one: 0x80 and 0x40 become 0x8040. The
// third byte, 0x11, lies beyond the buttons asked for, so the second word stays 0.
TEST_F(ExchangePtyTest, SwitchesOfThirteenPerPlayerFillTheFirstWord)
{
    board.setSwitchBytes(0, {0x80, 0x40, 0x11});
    board.setSwitchBytes(1, {0x01, 0x02});
    EXPECT_EQ(Exchange(), 1);
    EXPECT_EQ(j8jvio_data[1].sw[0][0], 0x8040);
    EXPECT_EQ(j8jvio_data[1].sw[0][1], 0);
    EXPECT_EQ(j8jvio_data[1].sw[1][0], 0x0102);
}

TEST_F(ExchangePtyTest, ACounterIsUnreadUntilTheBoardsFirstReportOfIt)
{
    board.setCoin(0, 0, 37);
    // Copies the board's record to the game's before any exchange took place. Both must say
    // "unread", so that a game cannot take a starting 0 for a real count, although the board
    // already holds 37.
    j8JvioTakeInputs();
    EXPECT_EQ(j8jvio[1].coin[0].status, J8JVIO_COIN_UNREAD);
    EXPECT_EQ(j8jvio_data[1].coin[0].status, J8JVIO_COIN_UNREAD);
    EXPECT_EQ(Exchange(), 1);
    EXPECT_EQ(j8jvio_data[1].coin[0].status, 0);
    EXPECT_EQ(j8jvio_data[1].coin[0].coin, 37);
}

// A counter arrives as two bytes with the status in the top two bits and the count in the other
// 14. 0xC005 is thus status 3 with count 5, and 0x3FFF is the largest count with status 0.
TEST_F(ExchangePtyTest, ACoinPairC005IsBusyWithACountOfFive)
{
    board.setCoin(0, 3, 5);
    board.setCoin(1, 0, 0x3FFF);
    EXPECT_EQ(Exchange(), 1);
    EXPECT_EQ(j8jvio_data[1].coin[0].status, 3);
    EXPECT_EQ(j8jvio_data[1].coin[0].coin, 5);
    EXPECT_EQ(j8jvio_data[1].coin[1].status, 0);
    EXPECT_EQ(j8jvio_data[1].coin[1].coin, 0x3FFF);
}

// The first byte is the high one: 0x12 and 0x34 give 0x1234, and the general switch bytes 0xA0 and
// 0x05 give 0xA005. Channels 0 and 7 are the two ends of the eight asked for.
TEST_F(ExchangePtyTest, AnalogueChannelsAndGeneralSwitchesArriveBigEndian)
{
    board.setAnalogue(0, 0x1234);
    board.setAnalogue(7, 0xFFC0);
    board.setGeneralSwitchBytes({0xA0, 0x05});
    EXPECT_EQ(Exchange(), 1);
    EXPECT_EQ(j8jvio_data[1].analogue_in[0], 0x1234);
    EXPECT_EQ(j8jvio_data[1].analogue_in[7], 0xFFC0);
    EXPECT_EQ(j8jvio_data[1].gsw[0], 0xA005);
}

// Reports are parsed in the order of the request, with the coins (0x21) ahead of the analogue
// channels. With report 4 for the coins, what came before is stored and what follows keeps its old
// value.
TEST_F(ExchangePtyTest, ABusyCoinReadStopsTheParsingThere)
{
    board.setAnalogue(0, 0x0100);
    // This first exchange puts 0x0100 in the record, so that an unchanged value can be told from
    // one never read.
    ASSERT_EQ(Exchange(), 1);
    board.setAnalogue(0, 0x0200);
    board.setSystemByte(0x80);
    board.setReport(0x21, 4);
    EXPECT_EQ(Exchange(), J8JVIO_ERR_BUSY);
    EXPECT_EQ(j8jvio_data[1].testsw, 0x80);  // answered before the coins
    EXPECT_EQ(j8jvio_data[1].analogue_in[0], 0x0100);
    // A busy report is still an answer, so the board is not counted as missing.
    EXPECT_EQ(j8jvio_data[1].ct, 0);
    // Nor was the TEST latch refreshed: without it the next copy shows what the record holds.
    j8jvio_data[1].testsw = 0;
    j8JvioService2();
    j8JvioClearTestSwitch();
    EXPECT_EQ(j8jvio[1].testsw, 0);
}

// Misses in a row add up, and one good reply sets the count back to 0 rather than lowering it by
// one.
TEST_F(ExchangePtyTest, AMissingReplyCountsTheBoardsMisses)
{
    board.setMode(SimulatedJvsBoard::enMode::Silent);
    EXPECT_EQ(Exchange(), J8JVIO_ERR_TIMEOUT);
    EXPECT_EQ(Exchange(), J8JVIO_ERR_TIMEOUT);
    EXPECT_EQ(j8jvio_data[1].ct, 2);
    board.setMode(SimulatedJvsBoard::enMode::Answer);
    EXPECT_EQ(Exchange(), 1);
    EXPECT_EQ(j8jvio_data[1].ct, 0);
}

TEST_F(ExchangePtyTest, ALateAnswerIsMissedThenReadAsTheNextReply)
{
    // The delay is far longer than the receiver waits, so the first read has to give up before the
    // answer is there.
    board.setReplyDelayMs(50);
    board.setAnalogue(0, 0x0111);
    const size_t before = board.requestCount();
    ASSERT_GT(j8JvioTxVsync(1), 0);
    EXPECT_EQ(j8JvioAckTxVsync(), J8JVIO_ERR_TIMEOUT);
    EXPECT_EQ(j8jvio_data[1].ct, 1);
    // First the board must have taken the request, then its answer must have reached the port.
    // Reading earlier could time out a second time.
    ASSERT_TRUE(board.waitForRequests(before + 1));
    ASSERT_TRUE(JvsTestLink::waitUntilReadable());
    // No new request was sent, so this reads the answer to the old one. It is accepted as a normal
    // reply and clears the miss counted above.
    EXPECT_EQ(j8JvioAckTxVsync(), 1);
    EXPECT_EQ(j8jvio_data[1].ct, 0);
    EXPECT_EQ(j8jvio_data[1].analogue_in[0], 0x0111);
}

// The press is seen in one exchange only. The latch keeps it in the board's record until the game
// has had a frame with it, so a press shorter than a frame is not lost.
TEST_F(ExchangePtyTest, ATestPressOfOneTickStaysUntilTheGameClearedItAndTheNextCopyRan)
{
    board.setSystemByte(0x80);
    ASSERT_EQ(Exchange(), 1);
    board.setSystemByte(0x00);
    j8JvioService2();
    ASSERT_EQ(Exchange(), 1);  // the board shows it no more; the latch holds it
    EXPECT_EQ(j8jvio_data[1].testsw, 0x80);
    j8JvioService2();
    // This call hands the inputs to the game's record and also lets go of the latch. The frame
    // that follows still sees the press, and the next round no longer does.
    j8JvioClearTestSwitch();
    EXPECT_EQ(j8jvio[1].testsw & 0x80, 0x80);  // this frame sees it
    ASSERT_EQ(Exchange(), 1);
    j8JvioService2();
    j8JvioClearTestSwitch();
    EXPECT_EQ(j8jvio[1].testsw & 0x80, 0);
}

TEST_F(ExchangePtyTest, GeneralOutputsOfTheGameReachTheBoard)
{
    // Twelve outputs need two bytes, so both `gout[0]` and `gout[1]` are sent.
    EXPECT_EQ(j8JvioSetFuncIo(1, 'G', 12), 12);
    j8jvio[1].gout[0] = 0xE0;
    j8jvio[1].gout[1] = 0x30;
    j8JvioClearTestSwitch();
    // Carries the game's outputs over to the board's record, from which the exchange builds its
    // request.
    j8JvioService2();
    EXPECT_EQ(Exchange(), 1);
    EXPECT_EQ(board.generalOutputs(), (Bytes{0xE0, 0x30}));
}

// The mutator gets the plain frame and must return the bytes as they go on the wire, escapes
// included. The tail promises 16 more bytes but brings one, and this unfinished frame must not
// replace the complete reply before it.
TEST_F(ExchangePtyTest, AReplySentTwiceAndFollowedByTheStartOfAnotherIsReadWhole)
{
    board.setSystemByte(0x80);
    board.setReplyMutator([](const Bytes& reply) {
        const Bytes once = SimulatedJvsBoard::escape(reply);
        Bytes wire = once;
        wire.insert(wire.end(), once.begin(), once.end());
        // The start of a frame whose status says "sum error".
        wire.insert(wire.end(), {0xE0, 0x00, 0x10, 0x03});
        return wire;
    });
    EXPECT_EQ(Exchange(), 1);
    board.setReplyMutator(nullptr);
    EXPECT_EQ(j8jvio_data[1].testsw, 0x80);
}

// Replies bent on the way: each must leave the library standing and its records sane.
struct stBentReply {
    const char* name;
    std::function<Bytes(const Bytes&)> bend;
};

void PrintTo(const stBentReply& c, std::ostream* os) { *os << c.name; }

class BentReplies : public ExchangePtyTest, public ::testing::WithParamInterface<stBentReply> {};

TEST_P(BentReplies, NeverCorruptTheRecords)
{
    // The functions, the counts asked for and the identification belong to the connection and
    // set-up, so no reply to an exchange may alter them.
    const j8jvio_node_data before = j8jvio_data[1];
    board.setReplyMutator(GetParam().bend);
    for (int tick = 0; tick < 30; ++tick) {
        const int result = Exchange();
        // An exchange may succeed or give an error no lower than `J8JVIO_ERR_BUSY`. A 0 or a code
        // below that would fail.
        EXPECT_TRUE(result == 1 || (result < 0 && result >= J8JVIO_ERR_BUSY)) << result;
    }
    const j8jvio_node_data& after = j8jvio_data[1];
    EXPECT_EQ(std::memcmp(&after.function, &before.function, sizeof(before.function)), 0);
    EXPECT_EQ(std::memcmp(&after.pck, &before.pck, sizeof(before.pck)), 0);
    EXPECT_STREQ(after.id, before.id);
    for (const j8jvio_coin& coin : after.coin) {
        EXPECT_LE(coin.coin, 0x3FFF);
        EXPECT_TRUE(coin.status <= 3 || coin.status == J8JVIO_COIN_UNREAD) << int{coin.status};
    }
    EXPECT_LE(j8jvio_info.rx_ix, J8JVIO_BUFFER_SIZE);
    EXPECT_LE(j8jvio_info.rxed_ix, J8JVIO_ESCAPED_SIZE);
    board.setReplyMutator(nullptr);
    // Reads off what the bent replies left on the line. Otherwise the last exchange could take a
    // leftover for its own reply.
    while (j8JvioRx() != J8JVIO_ERR_TIMEOUT) {
    }
    EXPECT_EQ(Exchange(), 1);
}

Bytes Truncated(const Bytes& frame)
{
    // Keeps a correct frame around the first few data bytes only.
    const Bytes data(frame.begin() + 3, frame.begin() + std::min<size_t>(frame.size() - 1, 7));
    // At most four data bytes are kept, and `frame` works out a new length and sum for them. The
    // receiver finds no fault, so it falls to the parsing of the reports to notice that data is
    // missing.
    return SimulatedJvsBoard::escape(SimulatedJvsBoard::frame(0x00, data));
}

Bytes WrongSum(const Bytes& frame)
{
    Bytes bent = frame;
    // Only the last byte, the sum, is changed; the cast wraps 0xFF to 0x00. Escaping comes
    // afterwards because the new sum may need it: 0xDF becomes 0xE0, the sync byte.
    bent.back() = static_cast<uint8_t>(bent.back() + 1);
    return SimulatedJvsBoard::escape(bent);
}

Bytes OverlongLength(const Bytes& frame)
{
    Bytes bent = frame;
    // The length now claims 255 bytes, so the receiver keeps waiting for a frame that does not
    // end.
    bent[2] = 0xFF;
    return SimulatedJvsBoard::escape(bent);
}

// Half of the plain frame, rounded down. It ends before its sum, and any sync or escape values in
// it go out unescaped.
Bytes CutShort(const Bytes& frame) { return Bytes(frame.begin(), frame.begin() + frame.size() / 2); }

Bytes ExtraData(const Bytes& frame)
{
    Bytes data(frame.begin() + 3, frame.end() - 1);
    // The added bytes are covered by the new length and sum, so the frame is correct but carries
    // 200 bytes that no request asked for.
    data.insert(data.end(), 200, 0x01);
    return SimulatedJvsBoard::escape(SimulatedJvsBoard::frame(0x00, data));
}

Bytes StatusOnly(const Bytes&) { return SimulatedJvsBoard::escape(SimulatedJvsBoard::frame(0x00, {0x01})); }

// The length of 1 covers the sum alone, and the sum 0x00 + 0x01 = 0x01 is right. This is a valid
// frame without even a status byte.
Bytes NoStatus(const Bytes&) { return {0xE0, 0x00, 0x01, 0x01}; }

Bytes Noise(const Bytes&)
{
    // The fixed seed makes a failure repeatable, and being static the generator moves on, so each
    // tick gets different bytes, from 1 to 300 of them.
    static std::mt19937 random(99);
    Bytes noise(1 + random() % 300);
    for (uint8_t& byte : noise) {
        byte = static_cast<uint8_t>(random());
    }
    return noise;
}

// The last argument names each case after its `name` field, so a failing case shows up as
// "WrongSum" and not as an index.
INSTANTIATE_TEST_SUITE_P(Hostile, BentReplies,
                         ::testing::Values(stBentReply{"Truncated", Truncated}, stBentReply{"WrongSum", WrongSum},
                                           stBentReply{"OverlongLength", OverlongLength},
                                           stBentReply{"CutShort", CutShort}, stBentReply{"ExtraData", ExtraData},
                                           stBentReply{"StatusOnly", StatusOnly}, stBentReply{"NoStatus", NoStatus},
                                           stBentReply{"Noise", Noise}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(ExchangePtyTest, AGarbageSpeakingBoardNeverBreaksTheExchange)
{
    board.setMode(SimulatedJvsBoard::enMode::Garbage);
    for (int tick = 0; tick < 100; ++tick) {
        const int result = Exchange();
        EXPECT_TRUE(result == 1 || (result < 0 && result >= J8JVIO_ERR_BUSY)) << result;
    }
    // After a hundred ticks of garbage the functions asked for and the number of boards must be as
    // the set-up left them.
    EXPECT_EQ(j8jvio_data[1].pck.player, 2);
    EXPECT_EQ(j8jvio_info.node_n, 1);
}

}  // namespace

namespace {

// The request reads the counter before it adds, so the first reply still shows 4 while `cid` holds
// the expected 4 + 2 = 6. The second reply shows 6, which confirms the addition and clears `inc`
// and `mode`.
TEST_F(ExchangePtyTest, ACoinAdditionGoesThroughItsHandshake)
{
    board.setCoin(0, 0, 4);
    ASSERT_EQ(Exchange(), 1);
    j8jvio_coin& slot = j8jvio_data[1].coin[0];
    slot.inc = 2;
    EXPECT_EQ(Exchange(), 1);
    EXPECT_EQ(slot.mode, 5);  // acknowledged; the counter read came before the addition
    EXPECT_EQ(slot.cid, 6);
    EXPECT_EQ(Exchange(), 1);
    EXPECT_EQ(slot.mode, 0);
    EXPECT_EQ(slot.inc, 0);
    EXPECT_EQ(slot.coin, 6);
}

// After silence the library cannot know whether the board added the coins or just its answer was
// lost. It reads the counter first: 4 instead of 6 means that nothing was added, so the addition
// is sent again without a risk of adding twice.
TEST_F(ExchangePtyTest, ALostAdditionAnswerIsCheckedAgainstTheCounter)
{
    board.setCoin(0, 0, 4);
    ASSERT_EQ(Exchange(), 1);
    j8jvio_coin& slot = j8jvio_data[1].coin[0];
    slot.inc = 2;
    board.setMode(SimulatedJvsBoard::enMode::Silent);
    EXPECT_EQ(Exchange(), J8JVIO_ERR_TIMEOUT);
    EXPECT_EQ(slot.mode, 3);
    board.setMode(SimulatedJvsBoard::enMode::Answer);
    EXPECT_EQ(Exchange(), 1);  // the silent board never added: try again
    EXPECT_EQ(slot.mode, 1);
    EXPECT_EQ(slot.retry, 1);
    EXPECT_EQ(Exchange(), 1);
    EXPECT_EQ(slot.mode, 5);
    EXPECT_EQ(Exchange(), 1);
    EXPECT_EQ(slot.mode, 0);
    EXPECT_EQ(slot.coin, 6);
}

class CounterCommandsTest : public ExchangePtyTest {
protected:
    void SetUp() override
    {
        ExchangePtyTest::SetUp();
        j8JvioSetClock(clock);
    }
    void TearDown() override
    {
        // The normal clock goes back in before the fixture, and with it the `clock` member handed
        // to the library, is destroyed.
        j8JvioSetClock(MonotonicClock());
        ExchangePtyTest::TearDown();
    }

    // Each of the receive's waits lasts until the board has answered and its answer has
    // crossed the line: a counter command takes several exchanges, each of two crossings.
    FakeClock clock = BootClock(board);
};

// The slot number counts from 1, so 2 is `coin[1]`. The fourth argument adds with 1 and takes off
// with 0: 10 + 5 = 15, then 15 - 15 = 0. Taking one more would go below zero and is an error, as
// is slot 3 on a two-slot board.
TEST_F(CounterCommandsTest, DecCoinAddsAndTakesOffAndChecksTheCounter)
{
    board.setCoin(1, 0, 10);
    EXPECT_EQ(j8JvioDecCoin(1, 'C', 2, 1, 5), 1);
    EXPECT_EQ(j8jvio_data[1].coin[1].coin, 15);
    EXPECT_EQ(j8JvioDecCoin(1, 'C', 2, 0, 15), 1);
    EXPECT_EQ(j8jvio_data[1].coin[1].coin, 0);
    EXPECT_EQ(j8JvioDecCoin(1, 'C', 2, 0, 1), J8JVIO_ERR_DEC_COIN);
    EXPECT_EQ(j8JvioDecCoin(1, 'C', 3, 1, 1), J8JVIO_ERR_FUNCTION);
    EXPECT_EQ(j8JvioDecCoin(1, 'H', 1, 1, 1), J8JVIO_ERR_FUNCTION);
}

// Reading the counters works without a full exchange and fills the same records. An addition to
// slot 5 and the hopper request are turned down with a function error.
TEST_F(CounterCommandsTest, CoinReadOutsideTheTickStoresEachSlot)
{
    board.setCoin(0, 1, 0x0123);
    ASSERT_GT(j8JvioTxCoin(1), 0);
    EXPECT_EQ(j8JvioAckTxCoin(), 1);
    EXPECT_EQ(j8jvio_data[1].coin[0].status, 1);
    EXPECT_EQ(j8jvio_data[1].coin[0].coin, 0x0123);
    EXPECT_EQ(j8JvioTxIncCoin(1, 5, 1), J8JVIO_ERR_FUNCTION);
    EXPECT_EQ(j8JvioTxHopper(1, 1), J8JVIO_ERR_FUNCTION);
}

}  // namespace
