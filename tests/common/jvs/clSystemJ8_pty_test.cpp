// The board system layer against a simulated board: boot, the reports, the first
// request, the tick, losing the board and getting it back, and the end.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/io/clJVLamp.h"
#include "common/jvs/clSystemJ8.h"
#include "common/jvs/j8jvio.h"
#include "common/system/clClock.h"
#include "tests/common/jvs/JvsTestLink.h"
#include "tests/support/common/FakeClock.h"
#include "tests/support/common/SimulatedJvsBoard.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A board that offers exactly what the board layer asks for, without analogue outputs.
SimulatedJvsBoard::stConfig CabinetBoard()
{
    SimulatedJvsBoard::stConfig config;
    config.functions = {
        0x01, 0x02, 0x18, 0x00,  // 2 players, 24 switches
        0x02, 0x02, 0x00, 0x00,  // 2 coin slots
        0x03, 0x08, 0x0A, 0x00,  // 8 analogue inputs
        0x12, 0x0C, 0x00, 0x00,  // 12 general outputs
        0x07, 0x00, 0x10, 0x00,  // 16 general switches
    };
    return config;
}

// The last frame the board received, as it came over the wire.
Bytes LastWireFrame(SimulatedJvsBoard& board)
{
    // Needs at least one frame on the wire, which the boot provides. A raw E0 can only be a frame
    // start, because an E0 inside a frame travels as D0 DF. The loop stops with `start` one past
    // that byte: with two frames of 17 bytes it ends at 18, and the 1 taken off below gives 17,
    // where the last frame begins.
    const Bytes raw = board.rawReceived();
    size_t start = raw.size();
    while (start > 0 && raw[start - 1] != 0xE0) {
        start -= 1;
    }
    return Bytes(raw.begin() + static_cast<long>(start) - 1, raw.end());
}

// Each case starts from the library as at program start and leaves it so.
class SystemJ8 : public ::testing::Test {
protected:
    void SetUp() override { ForgetLink(); }
    void TearDown() override { ForgetLink(); }
};

TEST_F(SystemJ8, WithoutTheBoardInUseNothingIsOpenedAndStepsReturnAtOnce)
{
    EXPECT_TRUE(clSystemJ8::init(false));
    EXPECT_FALSE(clSystemJ8::sm_jamma_flag);
    EXPECT_EQ(j8jvio_info.fd, -1);
    EXPECT_EQ(clSystemJ8::execSystemJ8Step2(true), 1);
    EXPECT_EQ(clSystemJ8::exec(), 1);
    EXPECT_FALSE(clSystemJ8::isError());
    // Without a board the first step sends nothing: "PL" finds no node 1, the request no board.
    EXPECT_EQ(clSystemJ8::execFirstStep(), J8JVIO_ERR_NOT_CONNECTED);
    // `execFirstStep` returns the result of the request, so "PL" is called by itself to see its
    // own error.
    EXPECT_EQ(j8JvioTxPl(1, 20, 254, 0), J8JVIO_ERR_NODE);
    EXPECT_EQ(clSystemJ8::final(), 1);
}

TEST_F(SystemJ8, APortThatDoesNotOpenFailsTheBootIntoTheErrorState)
{
    EXPECT_FALSE(clSystemJ8::init(true, "/nonexistent/port"));
    EXPECT_FALSE(clSystemJ8::sm_jamma_flag);
    EXPECT_TRUE(clSystemJ8::isError());
    // With the board not in use `exec` still returns 1 despite the error; on a board that had
    // booted, the error state makes it 0.
    EXPECT_EQ(clSystemJ8::exec(), 1);
    // A later boot starts without that error.
    EXPECT_TRUE(clSystemJ8::init(false));
    EXPECT_FALSE(clSystemJ8::isError());
}

TEST_F(SystemJ8, NothingAnsweringFailsTheBootAfter179Steps)
{
    SimulatedJvsBoard board;
    board.setMode(SimulatedJvsBoard::enMode::Silent);
    FakeClock clock(1000.0);
    // The boot's waits run on the fake clock, so its reading afterwards tells exactly how long the
    // boot waited.
    j8JvioSetClock(clock);
    EXPECT_FALSE(clSystemJ8::init(true, board.portPath().c_str()));
    // The clock belongs to the whole library, so the real one goes back in before other cases run.
    j8JvioSetClock(MonotonicClock());
    EXPECT_TRUE(clSystemJ8::isError());
    EXPECT_FALSE(clSystemJ8::sm_jamma_flag);
    EXPECT_FALSE(clSystemJ8::sm_init_flag);
    // 179 steps of 1/60 s and one receive wait of 2 ms.
    EXPECT_NEAR(clock.now() - 1000.0, 179 * 0.016666668 + 0.002, 0.0005);
    // Two resets and one address went out; the long reset wait had counted 76 of its 120 steps.
    EXPECT_EQ(j8jvio_info.con_mode, 7);
    EXPECT_EQ(j8jvio_data[0].ct, 76);
    // Waits for the third frame to cross the line; the exact count after it then shows that there
    // was no fourth.
    EXPECT_TRUE(board.waitForRequests(3));
    EXPECT_EQ(board.requestCount(), 3u);
    EXPECT_EQ(j8jvio_info.fd, -1);
}

