// The per-tick exchange's own logic: what a board is asked for, the request built from
// it, the service switch and the hand-over to the game-side records. No port is open:
// requests are built in the transmit buffer and their write simply fails.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/jvs/j8jvio.h"
#include "tests/common/jvs/JvsTestLink.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Sets up by hand what a connection would have left: one board, flagged, with status 2 and the
// newer revisions. The library's records are global, so they are cleared before and after each
// test.
class ExchangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ForgetLink();
        j8jvio_info.node_n = 1;
        j8jvio_data[1].flag = 1;
        j8jvio_data[1].status = 2;
        j8jvio_data[1].revision = {0x13, 0x30, 0x10};
    }
    void TearDown() override { ForgetLink(); }

    static j8jvio_function& Functions() { return j8jvio_data[1].function; }
    static j8jvio_pck& Pck() { return j8jvio_data[1].pck; }

    // The request in the transmit buffer, from the sync byte to the sum.
    static Bytes Request()
    {
        // The length byte counts what follows it, the sum included, so three more bytes cover
        // sync, node and length. For the empty request E0 01 01 02 that gives 1 + 3 = 4 bytes.
        return Bytes(j8jvio_info.txbuf, j8jvio_info.txbuf + j8jvio_info.txbuf[2] + 3);
    }
};

// The same count of 16 gives two different errors: with four outputs declared it is over the
// limit, with none declared the missing function is reported first. Refused calls leave the count
// asked for untouched, while 8 is lowered to the declared 4.
TEST_F(ExchangeTest, SetFuncIoChecksInItsOrder)
{
    Functions().analogue_out = 4;
    EXPECT_EQ(j8JvioSetFuncIo(1, 'O', 16), J8JVIO_ERR_FUNCTION);
    EXPECT_EQ(Pck().analogue_out, 0);
    EXPECT_EQ(j8JvioSetFuncIo(1, 'O', 8), 4);
    EXPECT_EQ(j8JvioSetFuncIo(1, 'Q', 1), J8JVIO_ERR_UNDEFINED_FUNCTION);
    EXPECT_EQ(j8JvioSetFuncIo(1, 'O', -1), J8JVIO_ERR_NO_FUNCTION);
    EXPECT_EQ(j8JvioSetFuncIo(2, 'O', 1), J8JVIO_ERR_NODE);
    Functions().analogue_out = 0;
    EXPECT_EQ(j8JvioSetFuncIo(1, 'O', 16), J8JVIO_ERR_NO_FUNCTION);
    // With no board linked at all this error comes ahead of the one for the node number or the
    // function.
    j8jvio_info.node_n = 0;
    EXPECT_EQ(j8JvioSetFuncIo(1, 'O', 1), J8JVIO_ERR_NOT_CONNECTED);
}

struct stFuncCase {
    char letter;
    int count;
    int expected;
};

class SetFuncIoClamps : public ExchangeTest, public ::testing::WithParamInterface<stFuncCase> {};

TEST_P(SetFuncIoClamps, ToWhatTheBoardDeclared)
{
    // What the board is said to offer; the cases ask for less, for more, for too much, or for
    // functions left at 0 here.
    j8jvio_function& f = Functions();
    f.player = 2;
    f.button = 13;
    f.coin = 2;
    f.card = 1;
    f.analogue_channel = 8;
    f.g_out = 20;
    f.general_sw = 16;
    f.key = 1;
    f.character_x = 16;
    f.character_y = 1;
    EXPECT_EQ(j8JvioSetFuncIo(1, GetParam().letter, GetParam().count), GetParam().expected);
}

// A count above the board's is lowered, as 24 buttons to 13, but one over the library's limit is
// refused, as 65 buttons or 241 outputs. 'C' gives 3 because the card slot counts along with the
// two coin slots.
INSTANTIATE_TEST_SUITE_P(
    Letters, SetFuncIoClamps,
    ::testing::Values(stFuncCase{'P', 4, 2}, stFuncCase{'B', 24, 13}, stFuncCase{'B', 65, J8JVIO_ERR_FUNCTION},
                      stFuncCase{'C', 4, 3}, stFuncCase{'A', 6, 6}, stFuncCase{'G', 241, J8JVIO_ERR_FUNCTION},
                      stFuncCase{'G', 240, 20}, stFuncCase{'W', 64, 16}, stFuncCase{'K', 5, 1},
                      stFuncCase{'K', 0, 0}, stFuncCase{'T', 3, 1}, stFuncCase{'R', 1, J8JVIO_ERR_NO_FUNCTION},
                      stFuncCase{'H', 1, J8JVIO_ERR_NO_FUNCTION}, stFuncCase{'S', 1, J8JVIO_ERR_NO_FUNCTION}),
    [](const auto& test) {
        // Letter and count together keep the names apart, as in "B_24" and "B_65". A negative
        // count becomes 0 because a test name cannot hold a minus sign.
        return std::string(1, test.param.letter) + "_" + std::to_string(test.param.count < 0 ? 0 : test.param.count);
    });

