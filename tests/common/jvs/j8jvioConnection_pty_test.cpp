// The connection sequence, the identification of the boards and the reconnection
// sequence, against a simulated board.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "common/jvs/j8jvio.h"
#include "tests/common/jvs/JvsTestLink.h"
#include "tests/support/common/SimulatedJvsBoard.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds a config that differs from the default one only in its identification string. It returns
// by value so that a derived fixture can hand it straight to the base constructor.
SimulatedJvsBoard::stConfig BoardWithId(const std::string& id)
{
    SimulatedJvsBoard::stConfig config;
    config.id = id;
    return config;
}

// The port is opened in SetUp but the connection sequence is left to each test, so a test can
// change the board's mode or count the steps first.
class ConnectionTest : public ::testing::Test {
protected:
    explicit ConnectionTest(SimulatedJvsBoard::stConfig config = {}) : board(std::move(config)), link(board) {}
    void SetUp() override { ASSERT_EQ(link.open(), 1); }
    void TearDown() override { ForgetLink(); }

    // The board is declared before the link because members are built in declaration order and the
    // link takes the board in its constructor; swapping them would pass it an object not yet
    // built.
    SimulatedJvsBoard board;
    JvsTestLink link;
};

// In the silent-board test below, the address command goes out on step 102. Counted the same way,
// 12 of the 114 steps are left for the answers, the three identification requests and the end.
TEST_F(ConnectionTest, OneBoardConnectsIn114StepsWithTheProgressLog)
{
    std::vector<std::string> log;
    EXPECT_EQ(link.connect(&log), 114);
    const std::vector<std::string> expected = {
        "Init\n",
        "Tx Reset command 1s\n",
        "Tx Reset command 2s\n",
        "Tx Address command 1\n",
        "Rx Address command 1: OK 1\n",
        "Tx Revision command 1\n",
        "Rx Revision command 1: OK 1\n",
        "Tx I/O ID command 1\n",
        "Rx I/O ID command 1: OK 1\n",
        "Tx Function command 1\n",
        "Rx Function command 1: OK 1\n",
        "End NodeN=1\n",
    };
    EXPECT_EQ(log, expected);
    // Asks the board itself, so the address must have arrived there and not just been noted in the
    // library's records.
    EXPECT_EQ(board.address(), 1);
}

TEST_F(ConnectionTest, FillsTheBoardRecordFromItsAnswers)
{
    ASSERT_GT(link.connect(), 0);
    EXPECT_EQ(j8jvio_info.node_n, 1);
    // Record 0 is the main board's own, and the boards on the line start at index 1. That is why
    // `node_n` is 1 while the board is found in `j8jvio_data[1]`.
    EXPECT_EQ(j8jvio_data[0].status, 1);
    const j8jvio_node_data& board1 = j8jvio_data[1];
    EXPECT_EQ(board1.flag, 1);
    // Status 2 is what a fully identified board ends with; the reconnection test expects the same
    // value once its board is linked again.
    EXPECT_EQ(board1.status, 2);
    EXPECT_EQ(board1.revision.command, 0x13);
    EXPECT_EQ(board1.revision.jv, 0x30);
    EXPECT_EQ(board1.revision.comm, 0x10);
    EXPECT_STREQ(board1.id, "tavex ltd.;IOB-100;Ver1.00;simulated board");
    const j8jvio_function& f = board1.function;
    EXPECT_EQ(f.player, 2);
    EXPECT_EQ(f.button, 13);
    EXPECT_EQ(f.coin, 2);
    EXPECT_EQ(f.analogue_channel, 8);
    EXPECT_EQ(f.analogue_bit, 10);
    EXPECT_EQ(f.g_out, 20);
    EXPECT_EQ(f.general_sw, 16);
    // These flags follow from the maker and model in the identification string. IOB-100 gives
    // `sys` and `pl` but no `led`, as the table of `IdentificationFlags` also has it.
    EXPECT_EQ(f.tavex, 1);
    EXPECT_EQ(f.sys, 1);
    EXPECT_EQ(f.pl, 1);
    EXPECT_EQ(f.led, 0);
    // `sinfo` is set for as many slots as the board declared: with `coin` at 2, slots 0 and 1 are
    // marked and slot 2 stays 0.
    EXPECT_EQ(board1.coin[0].sinfo, 1);
    EXPECT_EQ(board1.coin[1].sinfo, 1);
    EXPECT_EQ(board1.coin[2].sinfo, 0);
}

