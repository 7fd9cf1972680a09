// The frame diagnostics of the frame loop: the frame statistics as console lines, the
// console's pages, and screenshots.
#include "common/seq/FrameDiagnostics.h"

#include <cstdio>

#include "common/draw/ScreenShot.h"
#include "common/draw/clConsole.h"
#include "common/draw/clGraphicFrame.h"
#include "common/gl/ScreenSize.h"
#include "common/io/clInputDevice.h"
#include "common/io/clJVLamp.h"
#include "common/lua/clConfig.h"
#include "common/seq/clSeqControl.h"
#include "common/system/clFlowService.h"
#include "common/system/clPerformanceMonitor.h"

namespace {

constexpr int SCREEN_SHOT_KEY = 0x80;
constexpr int NEXT_PAGE_KEY = 0x200;
constexpr int STATISTICS_PAGE = 1;
constexpr int MODULES_PAGE = 5;

// Numbers the screenshot files; it only grows.
int l_screen_shot_no = 0;

// A time slot as a share of the 1/60 s frame.
double Frames(double seconds) { return seconds * 60.0; }

// One line of the modules page. The slot indexes the monitor's time array, and the format must
// consume exactly one double. Lines that also print a count, on rows 6 and 28, do not fit this
// shape and are printed separately.
struct stModuleLine {
    int row;
    const char* format;
    int slot;
};

// The page of the drawing modules, each line with its slot's last value.
const stModuleLine ModuleLines[] = {
    {4, "PLAYER        :%.4f", 11},       {5, "ENEMY         :%.4f", 12},
    {8, "FBO           :%.4f", 17},       {9, "SHADER        :%.4f", 18},
    {10, "SPRITE        :%.4f", 19},      {11, "SHADOW_MAP    :%.4f", 29},
    {12, "BACK_MIRROR   :%.4f", 30},      {14, "EFFECT_MANAGER:%.4f", 20},
    {15, "  LIGHT_TAIL  :%.4f", 21},      {16, "  CAR_BRAKE   :%.4f", 22},
    {17, "  DRIFT       :%.4f", 23},      {19, "CAR_EFFECT    :%.4f", 24},
    {20, "  SLIP_STREAM :%.4f", 25},      {22, "STAGE_EFFECT  :%.4f", 26},
    {23, "  COURSE_LIGHT:%.4f", 27},      {25, "SCREEN_EFFECT :%.4f", 28},
    {27, "DRAW_COURSE   :%.4f", 32},      {29, "DRAW_ENEMY    :%.4f", 34},
    {30, "DRAW_OTHERCAR :%.4f", 35},      {31, "DRAW_OBS      :%.4f", 36},
    {32, "DRAW_ALPHA    :%.4f", 37},      {34, "MATERIAL      :%.4f", 8},
    {35, "MESH          :%.4f", 7},       {36, "MESH SETUP    :%.4f", 9},
};

}  // namespace

// The statistics are printed before the console is drawn, so the page shows this frame's lines.
// They are printed even when the console stays hidden. The page key is handled last, so a new page
// first appears at the next draw.
void clSeqControl::updateDebug_()
{
    PrintFrameDiagnostics(clPerformanceMonitor::getInstance());
    if (drawsConsole_()) {
        clConsole::Draw();
    }
    updateScreenShot_();
    clInputDevice* input = clInputDevice::getInstance();
    if (input != nullptr && input->getTrigger(NEXT_PAGE_KEY, clInputDevice::BACKEND_ALL)) {
        clConsole::SetTarget(clConsole::target + 1);
    }
}

// The developers' sequences always show the console's page: their menus write their
// texts there. The game, the test mode and the board's error screen show it only when
// the configuration asks.
bool clSeqControl::drawsConsole_() const
{
    // With the configuration switch off, SEQ_ID_MAIN gives false and any sequence outside these
    // three gives true; with the switch on, the sequence does not matter.
    const bool players = m_seq_id == SEQ_ID_MAIN || m_seq_id == SEQ_ID_TEST_MODE || m_seq_id == SEQ_ID_JV_ERROR;
    return clConfig::isConsoleDraw() || !players;
}

void PrintFrameDiagnostics(const clPerformanceMonitor* monitor)
{
    // Without a monitor only the statistics are left out; the lamp lines are still printed.
    if (monitor != nullptr) {
        PrintFrameStatistics(*monitor);
    }
    clJVLamp::printDebugFont();
}

