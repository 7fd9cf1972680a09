// Frames on the wire: escaping on sending, and the receiver's handling of good,
// split, doubled, broken and hostile input.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <thread>

#include "common/jvs/j8jvio.h"
#include "common/system/clClock.h"
#include "tests/common/jvs/JvsTestLink.h"
#include "tests/support/common/FakeClock.h"
#include "tests/support/common/SimulatedJvsBoard.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds a request to node 1 with `data` in the library's transmit buffer and sends it.
int SendData(const Bytes& data)
{
    j8jvio_info.txbuf[0] = 0xE0;
    j8jvio_info.txbuf[1] = 0x01;
    // The length counts the data and the sum. The sum is worked out afterwards, as it covers node,
    // length and data and so needs them all in place.
    j8jvio_info.txbuf[2] = static_cast<uint8_t>(data.size() + 1);
    std::memcpy(j8jvio_info.txbuf + 3, data.data(), data.size());
    j8JvioSetJvCkSum();
    return j8JvioTx();
}

// The patient clock is set before the port is opened and taken out last, so the library does not
// refer to the fixture's clock once the fixture is gone.
class FramingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        j8JvioSetClock(patient);
        ASSERT_EQ(link.open(), 1);
    }
    void TearDown() override
    {
        ForgetLink();
        j8JvioSetClock(MonotonicClock());
    }

    // Puts `wire` on the line and receives it once it has all crossed.
    int Receive(const Bytes& wire)
    {
        board.writeRaw(wire);
        // All bytes must be there before the receiver looks, or a slow line would look like a
        // silent one. For an empty `wire` there is nothing to wait for.
        EXPECT_TRUE(JvsTestLink::waitUntilReadable(wire.size())) << "the line did not hand the bytes over";
        return j8JvioRx();
    }

    // The receiver's 2 ms of silence last 20 ms of real time here; what a case receives
    // has crossed the line before it looks (`Receive`), however late the kernel handed it
    // over.
    FakeClock patient{1000.0, 500000};
    SimulatedJvsBoard board;
    JvsTestLink link{board};
};

// A sync or escape byte after the first byte is sent as 0xD0 and the value less one: 0xE0 as D0
// DF, 0xD0 as D0 CF. The 8 plain bytes thus become 10. The sum over the plain bytes is 0x1D7, of
// which 0xD7 is kept.
TEST_F(FramingTest, EscapesSyncAndEscapeBytesAfterTheSyncByte)
{
    const Bytes data = {0x20, 0xE0, 0xD0, 0x01};
    ASSERT_EQ(link.run([&] { return SendData(data); }), 10);
    const Bytes expected = {0xE0, 0x01, 0x05, 0x20, 0xD0, 0xDF, 0xD0, 0xCF, 0x01, 0xD7};
    EXPECT_EQ(board.rawReceived(), expected);
    // The board sees the unescaped frame: length and sum are those of the plain bytes.
    EXPECT_EQ(board.requests().back(), (Bytes{0xE0, 0x01, 0x05, 0x20, 0xE0, 0xD0, 0x01, 0xD7}));
}

TEST_F(FramingTest, EscapesASumByteOfE0)
{
    // 0x01 + 0x02 + 0xDD = 0xE0
    ASSERT_GT(link.run([&] { return SendData({0xDD}); }), 0);
    EXPECT_EQ(board.rawReceived(), (Bytes{0xE0, 0x01, 0x02, 0xDD, 0xD0, 0xDF}));
}

// Ten bytes cross the line, but the result is 8, the size of the frame without its two escape
// bytes.
TEST_F(FramingTest, ReceivesAReplyAndUndoesItsEscapes)
{
    const Bytes reply = SimulatedJvsBoard::frame(0x00, {0x01, 0x01, 0xE0, 0xD0});
    EXPECT_EQ(Receive(SimulatedJvsBoard::escape(reply)), 8);
    EXPECT_EQ(Bytes(j8jvio_info.rxbuf, j8jvio_info.rxbuf + 8), reply);
    EXPECT_EQ(j8jvio_info.rx_packet_ct, 1);
}

// `expected` is either the size of the received frame or an error code; errors are negative, so
// one number serves for both.
struct stReceiveCase {
    const char* name;
    Bytes wire;
    int expected;
};

void PrintTo(const stReceiveCase& c, std::ostream* os) { *os << c.name; }

class ReceiverErrors : public FramingTest, public ::testing::WithParamInterface<stReceiveCase> {};

TEST_P(ReceiverErrors, GiveTheirCodes) { EXPECT_EQ(Receive(GetParam().wire), GetParam().expected); }