// Boots a board for each case and hands the link over in step with it. A derived fixture can pass
// another configuration, which has to be known before the boot.
class SystemJ8Board : public ::testing::Test {
protected:
    explicit SystemJ8Board(SimulatedJvsBoard::stConfig config = CabinetBoard()) : board(std::move(config)) {}

    void SetUp() override
    {
        ASSERT_TRUE(BootOnBoard(board, &printed));
        // The boot sent its frames without `link`. If its count stayed at 0, the first tick would
        // wait for request 1, long since received, and go on before the board had dealt with the
        // new frame.
        link.adopt();
    }
    void TearDown() override { ForgetLink(); }

    SimulatedJvsBoard board;
    // Declared after `board`, since it keeps a reference to it and members are built in order of
    // declaration.
    JvsTestLink link{board};
    std::string printed;
};

TEST_F(SystemJ8Board, BootsAndTellsTheBoardTheMainBoardsIdentification)
{
    EXPECT_TRUE(clSystemJ8::sm_jamma_flag);
    EXPECT_TRUE(clSystemJ8::sm_init_flag);
    EXPECT_FALSE(clSystemJ8::isError());
    EXPECT_EQ(board.mainBoardId(), "tavex ltd.;J8;Ver0.50;JPN");
    EXPECT_EQ(board.plArguments().front(), (Bytes{20, 254}));
    // These are the counts from `CabinetBoard`, for example 0x18 for 24 switches and 0x0C for 12
    // outputs. Analogue outputs stay 0 because that board lists none.
    const j8jvio_pck& pck = j8jvio_data[1].pck;
    EXPECT_EQ(pck.player, 2);
    EXPECT_EQ(pck.button, 24);
    EXPECT_EQ(pck.coin, 2);
    EXPECT_EQ(pck.analogue_in, 8);
    EXPECT_EQ(pck.g_out, 12);
    EXPECT_EQ(pck.general_sw, 16);
    EXPECT_EQ(pck.analogue_out, 0);
}

TEST_F(SystemJ8Board, TheFirstRequestAsksForWhatTheCabinetUses)
{
    // After E0 and node 1, 0x0E counts the 14 bytes that follow, sum included. Then come 2 players
    // with 3 bytes each (24 switches), 2 coin slots, 8 analogue inputs, 2 bytes of general
    // switches (16) and 2 bytes of outputs, enough for 12. The sum of everything after E0 is 0xDD.
    const Bytes expected = {0xE0, 0x01, 0x0E, 0x20, 0x02, 0x03, 0x21, 0x02, 0x22, 0x08,
                            0x26, 0x02, 0x32, 0x02, 0x00, 0x00, 0xDD};
    EXPECT_EQ(LastWireFrame(board), expected);
}

TEST_F(SystemJ8Board, OutputBytesAndASumOfE0AreEscapedInTheRequest)
{
    // E0 goes out as D0 DF and D0 as D0 CF. Length and sum are taken before escaping: the length
    // stays 0x0E, and 0xDD + 0xE0 + 0xD0 = 0x28D leaves 0x8D.
    j8jvio[1].gout[0] = 0xE0;
    j8jvio[1].gout[1] = 0xD0;
    // Hands the new outputs to the link; the tick then sends what was handed over.
    j8JvioClearTestSwitch();
    link.tick();
    EXPECT_EQ(LastWireFrame(board), (Bytes{0xE0, 0x01, 0x0E, 0x20, 0x02, 0x03, 0x21, 0x02, 0x22, 0x08, 0x26, 0x02,
                                           0x32, 0x02, 0xD0, 0xDF, 0xD0, 0xCF, 0x8D}));
    // Now the sum itself becomes E0 (0xDD + 0x03) and has to be escaped as well, or the board
    // would take it for the start of a new frame.
    j8jvio[1].gout[0] = 0x03;
    j8jvio[1].gout[1] = 0x00;
    j8JvioClearTestSwitch();
    link.tick();
    EXPECT_EQ(LastWireFrame(board), (Bytes{0xE0, 0x01, 0x0E, 0x20, 0x02, 0x03, 0x21, 0x02, 0x22, 0x08, 0x26, 0x02,
                                           0x32, 0x02, 0x03, 0x00, 0xD0, 0xDF}));
    EXPECT_EQ(board.generalOutputs(), (Bytes{0x03, 0x00}));
}

