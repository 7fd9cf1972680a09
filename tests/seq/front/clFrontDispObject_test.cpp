/*
 * Checks what the front display shows: the error lines with their order and positions, and the row
 * and digits of the credit prompt. The error tests fill an stSources, pass it to update() and read
 * the codes; where they read text or positions they call draw() first. Clock and backup errors are
 * static flags of the class and not part of the sources. The prompt tests set the coin, the test
 * mode and the credit cost, then call update().
 */
#include "seq/front/clFrontDispObject.h"

#include <gtest/gtest.h>

#include <string>

#include "common/io/clCoin.h"
#include "common/io/clTestModeManager.h"
#include "common/sprite/clSpriteAnime.h"
#include "common/sprite/clSpriteFont.h"
#include "race/clWorkSpace.h"
#include "seq/front/clErrorDisp.h"
#include "tests/support/common/TempFolder.h"

namespace {

std::string Text(const clSpriteFont& font)
{
    // Copies each wide character into a char, which is enough for the plain ASCII messages
    // compared here.
    const std::wstring& text = font.getString();
    return {text.begin(), text.end()};
}

float LineY(const clSpriteFont& font)
{
    float y = 0.0f;
    // Only the last of the four values is wanted; null is passed for the others.
    font.getStartPosition(nullptr, nullptr, nullptr, &y);
    return y;
}

class ErrorDispTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The flags belong to the class and outlive m_errors, so one left on would put a message
        // into the next test.
        clErrorDisp::setClockError(false);
        clErrorDisp::setBackupError(false);
    }
    clErrorDisp m_errors;
};

}  // namespace

TEST_F(ErrorDispTest, MessagesKeepTheOrderTheyCameInAndMoveUpWhenOneClears)
{
    m_errors.setDispCoinFlag(true);
    clErrorDisp::stSources sources;
    // The clock error gets an update of its own before the coin error appears, which is what gives
    // it the first line.
    clErrorDisp::setClockError(true);
    m_errors.update(sources);
    sources.coinError = 1;
    m_errors.update(sources);
    m_errors.draw();
    EXPECT_EQ(Text(m_errors.getLine(0)), "CLOCK ERROR");
    EXPECT_EQ(LineY(m_errors.getLine(0)), 140.0f);
    EXPECT_EQ(Text(m_errors.getLine(1)), "COIN ERROR 1");
    EXPECT_EQ(LineY(m_errors.getLine(1)), 180.0f);

    clErrorDisp::setClockError(false);
    m_errors.update(sources);
    m_errors.draw();
    EXPECT_EQ(m_errors.getCode(0), clErrorDisp::CODE_COIN_1);
    EXPECT_EQ(m_errors.getCode(1), -1);
    EXPECT_EQ(Text(m_errors.getLine(0)), "COIN ERROR 1");
    EXPECT_EQ(LineY(m_errors.getLine(0)), 140.0f);
}

TEST_F(ErrorDispTest, CoinMessagesFollowTheMechanismAndTheBoardWhileSwitchedOn)
{
    clErrorDisp::stSources sources;
    sources.coinError = 2;
    m_errors.update(sources);
    EXPECT_EQ(m_errors.getCode(0), -1) << "coin errors are off";
    m_errors.setDispCoinFlag(true);
    m_errors.update(sources);
    m_errors.draw();
    // Coin error 2 reads "COIN ERROR 3", because number 2 belongs to the board's service error
    // checked below.
    EXPECT_EQ(Text(m_errors.getLine(0)), "COIN ERROR 3");
    sources.coinError = 0;
    sources.serviceError = true;
    m_errors.update(sources);
    EXPECT_EQ(m_errors.getCode(0), clErrorDisp::CODE_COIN_2);
    EXPECT_EQ(m_errors.getCode(1), -1);
}

TEST_F(ErrorDispTest, LinkMessagesNeedTheLinkAndAnAddressConflictWins)
{
    m_errors.setDispNetworkFlag(true);
    clErrorDisp::stSources sources;
    sources.settings = true;
    sources.linkedSetting = true;
    m_errors.update(sources);
    EXPECT_EQ(m_errors.getCode(0), -1) << "no link";
    sources.link = true;
    m_errors.update(sources);
    EXPECT_EQ(m_errors.getCode(0), clErrorDisp::CODE_TIMED_OUT);
    EXPECT_EQ(m_errors.getPopupCode(), 1);
    sources.conflict = true;
    m_errors.update(sources);
    // The conflict takes the place of the time-out instead of adding a second line, and the popup
    // changes with it from 1 to 0.
    EXPECT_EQ(m_errors.getCode(0), clErrorDisp::CODE_PCB_ID);
    EXPECT_EQ(m_errors.getCode(1), -1);
    EXPECT_EQ(m_errors.getPopupCode(), 0);
}

namespace {

class FrontDispTest : public ::testing::Test {
protected:
    FrontDispTest()
    {
        // Members are built before this body runs and destroyed after the destructor's body, so
        // both managers live wholly within the temporary folder's lifetime.
        clCoin::create();
        clTestModeManager::create();
    }
    ~FrontDispTest() override
    {
        clTestModeManager::destroy();
        clCoin::destroy();
    }
    TempWorkDir m_dir;
    clWorkSpace m_work;
};

}  // namespace

TEST_F(FrontDispTest, TheCreditPromptShowsTheCoinsMissing)
{
    clFrontDispObject front;
    m_work.setCreditCost(12);
    clCoin::getInstance()->addCoin(0, 1);
    front.update();
    EXPECT_EQ(front.getPromptRow(), 0) << "attract coin off";
    front.setDispAtrCoinFlag(true);
    front.update();
    EXPECT_EQ(front.getPromptRow(), 2);
    // Of 12 coins 11 are missing, so both digits are 1. A digit's image is 56 plus its value: 57
    // here, and 59 for the 3 missing of 4 below. Row 2 has two digits, row 1 has one.
    EXPECT_EQ(front.getPrompt().getImageReplace(clFrontDispObject::ONES_IMAGE), 57);
    EXPECT_EQ(front.getPrompt().getImageReplace(clFrontDispObject::TENS_IMAGE), 57);
    m_work.setCreditCost(4);
    front.update();
    EXPECT_EQ(front.getPromptRow(), 1);
    EXPECT_EQ(front.getPrompt().getImageReplace(clFrontDispObject::ONES_IMAGE), 59);
    clCoin::getInstance()->addCoin(0, 3);
    front.update();
    EXPECT_EQ(front.getPromptRow(), 3) << "credit complete";
}

TEST_F(FrontDispTest, FreePlayShowsTheCompleteRow)
{
    // No coin is inserted in this test, so the complete row can come only from free play.
    clTestModeManager::getInstance()->m_free_play = true;
    clFrontDispObject front;
    front.setDispAtrCoinFlag(true);
    m_work.setCreditCost(12);
    front.update();
    EXPECT_EQ(front.getPromptRow(), 3);
}

TEST_F(FrontDispTest, WithoutLinkedCabinetsThePromptStaysAfterFadingIn)
{
    clFrontDispObject front;
    for (int frame = 0; frame < 600; ++frame) {
        front.update();
        // Stops at the first frame in which the prompt goes beyond state 1, and names that frame.
        ASSERT_LE(front.getFadeState(), 1) << frame;
    }
    EXPECT_EQ(front.getFadeState(), 1);
}
