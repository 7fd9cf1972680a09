/*
 * Runs clSeqControl in a GL context and checks its effects on textures, lights and matrix stacks.
 * Construction is tested for the textures it preloads and the light control it owns. The frame
 * loop is tested with a probe sequence, started through the creator table, whose drawing leaves
 * chosen matrix stacks changed. Tests and probe talk through the l_ variables, which have to be
 * set before run, since the probe reads and writes them on each drawn frame.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/gl/clLightControl.h"
#include "common/gl/clMMTEXCTRL.h"
#include "common/gl/glpack.h"
#include "common/io/clTestModeManager.h"
#include "common/seq/PreLoad.h"
#include "common/seq/clFiberManager.h"
#include "common/seq/clSeqControl.h"
#include "tests/support/common/DdsWriter.h"
#include "tests/support/common/FakeClock.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/GLTestContext.h"

namespace {

class SeqControlRenderingTest : public GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        // The texture controller has to exist before a test constructs clSeqControl, which loads
        // textures into its slots.
        mmCreateTextureControler();
    }
    void TearDown() override
    {
        clTestModeManager::destroy();  // made by the frame loop, left to start-up to delete
        mmDestoryTextureControler();
    }

    TempFolder m_root;
};

// Returns the first slot in use under this name, or -1. Slots without references are passed over,
// so a name left in a released slot does not count as loaded.
int SlotOf(const char* name)
{
    for (int i = 0; i < clMMTEXCTRL::SLOT_COUNT; ++i) {
        if (mm_control_texture[i].references > 0 && std::strcmp(mm_control_texture[i].name, name) == 0) {
            return i;
        }
    }
    return -1;
}

// What the probe's drawing leaves on the stack of a matrix mode: a product made outside
// a push, or a push not popped.
struct stLeftOver {
    GLenum mode;
    bool push;
};

// Notes how many modelview records the frame found when it started drawing, then leaves
// what l_left_over lists.
int l_records_at_draw = -1;
// Counts draw calls over a whole run; each test resets it before running.
int l_frames_drawn = 0;
std::vector<stLeftOver> l_left_over;

class clMatrixProbe : public clFiber {
public:
    // Yields twice so that the loop goes through at least two frames, then asks for SEQ_ID_MAX on
    // the third turn, which ends the loop.
    void run(void*)
    {
        yield();
        yield();
        // Ends by returning, so that no thread has to be unwound.
        clSeqControl::getInstance()->change(SEQ_ID_MAX);
    }
    void draw() override
    {
        // Read before anything is left behind, so from the second frame on it would show what the
        // previous frame's drawing had not cleaned up.
        l_records_at_draw = GLGetMatrixStack().getRecordCount(clMatrixStack::TYPE_MODELVIEW);
        l_frames_drawn += 1;
        for (const stLeftOver& left : l_left_over) {
            glpackMatrixMode(left.mode);
            if (left.push) {
                // A push and a translation each add one record to the selected stack, so a push
                // followed by a translation on the projection reads as 0 to 2.
                glpackPushMatrix();
            } else {
                glpackTranslatef(1.0f, 0.0f, 0.0f);
            }
        }
        // Selects modelview again, so that only the stacks' contents are left changed and not the
        // current mode.
        glpackMatrixMode(GL_MODELVIEW);
    }
};

void StartProbe(clFiberManager& manager)
{
    clMatrixProbe* probe = nullptr;
    if (manager.createFiber(&probe, nullptr)) {
        // Without an entry in the draw list the probe would take its turns but never be drawn.
        manager.appendDrawList(probe);
    }
}

}  // namespace

TEST_F(SeqControlRenderingTest, ConstructionPreloadsTheTextureListAndCreatesTheLights)
{
    EXPECT_EQ(PRELOAD_COUNT, 393);
    EXPECT_STREQ(PreLoadData[0], "bk_nk_chain_col.dds");
    EXPECT_STREQ(PreLoadData[PRELOAD_COUNT - 1], "ef_bt_flc04.dds");
    WriteDdsTexture(m_root.path(), "ref.dds", stDdsFixture{});
    WriteDdsTexture(m_root.path(), "ef_bt_flc04.dds", stDdsFixture{});
    // The listed names have no folder, so they are looked up in the working directory, here
    // holding just the two files written above.
    ScopedChdir inRoot(m_root.path());
    const stSeqCreatorTable creators{};
    FakeClock clock;
    {
        clSeqControl control(creators, clock);
        ASSERT_NE(clLightControl::getInstance(), nullptr);
        const int ref = SlotOf("ref.dds");
        ASSERT_GE(ref, 0);
        // All 41 references sit in one slot, so repeated loads of a name share it.
        EXPECT_EQ(mm_control_texture[ref].references, 41);
        // This is the last name in the list, so finding it shows that the missing files before it
        // did not stop the preload.
        ASSERT_GE(SlotOf("ef_bt_flc04.dds"), 0);
        EXPECT_EQ(SlotOf("bk_nk_chain_col.dds"), -1);  // absent files are skipped
    }
    EXPECT_EQ(clLightControl::getInstance(), nullptr);
}

TEST_F(SeqControlRenderingTest, EveryDrawnFrameStartsWithEmptyMatrixStacks)
{
    l_records_at_draw = -1;
    l_frames_drawn = 0;
    // Leaves one modelview record on every frame; were the stacks not emptied, the second frame
    // would start with 1.
    l_left_over = {{GL_MODELVIEW, false}};
    FakeShell recorder;
    stSeqCreatorTable creators{};
    creators.entry[SEQ_ID_MAIN] = StartProbe;
    FakeClock clock;
    clSeqControl control(creators, clock);
    control.run();
    ASSERT_GE(l_frames_drawn, 2);
    EXPECT_EQ(l_records_at_draw, 0);
    EXPECT_EQ(GLGetMatrixStack().getRecordCount(clMatrixStack::TYPE_MODELVIEW), 0);
}

TEST_F(SeqControlRenderingTest, AFrameWhoseDrawingLeavesTheProjectionOrModelviewChangedIsCountedAndTheFirstReported)
{
    struct Case {
        std::vector<stLeftOver> left;
        const char* report;  // empty: the frame is not counted
    };
    const std::string lead = "matrix stacks left changed by a frame's drawing - ";
    const Case cases[] = {
        {{{GL_MODELVIEW, false}}, "projection records 0 to 0, modelview records 0 to 1\n"},
        {{{GL_PROJECTION, true}, {GL_PROJECTION, false}}, "projection records 0 to 2, modelview records 0 to 0\n"},
        {{{GL_TEXTURE, true}}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        l_frames_drawn = 0;
        l_left_over = c.left;
        FakeShell recorder;
        stSeqCreatorTable creators{};
        creators.entry[SEQ_ID_MAIN] = StartProbe;
        FakeClock clock;
        clSeqControl control(creators, clock);
        // Capturing starts after construction, so the output holds only what the run prints.
        testing::internal::CaptureStdout();
        control.run();
        const std::string output = testing::internal::GetCapturedStdout();
        const bool counted = *c.report != '\0';
        ASSERT_GE(l_frames_drawn, 2);
        // The probe leaves the same change on each frame, so either all drawn frames are counted
        // or none.
        EXPECT_EQ(control.getUnbalancedDraws(), counted ? l_frames_drawn : 0) << c.report;
        const std::size_t first = output.find(lead);
        EXPECT_EQ(first != std::string::npos, counted) << c.report;
        if (counted) {
            EXPECT_EQ(output.compare(first + lead.size(), std::strlen(c.report), c.report), 0) << output;
            EXPECT_EQ(output.find(lead, first + 1), std::string::npos) << "reported once";
        }
    }
    // The list outlives the test, and a later probe would otherwise repeat the last case's
    // changes.
    l_left_over.clear();
}