TEST_F(ConnectionTest, AFurtherCallAfterTheEndStartsAgainFromInit)
{
    ASSERT_GT(link.connect(), 0);
    std::vector<std::string> log;
    // One single step after the end must log "Init" and nothing else, which shows that the
    // sequence went back to its start by itself.
    link.connectionStep(&log);
    EXPECT_EQ(log, std::vector<std::string>{"Init\n"});
}

class SilentBoardConnectionTest : public ConnectionTest {
protected:
    // The mode is changed before the base opens the port, so the board is mute from the first
    // request on.
    void SetUp() override
    {
        board.setMode(SimulatedJvsBoard::enMode::Silent);
        ConnectionTest::SetUp();
    }
};

// The first round waits 30, 30 and 41 steps between its lines. After the failure on step 103 the
// waits are 120, 120 and 121, so the second address command comes on step 464. The loop's 470
// steps end just after its failure on 465.
TEST_F(SilentBoardConnectionTest, WithoutAnAnswerTheAddressIsTriedAgainAfterTheLongResets)
{
    std::vector<std::pair<int, std::string>> lines;
    for (int step = 1; step <= 470; ++step) {
        std::vector<std::string> log;
        ASSERT_NE(link.connectionStep(&log), 0);
        // Steps that log nothing are the waits; leaving them out keeps the list to the nine steps
        // at which something is sent or fails.
        if (!log.empty()) {
            lines.emplace_back(step, log.front());
        }
    }
    const std::vector<std::pair<int, std::string>> expected = {
        {1, "Init\n"},
        {31, "Tx Reset command 1s\n"},
        {61, "Tx Reset command 2s\n"},
        {102, "Tx Address command 1\n"},
        {103, "Rx Address command 1: NG -22\n"},
        {223, "Tx Reset command 1\n"},
        {343, "Tx Reset command 2\n"},
        {464, "Tx Address command 1\n"},
        {465, "Rx Address command 1: NG -22\n"},
    };
    EXPECT_EQ(lines, expected);
    // One count for each failed address command, those of steps 103 and 465. No board was
    // numbered, so `node_n` stays 0.
    EXPECT_EQ(j8jvio_info.ng_ct, 2);
    EXPECT_EQ(j8jvio_info.node_n, 0);
}

class OldRevisionBoardTest : public ConnectionTest {
protected:
    // Static because it runs as the argument of the base constructor, before there is a fixture
    // object to call it on.
    static SimulatedJvsBoard::stConfig Config()
    {
        SimulatedJvsBoard::stConfig config;
        config.commandRevision = 0x12;
        return config;
    }
    OldRevisionBoardTest() : ConnectionTest(Config()) {}
};

// The default board gives 10 analogue bits and 16 general switches. With command revision 0x12
// instead of 0x13 both stay 0, while the channel count of 8 is still taken over.
TEST_F(OldRevisionBoardTest, ReportsNoAnalogueBitsNorGeneralSwitches)
{
    ASSERT_GT(link.connect(), 0);
    EXPECT_EQ(j8jvio_data[1].function.analogue_channel, 8);
    EXPECT_EQ(j8jvio_data[1].function.analogue_bit, 0);
    EXPECT_EQ(j8jvio_data[1].function.general_sw, 0);
}

class OtherMakerBoardTest : public ConnectionTest {
protected:
    OtherMakerBoardTest() : ConnectionTest(BoardWithId("Other Maker;IOB-100;Ver2.00;")) {}
};

// The model name is the same IOB-100 that gets `sys` and `pl` from the known maker, so the maker's
// name alone decides here.
TEST_F(OtherMakerBoardTest, GetsNoUniqueFlagsAndNeitherMainIdNorUnforcedPl)
{
    ASSERT_GT(link.connect(), 0);
    const j8jvio_function& f = j8jvio_data[1].function;
    EXPECT_EQ(f.tavex + f.sys + f.pl + f.led + f.memory_card, 0);
    // The call is refused for lack of the function, yet the text is stored as the main board's own
    // identification, as the next line checks.
    EXPECT_EQ(j8JvioTxMasterId(1, "main"), J8JVIO_ERR_NO_FUNCTION);
    EXPECT_STREQ(j8jvio_data[0].id, "main");
    EXPECT_EQ(j8JvioTxPl(1, 20, 64, 0), J8JVIO_ERR_NO_FUNCTION);
    // An empty list shows that the refusal came before anything was sent, not from an answer of
    // the board.
    EXPECT_TRUE(board.plArguments().empty());

    // The force flag passes the check that refused the same command above, and the board receives
    // both arguments as given.
    EXPECT_GT(link.run([] { return j8JvioTxPl(1, 20, 254, J8JVIO_PL_FORCE); }), 0);
    EXPECT_EQ(j8JvioAckTxPl(), 1);
    EXPECT_EQ(board.plArguments(), (std::vector<Bytes>{{20, 254}}));

    // Opening the gate has to come first: without it, the same identification call was refused at
    // the start of this test.
    EXPECT_EQ(j8JvioTxMasterIdOpenGate(1), 1);
    EXPECT_EQ(link.run([] { return j8JvioTxMasterId(1, "main"); }), 1);
    EXPECT_EQ(j8JvioAckTxMasterId(), 1);
    EXPECT_EQ(board.mainBoardId(), "main");
}

