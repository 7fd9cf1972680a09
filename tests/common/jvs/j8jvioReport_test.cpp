// The library's report texts, monitor lines, dumps and error messages.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/jvs/j8jvio.h"
#include "tests/common/jvs/JvsTestLink.h"

namespace {

// The tests write the library's global j8jvio_info and j8jvio_data directly, so ForgetLink runs
// before and after each test. Without it a linked board or a counter set by one test would show up
// in the exact texts the next one compares.
class ReportTest : public ::testing::Test {
protected:
    void SetUp() override { ForgetLink(); }
    void TearDown() override { ForgetLink(); }

    // The result becomes a std::string while the local buffer still exists, so callers can compare
    // it after the buffer is gone. Here n is 0 for the master and 1 for the first board, and kind
    // picks the line: 0 the link state, 1 the id, 2 the function counts.
    static std::string Monitor(int n, int kind)
    {
        char out[256];
        return j8JvioGetIoMonitor(n, kind, out, sizeof(out));
    }

    // Puts the globals in the state of one addressed board without any serial traffic: entry 0 is
    // the master and entry 1 the board. The caller's number goes into the board's ct, which the
    // monitor line compares with its error limit.
    static void LinkBoard(int missed)
    {
        j8jvio_info.node_n = 1;
        j8jvio_data[0].status = 1;
        j8jvio_data[1].flag = 1;
        j8jvio_data[1].status = 2;
        j8jvio_data[1].ct = missed;
        std::strcpy(j8jvio_data[1].id, "maker;board;ver;comment");
    }
};

TEST_F(ReportTest, BeforeAnyConnectionTheMasterLineIsTheResetForm)
{
    EXPECT_EQ(Monitor(0, 0), "Master (1.05):  Reset 0");
    EXPECT_EQ(Monitor(1, 0), "I/O PCB 1:  Nothing");
    EXPECT_EQ(Monitor(1, 1), "");
    EXPECT_EQ(Monitor(1, 2), "");
}

TEST_F(ReportTest, MonitorLinesFollowTheLinkState)
{
    // 63 is the highest count that still reads as Link OK. One more, 64, turns the line into a
    // link error and also changes its label from I/O Board to I/O PCB.
    LinkBoard(63);
    j8jvio_data[0].ct = 42;
    std::strcpy(j8jvio_data[0].id, "tavex ltd.;J8;Ver0.50;JPN");
    EXPECT_EQ(Monitor(0, 0), "Master (1.05):  42");
    EXPECT_EQ(Monitor(0, 1), " tavex ltd.;J8;Ver0.50;JPN");
    EXPECT_EQ(Monitor(1, 0), "I/O Board 1:  Link OK");
    j8jvio_data[1].ct = 64;
    EXPECT_EQ(Monitor(1, 0), "I/O PCB 1:  Link Error 64");
    EXPECT_EQ(Monitor(1, 1), " maker;board;ver;comment");
    j8jvio_data[1].function.player = 2;
    j8jvio_data[1].function.button = 13;
    j8jvio_data[1].function.coin = 2;
    // Only player, button and coin were set, so the remaining counts print as 0 instead of being
    // left out.
    EXPECT_EQ(Monitor(1, 2), " 2P-13Sw,2Coin,0Adin,0Gout,0Adout,0Spi");
    // The count is still 64 here, yet the line says Address: a board at status 1 is reported by
    // its status and not by its missed answers.
    j8jvio_data[1].status = 1;
    EXPECT_EQ(Monitor(1, 0), "I/O PCB 1:  Address");
}

TEST_F(ReportTest, MasterReportSaysWhenNoBoardIsConnected)
{
    char buffer[512];
    // The return value is the text length without the terminator. Here it is 7 + 24 + 7 + 26 = 64
    // for the four lines.
    const int length = j8JvioReport(buffer, sizeof(buffer), 0, 0);
    const std::string expected = "Master\n flag=0, status=0, ct=0\n id=\"\"\nI/O PCB is not connected.\n";
    EXPECT_EQ(std::string(buffer), expected);
    EXPECT_EQ(length, static_cast<int>(expected.size()));
}

TEST_F(ReportTest, BoardReportsByKind)
{
    LinkBoard(0);
    // The three revision bytes print as bare hexadecimal, so 0x13 appears as 13 and not as decimal
    // 19.
    j8jvio_data[1].revision = {0x13, 0x30, 0x10};
    char buffer[2048];
    j8JvioReport(buffer, sizeof(buffer), 1, 'V');
    EXPECT_STREQ(buffer, "I/O PCB 1\n flag=1, status=2, ct=0\n revision: command=13, jv=30, comm=10\n"
                         " id=\"maker;board;ver;comment\"\n");
    // The eight values follow the order of the printed fields: coin, inc, dec, status, sinfo,
    // mode, retry, cid. Reordering the struct's members would move the 5, 3 and 1 to other names
    // in the text.
    j8jvio_data[1].coin[0] = {5, 0, 0, 3, 1, 0, 0, 0};
    j8JvioReport(buffer, sizeof(buffer), 1, 'C');
    // A search with rfind from position 0 can match only at the very start, so this checks how the
    // report begins and leaves the other channels open.
    EXPECT_EQ(std::string(buffer).rfind("coin  channel 1: coin=5, inc=0, dec=0, status=3, sinfo=1, mode=0, retry=0, "
                                        "cid=0\n channel 2:",
                                        0),
              0u);
    EXPECT_NE(std::string(buffer).find("service  channel 1: service=0, inc=0, dec=0, timer=0, mode=0\n"),
              std::string::npos);
    // Switch words print as four hexadecimal digits, four words to a player, so the first word of
    // the first player is the only one that differs from 0000.
    j8jvio_data[1].sw[0][0] = 0x8040;
    j8JvioReport(buffer, sizeof(buffer), 1, 'I');
    EXPECT_EQ(std::string(buffer).rfind("testsw=00, dipsw=00, key=00\nsw1p 8040 0000 0000 0000 \nsw2p ", 0), 0u);
    j8jvio_data[1].master_id_get = 0x12;
    j8JvioReport(buffer, sizeof(buffer), 1, 'O');
    EXPECT_NE(std::string(buffer).find("\nled master_id_get=12\n"), std::string::npos);
    // A kind letter without a report gives length 0.
    EXPECT_EQ(j8JvioReport(buffer, sizeof(buffer), 1, 'Z'), 0);
}

TEST_F(ReportTest, ABufferOfSizeZeroGetsNothing)
{
    // One marker byte is enough: with size 0 even a lone terminator would be a write past the
    // permitted space and would replace the x.
    char buffer[1] = {'x'};
    EXPECT_EQ(j8JvioReport(buffer, 0, 0, 0), 0);
    EXPECT_EQ(j8JvioComReport(buffer, 0), 0);
    EXPECT_EQ(j8JvioJvioInfoReport(buffer, 0), 0);
    EXPECT_EQ(j8JvioTxReport(buffer, 0), 0);
    EXPECT_EQ(j8JvioRxReport(buffer, 0), 0);
    EXPECT_EQ(buffer[0], 'x');
}

TEST_F(ReportTest, ASmallBufferStopsAtAPieceBoundaryAndTheResultExceedsIt)
{
    // The array is larger than the size passed on, so that the # at index 20 shows a write beyond
    // the limit without leaving the array.
    char buffer[40];
    std::memset(buffer, '#', sizeof(buffer));
    const int length = j8JvioReport(buffer, 20, 0, 0);
    // "Master\n" fits; the flag line is cut at the buffer's end and ends the text.
    EXPECT_EQ(length, 7 + 24);
    EXPECT_GT(length, 20);
    // Of the 20 bytes, 7 hold the first line, 12 the start of the flag line and 1 the terminator.
    // The result counts the cut line in full, 7 + 24 = 31, but not the lines after it, so a caller
    // detects truncation by comparing the result with the size.
    EXPECT_STREQ(buffer, "Master\n flag=0, sta");
    EXPECT_EQ(buffer[20], '#');
}

TEST_F(ReportTest, InfoReportListsTheCounters)
{
    j8jvio_info.node_n = 1;
    // rx_code is the hexadecimal field of this report, while con_mode prints in decimal, so the
    // two values tell the formats apart.
    j8jvio_info.rx_code = 0xE0;
    j8jvio_info.con_mode = 17;
    char buffer[512];
    j8JvioJvioInfoReport(buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "node_n=1, node_ix=0, ack_time=0, trx_node=0, trx_channel=0\n"
                         "receive_ct=0, rx_packet_ct=0, rx_step=0, rx_byte=0, rx_code=E0\n"
                         "tx_ix=0, txed_ix=0, rx_ix=0, rxed_ix=0\n"
                         "con_mode=17\n");
}

TEST_F(ReportTest, FrameDumpsShowThePlainAndTheWireBytes)
{
    // The length byte 0x02 counts the data byte and the sum, which makes the frame 3 + 2 = 5
    // bytes. The data byte is chosen so that the sum 01 + 02 + DD is E0, the same value as the
    // sync byte.
    const uint8_t frame[] = {0xE0, 0x01, 0x02, 0xDD, 0xE0};
    std::memcpy(j8jvio_info.txbuf, frame, sizeof(frame));
    // On the wire a sync value inside the frame is sent as D0 followed by the value minus one, so
    // E0 becomes D0 DF and the frame grows to 6 bytes. That is the count put into txed_ix.
    const uint8_t wire[] = {0xE0, 0x01, 0x02, 0xDD, 0xD0, 0xDF};
    std::memcpy(j8jvio_info.txed, wire, sizeof(wire));
    j8jvio_info.txed_ix = 6;
    char buffer[512];
    j8JvioTxReport(buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "txbuf\nE0 01 02 DD E0 \nE0 01 02 DD D0 DF \n");
    // With color set, terminal escape codes put the plain bytes in green and the wire bytes in
    // red. The closing reset keeps later output from staying red.
    j8jvio_info.color = 1;
    j8JvioTxReport(buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "\x1b[32mtxbuf\nE0 01 02 DD E0 \n\x1b[31mE0 01 02 DD D0 DF \n\x1b[0m");
}

TEST_F(ReportTest, ComReportShowsTheSettingsAndSpeedCodes)
{
    char buffer[2048];
    j8JvioComReport(buffer, sizeof(buffer));
    const std::string text = buffer;
    EXPECT_EQ(text.rfind("term c_iflag=0, c_oflag=0, c_cflag=0, c_lflag=0\nterm keep c_iflag=0,", 0), 0u);
    EXPECT_NE(text.find("\n c_i IGNBRK=1, "), std::string::npos);
    // The speeds are the platform's termios constants printed in hexadecimal, not baud rates, so
    // these expectations hold for Linux values.
    EXPECT_NE(text.find(" B9600=D, B115200=1002\n"), std::string::npos);
}

TEST_F(ReportTest, AnalyzePacketDecodesARequestAndItsReply)
{
    // One frame carries two commands: 0x11 without a parameter and 0x21 with the channel count 1.
    // The reply holds one status byte, then a report byte and data for each command in the same
    // order, so the decoder has to step through both buffers together.
    uint8_t request[J8JVIO_BUFFER_SIZE] = {0xE0, 0x01, 0x04, 0x11, 0x21, 0x01, 0x37};
    uint8_t reply[J8JVIO_BUFFER_SIZE] = {0xE0, 0x00, 0x07, 0x01, 0x01, 0x13, 0x04, 0x00, 0x00, 0x00};
    uint8_t sum = 0;
    for (int i = 1; i < 9; ++i) {
        sum = static_cast<uint8_t>(sum + reply[i]);
    }
    // The sum covers everything from the address byte up to the last data byte, without the sync
    // byte: 07 + 01 + 01 + 13 + 04 gives 0x20.
    reply[9] = sum;
    char buffer[512];
    j8JvioAnalyzePacket(request, reply, buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "-> 01\n Command Revision\n  OK\n  13 \n Coin 1channel\n  Busy\n");
    // A reply must be addressed to the master, node 0. The request is still decoded, and the
    // address error stands under each command in place of its result.
    reply[1] = 0x02;
    j8JvioAnalyzePacket(request, reply, buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "-> 01\n Command Revision\n  Rx Node Err\n Coin 1channel\n  Rx Node Err\n");
    request[0] = 0x00;
    j8JvioAnalyzePacket(request, reply, buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "?\n");
    // The sync byte is put back first, since otherwise the decoder would stop at the question mark
    // again and never reach the node check.
    request[0] = 0xE0;
    request[1] = 0x40;
    j8JvioAnalyzePacket(request, reply, buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "Node Err\n");
}

struct stErrorCase {
    int code;
    const char* message;
};

// Lets a failing case print its error code. Without it the test library would dump the raw bytes
// of the struct, including the message pointer. It has to stay in the same namespace as the struct
// to be found.
void PrintTo(const stErrorCase& c, std::ostream* os) { *os << c.code; }

class ErrorMessages : public ::testing::TestWithParam<stErrorCase> {};

TEST_P(ErrorMessages, AreAppendedBehindWhatTheBufferHolds)
{
    char buffer[128] = "x";
    // The arguments differ from each other so that each text shows which it uses: -1 and 2 are the
    // call result and errno, 0x21 the sent code and 0x34 the received one. The x in front shows
    // that the text is appended.
    SetErrReport(buffer, sizeof(buffer), 1, GetParam().code, -1, 2, 0x21, 0x34);
    EXPECT_EQ(std::string(buffer), std::string("x") + GetParam().message);
    EXPECT_EQ(j8jvio_info.err_code, GetParam().code);
    EXPECT_EQ(j8jvio_info.err_send, 0x21);
}

// The codes outside the list of known texts, here the reconnecting code and -99, fall back to a
// question mark with the number in decimal.
INSTANTIATE_TEST_SUITE_P(
    Codes, ErrorMessages,
    ::testing::Values(stErrorCase{J8JVIO_ERR_OPEN, " open err -1, errno 2\n"},
                      stErrorCase{J8JVIO_ERR_IOCTL_SET, " ioctl set err -1, errno 2\n"},
                      stErrorCase{J8JVIO_ERR_NOT_CONNECTED, " I/O PCB is not connected\n"},
                      stErrorCase{J8JVIO_ERR_NO_FUNCTION, " I/O PCB dose not have this function 21\n"},
                      stErrorCase{J8JVIO_ERR_REVISION, " JV revision mismatch 21 34\n"},
                      stErrorCase{J8JVIO_ERR_RECONNECTING, " ? -19\n"},
                      stErrorCase{J8JVIO_ERR_TIMEOUT, " Acknowledge time out 21\n"},
                      stErrorCase{J8JVIO_ERR_NODE_MISMATCH, " Node mismatch: Send=21, Receive=34\n"},
                      stErrorCase{J8JVIO_ERR_DEC_HOPPER, " Dec coin err 21\n"},
                      stErrorCase{J8JVIO_ERR_BUSY, " Acknowledge parameter busy 21\n"},
                      stErrorCase{-99, " ? -99\n"}));

}  // namespace
