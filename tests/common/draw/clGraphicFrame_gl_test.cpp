/*
 * Exercises the frame object that takes a scene from an off-screen sequence buffer through colour
 * correction to the main screen. A full frame runs in this order: bindSequence, draw,
 * unbindSequence, bindMainScreen, flipSequence, unbindMainScreen, flipMainScreen. The correction
 * picks a table row from the race state and applies it partly in a shader and partly as a blended
 * overlay. Stopping the frame freezes this path, and a screen shot rate above one redirects it
 * into a larger buffer. Tests write their config and script files first, because these are read
 * while startUp() builds the frame.
 */
#include "common/draw/clGraphicFrame.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "common/fbo.h"
#include "common/gl/clMMVIEW.h"
#include "common/gl/glpack.h"
#include "common/sprite/clFader.h"
#include "common/sprite/clSpriteManager.h"
#include "tests/support/common/FakeRaceService.h"
#include "tests/support/common/GLTestContext.h"
#include "tests/support/common/GraphicFrameStack.h"
#include "tests/support/common/ImageWriter.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/common/SaveDataWriter.h"

namespace {

using Correction = clGraphicFrame::clScreenCorrection;

// Gives each test a GL context and a working directory of its own. SetUp() does not build the
// frame, so that a test can first write a correction script; m_frame is null until startUp() has
// run.
class GraphicFrameTest : public GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        LinkProgramData(m_dir.path());
    }
    void startUp(const char* config = "SCREEN_SHOT_RATE = 1\n")
    {
        WriteDataFile(m_dir.path(), "data/lua/config.lua", config);
        m_stack = std::make_unique<GraphicFrameStack>();
        m_frame = clGraphicFrame::getInstance();
    }
    // The value of uniform `slot` of the correction program.
    static float CorrectionUniform(int slot)
    {
        // Uniform values belong to the program and outlive its use, so a shader object made here
        // for the same program can read what begin() stored.
        clShader shader(SHADER_SCREEN_CORRECTION);
        float value = 0.0f;
        glGetUniformfvARB(shader.getProgram(), shader.getLocation(slot), &value);
        return value;
    }
    // Fills the bound target with one colour.
    static void Fill(float r, float g, float b)
    {
        glClearColor(r, g, b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // The clear colour is context state. Putting it back keeps the fill colour out of later
        // clears made by the frame itself.
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    }
    static std::array<int, 3> ScreenPixel(int x, int y)
    {
        // A single RGB pixel is one row of three bytes, so row padding does not matter and the
        // array is large enough.
        unsigned char rgb[3] = {};
        glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        return {rgb[0], rgb[1], rgb[2]};
    }

    // Declared before m_stack, so the stack is destroyed first and the directory outlives it.
    TempWorkDir m_dir;
    std::unique_ptr<GraphicFrameStack> m_stack;
    clGraphicFrame* m_frame = nullptr;
};

TEST_F(GraphicFrameTest, WithoutTheScriptEveryCorrectionRowIsNeutral)
{
    // The failed load is reported on standard output during startUp(), so the capture has to
    // surround that call.
    testing::internal::CaptureStdout();
    startUp();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("clLuaObject::load is failed - data/lua/effect/screen_effect.lua"), std::string::npos);
    for (int row = 0; row < Correction::ROWS; ++row) {
        const Correction::stRow& values = m_frame->getScreenCorrection()->getTableRow(row);
        EXPECT_EQ(values.brightness, 0.0f);
        EXPECT_EQ(values.contrast, 0.0f);
        // Gamma is neutral at 1, unlike brightness and contrast, which are neutral at 0.
        EXPECT_EQ(values.gamma, 1.0f);
    }
}