// Each frame has a single fault: "OtherNode" has a correct sum (1 + 3 + 1 + 1 = 6), and "WrongSum"
// has 7 in place of 5. A length of 0 leaves no room even for the sum. In the last two cases only
// the 6 bytes of the complete frame count, not what came before it.
INSTANTIATE_TEST_SUITE_P(
    Frames, ReceiverErrors,
    ::testing::Values(stReceiveCase{"LengthZero", {0xE0, 0x00, 0x00}, J8JVIO_ERR_RX_COUNT},
                      stReceiveCase{"OtherNode", {0xE0, 0x01, 0x03, 0x01, 0x01, 0x06}, J8JVIO_ERR_RX_NODE},
                      stReceiveCase{"WrongSum", {0xE0, 0x00, 0x03, 0x01, 0x01, 0x07}, J8JVIO_ERR_RX_SUM},
                      stReceiveCase{"Silence", {}, J8JVIO_ERR_TIMEOUT},
                      stReceiveCase{"JunkBeforeSyncThenSilence", {0x12, 0x34, 0x56}, J8JVIO_ERR_TIMEOUT},
                      stReceiveCase{"JunkBeforeSync", {0x12, 0x00, 0xE0, 0x00, 0x03, 0x01, 0x01, 0x05}, 6},
                      stReceiveCase{"SyncInTheMiddleRestarts",
                                    {0xE0, 0x00, 0x05, 0x01, 0xE0, 0x00, 0x03, 0x01, 0x01, 0x05}, 6}),
    [](const auto& test) { return std::string(test.param.name); });

// The first frame has 7 bytes and the second 8, so the result tells which one was kept. Both count
// as received frames.
TEST_F(FramingTest, OfTwoRepliesInOneChunkTheSecondCounts)
{
    Bytes wire = SimulatedJvsBoard::escape(SimulatedJvsBoard::frame(0x00, {0x01, 0x01, 0x11}));
    const Bytes second = SimulatedJvsBoard::escape(SimulatedJvsBoard::frame(0x00, {0x01, 0x01, 0x22, 0x33}));
    wire.insert(wire.end(), second.begin(), second.end());
    EXPECT_EQ(Receive(wire), 8);
    EXPECT_EQ(j8jvio_info.rxbuf[5], 0x22);
    EXPECT_EQ(j8jvio_info.rx_packet_ct, 2);
}

// What follows two good replies must not damage the second unless it is an error by itself. Two
// bytes are enough for that: the receiver reports the wrong node without waiting for the rest of
// the frame.
TEST_F(FramingTest, ABrokenOrUnfinishedFrameAfterTwoRepliesInOneChunk)
{
    const Bytes first = SimulatedJvsBoard::frame(0x00, {0x01, 0x01, 0x11});
    const Bytes second = SimulatedJvsBoard::frame(0x00, {0x01, 0x01, 0x22, 0x33});
    const struct {
        const char* what;
        Bytes junk;
        int expected;
    } cases[] = {
        {"bytes without a sync byte are ignored", {0x12, 0x34, 0x00}, 8},
        {"an unfinished frame leaves the second reply in place", {0xE0, 0x00, 0x05, 0x03, 0xD0}, 8},
        {"a frame to another node replaces it with its error", {0xE0, 0x02}, J8JVIO_ERR_RX_NODE},
    };
    for (const auto& c : cases) {
        Bytes wire = SimulatedJvsBoard::escape(first);
        const Bytes escaped = SimulatedJvsBoard::escape(second);
        wire.insert(wire.end(), escaped.begin(), escaped.end());
        wire.insert(wire.end(), c.junk.begin(), c.junk.end());
        // The count runs on across calls, so it is cleared to make each case start from 0.
        j8jvio_info.rx_packet_ct = 0;
        EXPECT_EQ(Receive(wire), c.expected) << c.what;
        EXPECT_EQ(j8jvio_info.rx_packet_ct, 2) << c.what;
        if (c.expected > 0) {
            EXPECT_EQ(Bytes(j8jvio_info.rxbuf, j8jvio_info.rxbuf + 8), second) << c.what;
            EXPECT_EQ(j8jvio_info.rx_ix, 8) << c.what;
            // The escaped copy of the reply must be put back too, not just the plain one, so that
            // both buffers describe the same frame.
            EXPECT_EQ(Bytes(j8jvio_info.rxed, j8jvio_info.rxed + j8jvio_info.rxed_ix), escaped) << c.what;
        }
    }
}

