// The credit display's animation: read from its file, shown on its row, digits by image
// replacement, drawn through the frame's sprite list.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "common/draw/clGraphicFrame.h"
#include "common/io/clTestModeManager.h"
#include "common/seq/clCreditDisplay.h"
#include "common/seq/clSeqControl.h"
#include "common/sprite/clImageResourceManager.h"
#include "common/sprite/clSpriteManager.h"
#include "tests/support/common/AnmWriter.h"
#include "tests/support/common/FakeClock.h"
#include "tests/support/common/GLTestContext.h"
#include "tests/support/common/GraphicFrameStack.h"
#include "tests/support/common/ImageWriter.h"
#include "tests/support/common/ProgramData.h"

namespace {

constexpr int TENS_PLACE = nsMenuCredit::CREDIT_PLACE_FIRST + 1;
constexpr int ONES_PLACE = nsMenuCredit::CREDIT_PLACE_FIRST + 2;
// The digit images follow one another from zero, so digit d is DIGIT_IMAGE_ZERO + d.
constexpr int SEVEN = nsMenuCredit::DIGIT_IMAGE_ZERO + 7;

// 200 frames, each showing the tens place at (100, 100) and the ones place at (130, 100),
// 20 × 20 pixels.
std::string CreditAnimation()
{
    // Enough frames for both rows the tests visit, which start at frames 1 and 101.
    std::vector<tAnmFixtureFrame> frames(200);
    for (tAnmFixtureFrame& frame : frames) {
        for (int place : {TENS_PLACE, ONES_PLACE}) {
            stAnmFixturePart part;
            part.image = place;
            // The scale is relative to an image of 256 pixels, so 20 / 256 gives a side of 20
            // pixels.
            part.a = part.d = 20.0f / 256.0f;
            part.tx = place == TENS_PLACE ? 100.0f : 130.0f;
            part.ty = 100.0f;
            frame.push_back(part);
        }
    }
    return BuildAnm(frames);
}

// Puts the animation and a plain green picture for the digit 7 on disk before the drawing objects
// are made, so that a green pixel can only mean that the 7 was drawn.
class CreditDisplayTest : public GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        LinkProgramData(m_dir.path());
        WriteAnmFile(m_dir.path(), nsMenuCredit::ANIME_ID, CreditAnimation());
        stDdsFixture green;
        green.red = 0;
        green.green = 255;
        WriteImageFile(m_dir.path(), SEVEN, green);
        m_stack = std::make_unique<GraphicFrameStack>();
    }
    void TearDown() override
    {
        clTestModeManager::destroy();  // made by the frame loop, left to start-up to delete
        m_stack.reset();
    }

    // Takes y from the top as sprites do, while OpenGL counts rows from the bottom of the 768 high
    // window: y = 110 is read from row 657. It reads the back buffer, so the picture must not have
    // been swapped away yet.
    static std::array<int, 3> Pixel(int x, int y)
    {
        unsigned char rgb[3] = {};
        glReadBuffer(GL_BACK);
        glReadPixels(x, 767 - y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        return {rgb[0], rgb[1], rgb[2]};
    }

    TempWorkDir m_dir;
    std::unique_ptr<GraphicFrameStack> m_stack;
};

TEST_F(CreditDisplayTest, StartsOnTheFreePlayRowAndShowsItsNumbersByImageReplacement)
{
    stCreditDisplay display;
    display.start();
    ASSERT_TRUE(display.anime);
    // The displayed frame follows the chosen row only after an update, which is why one comes
    // before each check of getDispFrame().
    display.anime.update();
    EXPECT_EQ(display.anime.getDispFrame(), 101);
    // Row index 0 starts at frame 1, and row index 1, where start() leaves the display, at frame
    // 101.
    display.selectRow(false);
    EXPECT_EQ(display.animIndex, 0);
    display.anime.update();
    EXPECT_EQ(display.anime.getDispFrame(), 1);

    // A single digit leaves the tens place blank instead of showing a zero. The cost of 150 does
    // not fit two digits and is held at 99, so its places show nines.
    display.showNumbers(7, 150);
    EXPECT_EQ(display.coin, 7);
    EXPECT_EQ(display.cost, 99);
    EXPECT_EQ(display.anime.getImageReplace(TENS_PLACE), nsMenuCredit::BLANK_IMAGE);
    EXPECT_EQ(display.anime.getImageReplace(ONES_PLACE), SEVEN);
    EXPECT_EQ(display.anime.getImageReplace(nsMenuCredit::COST_PLACE_FIRST + 1), nsMenuCredit::DIGIT_IMAGE_ZERO + 9);

    clImageResourceManager::getInstance()->load(SEVEN, false);
    clSpriteManager* sprites = clGraphicFrame::getInstance()->getSpriteManager();
    // Draws into the window's own buffer, the one that Pixel reads.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glViewport(0, 0, 1360, 768);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Drawing the animation only enters its sprites into the list opened by begin(); the pixels
    // come from the list's own draw() after end().
    sprites->begin();
    display.anime.draw();
    sprites->end();
    sprites->draw();
    // The two points are the centres of the 20 pixel squares at x = 100 and x = 130.
    EXPECT_EQ(Pixel(110, 110), (std::array<int, 3>{0, 0, 0})) << "a blank tens place";
    EXPECT_EQ(Pixel(140, 110), (std::array<int, 3>{0, 255, 0})) << "the ones place shows 7";
}

TEST_F(CreditDisplayTest, TheFrameLoopCreatesItFromItsFile)
{
    FakeClock clock;
    // A table without any creators is enough, because the loop is only constructed here and never
    // run.
    stSeqCreatorTable table{};
    {
        clSeqControl control(table, clock);
        stCreditDisplay* display = control.getCreditDisplay();
        ASSERT_NE(display, nullptr);
        EXPECT_TRUE(display->anime);
        // The loop's constructor has already started the display on row 1, so getFrame() is at 101
        // with no update made by the test.
        EXPECT_EQ(display->animIndex, 1);
        EXPECT_EQ(display->anime.getFrame(), 101);
        EXPECT_EQ(display->anime.getFrames(), 200);
    }
}

}  // namespace