TEST_F(GraphicFrameTest, TheCorrectionReachesTheShaderAndTheOverlay)
{
    stCorrectionRow rows[6];
    rows[2] = {0.5f, -1.0f, 2.2f};
    rows[3] = {-0.5f, 1.0f, 1.0f};
    rows[5] = {0.25f, 0.0f, 0.8f};
    WriteScreenEffectScript(m_dir.path(), rows);
    startUp();
    Correction& correction = *m_frame->getScreenCorrection();
    EXPECT_EQ(correction.getTableRow(2).gamma, 2.2f);

    // setRaceState() only selects the row; its values reach the program at the next begin(), so
    // the two calls are paired before the uniforms are read.
    correction.setRaceState(false, 2);
    correction.begin();
    EXPECT_FLOAT_EQ(CorrectionUniform(1), 0.5f);
    // Brightness and gamma pass through unchanged, but contrast is scaled by its sign: -1 becomes
    // -0.6, 1 becomes 1.1 and 0 stays 0.
    EXPECT_FLOAT_EQ(CorrectionUniform(2), -0.6f);
    EXPECT_FLOAT_EQ(CorrectionUniform(3), 2.2f);
    correction.setRaceState(false, 3);
    correction.begin();
    EXPECT_FLOAT_EQ(CorrectionUniform(2), 1.1f);
    correction.setRaceState(true, 3);  // attract play takes row 5 whatever the course
    EXPECT_EQ(correction.getRow(), 5);
    correction.begin();
    EXPECT_FLOAT_EQ(CorrectionUniform(3), 0.8f);
    glpackUseProgram(0);

    float colour[4];
    // The sign of the brightness picks the overlay colour and its size sets the alpha. 0.5 gives
    // white at 0.35 * 0.5 = 0.175, and -0.5 gives black at 0.2.
    Correction::overlayColour(0.5f, colour);
    EXPECT_EQ((std::array<float, 4>{colour[0], colour[1], colour[2], colour[3]}),
              (std::array<float, 4>{1.0f, 1.0f, 1.0f, 0.35f * 0.5f}));
    EXPECT_FLOAT_EQ(colour[3], 0.175f);
    Correction::overlayColour(-0.5f, colour);
    EXPECT_EQ(colour[0], 0.0f);
    EXPECT_FLOAT_EQ(colour[3], 0.2f);
    EXPECT_EQ(Correction::shaderContrast(0.0f), 0.0f);
}

TEST_F(GraphicFrameTest, EachCorrectedFlipTakesItsRowFromTheRaceState)
{
    startUp();
    Correction& correction = *m_frame->getScreenCorrection();
    // Set by hand to a row other than the attract one, so that the next flips can show when the
    // row is left alone.
    correction.setRaceState(false, 3);
    m_frame->flipSequence(true);
    EXPECT_EQ(correction.getRow(), 3) << "without a race state the row stays";
    // The fake is never passed to the frame; flipSequence() finds it by itself from here on. Its
    // fields are read again at each corrected flip, so changing them is enough to change the row.
    FakeRaceService race;
    race.attract = true;
    race.course = 2;
    m_frame->flipSequence(false);
    EXPECT_EQ(correction.getRow(), 3) << "an uncorrected flip";
    m_frame->flipSequence(true);
    EXPECT_EQ(correction.getRow(), Correction::ATTRACT_ROW) << "attract play";
    race.attract = false;
    m_frame->flipSequence(true);
    EXPECT_EQ(correction.getRow(), 2) << "a race on course 2";
    race.course = 5;
    m_frame->flipSequence(true);
    EXPECT_EQ(correction.getRow(), Correction::ATTRACT_ROW) << "a course outside the table";
}

