#include "debug/clSeqInitializeThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/io/clHandleCalibration.h"
#include "common/io/clHandleSetting.h"
#include "common/io/clInputDevice.h"
#include "common/jvs/clSystemJ8.h"
#include "common/jvs/j8jvio.h"
#include "tests/debug/DebugSceneTest.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/ScopedCalibration.h"
#include "tests/support/common/SpriteProbe.h"

namespace {

// The calibration screen from the top menu's "Initialize", the board's record written
// by the test each frame; the calibration, the board state and the lamps are put back.
class SeqInitializeTest : public DebugSceneTest {
protected:
    void SetUp() override
    {
        DebugSceneTest::SetUp();
        MakeSaveArea(m_dir.path().string());
        std::memset(&j8jvio[1], 0, sizeof(j8jvio[1]));
        // Stored, so that the frame loop's start reads them back.
        SetCalibration({30001, 50001, 5001, 6001, 60001, 27501, 40001});
        clHandleSetting::write();
    }
    void TearDown() override
    {
        clSystemJ8::sm_jamma_flag = false;
        std::memset(&j8jvio[1], 0, sizeof(j8jvio[1]));
        DebugSceneTest::TearDown();
    }
    // The three raw words the board reports on frame `frame`.
    static void writeBoard(int frame)
    {
        for (int channel = 0; channel < 3; ++channel) {
            j8jvio[1].analogue_in[channel] = static_cast<uint16_t>(1000 * (frame + 1) + channel);
        }
    }
    std::string savedFile() const { return ReadSavePayload(m_dir.path().string(), 0, clHandleSetting::LUA_FILE_NAME); }

    ScopedCalibration m_calibration;
};

TEST_F(SeqInitializeTest, SevenDecidesTakeTheReadingsOfTheFramesBeforeAndTheEighthSaves)
{
    clSystemJ8::sm_jamma_flag = true;
    std::vector<unsigned char> lamps;
    m_on_frame = [&](int frame) {
        writeBoard(frame);
        lamps.push_back(clInputDevice::getInstance()->getLamp());
    };
    // A decide on every other frame from frame 3: the row follows its control until then.
    std::vector<stStep> steps = {{0, 3}};
    for (int i = 0; i < 8; ++i) {
        steps.push_back({DECIDE});
    }
    run(SEQ_ID_INITIALIZE, steps, 60);
    // The presses are seen on frames 5, 7, ..., 19; each row keeps the word read on the
    // frame before, which the board reported after frame 3, 5, ..., 15.
    const long channels[] = {0, 0, 0, 1, 1, 2, 2};
    const clHandleCalibration::tValues stored = clHandleCalibration::stored();
    for (int row = 0; row < 7; ++row) {
        const int readFrame = 3 + 2 * row;
        EXPECT_EQ(stored[row], 1000 * (readFrame + 1) + channels[row]) << row;
    }
    EXPECT_EQ(m_started, std::vector<int>{}) << "back to the top menu";
    EXPECT_NE(std::find(m_lines.begin(), m_lines.end(), "End"), m_lines.end());
    const std::string saved = savedFile();
    EXPECT_NE(saved.find("HANDLE_CENTER = " + std::to_string(stored[0])), std::string::npos) << saved;
    EXPECT_NE(saved.find("ACCEL_MAX = " + std::to_string(stored[4])), std::string::npos) << saved;
    ASSERT_GT(lamps.size(), 3u);
    EXPECT_EQ(lamps[1] & 0x80, 0x80);
    EXPECT_EQ(lamps.back() & 0x80, 0);
}

TEST_F(SeqInitializeTest, WithoutTheBoardOnePressLeavesAndSavesTheCalibrationUnchanged)
{
    m_on_frame = writeBoard;
    run(SEQ_ID_INITIALIZE, {{0, 3}, {DECIDE}}, 40);
    const clHandleCalibration::tValues expected = {30001, 5001, 50001, 6001, 60001, 27501, 40001};
    EXPECT_EQ(clHandleCalibration::stored(), expected);
    EXPECT_NE(std::find(m_lines.begin(), m_lines.end(), "End"), m_lines.end());
    EXPECT_NE(savedFile().find("HANDLE_CENTER = 30001"), std::string::npos) << savedFile();
}

TEST_F(SeqInitializeTest, TheTitleAndTheExitRowAreDrawnAtTheirPlaces)
{
    std::vector<stProbedSprite> sprites;
    m_on_frame = [&](int frame) {
        if (frame == 2) {
            sprites = ProbeSprites();
        }
    };
    run(SEQ_ID_INITIALIZE, {}, 3);
    ASSERT_FALSE(sprites.empty());
    // The title's glyphs lie above the rows, a pitch apart; the text they make up (the
    // last glyph's advance included) is centred on (320, 50). Glyph cells stand out of
    // their places by a few pixels, as every text of the font does.
    std::vector<stProbedSprite> title;
    std::vector<stProbedSprite> exit;
    for (const stProbedSprite& s : sprites) {
        if (s.centreY < 90.0f) {
            title.push_back(s);
        } else if (s.y >= 200.0f) {
            exit.push_back(s);
        }
    }
    ASSERT_EQ(title.size(), std::strlen("INITIALIZE"));
    const float pitch = title[1].x - title[0].x;
    EXPECT_NEAR((title.front().x + title.back().x + pitch) / 2.0f, 320.0f, 4.0f);
    EXPECT_NEAR(title.front().centreY, 50.0f, 1.0f);
    ASSERT_EQ(exit.size(), std::strlen("exit"));
    EXPECT_NEAR(exit.front().x, 150.0f, 4.0f);
    EXPECT_NEAR(exit.front().y, 212.0f, 4.0f);
}

}  // namespace