struct stIdCase {
    const char* id;
    uint8_t sys;
    uint8_t pl;
    uint8_t led;
    uint8_t memoryCard;
};

// GoogleTest finds this overload by argument lookup and prints the identification in failure
// messages; without it, it would dump the struct's raw bytes.
void PrintTo(const stIdCase& c, std::ostream* os) { *os << c.id; }

class IdentificationFlags : public ::testing::TestWithParam<stIdCase> {};

// The board's identification comes from the parameter, so the test builds its own board and link
// instead of using `ConnectionTest`. With no TearDown to rely on, it also ends the link itself.
TEST_P(IdentificationFlags, FollowTheBoardTable)
{
    SimulatedJvsBoard board(BoardWithId(GetParam().id));
    JvsTestLink link(board);
    ASSERT_EQ(link.open(), 1);
    ASSERT_GT(link.connect(), 0);
    const j8jvio_function& f = j8jvio_data[1].function;
    EXPECT_EQ(f.tavex, 1);
    EXPECT_EQ(f.sys, GetParam().sys);
    EXPECT_EQ(f.pl, GetParam().pl);
    EXPECT_EQ(f.led, GetParam().led);
    EXPECT_EQ(f.memory_card, GetParam().memoryCard);
    j8JvioEnd();
}

// The unknown IOB-999 gets neither `sys` nor `pl`, but "CARDSLOT" in its last field gives a
// `memory_card` of 2. The last case has no separators at all, and the maker must still be
// recognised.
INSTANTIATE_TEST_SUITE_P(Boards, IdentificationFlags,
                         ::testing::Values(stIdCase{"tavex ltd.;IOB-100;Ver1.00;", 1, 1, 0, 0},
                                           stIdCase{"tavex ltd.;IOB-130;Ver1.00;", 1, 0, 0, 0},
                                           stIdCase{"tavex ltd.;IOB-500L;Ver1.00;", 1, 1, 1, 0},
                                           stIdCase{"tavex ltd.;IOB-999;Ver1.00;with CARDSLOT", 0, 0, 0, 2},
                                           stIdCase{"tavex ltd.", 0, 0, 0, 0}));

// The fields are cut at the semicolons and chosen by a letter, with 'A' for the whole string. An
// unknown letter, or node 2 when one board is linked, gives an empty string and not a null
// pointer.
TEST_F(ConnectionTest, GetIoIdSplitsTheIdentificationIntoItsFields)
{
    ASSERT_GT(link.connect(), 0);
    char out[100];
    EXPECT_STREQ(j8JvioGetIoId(1, 'A', out), "tavex ltd.;IOB-100;Ver1.00;simulated board");
    EXPECT_STREQ(j8JvioGetIoId(1, 'm', out), "tavex ltd.");
    EXPECT_STREQ(j8JvioGetIoId(1, 'I', out), "IOB-100");
    EXPECT_STREQ(j8JvioGetIoId(1, 'v', out), "Ver1.00");
    EXPECT_STREQ(j8JvioGetIoId(1, 'D', out), "simulated board");
    EXPECT_STREQ(j8JvioGetIoId(1, 'x', out), "");
    EXPECT_STREQ(j8JvioGetIoId(2, 'D', out), "");
}