TEST_F(SystemJ8Board, PrintsTheTenReportsOnceWithTheirIndices)
{
    std::string expected;
    // One entry for each report id, in order. The null entry has no fixed text here and is only
    // compared with what the boot printed.
    const char* texts[] = {
        "Master\n flag=0, status=1, ct=3\n id=\"tavex ltd.;J8;Ver0.50;JPN\"\n",
        "I/O PCB 1\n flag=1, status=2, ct=0\n revision: command=13, jv=30, comm=10\n"
        " id=\"tavex ltd.;IOB-100;Ver1.00;simulated board\"\n",
        nullptr,
        " pck:\n   player=2, button=24, coin=2, rotary=0, key=0\n   analogue in=8, screen position=0\n"
        "   hopper=0, character out=0\n   g out=12, analogue out=0, general sw=16\n   unique: sys=0\n",
        "tavex ltd.;IOB-100;Ver1.00;simulated board",
        "Master (1.05):  3",
        " tavex ltd.;J8;Ver0.50;JPN",
        "I/O Board 1:  Link OK",
        " tavex ltd.;IOB-100;Ver1.00;simulated board",
        " 2P-24Sw,2Coin,8Adin,12Gout,0Adout,0Spi",
    };
    for (int id = 0; id < clSystemJ8::REPORT_ID_MAX; ++id) {
        const std::string report = clSystemJ8::getPCBReport(static_cast<clSystemJ8::emReportID>(id));
        if (texts[id] != nullptr) {
            EXPECT_EQ(report, texts[id]) << id;
        }
        expected += "[" + std::to_string(id) + "]\n" + report + "\n";
    }
    // Compares everything the boot printed, so an extra line, a missing report or one printed
    // twice fails. It also needs the reports to read the same now as they did during the boot.
    EXPECT_EQ(printed, expected);
    EXPECT_NE(clSystemJ8::getPCBReport(clSystemJ8::REPORT_BOARD_FUNCTION).find("   g out=12, analogue out=0"),
              std::string::npos);
}

TEST_F(SystemJ8Board, ASecondInitChangesNothing)
{
    const size_t requests = board.requestCount();
    EXPECT_TRUE(clSystemJ8::init(true, board.portPath().c_str()));
    // Asking for no board after a boot with one must not take the running board out of use.
    EXPECT_TRUE(clSystemJ8::init(false));
    EXPECT_TRUE(clSystemJ8::sm_jamma_flag);
    EXPECT_EQ(board.requestCount(), requests);
}

TEST_F(SystemJ8Board, TheFirstStepSendsPlUnforcedAndARequest)
{
    const size_t ticks = static_cast<size_t>(j8jvio_data[0].ct);
    EXPECT_EQ(link.run([] { return clSystemJ8::execFirstStep(); }), 16);
    EXPECT_EQ(board.plArguments().back(), (Bytes{20, 254}));
    EXPECT_EQ(static_cast<size_t>(j8jvio_data[0].ct), ticks + 1);
}

TEST_F(SystemJ8Board, TicksBringTheBoardsInputsToTheGame)
{
    board.setAnalogue(2, 0x0345);
    board.setCoin(1, 0, 12);
    // The first tick reads the reply to a request sent before the inputs changed and sends a new
    // one; the second reads the reply that carries the new values. Only the hand-over after them
    // shows those to the game.
    link.tick();
    link.tick();
    j8JvioClearTestSwitch();
    EXPECT_EQ(j8jvio[1].analogue_in[2], 0x0345);
    EXPECT_EQ(j8jvio[1].coin[1].coin, 12);
    EXPECT_EQ(clSystemJ8::exec(), 1);
}

TEST_F(SystemJ8Board, ABoardThatStaysSilentIsReconnectedThenTheLinkFailsForGood)
{
    board.setAnalogue(0, 0x0123);
    // Two ticks bring 0x0123 in before the board goes silent, so there is a last good value to
    // keep.
    link.tick();
    link.tick();
    board.setMode(SimulatedJvsBoard::enMode::Silent);
    int reconnectTick = 0;
    int errorTick = 0;
    for (int tick = 1; tick <= 1000 && errorTick == 0; ++tick) {
        link.tick();
        // Only the first tick of the reconnection is recorded, because the flag stays set on later
        // ticks and the 600 below are counted from its start.
        if (reconnectTick == 0 && j8jvio_info.reconnect_active) {
            reconnectTick = tick;
            EXPECT_EQ(j8jvio_data[1].ct, 192);
        }
        if (clSystemJ8::isError()) {
            errorTick = tick;
        }
    }
    ASSERT_GT(reconnectTick, 0);
    EXPECT_EQ(errorTick, reconnectTick + 600);
    EXPECT_EQ(clSystemJ8::exec(), 0);
    // In the error state nothing more is sent, and the game keeps the last good inputs.
    const size_t requests = board.requestCount();
    // The board would answer again from here on, so an unchanged request count is due to the error
    // state alone.
    board.setMode(SimulatedJvsBoard::enMode::Answer);
    for (int tick = 0; tick < 5; ++tick) {
        clSystemJ8::execSystemJ8Step2(true);
    }
    EXPECT_EQ(board.requestCount(), requests);
    j8JvioClearTestSwitch();
    EXPECT_EQ(j8jvio[1].analogue_in[0], 0x0123);
    EXPECT_TRUE(clSystemJ8::isError());
}