TEST_F(GraphicFrameTest, AStoppedFrameNeitherClearsNorFlips)
{
    startUp();
    clFrameBufferObject& sequence = *m_frame->getBuffer();
    m_frame->bindSequence();
    Fill(1.0f, 0.0f, 0.0f);
    m_frame->unbindSequence();
    // While the frame is stopped, bindSequence() skips its usual clear, so the red picture
    // survives being bound again.
    m_frame->stoppedBuffer(true);
    m_frame->bindSequence();
    EXPECT_EQ(ScreenPixel(5, 5), (std::array<int, 3>{255, 0, 0}));  // kept
    m_frame->unbindSequence();
    // With the sequence buffer unbound, this paints the window blue. Any flip that still drew
    // would replace the blue with the red scene.
    Fill(0.0f, 0.0f, 1.0f);
    const int set = sequence.getCurrentSet();
    m_frame->flipSequence(false);
    m_frame->flipMainScreen();
    EXPECT_EQ(sequence.getCurrentSet(), set);
    EXPECT_EQ(ScreenPixel(5, 5), (std::array<int, 3>{0, 0, 255}));

    m_frame->stoppedBuffer(false);
    m_frame->flipSequence(false);
    // Once the frame runs again, a flip moves on to another buffer set and shows the picture that
    // was kept while it stood still.
    EXPECT_NE(sequence.getCurrentSet(), set);
    EXPECT_EQ(ScreenPixel(5, 5), (std::array<int, 3>{255, 0, 0}));
}

TEST_F(GraphicFrameTest, TheCorrectedSceneFillsTheMainScreenWithTheBrightnessOverlay)
{
    const struct {
        float brightness;
        float grey;
        int expected;
    } cases[] = {
        // The shader darkens white by 5 %, the black overlay by a further 20 %.
        {-0.5f, 1.0f, static_cast<int>(255 * 0.95f * 0.8f)},
        // Mid grey lightened by 5 %, then 17.5 % of the way to white.
        {0.5f, 0.5f, static_cast<int>(255 * (0.5f * 1.05f * 0.825f + 0.175f))},
    };
    // Worked through, the first case gives 255 * 0.76 = 193.8, cut to 193. The second gives 0.5 *
    // 1.05 = 0.525, then 0.525 * 0.825 + 0.175 = 0.608, or 155 of 255. The tolerance of 2 absorbs
    // this cut and the rounding in the buffers.
    stCorrectionRow rows[6];
    rows[0] = {cases[0].brightness, 0.0f, 1.0f};
    rows[1] = {cases[1].brightness, 0.0f, 1.0f};
    WriteScreenEffectScript(m_dir.path(), rows);
    startUp();
    for (int course = 0; course < 2; ++course) {
        // There is no race state in this test, so the row chosen here is still in force when
        // flipSequence(true) runs.
        m_frame->getScreenCorrection()->setRaceState(false, course);
        m_frame->bindSequence();
        Fill(cases[course].grey, cases[course].grey, cases[course].grey);
        m_frame->unbindSequence();
        m_frame->bindMainScreen();
        EXPECT_TRUE(m_frame->isMainScreen());
        // The corrected scene is drawn into the main screen buffer bound above. It reaches the
        // window, where the pixel is read, only with flipMainScreen().
        m_frame->flipSequence(true);
        m_frame->unbindMainScreen();
        EXPECT_FALSE(m_frame->isMainScreen());
        m_frame->flipMainScreen();
        for (int channel : ScreenPixel(100, 100)) {
            EXPECT_NEAR(channel, cases[course].expected, 2) << "brightness " << cases[course].brightness;
        }
    }
}

TEST_F(GraphicFrameTest, WithRateOneThereIsNoScreenShotBuffer)
{
    startUp("SCREEN_SHOT_RATE = 1\n");
    // At rate 1 the getter hands out the main buffer itself, and a request for screen shot mode is
    // ignored.
    EXPECT_EQ(m_frame->getScreenShotBuffer(), m_frame->getMainBuffer());
    m_frame->setScreenShotMode(true);
    EXPECT_FALSE(m_frame->isScreenShotMode());
}