// Times on the summary line and the statistics page are averages, apart from ALL, while counts and
// the modules page use the last values. An average of 0.005 s is shown as 0.005 * 60 = 0.3000, so
// 1.0 stands for a full frame.
void PrintFrameStatistics(const clPerformanceMonitor& monitor)
{
    const auto& t = monitor.time;
    const auto& c = monitor.count;
    clConsole::Print(clConsole::ALWAYS_PAGE, 0, 0, "JOB:%0.4f DRAW:%0.4f(%04d/%04d) CONS:%0.4f SWAP:%0.4f",
                     Frames(t[0].average), Frames(t[1].average), c[0].last, c[1].last, Frames(t[2].average),
                     Frames(t[3].average));
    clConsole::Print(STATISTICS_PAGE, 4, 2, "PRIMITIVE :%0.4f(%04d/%04d)", Frames(t[10].average), c[2].last,
                     c[3].last);
    clConsole::Print(STATISTICS_PAGE, 4, 3, "MATERIAL  :%0.4f(%04d/%04d)", Frames(t[8].average), c[5].last,
                     c[4].last);
    clConsole::Print(STATISTICS_PAGE, 4, 4, "MESH      :%0.4f(%04d)", Frames(t[7].average), c[6].last);
    clConsole::Print(STATISTICS_PAGE, 4, 5, "MESH SETUP:%0.4f", Frames(t[9].average));
    clConsole::Print(STATISTICS_PAGE, 4, 6, "POLYGON  :%04d", c[7].last);
    // This sums last values, so it need not match the averages printed beside it. Slots of 0.004,
    // 0.006, 0.002 and 0.001 s give 0.013 * 60 = 0.78. Slot 2, printed as CONS, is not part of the
    // sum.
    const float all = static_cast<float>((t[0].last + t[1].last + t[3].last + t[14].last) * 60.0);
    clConsole::Print(STATISTICS_PAGE, 40, 2, "ALL      :%0.4f", all);
    clConsole::Print(STATISTICS_PAGE, 40, 3, "NET      :%0.4f", Frames(t[14].average));
    clConsole::Print(STATISTICS_PAGE, 40, 4, "ANIM     :%0.4f", Frames(t[31].average));
    const clFlowService* flow = clFlowService::getInstance();
    // The fallback is 0u because the format expects an unsigned argument.
    clConsole::Print(STATISTICS_PAGE, 40, 5, "FRAME    :%05u", flow != nullptr ? flow->getSeqCount() : 0u);
    for (const stModuleLine& line : ModuleLines) {
        clConsole::Print(MODULES_PAGE, 5, line.row, line.format, Frames(t[line.slot].last));
    }
    clConsole::Print(MODULES_PAGE, 5, 6, "OTHER_CAR   :%d:%.4f", c[8].last, Frames(t[13].last));
    clConsole::Print(MODULES_PAGE, 5, 28, "DRAW_BIKE   :%d:%.4f", c[9].last, Frames(t[33].last));
}

// A high-resolution screenshot spans two frames: the key switches the graphic frame
// into screenshot mode, and the next frame, drawn at the raised size, is saved here.
void clSeqControl::updateScreenShot_()
{
    if (!clConfig::isScreenShot()) {
        return;
    }
    // The flag is copied before the key is looked at, so a press in this frame cannot pass for a
    // request from the previous one.
    const bool pending = m_screen_shot;
    const int rate = ScreenShotRate();
    clGraphicFrame* frame = clGraphicFrame::getInstance();
    clInputDevice* input = clInputDevice::getInstance();
    bool saveNow = pending;
    if (input != nullptr && input->getTrigger(SCREEN_SHOT_KEY, clInputDevice::BACKEND_ALL)) {
        // At a rate below 2 no larger frame is needed, so the current one is saved at once. At
        // rate 2 the first press only sets the flag and the mode and returns below; the next call
        // finds the flag set and saves. A further press while a shot is pending changes nothing.
        if (rate < 2) {
            saveNow = true;
        } else if (!pending) {
            m_screen_shot = true;
            if (frame != nullptr) {
                frame->setScreenShotMode(true);
            }
        }
    }
    if (!saveNow) {
        return;
    }
    char shot[64];
    char buffer[64];
    char depth[64];
    // All three names share one number, padded to at least two digits: 7 gives 07 and 100 stays
    // 100. The counter lives in memory, so each run starts again at 00.
    std::snprintf(shot, sizeof(shot), "screen_shot/screenshot_%02d.bmp", l_screen_shot_no);
    std::snprintf(buffer, sizeof(buffer), "screen_shot/screenshot_%02d_buf.bmp", l_screen_shot_no);
    std::snprintf(depth, sizeof(depth), "screen_shot/screenshot_%02d_depth.bmp", l_screen_shot_no);
    SavePixelsBMP(shot, 0, 0, DRAW_SCREEN_W, DRAW_SCREEN_H);
    // The screen picture keeps the plain screen size, while the buffer and its depth are saved at
    // rate times that size in both directions; rate 2 covers four times the pixels.
    SaveBufferBMP(buffer, depth, 0, 0, rate * DRAW_SCREEN_W, rate * DRAW_SCREEN_H);
    l_screen_shot_no += 1;
    // Flag and mode are cleared together once the files are written, otherwise the next frame
    // would save again or stay at the raised size. On the immediate path both are simply set to
    // off again.
    m_screen_shot = false;
    if (frame != nullptr) {
        frame->setScreenShotMode(false);
    }
}
