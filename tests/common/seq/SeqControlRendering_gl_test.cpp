#include <gtest/gtest.h>

#include <cstring>
#include <string>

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
        mmCreateTextureControler();
    }
    void TearDown() override
    {
        clTestModeManager::destroy();  // made by the frame loop, left to start-up to delete
        mmDestoryTextureControler();
    }

    TempFolder m_root;
};

int SlotOf(const char* name)
{
    for (int i = 0; i < clMMTEXCTRL::SLOT_COUNT; ++i) {
        if (mm_control_texture[i].references > 0 && std::strcmp(mm_control_texture[i].name, name) == 0) {
            return i;
        }
    }
    return -1;
}

// Adds a modelview record in every frame it draws and notes how many records the
// frame found when it started drawing.
int l_records_at_draw = -1;
int l_frames_drawn = 0;

class clMatrixProbe : public clFiber {
public:
    void run(void*)
    {
        yield();
        yield();
        // Ends by returning, so that no thread has to be unwound.
        clSeqControl::getInstance()->change(SEQ_ID_MAX);
    }
    void draw() override
    {
        l_records_at_draw = GLGetMatrixStack().getRecordCount(clMatrixStack::TYPE_MODELVIEW);
        l_frames_drawn += 1;
        glpackMatrixMode(GL_MODELVIEW);
        glpackTranslatef(1.0f, 0.0f, 0.0f);
    }
};

void StartProbe(clFiberManager& manager)
{
    clMatrixProbe* probe = nullptr;
    if (manager.createFiber(&probe, nullptr)) {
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
    ScopedChdir inRoot(m_root.path());
    const stSeqCreatorTable creators{};
    FakeClock clock;
    {
        clSeqControl control(creators, clock);
        ASSERT_NE(clLightControl::getInstance(), nullptr);
        const int ref = SlotOf("ref.dds");
        ASSERT_GE(ref, 0);
        EXPECT_EQ(mm_control_texture[ref].references, 41);
        ASSERT_GE(SlotOf("ef_bt_flc04.dds"), 0);
        EXPECT_EQ(SlotOf("bk_nk_chain_col.dds"), -1);  // absent files are skipped
    }
    EXPECT_EQ(clLightControl::getInstance(), nullptr);
}

TEST_F(SeqControlRenderingTest, EveryDrawnFrameStartsWithEmptyMatrixStacks)
{
    l_records_at_draw = -1;
    l_frames_drawn = 0;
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
