/*
 * Runs the sequence viewer scene on scripted input and checks its menu rows, its read-out, its
 * remembered choice and the matrix stacks. The choice of model, motion, control and lighting is
 * static state of clSeqView that outlives a scene, so each test sets it before run() and the
 * fixture restores the old one. After run() the tests look at the rows, picture and counters
 * gathered by the base fixture.
 */
#include "debug/clSeqView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/debug/DebugSceneTest.h"

namespace {

constexpr int STICK_UP = 0x10000000;

class SeqViewTest : public DebugSceneTest {
protected:
    void SetUp() override
    {
        DebugSceneTest::SetUp();
        m_creators.entry[SEQ_ID_VIEW] = &seqView;
        // Kept for TearDown, since a model chosen in one test would otherwise still be chosen when
        // the next scene starts.
        m_saved_view = clSeqView::getChoice();
    }
    void TearDown() override
    {
        clSeqView::setChoice(m_saved_view);
        DebugSceneTest::TearDown();
    }
    bool showsLine(const std::string& text) const
    {
        // Only a whole row counts as a match, so a row with further text around the wanted words
        // does not pass.
        return std::find(m_lines.begin(), m_lines.end(), text) != m_lines.end();
    }
    // The read-out rows at the grid's foot.
    std::string readout(int fromFoot) const { return m_lines[clConsole::height - fromFoot]; }

    clSeqView::stChoice m_saved_view;
};

TEST_F(SeqViewTest, TheFirstEntryShowsTheModelListWhichButtonEightDoesNotClose)
{
    clSeqView::setChoice({});
    run(SEQ_ID_VIEW, {{LEAVE}, {0, 2}}, 6);
    EXPECT_TRUE(showsLine("Model Select"));
    EXPECT_TRUE(showsLine("ADD.bin"));
    EXPECT_EQ(readout(3), "") << "no read-out before a model is chosen";
    EXPECT_TRUE(m_started.empty());
}

TEST_F(SeqViewTest, AChosenModelRestartsTheViewerWhichReadsItOutWithoutAMotion)
{
    clSeqView::setChoice({});
    // One step down from the list's first row, then the decision, takes the model with index 1.
    run(SEQ_ID_VIEW, {{STICK_DOWN}, {DECIDE}}, 10);
    EXPECT_EQ(clSeqView::getChoice().model, 1);
    EXPECT_EQ(readout(3), "Model  : Am_model_bs.bin(1/337)");
    EXPECT_EQ(readout(2), "Motion : None");
    EXPECT_EQ(readout(1), "Ctrl:0 Light:Off");
    EXPECT_FALSE(showsLine("Model Select")) << "the list closes with the model shown";
    const int blue = CountPixels(m_picture, [](const auto& p) { return p[0] == 0 && p[1] == 0 && p[2] == 255; });
    EXPECT_GT(blue, m_picture.width * m_picture.height / 2) << "the scene's own clear colour on the screen";
}

TEST_F(SeqViewTest, EveryFrameLeavesTheMatrixStacksAsItFoundThem)
{
    // Once with nothing chosen, and once with model 1, motion 0 and the lighting on.
    for (const clSeqView::stChoice& choice : {clSeqView::stChoice{}, clSeqView::stChoice{1, 0, 0, true}}) {
        clSeqView::setChoice(choice);
        run(SEQ_ID_VIEW, {{0, 4}}, 6);
        EXPECT_GE(m_frames, 6);
        EXPECT_EQ(m_unbalanced_draws, 0) << "model " << choice.model;
    }
}

TEST_F(SeqViewTest, AChosenMotionIsKeptAcrossTheRestartAndExitForgetsTheChoice)
{
    clSeqView::setChoice({1, -1, 0, false});
    // The main menu, "Motion Select", then the first motion under "None" and the separator.
    run(SEQ_ID_VIEW, {{LEAVE}, {STICK_DOWN}, {DECIDE}, {STICK_DOWN}, {DECIDE}}, 14);
    EXPECT_EQ(clSeqView::getChoice().motion, 0);
    // rfind() from position 0 finds the text only at the row's start, which leaves whatever
    // follows the last space open.
    EXPECT_EQ(readout(2).rfind("Motion : Am_accel.bin(0/149) ", 0), 0u) << readout(2);

    // No field starts at its reset value here, so the checks below can tell a forgotten choice
    // from an untouched one.
    clSeqView::setChoice({1, 0, 2, true});
    // Up from the main menu's first row wraps to "Exit Viewer".
    run(SEQ_ID_VIEW, {{LEAVE}, {STICK_UP}, {DECIDE}}, 12);
    EXPECT_TRUE(showsLine("End")) << "the top menu";
    EXPECT_EQ(clSeqView::getChoice().model, -1);
    EXPECT_EQ(clSeqView::getChoice().motion, -1);
    EXPECT_EQ(clSeqView::getChoice().control, 0);
    EXPECT_FALSE(clSeqView::getChoice().lighting);
}

}  // namespace
