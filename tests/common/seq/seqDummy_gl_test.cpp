// The placeholder sequence's text and fades on the program's graphic frame.
#include <gtest/gtest.h>

#include <memory>

#include "common/draw/clGraphicFrame.h"
#include "common/seq/clFiberManager.h"
#include "common/seq/seqDummy.h"
#include "common/sprite/clFader.h"
#include "common/sprite/clSpriteFont.h"
#include "tests/support/common/FakeInputDevice.h"
#include "tests/support/common/GLTestContext.h"
#include "tests/support/common/GraphicFrameStack.h"
#include "tests/support/common/ProgramData.h"

namespace {

constexpr int START = 0x2;

class SeqDummyFrameTest : public GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        LinkProgramData(m_dir.path());
        m_stack = std::make_unique<GraphicFrameStack>();
    }
    void TearDown() override { m_stack.reset(); }
    // Reads the input before the manager runs, so a key pressed just before this call is already
    // visible to the sequence in the same turn.
    void frame()
    {
        m_input.update();
        m_manager.run();
    }

    TempWorkDir m_dir;
    std::unique_ptr<GraphicFrameStack> m_stack;
    FakeInputDevice m_input;
    clFiberManager m_manager;
};

TEST_F(SeqDummyFrameTest, ShowsItsTextCentredAndFadesInAndOut)
{
    seqDummy(m_manager, "seqMain");
    // The cast is unchecked: it relies on seqDummy having put its placeholder at draw list entry
    // 1.
    auto* placeholder = static_cast<clSeqDummyThread*>(m_manager.getDrawListEntry(1));
    ASSERT_NE(placeholder, nullptr);
    const clSpriteFont& font = placeholder->getFont();
    EXPECT_EQ(font.getFontType(), FONT_16);
    frame();
    EXPECT_EQ(font.getString(), L"seqMain");
    float x = 0.0f;
    float y = 0.0f;
    font.getStartPosition(&x, &y, nullptr, nullptr);
    // Seven characters of 8 make 56, and half of that is 28, so the text starts at 652 around a
    // centre of 680.
    EXPECT_FLOAT_EQ(x, 680.0f - 28.0f) << "seven narrow characters of 8, centred";
    EXPECT_FLOAT_EQ(y, 384.0f - 8.0f);

    clFader* fader = clGraphicFrame::getInstance()->getFader();
    EXPECT_FLOAT_EQ(fader->getFade(), 0.0f);
    EXPECT_FLOAT_EQ(fader->getTarget(), 1.0f);
    // 0.33333334 s at 60 frames a second is 20 steps, about 0.05 each.
    EXPECT_FLOAT_EQ(fader->getStep(), 1.0f / (0.33333334f * 60.0f));

    // With the first frame this makes 26 turns, enough for the 20-step fade-in to finish before
    // START is pressed.
    for (int turn = 0; turn < 25; ++turn) {
        frame();
    }
    m_input.press(START);
    frame();
    m_input.release(START);
    EXPECT_FLOAT_EQ(fader->getTarget(), 0.0f) << "fades out once START is seen";
    // The target has changed but the fade has not yet stepped down in this turn.
    EXPECT_FLOAT_EQ(fader->getFade(), 1.0f);
    // Twenty turns cover the fade-out, and two more let the manager drop the finished sequence.
    for (int turn = 0; turn < 22; ++turn) {
        frame();
    }
    EXPECT_FALSE(m_manager.getMember());
}

}  // namespace
