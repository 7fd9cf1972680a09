/*
 * Walks through the calibration points with a single button. m_row is the whole state: run() moves
 * it on and refreshes the value of the current row, and draw() tints that row. The values start as
 * a copy of the stored calibration and go back to the store only in the destructor, so nothing
 * changes for other users while the screen is up.
 */
#include "debug/clSeqInitializeThread.h"

#include <cstdio>

#include "common/draw/clGraphicFrame.h"
#include "common/io/clInputDevice.h"
#include "common/jvs/clSystemJ8.h"
#include "common/sprite/clSpriteFont.h"
#include "debug/DebugKeys.h"
#include "seq/util/ScreenFactory.h"

namespace {

constexpr unsigned char LAMP_BIT = 0x80;

// In the order of clHandleCalibration::emPoint, because the row number serves both as index here
// and as the point to read.
const char* const RowLabels[clSeqInitializeThread::ROW_NUM] = {
    "HandleCenter   :", "HandleLeftMax  :", "HandleRightMax :", "AccelCenter    :",
    "AccelMax       :", "BrakeCenter    :", "BrakeMax       :",
};
constexpr const char* EXIT_LABEL = "exit";
constexpr const char* TITLE = "INITIALIZE";

constexpr float TITLE_X = 320.0f;
constexpr float TITLE_Y = 50.0f;
constexpr float LABEL_X = 150.0f;
constexpr float VALUE_X = 450.0f;
constexpr float FIRST_ROW_Y = 100.0f;
constexpr float ROW_STEP = 16.0f;

void SetLamp(bool on)
{
    // The screen works without an input device too; only the lamp is then left out.
    if (clInputDevice* input = clInputDevice::getInstance()) {
        on ? input->setLamp(LAMP_BIT) : input->clrLamp(LAMP_BIT);
    }
}

// One text of the screen on the graphic frame's normal sprite list, tinted when it is
// the row being taken.
void DrawText(const char* text, int font, int anchor, float x, float y, bool current)
{
    clGraphicFrame* frame = clGraphicFrame::getInstance();
    clSpriteFont sprite(frame != nullptr ? frame->getSpriteManager() : nullptr);
    sprite.setFontType(font);
    sprite.setDatrums(anchor);
    sprite.setPosition(x, y);
    if (current) {
        sprite.setModulateColor(1.0f, 0.5f, 0.5f, 1.0f);
    } else {
        sprite.setModulateColor(1.0f, 1.0f, 1.0f, 1.0f);
    }
    sprite.setString(std::string(text));
    sprite.draw();
}

}  // namespace

clSeqInitializeThread::clSeqInitializeThread() : m_values(clHandleCalibration::stored()) {}

clSeqInitializeThread::~clSeqInitializeThread() { clHandleCalibration::store(m_values); }

void clSeqInitializeThread::run(void*)
{
    SetLamp(true);
    // Starting on "exit" skips the readings, so the values loaded by the constructor are stored
    // again unchanged.
    if (!clSystemJ8::sm_jamma_flag) {
        m_row = ROW_EXIT;
    }
    for (;;) {
        if (nsDebugKeys::pressed(nsDebugKeys::DECIDE)) {
            // Moves on before this frame's reading is taken, so the confirmed row keeps the value
            // of the frame before. On "exit" (7) the press makes 8, which ends the loop.
            m_row += 1;
            if (m_row > ROW_EXIT) {
                break;
            }
        }
        // "exit" has no value: m_row is then one past the end of m_values.
        if (m_row < ROW_NUM) {
            m_values[m_row] = clHandleCalibration::reading(static_cast<clHandleCalibration::emPoint>(m_row));
        }
        yield();
    }
    SetLamp(false);
    nsDebugKeys::backToTop();
}

void clSeqInitializeThread::draw()
{
    DrawText(TITLE, FONT_28, DATRUMS_CENTER, TITLE_X, TITLE_Y, false);
    float y = FIRST_ROW_Y;
    for (int row = 0; row < ROW_NUM; ++row) {
        char value[32];
        std::snprintf(value, sizeof(value), "%ld", m_values[row]);
        DrawText(RowLabels[row], FONT_16, DATRUMS_TOP_LEFT, LABEL_X, y, row == m_row);
        DrawText(value, FONT_16, DATRUMS_TOP_RIGHT, VALUE_X, y, row == m_row);
        y += ROW_STEP;
    }
    // y has moved on by seven rows here: 100 + 7 * 16 = 212.
    DrawText(EXIT_LABEL, FONT_16, DATRUMS_TOP_LEFT, LABEL_X, y, m_row == ROW_EXIT);
}

void seqInitialize(clFiberManager& manager) { CreateScreen<clSeqInitializeThread>(manager); }