// With `jv` at 0x30 the one coin slot and two card slots make 3. At 0x20 the card slots no longer
// count and 1 is left.
TEST_F(ExchangeTest, CardSlotsCountAsCoinSlotsOnlyWithNewRevisions)
{
    Functions().coin = 1;
    Functions().card = 2;
    EXPECT_EQ(j8JvioSetFuncIo(1, 'C', 4), 3);
    j8jvio_data[1].revision.jv = 0x20;
    EXPECT_EQ(j8JvioSetFuncIo(1, 'C', 4), 1);
}

// The missing function is reported before the letter is looked at, so an unknown letter gets its
// own error only once `sys` is set.
TEST_F(ExchangeTest, UniqueDipSwitchReadNeedsTheMakersBoard)
{
    EXPECT_EQ(j8JvioSetFuncIoUnique(1, 'D', 1), J8JVIO_ERR_NO_FUNCTION);
    Functions().sys = 1;
    EXPECT_EQ(j8JvioSetFuncIoUnique(1, 'X', 1), J8JVIO_ERR_UNDEFINED_FUNCTION);
    EXPECT_EQ(j8JvioSetFuncIoUnique(1, 'D', 1), 1);
    EXPECT_EQ(Pck().sys, 1);
}

TEST_F(ExchangeTest, ABoardWithNothingAskedForGetsAnEmptyRequest)
{
    // The result is positive although no port is open: it tells that a request was built, not that
    // it was written.
    EXPECT_EQ(j8JvioTxVsync(1), 3);
    // With no data the length is 1, for the sum alone, and the sum is node plus length: 0x01 +
    // 0x01 = 0x02.
    EXPECT_EQ(Request(), (Bytes{0xE0, 0x01, 0x01, 0x02}));
    EXPECT_EQ(j8jvio_data[0].ct, 1);
}

TEST_F(ExchangeTest, TheRequestCarriesEveryFunctionAskedForInItsOrder)
{
    j8jvio_node_data& r = j8jvio_data[1];
    r.pck = {};
    r.pck.player = 1;
    r.pck.button = 9;
    r.pck.coin = 1;
    r.pck.analogue_in = 2;
    r.pck.rotary = 1;
    r.pck.key = 1;
    r.pck.screen_position = 2;
    r.pck.general_sw = 8;
    r.pck.hopper = 1;
    r.pck.g_out = 9;
    r.pck.analogue_out = 1;
    r.pck.character_out = 1;
    r.pck.sys = 1;
    r.gout[0] = 0x12;
    r.gout[1] = 0x34;
    r.adout[0] = 0xABCD;
    r.character_count = 2;
    std::memcpy(r.character_text, "OK", 2);
    ASSERT_GT(j8JvioTxVsync(1), 0);
    const Bytes data(j8jvio_info.txbuf + 3, j8jvio_info.txbuf + j8jvio_info.txbuf[2] + 2);
    // Nine buttons and nine outputs each round up to two bytes, and eight general switches to one.
    // Two screen positions become two commands, 0x25 1 and 0x25 2. The analogue value 0xABCD goes
    // out high byte first.
    const Bytes expected = {0x20, 1, 2, 0x21, 1, 0x22, 2, 0x23, 1, 0x24, 0x25, 1, 0x25, 2, 0x26, 1, 0x2E, 1,
                            0x32, 2, 0x12, 0x34, 0x33, 1, 0xAB, 0xCD, 0x34, 2, 'O', 'K', 0x70, 0x03};
    EXPECT_EQ(data, expected);
}

// A character command with no characters would be pointless, so the request is the same as the
// empty one even though the function was asked for.
TEST_F(ExchangeTest, ACharacterCountOfZeroSendsNoCharacterCommand)
{
    Pck().character_out = 1;
    j8jvio_data[1].character_count = 0;
    ASSERT_GT(j8JvioTxVsync(1), 0);
    EXPECT_EQ(Request(), (Bytes{0xE0, 0x01, 0x01, 0x02}));
}