// Six bytes on top of INT32_MAX give INT32_MIN + 5, as the first of them makes the step to
// INT32_MIN. Overflow of a signed integer is undefined in C++, so the counts have to wrap without
// a plain signed addition.
TEST_F(FramingTest, TheByteAndFrameCountsWrapInsteadOfOverflowing)
{
    j8jvio_info.receive_ct = INT32_MAX;
    j8jvio_info.rx_packet_ct = INT32_MAX;
    EXPECT_EQ(Receive(SimulatedJvsBoard::escape(SimulatedJvsBoard::frame(0x00, {0x01, 0x01}))), 6);
    EXPECT_EQ(j8jvio_info.receive_ct, INT32_MIN + 5);
    EXPECT_EQ(j8jvio_info.rx_packet_ct, INT32_MIN);
}

// A clock that stands still: the receiver waits for as long as the test needs.
class StillClock final : public clClockSource {
public:
    double now() override { return 100.0; }
    // Sleeps briefly in real time whatever was asked for, so that a waiting receiver gives way to
    // the thread that writes the rest.
    void sleepNs(int64_t) override { std::this_thread::sleep_for(std::chrono::microseconds(50)); }
};

// The cut comes after sync, node and length, so the receiver already knows how much is missing.
// The rest comes 20 ms later, and the two chunks must count as one frame.
TEST_F(FramingTest, AReplyInTwoChunksIsPutTogether)
{
    StillClock still;
    j8JvioSetClock(still);
    const Bytes wire = SimulatedJvsBoard::escape(SimulatedJvsBoard::frame(0x00, {0x01, 0x01, 0x44}));
    board.writeRaw(Bytes(wire.begin(), wire.begin() + 3));
    std::thread rest([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        board.writeRaw(Bytes(wire.begin() + 3, wire.end()));
    });
    const int result = j8JvioRx();
    rest.join();
    // `still` is a local object, so the library must be given another clock before the test
    // returns.
    j8JvioSetClock(patient);
    EXPECT_EQ(result, 7);
    EXPECT_EQ(j8jvio_info.rxbuf[5], 0x44);
    EXPECT_EQ(j8jvio_info.rx_packet_ct, 1);
}

TEST_F(FramingTest, AReplyLaterThanTwoMillisecondsTimesOutAndIsReadNextTime)
{
    const Bytes late = SimulatedJvsBoard::escape(SimulatedJvsBoard::frame(0x00, {0x01, 0x01, 0x13}));
    std::thread answer([&] {
        // 300 ms is well past the 20 ms of real time that the receiver waits with the patient
        // clock.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        board.writeRaw(late);
    });
    EXPECT_EQ(j8JvioRx(), J8JVIO_ERR_TIMEOUT);
    answer.join();
    // The receiver that timed out must leave the line in order: once all bytes are there, the late
    // frame is read like any other.
    ASSERT_TRUE(JvsTestLink::waitUntilReadable(late.size()));
    EXPECT_EQ(j8JvioRx(), 7);
}

// A length of 255 keeps the frame open while 2000 escape bytes arrive, far more than it could
// need. The receiver must give up with an error, and both the raw and the plain buffer must stay
// within their sizes.
TEST_F(FramingTest, ARunOfEscapeBytesNeverOverrunsTheBuffers)
{
    Bytes wire = {0xE0, 0x00, 0xFF};
    wire.insert(wire.end(), 2000, 0xD0);
    wire.insert(wire.end(), {0x01, 0x02});
    const int result = Receive(wire);
    EXPECT_EQ(result, J8JVIO_ERR_RX_STEP);
    EXPECT_LE(j8jvio_info.rxed_ix, J8JVIO_ESCAPED_SIZE);
    EXPECT_LE(j8jvio_info.rx_ix, J8JVIO_BUFFER_SIZE);
}

// The wrong node byte ends the frame at once, so at most the sync and node bytes are stored,
// however many follow.
TEST_F(FramingTest, NodeBytesOtherThanZeroNeverGrowTheFrame)
{
    Bytes wire = {0xE0};
    wire.insert(wire.end(), 1000, 0x05);
    EXPECT_EQ(Receive(wire), J8JVIO_ERR_RX_NODE);
    EXPECT_LE(j8jvio_info.rx_ix, 2);
}

TEST_F(FramingTest, RandomBytesNeverBreakTheReceiver)
{
    // A fixed seed gives the same 40 rounds on each run, so a failure can be repeated.
    std::mt19937 random(7);
    const uint8_t framing[] = {0xE0, 0xD0, 0x00};
    for (int round = 0; round < 40; ++round) {
        Bytes wire(1 + random() % 700);
        for (uint8_t& byte : wire) {
            // Plenty of sync, escape and node bytes, so that frames start and break often.
            byte = random() % 3 == 0 ? framing[random() % 3] : static_cast<uint8_t>(random());
        }
        const int result = Receive(wire);
        EXPECT_TRUE(result > 0 || (result <= J8JVIO_ERR_RECEIVE && result >= J8JVIO_ERR_RX_STEP)) << result;
        EXPECT_LE(j8jvio_info.rxed_ix, J8JVIO_ESCAPED_SIZE);
        EXPECT_LE(j8jvio_info.rx_ix, J8JVIO_BUFFER_SIZE);
        // Reads the line empty, so that what a round left behind does not mix with the next one.
        while (j8JvioRx() != J8JVIO_ERR_TIMEOUT) {
        }
    }
}