TEST_F(ConnectionTest, ConnectionInfoTellsTheStateOfTheLink)
{
    // Before the connection sequence has run the answer is 0, which differs from the error for a
    // node number beyond the last board.
    EXPECT_EQ(j8JvioGetConnectionInfo(1), 0);
    ASSERT_GT(link.connect(), 0);
    EXPECT_EQ(j8JvioGetConnectionInfo(0), 1);
    EXPECT_EQ(j8JvioGetConnectionInfo(1), 1);
    EXPECT_EQ(j8JvioGetConnectionInfo(2), J8JVIO_ERR_NODE);
    // `ct` counts a board's missed replies in a row. Setting it by hand to 64 spares the test 64
    // silent exchanges; at that count the board no longer passes for linked.
    j8jvio_data[1].ct = 64;
    EXPECT_EQ(j8JvioGetConnectionInfo(1), J8JVIO_ERR_NOT_LINKED);
    EXPECT_EQ(j8JvioCheckRevisionError(), 1);
}

class ReconnectionTest : public ConnectionTest {
protected:
    void SetUp() override
    {
        ConnectionTest::SetUp();
        ASSERT_GT(link.connect(), 0);
        // The text the reconnection has to send to the board again. The first connection did not
        // send it, so finding it on the board later proves the resend.
        std::strcpy(j8jvio_data[0].id, "tavex ltd.;J8;Ver0.50;JPN");
        j8jvio_data[1].pck.player = 2;
    }

    // Steps the reconnection until it is idle again; the steps it took, -1 beyond `limit`.
    int Reconnect(int limit)
    {
        for (int step = 1; step <= limit; ++step) {
            // A result of 0 means that nothing is going on. A reconnection that is idle from the
            // start therefore gives 1 and not 0.
            if (link.run([] { return j8JvioReconnection(); }) == 0) {
                return step;
            }
        }
        return -1;
    }
};

TEST_F(ReconnectionTest, StaysIdleWhileTheBoardAnswers)
{
    EXPECT_EQ(Reconnect(1), 1);
    EXPECT_FALSE(j8jvio_info.reconnect_active);
}

// The silent board is needed just for the first step, which starts the sequence. It answers again
// before the loop, so the 256 steps exclude that first one and include the last, which returned 0.
TEST_F(ReconnectionTest, ABoardMissedFor192RepliesIsResetAndLinkedAgain)
{
    j8jvio_data[1].ct = 192;
    board.setMode(SimulatedJvsBoard::enMode::Silent);
    EXPECT_EQ(link.run([] { return j8JvioReconnection(); }), 1);
    EXPECT_TRUE(j8jvio_info.reconnect_active);
    // While the sequence runs the line belongs to it, so the per-tick request is refused with a
    // code of its own.
    EXPECT_EQ(link.run([] { return j8JvioTxVsync(1); }), J8JVIO_ERR_RECONNECTING);
    board.setMode(SimulatedJvsBoard::enMode::Answer);
    const int steps = Reconnect(1000);
    // A reset at once, two more 120 steps apart, 120 steps' rest, then one step each
    // for the address (and 3 to settle), identification, main-board id and "PL".
    EXPECT_EQ(steps, 256);
    EXPECT_FALSE(j8jvio_info.reconnect_active);
    EXPECT_EQ(j8jvio_data[1].status, 2);
    EXPECT_EQ(j8jvio_data[1].ct, 0);
    // The functions asked for before the loss must outlast the reconnection, or the game would
    // have to ask for them again.
    EXPECT_EQ(j8jvio_data[1].pck.player, 2);
    EXPECT_EQ(board.mainBoardId(), "tavex ltd.;J8;Ver0.50;JPN");
    EXPECT_EQ(board.plArguments().back(), (Bytes{20, 64}));
}

// The board answers throughout, but as IOB-110 where the record holds IOB-100. The sequence must
// keep trying, so `Reconnect` runs through all 2000 steps and gives -1.
TEST_F(ReconnectionTest, ABoardThatComesBackWithAnotherIdentificationIsNotAccepted)
{
    j8jvio_data[1].ct = 192;
    board.setId("tavex ltd.;IOB-110;Ver1.00;another board");
    EXPECT_EQ(Reconnect(2000), -1);
    EXPECT_TRUE(j8jvio_info.reconnect_active);
    int resets = 0;
    for (const Bytes& request : board.requests()) {
        // Byte 3 is the first data byte, after sync, node and length. A size above 4 ensures that
        // there is one besides the sum.
        resets += request.size() > 4 && request[3] == 0xF0 ? 1 : 0;
    }
    // Repeated resets show that the sequence starts over after a mismatch instead of stopping half
    // way.
    EXPECT_GE(resets, 6);
}

}  // namespace
