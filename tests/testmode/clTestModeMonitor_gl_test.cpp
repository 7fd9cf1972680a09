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
    static int WhitePixels()
    {
        const stPicture screen = ReadScreenRegion(0, 0, 1360, 768);
        return CountPixels(screen, [](const stPicture::tRGBA& p) { return p[0] == 255 && p[1] == 255 && p[2] == 255; });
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
