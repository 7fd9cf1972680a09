/*
 * Checks the text that the frame statistics and diagnostics put on the console. The fixture gives
 * the monitor fixed times and counts, each test selects a page with SetTarget and prints, and Text
 * reads the rows back. The console is reached through static calls, so the target has to be set
 * before printing and the rows read before TearDown quits it.
 */
#include "common/seq/FrameDiagnostics.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/draw/clConsole.h"
#include "common/io/clJVLamp.h"
#include "common/jvs/j8jvio.h"
#include "common/system/clPerformanceMonitor.h"
#include "tests/support/common/FakeFlowService.h"

namespace {

class FrameDiagnosticsTest : public testing::Test {
protected:
    void SetUp() override
    {
        clConsole::Init();
        const double frame = 1.0 / 60.0;
        for (int slot = 0; slot < clPerformanceMonitor::TIME_SLOT_COUNT; ++slot) {
            // Averages are half a frame and last values a quarter, so a printed share tells which
            // was used: 0.5000 or 0.2500.
            m_monitor.time[slot].average = frame * 0.5;
            m_monitor.time[slot].last = frame * 0.25;
        }
        for (int slot = 0; slot < clPerformanceMonitor::COUNT_SLOT_COUNT; ++slot) {
            // Every count differs, so a swapped slot shows: slot 0 prints as 0010, and 0015/0014
            // on the MATERIAL line is slot 5 before slot 4.
            m_monitor.count[slot].last = slot + 10;
        }
    }
    void TearDown() override
    {
        // Puts page 1 back after the test that selects page 5, as the target is not held by the
        // fixture.
        clConsole::SetTarget(1);
        clConsole::Quit();
    }
    // The text of `row` from `column` on, without the empty cells after it.
    static std::string Text(int row, int column)
    {
        const char* line = clConsole::GetLine(row);
        std::string text;
        // Stops at the first NUL cell, so a gap of such cells ends the text even if more follows
        // in the row.
        for (int i = column; i < clConsole::width && line[i] != '\0'; ++i) {
            text += line[i];
        }
        return text;
    }

    clPerformanceMonitor m_monitor;
};

TEST_F(FrameDiagnosticsTest, TheSummaryAndThePageOneLinesShowSharesOfAFrame)
{
    clConsole::SetTarget(1);
    PrintFrameStatistics(m_monitor);
    EXPECT_EQ(Text(0, 0), "JOB:0.5000 DRAW:0.5000(0010/0011) CONS:0.5000 SWAP:0.5000");
    EXPECT_EQ(Text(2, 4).substr(0, 28), "PRIMITIVE :0.5000(0012/0013)");
    EXPECT_EQ(Text(3, 4).substr(0, 28), "MATERIAL  :0.5000(0015/0014)");
    EXPECT_EQ(Text(4, 4).substr(0, 23), "MESH      :0.5000(0016)");
    EXPECT_EQ(Text(6, 4).substr(0, 14), "POLYGON  :0017");
    EXPECT_EQ(Text(2, 40), "ALL      :1.0000");  // four last values of a quarter frame
    EXPECT_EQ(Text(3, 40), "NET      :0.5000");
    EXPECT_EQ(Text(4, 40), "ANIM     :0.5000");
    EXPECT_EQ(Text(5, 40), "FRAME    :00000");  // no game flow
    EXPECT_EQ(Text(8, 5), "");  // page 5 is not selected
}

TEST_F(FrameDiagnosticsTest, PageFiveShowsTheModulesLastTimes)
{
    clConsole::SetTarget(5);
    PrintFrameStatistics(m_monitor);
    EXPECT_EQ(Text(0, 0).substr(0, 10), "JOB:0.5000");  // always shown
    EXPECT_EQ(Text(4, 5), "PLAYER        :0.2500");
    EXPECT_EQ(Text(6, 5), "OTHER_CAR   :18:0.2500");
    EXPECT_EQ(Text(28, 5), "DRAW_BIKE   :19:0.2500");
    EXPECT_EQ(Text(36, 5), "MESH SETUP    :0.2500");
    EXPECT_EQ(Text(2, 40), "");  // page 1 is not selected
}

// The lamps as the board is told them: VIEW, TAIL2 at 9 and MUFFLER(BLUE) at 5 lit,
// TAIL's brightness set but its lamp off.
TEST_F(FrameDiagnosticsTest, PageOneShowsTheLampsAsTheBoardIsToldThem)
{
    std::memset(&j8jvio[1], 0, sizeof(j8jvio[1]));
    {
        clJVLamp lamp;
        lamp.setSwitch(clJVLamp::VIEW, true);
        lamp.setSwitch(clJVLamp::TAIL2, true);
        lamp.setBright(clJVLamp::TAIL2, 9);
        // Brightness without the switch must print 0, whereas VIEW, switched on with no brightness
        // set, prints 15.
        lamp.setBright(clJVLamp::TAIL, 7);
        lamp.setSwitch(clJVLamp::MUFFLER_BLUE, true);
        lamp.setBright(clJVLamp::MUFFLER_BLUE, 5);
        lamp.update();
        clConsole::SetTarget(1);
        PrintFrameDiagnostics(nullptr);
    }
    EXPECT_EQ(Text(10, 4), "LAMP VIEW           : 15");
    EXPECT_EQ(Text(11, 4), "LAMP TAIL2          : 9");
    EXPECT_EQ(Text(12, 4), "LAMP TAIL           : 0");
    EXPECT_EQ(Text(13, 4), "LAMP MUFFLER(WHITE) : 0");
    EXPECT_EQ(Text(14, 4), "LAMP MUFFLER(BLUE)  : 5");
}

}  // namespace

TEST_F(FrameDiagnosticsTest, TheFrameLineCountsTheFlowsFramesSinceItsChildWasMade)
{
    // The flow is not passed to the print call; it only has to be alive during it.
    FakeFlowService flow;
    flow.seqCount = 417;
    clConsole::SetTarget(1);
    PrintFrameStatistics(m_monitor);
    EXPECT_EQ(Text(5, 40), "FRAME    :00417");
}
