// MONITOR TEST's patterns on the program's graphic frame: resident while the test mode
// runs, entered from the screen into the frame's sprite list and drawn.
#include <gtest/gtest.h>

#include <memory>

#include "common/draw/clGraphicFrame.h"
#include "common/io/clInputBits.h"
#include "common/seq/clFiberManager.h"
#include "common/sprite/clImageResourceManager.h"
#include "common/sprite/clSpriteManager.h"
#include "testmode/clTestModeMonitor.h"
#include "testmode/seqTestMode.h"
#include "tests/support/common/DataTree.h"
#include "tests/support/common/GLTestContext.h"
#include "tests/support/common/GraphicFrameStack.h"
#include "tests/support/common/PixelProbe.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/testmode/TestModeHarness.h"

namespace {

// The harness's working folder with the program's data and the three patterns, and the
// graphic frame made there.
class MonitorTestOnScreen : public GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        LinkProgramData(m_harness.root());
        WriteMonitorPatterns(m_harness.root());
        m_stack = std::make_unique<GraphicFrameStack>();
    }
    void TearDown() override { m_stack.reset(); }

    // One frame of the test mode drawn alone through the frame's normal sprite list.
    void drawnFrame()
    {
        clSpriteManager* sprites = clGraphicFrame::getInstance()->getSpriteManager();
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        glViewport(0, 0, 1360, 768);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        sprites->begin();
        m_harness.step();
        sprites->end();
        sprites->draw();
    }
    static bool IsWhite(const stPicture::tRGBA& p) { return p[0] == 255 && p[1] == 255 && p[2] == 255; }
    static int WhitePixels() { return CountPixels(ReadScreenRegion(0, 0, 1360, 768), &IsWhite); }
    // The screen once the cursor was moved `downs` rows down and ENTER pressed and let
    // go (on a pattern row: that pattern shown).
    stPicture enterAfter(int downs)
    {
        for (int step = 0; step < downs; ++step) {
            m_harness.tap(nsInputBit::SELECT_DOWN);
        }
        m_harness.hold(nsInputBit::ENTER);
        drawnFrame();
        m_harness.release(nsInputBit::ENTER);
        drawnFrame();
        return ReadScreenRegion(0, 0, 1360, 768);
    }

    TestModeHarness m_harness{TEST_MODE_MONITOR};
    std::unique_ptr<GraphicFrameStack> m_stack;
};

}  // namespace

TEST_F(MonitorTestOnScreen, TheTestModesEntryLoadsThePatternsAndItsEndFreesThem)
{
    clImageResourceManager* images = clImageResourceManager::getInstance();
    {
        clFiberManager manager;
        ASSERT_NE(seqTestMode(manager), nullptr);
        for (int image : clTestModeMonitor::PatternImages) {
            EXPECT_EQ(images->getReferences(image), 1) << image;
            EXPECT_GT(images->getTextureHandle(image), 0) << image;
        }
    }
    for (int image : clTestModeMonitor::PatternImages) {
        EXPECT_EQ(images->getReferences(image), 0) << image;
    }
}

TEST_F(MonitorTestOnScreen, FullWhiteFillsTheScreenWhiteUntilEnterBringsTheMenuBack)
{
    clImageResourceManager* images = clImageResourceManager::getInstance();
    images->load(clTestModeMonitor::PatternImages[clTestModeMonitor::ROW_WHITE], false);
    ASSERT_TRUE(m_harness.reach(TEST_MODE_MONITOR));
    m_harness.tap(nsInputBit::SELECT_UP);
    m_harness.hold(nsInputBit::ENTER);
    drawnFrame();
    m_harness.release(nsInputBit::ENTER);
    EXPECT_EQ(WhitePixels(), 1360 * 768);
    drawnFrame();
    EXPECT_EQ(WhitePixels(), 1360 * 768) << "the pattern stays";

    m_harness.hold(nsInputBit::ENTER);
    drawnFrame();
    m_harness.release(nsInputBit::ENTER);
    EXPECT_EQ(WhitePixels(), 0) << "the menu is text of the frame's own, not of this list";
    EXPECT_EQ(m_harness.colorOf("FULL WHITE"), clTestMode::COLOR_RED);
    images->free(clTestModeMonitor::PatternImages[clTestModeMonitor::ROW_WHITE], true);
}

// The gradation and the crosshatch are drawn at scale 1 from the top-left corner, each
// as large as the screen: the four bands of the gradation run from dark at the left edge
// to full at the right one, and the crosshatch's lines reach the right and bottom edges.
TEST_F(MonitorTestOnScreen, TheGradationAndTheCrosshatchFillTheScreen)
{
    clImageResourceManager* images = clImageResourceManager::getInstance();
    for (int row : {clTestModeMonitor::ROW_GRADATION, clTestModeMonitor::ROW_CROSSHATCH}) {
        images->load(clTestModeMonitor::PatternImages[row], false);
    }
    ASSERT_TRUE(m_harness.reach(TEST_MODE_MONITOR));
    // From EXIT down to the gradation.
    const stPicture gradation = enterAfter(1);
    struct Band {
        int y;
        stPicture::tRGBA full;
    };
    for (const Band& band : {Band{96, {255, 255, 255, 255}}, Band{288, {255, 0, 0, 255}}, Band{480, {0, 255, 0, 255}},
                             Band{672, {0, 0, 255, 255}}}) {
        const stPicture::tRGBA right = gradation.at(1359, band.y);
        const stPicture::tRGBA left = gradation.at(0, band.y);
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_NEAR(right[channel], band.full[channel], 2) << "band at y " << band.y << ", channel " << channel;
            EXPECT_LE(left[channel], 2) << "band at y " << band.y << ", channel " << channel;
        }
    }

    enterAfter(0);  // the menu again, the cursor on the gradation
    const stPicture crosshatch = enterAfter(1);

    int rightEdge = 0;
    int bottomEdge = 0;
    for (int y = 0; y < 768; ++y) {
        rightEdge += IsWhite(crosshatch.at(1359, y)) ? 1 : 0;
    }
    for (int x = 0; x < 1360; ++x) {
        bottomEdge += IsWhite(crosshatch.at(x, 767)) ? 1 : 0;
    }
    EXPECT_EQ(rightEdge, 768) << "a line down the right edge";
    EXPECT_EQ(bottomEdge, 1360) << "a line along the bottom edge";
    EXPECT_FALSE(IsWhite(crosshatch.at(1350, 700))) << "black between the lines";
    for (int row : {clTestModeMonitor::ROW_GRADATION, clTestModeMonitor::ROW_CROSSHATCH}) {
        images->free(clTestModeMonitor::PatternImages[row], true);
    }
}
