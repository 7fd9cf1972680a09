// The menu screens on the synthetic data tree: their pictures load and show.
#include <gtest/gtest.h>

#include <array>

#include "common/draw/clGraphicFrame.h"
#include "common/gl/GLInclude.h"
#include "common/sprite/clImageResourceManager.h"
#include "common/sprite/clSpriteManager.h"
#include "seq/seqModeSelect.h"
#include "tests/seq/ScreenTest.h"
#include "tests/support/seq/DataTree.h"

namespace {

class MenuScreensOnDataTreeTest : public ScreenTest {};

std::array<int, 3> Pixel(int x, int y)
{
    unsigned char rgb[3] = {};
    glReadBuffer(GL_BACK);
    glReadPixels(x, 767 - y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    return {rgb[0], rgb[1], rgb[2]};
}

TEST_F(MenuScreensOnDataTreeTest, TheModeSelectShowsItsPlateTitleAndCountdown)
{
    WriteMenuScreenImages(m_dir.path());
    ScreenHarness& h = start({{"mode_select", 20.0}});
    seqModeSelect(h.manager());
    const clImageResourceManager* images = clImageResourceManager::getInstance();
    for (int image : {655, 1010, 1092, 1093, 1617, 1065, 1135, 284, 293, 858}) {
        EXPECT_TRUE(images->isLive(image)) << image;
    }
    h.frames(20);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glViewport(0, 0, 1360, 768);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    clGraphicFrame::getInstance()->getSpriteManager()->draw();
    // The plate's picture (a labelled stand-in: a dark field in a light frame) lies at
    // (616, 260) at half size.
    const std::array<int, 3> field = Pixel(616 + 100, 260 + 100);
    EXPECT_GT(field[2], 0) << "the plate's dark blue-grey field";
    EXPECT_EQ(Pixel(5, 5), (std::array<int, 3>{0, 0, 0})) << "nothing in the corner";
}

}  // namespace