TEST_F(SystemJ8Board, ABoardThatComesBackDuringTheReconnectionRecovers)
{
    board.setMode(SimulatedJvsBoard::enMode::Silent);
    int tick = 0;
    while (!j8jvio_info.reconnect_active && tick < 400) {
        link.tick();
        tick += 1;
    }
    ASSERT_TRUE(j8jvio_info.reconnect_active);
    // 100 silent ticks are spent inside the reconnection, well short of the 600 after which the
    // link fails for good.
    for (int i = 0; i < 100; ++i) {
        link.tick();
    }
    board.setMode(SimulatedJvsBoard::enMode::Answer);
    board.setAnalogue(5, 0x0777);
    // Together with the 100 ticks above this makes at most 500, so the loop ends before the limit
    // of 600 could turn the case into an error.
    for (int i = 0; i < 400 && j8jvio_info.reconnect_active; ++i) {
        link.tick();
    }
    EXPECT_FALSE(j8jvio_info.reconnect_active);
    // Once connected, one tick may only send the request; the next one reads its reply with the
    // new input.
    link.tick();
    link.tick();
    EXPECT_FALSE(clSystemJ8::isError());
    // Status 2 with a count of 0 is what the board's report shows right after a boot, so nothing
    // of the lost link remains.
    EXPECT_EQ(j8jvio_data[1].status, 2);
    EXPECT_EQ(j8jvio_data[1].ct, 0);
    j8JvioClearTestSwitch();
    EXPECT_EQ(j8jvio[1].analogue_in[5], 0x0777);
}

TEST_F(SystemJ8Board, FinalClosesThePort)
{
    EXPECT_EQ(clSystemJ8::final(), 1);
    EXPECT_FALSE(clSystemJ8::sm_init_flag);
    EXPECT_EQ(j8jvio_info.fd, -1);
}

// The same boot on a board that also has analogue outputs, so that the first request asks for them
// too.
class SystemJ8AnalogueOutBoard : public SystemJ8Board {
protected:
    // Static, because it is called to build the argument for the base class, before any part of
    // the object exists.
    static SimulatedJvsBoard::stConfig Config()
    {
        SimulatedJvsBoard::stConfig config = CabinetBoard();
        // Adds one more group of four bytes in the form used by `CabinetBoard`, here offering 4
        // analogue outputs.
        config.functions.insert(config.functions.end(), {0x13, 0x04, 0x00, 0x00});
        return config;
    }
    SystemJ8AnalogueOutBoard() : SystemJ8Board(Config()) {}
};

// The board is asked for the analogue outputs up to the one the lamps write their
// brightness word to, and receives that word there.
TEST_F(SystemJ8AnalogueOutBoard, TheLampsBrightnessWordGoesOutOnTheOutputTheLampsWrite)
{
    // 16 outputs are more than the 4 the board has, so the call is refused. The number in use
    // stays at 2, enough to reach the second output, which the lamps write.
    EXPECT_EQ(j8JvioSetFuncIo(1, 'O', 16), J8JVIO_ERR_FUNCTION);
    EXPECT_EQ(j8jvio_data[1].pck.analogue_out, 2);
    clJVLamp lamp;
    lamp.setSwitch(clJVLamp::TAIL, true);
    lamp.setBright(clJVLamp::TAIL, 15);
    // Brightness 15 for the tail gives the 0F of 0x0F03 and 3 for the white muffler the 03. The
    // muffler's value is in the word although only the tail is switched on here.
    lamp.setBright(clJVLamp::MUFFLER_WHITE, 3);
    lamp.update();
    // The lamps only write the game's records; the word needs this hand-over and then a tick to
    // reach the board.
    j8JvioClearTestSwitch();
    link.tick();
    EXPECT_EQ(board.analogueOutputs(), (std::vector<uint16_t>{0x0000, 0x0F03}));
}

}  // namespace