// Behind the counter read comes 0x35 with slot 2 and the amount 3 in two bytes. `cid` keeps the
// count expected afterwards, 10 + 3 = 13, and mode 3 means that the answer is still due.
TEST_F(ExchangeTest, ACoinAdditionIsAppendedAndWaitsForItsAnswer)
{
    Pck().coin = 2;
    j8jvio_data[1].coin[1].coin = 10;
    j8jvio_data[1].coin[1].inc = 3;
    ASSERT_GT(j8JvioTxVsync(1), 0);
    const Bytes data(j8jvio_info.txbuf + 3, j8jvio_info.txbuf + j8jvio_info.txbuf[2] + 2);
    EXPECT_EQ(data, (Bytes{0x21, 2, 0x35, 2, 0, 3}));
    EXPECT_EQ(j8jvio_data[1].coin[1].mode, 3);
    EXPECT_EQ(j8jvio_data[1].coin[1].cid, 13);
    // Its answer never came: the next request only checks the counter.
    ASSERT_GT(j8JvioTxVsync(1), 0);
    EXPECT_EQ(j8jvio_data[1].coin[1].mode, 7);
    // Length 3 is the counter read (0x21 and 2) plus the sum. The addition is not repeated before
    // the counter has been checked.
    EXPECT_EQ(j8jvio_info.txbuf[2], 3);
}

// 0x3FFE + 2 would be 0x4000, one more than the 14 bits of a counter hold. The whole addition is
// dropped, not cut down to the one coin that would fit, and the request is left with the counter
// read.
TEST_F(ExchangeTest, AnAdditionBeyondTheCounterIsDropped)
{
    Pck().coin = 1;
    j8jvio_data[1].coin[0].coin = 0x3FFE;
    j8jvio_data[1].coin[0].inc = 2;
    ASSERT_GT(j8JvioTxVsync(1), 0);
    EXPECT_EQ(j8jvio_data[1].coin[0].inc, 0);
    EXPECT_EQ(j8jvio_data[1].coin[0].mode, 0);
    EXPECT_EQ(j8jvio_info.txbuf[2], 3);
}

TEST_F(ExchangeTest, ARequestTooLongForTheBufferIsNotSent)
{
    j8jvio_node_data& r = j8jvio_data[1];
    // Nearly everything is asked for at once, with an addition pending in each coin and hopper
    // slot, to make the request as long as it gets. Only the character count then decides whether
    // it fits: 127 is too many, 100 is not.
    r.pck = {4, 64, 4, 16, 8, 1, 2, 8, 240, 8, 64, 1, 1};
    r.character_count = 127;
    for (j8jvio_coin& c : r.coin) {
        c.inc = 1;
    }
    for (j8jvio_hopper& h : r.hopper) {
        h.inc = 1;
    }
    EXPECT_EQ(j8JvioTxVsync(1), J8JVIO_ERR_OVERFLOW);
    // A request that could not be built must not be counted as one sent.
    EXPECT_EQ(j8jvio_data[0].ct, 0);
    r.character_count = 100;
    EXPECT_GT(j8JvioTxVsync(1), 0);
    EXPECT_EQ(j8jvio_data[0].ct, 1);
}

TEST_F(ExchangeTest, WithoutBoardsNothingIsSent)
{
    // With no board linked, sending and reading both say "not connected". The node error needs at
    // least one board to compare with.
    j8jvio_info.node_n = 0;
    EXPECT_EQ(j8JvioTxVsync(1), J8JVIO_ERR_NOT_CONNECTED);
    EXPECT_EQ(j8JvioAckTxVsync(), J8JVIO_ERR_NOT_CONNECTED);
    j8jvio_info.node_n = 1;
    EXPECT_EQ(j8JvioTxVsync(2), J8JVIO_ERR_NODE);
}

// Runs the service machine with SERVICE held for `held` ticks, then released for
// `released` ticks; the counter and the stuck flag after each tick.
struct stServiceTrace {
    std::vector<int> service;
    std::vector<int> error;
};

// Entry i of both lists is the state after tick i + 1. The library's state is not reset here, so
// runs called one after the other continue each other.
stServiceTrace RunService(int held, int released)
{
    stServiceTrace trace;
    for (int tick = 0; tick < held + released; ++tick) {
        // 0x4000 is the SERVICE switch in the first player's first switch word.
        j8jvio_data[1].sw[0][0] = tick < held ? 0x4000 : 0;
        j8JvioService();
        trace.service.push_back(j8jvio_data[1].service[0].service);
        trace.error.push_back(j8JvioGetServiceError());
    }
    return trace;
}