// The zeros hold no sync byte, so no frame ever starts, and they come too often for the line to
// fall silent. The receiver must limit its whole wait, not only the silence between bytes.
TEST_F(FramingTest, ALineThatKeepsSendingBytesWithoutAFrameDoesNotHoldTheReceiver)
{
    // The limit has to hold in real time, so the normal clock replaces the patient one.
    j8JvioSetClock(MonotonicClock());
    std::atomic<bool> stop{false};
    std::thread stuck([&] {
        while (!stop) {
            board.writeRaw(Bytes(16, 0x00));
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    });
    const double start = MonotonicClock().now();
    const int result = j8JvioRx();
    const double took = MonotonicClock().now() - start;
    stop = true;
    stuck.join();
    EXPECT_EQ(result, J8JVIO_ERR_TIMEOUT);
    EXPECT_LT(took, 0.5);
}

// The descriptor of -1 shows as ffffffff in hexadecimal, and errno 2 says that there is no such
// file. The "R" option must not turn the reconnection on for a port that did not open.
TEST(FramingSetUp, APortThatDoesNotOpenGivesItsErrorLine)
{
    char buffer[256];
    EXPECT_EQ(j8JvioInit("/nonexistent/port", "R", buffer, sizeof(buffer)), J8JVIO_ERR_OPEN);
    EXPECT_STREQ(buffer, "open \"/nonexistent/port\" fp=ffffffff\n open err -1, errno 2\n");
    EXPECT_FALSE(j8jvio_info.reconnect_enable);
}

// /dev/null opens without trouble, so the failure comes one step later: errno 25 is the answer to
// asking a file that is no terminal for its settings.
TEST(FramingSetUp, APortThatIsNoTerminalFailsAtReadingItsSettings)
{
    char buffer[256];
    EXPECT_EQ(j8JvioInit("/dev/null", "", buffer, sizeof(buffer)), J8JVIO_ERR_TCGETATTR);
    EXPECT_NE(std::strstr(buffer, "tcgetattr -1\n tcgetattr err -1, errno 25\n"), nullptr) << buffer;
    j8JvioEnd();
}

TEST(FramingSetUp, OpensThePortRawAt115200AndRestoresItAtTheEnd)
{
    SimulatedJvsBoard board;
    char buffer[256];
    ASSERT_EQ(j8JvioInit(board.portPath().c_str(), "", buffer, sizeof(buffer)), 1);
    EXPECT_FALSE(j8jvio_info.reconnect_enable);
    char expected[256];
    // The whole log is compared, so the descriptor has to be taken from the library and printed in
    // hexadecimal as it does.
    std::snprintf(expected, sizeof(expected), "open \"%s\" fp=%x\ntcgetattr 0\ntcsetattr 0\n", board.portPath().c_str(),
                  static_cast<unsigned>(j8jvio_info.fd));
    EXPECT_STREQ(buffer, expected);
    j8JvioEnd();
    // The "R" is found even as the eighth character, behind letters without a meaning.
    ASSERT_EQ(j8JvioInit(board.portPath().c_str(), "xxxxxxxR", buffer, sizeof(buffer)), 1);
    EXPECT_TRUE(j8jvio_info.reconnect_enable);
    EXPECT_NE(std::strstr(buffer, "tcsetattr 0\nreconnection ON\n"), nullptr);
    // Eight data bits, no parity and one stop bit: the mask includes PARENB and CSTOPB so that
    // either one being set would fail the comparison.
    EXPECT_EQ(j8jvio_info.term.c_cflag & (CSIZE | CREAD | CLOCAL | PARENB | CSTOPB), CS8 | CREAD | CLOCAL);
    // With no local flags the terminal neither gathers lines, nor echoes, nor turns bytes into
    // signals; a binary protocol needs each byte as it came.
    EXPECT_EQ(j8jvio_info.term.c_lflag, 0u);
    EXPECT_EQ(j8jvio_info.out_speed, static_cast<uint32_t>(B115200));
    EXPECT_EQ(j8JvioGetSense(), 0);
    EXPECT_EQ(j8JvioEnd(), 1);
    EXPECT_EQ(j8jvio_info.fd, -1);
}

}  // namespace