TEST_F(GraphicFrameTest, WithRateTwoTheScreenShotBufferIsTwiceTheScreen)
{
    startUp("SCREEN_SHOT_RATE = 2\n");
    clFrameBufferObject* shot = m_frame->getScreenShotBuffer();
    ASSERT_NE(shot, m_frame->getMainBuffer());
    // Twice a screen of 1360 by 768.
    EXPECT_EQ(shot->getWidth(), 2720);
    EXPECT_EQ(shot->getHeight(), 1536);
    m_frame->setScreenShotMode(true);
    m_frame->bindSequence();
    EXPECT_EQ(clFrameBufferObject::getCurrent(), shot);
    m_frame->unbindSequence();
    m_frame->bindMainScreen();
    EXPECT_EQ(clFrameBufferObject::getCurrent(), shot);  // the whole frame goes into it
    m_frame->unbindMainScreen();
    EXPECT_EQ(clFrameBufferObject::getCurrent(), nullptr);
}

TEST_F(GraphicFrameTest, ViewsSpanTheRaisedSizeOnlyWhileTheFrameIsInScreenShotMode)
{
    startUp("SCREEN_SHOT_RATE = 2\n");
    clMMVIEW view(10, 20, 640, 480, 45.0f, 1.0f, 500.0f);
    const auto viewport = [&view] {
        // setupView() sets the viewport in GL, so the box is read back from there after each
        // change of mode.
        view.setupView();
        std::array<GLint, 4> box{};
        glGetIntegerv(GL_VIEWPORT, box.data());
        return box;
    };
    EXPECT_EQ(viewport(), (std::array<GLint, 4>{10, 20, 640, 480}));
    m_frame->setScreenShotMode(true);
    // Only the size is multiplied by the rate, 640 * 2 = 1280 and 480 * 2 = 960. The origin stays
    // at 10, 20.
    EXPECT_EQ(viewport(), (std::array<GLint, 4>{10, 20, 1280, 960}));
    m_frame->setScreenShotMode(false);
    EXPECT_EQ(viewport(), (std::array<GLint, 4>{10, 20, 640, 480}));
}

TEST_F(GraphicFrameTest, TheFaderSitsOnTheNormalListAndStartsClear)
{
    startUp();
    EXPECT_EQ(m_frame->getFader()->getFade(), 1.0f);
    EXPECT_EQ(m_frame->getSpriteManager()->getCapacity(), 255);
    EXPECT_EQ(m_frame->getFrontSpriteManager()->getCapacity(), 64);
    m_frame->beginSprite();
    // The fader starts at 1.0, which is clear, so it is moved off that value before it is drawn.
    m_frame->getFader()->setFade(0.25f, 0.25f, 0.0f, false);
    m_frame->drawFader();
    m_frame->endSprite();
    EXPECT_EQ(m_frame->getSpriteManager()->draw(), 0);
    EXPECT_EQ(m_frame->getFrontSpriteManager()->draw(), 1);
}

TEST_F(GraphicFrameTest, TheMonotoneFilterDrawsGreyOnlyWhileEnabled)
{
    startUp();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glpackBindTexture(GL_TEXTURE_2D, texture);
    const unsigned char red[3] = {255, 0, 0};
    // The default minifying filter needs mipmaps. With level 0 alone the texture would be
    // incomplete and could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, red);
    // Blue is neither the red of the texture nor a grey, so the pixel tells whether the filter has
    // drawn at all.
    Fill(0.0f, 0.0f, 1.0f);
    clMonotoneFilter filter;
    filter.draw(texture);
    EXPECT_EQ(ScreenPixel(10, 10), (std::array<int, 3>{0, 0, 255}));
    filter.m_enable = true;
    filter.draw(texture);
    const std::array<int, 3> grey = ScreenPixel(10, 10);
    // 0.299 * 255 is about 76. Equal channels show that the colour is gone, not merely darkened.
    EXPECT_NEAR(grey[0], 76, 2);  // 0.299 of red
    EXPECT_EQ(grey[0], grey[1]);
    EXPECT_EQ(grey[1], grey[2]);
    glpackDeleteTextures(1, &texture);
}

}  // namespace