TEST_F(ExchangeTest, ServiceHeldFiveTicksCountsNothing)
{
    EXPECT_EQ(RunService(5, 10).service.back(), 0);
}

// Index 4 is the fifth tick and index 5 the sixth. The count rises while the switch is still held,
// and letting go adds nothing.
TEST_F(ExchangeTest, ServiceHeldSixTicksCountsOnceOnTheSixth)
{
    const stServiceTrace trace = RunService(6, 10);
    EXPECT_EQ(trace.service[4], 0);
    EXPECT_EQ(trace.service[5], 1);
    EXPECT_EQ(trace.service.back(), 1);
}

// Index 600 is the last held tick, and the flag is not up yet. It rises with the first released
// tick, lasts through the 60th at index 660 and falls at the 61st. However long the switch was
// held, it counts as one press.
TEST_F(ExchangeTest, ServiceHeld601TicksIsStuckUntilSixtyReleasedTicks)
{
    const stServiceTrace trace = RunService(601, 62);
    EXPECT_EQ(trace.service.back(), 1);
    EXPECT_EQ(trace.error[600], 0);
    EXPECT_EQ(trace.error[601], 1);  // the first released tick
    EXPECT_EQ(trace.error[660], 1);  // the 60th released tick
    EXPECT_EQ(trace.error[661], 0);
}

// The other side of the limit: 600 held ticks are still a normal press, one more is not.
TEST_F(ExchangeTest, ServiceHeld600TicksIsNotStuck)
{
    const stServiceTrace trace = RunService(600, 5);
    for (int error : trace.error) {
        EXPECT_EQ(error, 0);
    }
}

// Two released ticks are too few, so the second hold belongs to the first press. The four released
// ticks after it let the third hold count as a new one.
TEST_F(ExchangeTest, ATapWithinFourReleasedTicksIsNotASecondPress)
{
    RunService(6, 2);
    RunService(6, 4);
    EXPECT_EQ(j8jvio_data[1].service[0].service, 1);
    RunService(6, 4);
    EXPECT_EQ(j8jvio_data[1].service[0].service, 2);
}

// Requests are cut to the counter's range of 0 to 0x3FFF: 0x3FFE + 5 ends at 0x3FFF, and taking
// off 0x4000 ends at 0. Each is set back to 0 once applied, so it does not act again on the next
// tick.
TEST_F(ExchangeTest, ServiceRequestsAreAppliedWithinTheCounter)
{
    j8jvio_service& s = j8jvio_data[1].service[0];
    s.service = 0x3FFE;
    s.inc = 5;
    j8JvioService();
    EXPECT_EQ(s.service, 0x3FFF);
    EXPECT_EQ(s.inc, 0);
    s.dec = 0x4000;
    j8JvioService();
    EXPECT_EQ(s.service, 0);
    EXPECT_EQ(s.dec, 0);
}

// `j8JvioService2` alone leaves the game's record as it was; the inputs appear with
// `j8JvioClearTestSwitch`. That hand-over must not overwrite outputs the game has already set, and
// the next `j8JvioService2` takes them to the board's record.
TEST_F(ExchangeTest, TheGameSeesInputsAfterItsHandOverAndItsOutputsReachTheBoardRecord)
{
    j8jvio_data[1].sw[0][0] = 0x1234;
    j8jvio_data[1].coin[0].coin = 7;
    j8jvio_data[1].analogue_in[3] = 0x0200;
    j8jvio_data[1].rotary[0] = 9;
    j8JvioService2();
    EXPECT_EQ(j8jvio[1].sw[0][0], 0);
    j8jvio[1].gout[0] = 0xA5;
    j8jvio[1].adout[0] = 0x0F00;
    j8JvioClearTestSwitch();
    EXPECT_EQ(j8jvio[1].sw[0][0], 0x1234);
    EXPECT_EQ(j8jvio[1].coin[0].coin, 7);
    EXPECT_EQ(j8jvio[1].analogue_in[3], 0x0200);
    EXPECT_EQ(j8jvio[1].gout[0], 0xA5);
    j8JvioService2();
    EXPECT_EQ(j8jvio_data[1].gout[0], 0xA5);
    EXPECT_EQ(j8jvio_data[1].adout[0], 0x0F00);
}

}  // namespace
