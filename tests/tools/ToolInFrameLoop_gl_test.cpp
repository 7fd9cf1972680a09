// The recording tools as the race test menu runs them: a child of a parent sequence in
// the frame loop, built by its factory while the parent's frame is drawn, the parent
// waiting for it frame by frame and scripting the keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "common/io/clTestModeManager.h"
#include "common/seq/clSeqControl.h"
#include "race/clWorkSpace.h"
#include "race/ranking/clRankingDataManager.h"
#include "race/setup/LineFile.h"
#include "tests/support/common/FakeClock.h"
#include "tests/support/common/FakeInputDevice.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/GLTestContext.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/seq/ScreenHarness.h"
#include "tests/support/tools/FileText.h"
#include "tests/support/tools/ToolSceneFolder.h"
#include "tools/GhostRecordFiles.h"
#include "tools/clLineTracer.h"
#include "tools/clSeqGhostRecord.h"
#include "tools/clSeqLineMake.h"

namespace {

// What the parent runs: the tool's factory and the keys pressed on the child's frames
// (counted from its first).
struct stParentScript {
    clFiber* (*factory)(clFiberManager&) = nullptr;
    std::map<int, int> keys;
    FakeInputDevice* input = nullptr;
    int childFrames = 0;
    bool childEnded = false;
};
stParentScript l_script;
// The top-level sequence the frame loop was switched to from inside, −1 while none.
int l_switched = -1;

class clToolParent : public clFiber {
public:
    void run(void*)
    {
        m_build = true;
        yield();
        const clSeqControl& control = *clSeqControl::getInstance();
        while (m_child != nullptr && control.isAlive(m_child)) {
            l_script.childFrames += 1;
            l_script.input->release(~0);
            l_script.input->setAccel(0.6f);
            if (const auto key = l_script.keys.find(l_script.childFrames); key != l_script.keys.end()) {
                l_script.input->press(key->second);
            }
            yield();
        }
        l_script.childEnded = true;
        clSeqControl::getInstance()->change(SEQ_ID_MAX);
        yield();
    }
    void draw() override
    {
        if (m_build) {
            m_build = false;
            m_child = l_script.factory(*clSeqControl::getInstance());
        }
    }

private:
    bool m_build = false;
    clFiber* m_child = nullptr;
};

void ParentEntry(clFiberManager& manager)
{
    clToolParent* parent = nullptr;
    if (manager.createFiber(&parent, nullptr)) {
        manager.appendDrawList(parent);
    }
}

void OtherEntry(clFiberManager&)
{
    l_switched = clSeqControl::getInstance()->getSeqId();
    clSeqControl::getInstance()->change(SEQ_ID_MAX);
}

class ToolInFrameLoop : public GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        PrepareToolSceneFolder(m_dir.path());
        m_harness = std::make_unique<ScreenHarness>();
        // The drawn frames run their draw calls; no test here reads their pixels.
        m_harness->setRasterised(false);
        l_script = {};
        l_script.input = &m_harness->input();
        l_switched = -1;
    }
    void TearDown() override
    {
        m_harness.reset();
        l_script = {};
        // Made by the frame loop when start-up has not; start-up deletes them.
        clTestModeManager::destroy();
        clRankingDataManager::destroy();
    }

    void run(clFiber* (*factory)(clFiberManager&), const std::map<int, int>& keys)
    {
        l_script.factory = factory;
        l_script.keys = keys;
        stSeqCreatorTable table{};
        for (tSeqCreator& entry : table.entry) {
            entry = &OtherEntry;
        }
        table.entry[SEQ_ID_TEST_RACE] = &ParentEntry;
        FakeClock clock;
        clSeqControl control(table, clock);
        control.selectFirst(SEQ_ID_TEST_RACE);
        control.run();
    }

    TempWorkDir m_dir;
    // The frame loop flushes the disks at each sequence's start.
    FakeShell m_shell;
    std::unique_ptr<ScreenHarness> m_harness;
};

}  // namespace

// The tutorial recorder ends by itself on its sixth mark; the parent goes on and finds
// the scene lengths written.
TEST_F(ToolInFrameLoop, TheRecorderEndsByItselfAndItsParentGoesOn)
{
    run(seqGhostRecordTutorial, {{3, 1}, {6, 1}, {9, 1}, {12, 1}, {15, 1}, {18, 1}});
    EXPECT_TRUE(l_script.childEnded);
    EXPECT_EQ(l_switched, -1);
    const std::vector<std::string> lines = TextLines(FileText(nsGhostRecordFiles::TUTORIAL_SCENE_FILE));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1], "#define DEF_SCENE1_FRAME 3");
}

// Leaving the line maker switches the frame loop to the developers' top menu; its
// finished line is in the scratch file.
TEST_F(ToolInFrameLoop, LeavingTheLineMakerSwitchesToTheTopMenu)
{
    run(seqLineMake, {{3, clSeqLineMake::TRACE_BIT}, {10, clSeqLineMake::TRACE_BIT}, {12, 0x100}});
    EXPECT_EQ(l_switched, SEQ_ID_TOP);
    const auto lines = ReadLineFile(clLineTracer::SCRATCH_FILE, true);
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(lines->size(), 1u);
}
