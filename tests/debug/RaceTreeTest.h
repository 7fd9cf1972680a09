#pragma once

#include <memory>

#include "common/io/clTestModeManager.h"
#include "common/seq/clSeqControl.h"
#include "race/ranking/clRankingDataManager.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/GLTestContext.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/seq/ScreenHarness.h"
#include "tests/support/tools/ToolSceneFolder.h"

// The top-level sequence a scene switched the frame loop to, −1 while none.
inline int l_switched = -1;

// Every entry but the one under test: notes its id and ends the loop at once.
inline void SwitchedEntry(clFiberManager&)
{
    l_switched = clSeqControl::getInstance()->getSeqId();
    clSeqControl::getInstance()->change(SEQ_ID_MAX);
}

// A developer race scene in the frame loop on the tools' data tree, with the screens'
// harness (work space, input, race singletons) around it.
class RaceTreeTest : public GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        PrepareToolSceneFolder(m_dir.path());
        m_harness = std::make_unique<ScreenHarness>();
        l_switched = -1;
    }
    void TearDown() override
    {
        m_harness.reset();
        // Made by the frame loop when start-up has not; start-up deletes them.
        clTestModeManager::destroy();
        clRankingDataManager::destroy();
    }

    // The table with `entry` at `id` and SwitchedEntry everywhere else; the frame loop
    // keeps a reference to it, so it must outlive the loop.
    static stSeqCreatorTable table(enSeqId id, tSeqCreator entry)
    {
        stSeqCreatorTable result{};
        for (tSeqCreator& other : result.entry) {
            other = &SwitchedEntry;
        }
        result.entry[id] = entry;
        return result;
    }

    TempWorkDir m_dir;
    FakeShell m_shell;  // the frame loop flushes the disks at each sequence's start
    std::unique_ptr<ScreenHarness> m_harness;
};
