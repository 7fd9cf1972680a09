// The name entry and the ranking screen in the running program: AppMain's game entry
// names them one after the other, as the game flow does after a placed time attack, and
// the main thread makes each while drawing; both run in the real frame loop untouched.
#include <SDL.h>
#include <gtest/gtest.h>

#include "common/seq/clSeqControl.h"
#include "race/clWorkSpace.h"
#include "seq/seqNameEntry.h"
#include "seq/seqRanking.h"
#include "seq/util/clRankBarList.h"
#include "tests/support/common/FakeInputDevice.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/SeqTimerWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/seq/AppMainEntry.h"
#include "tests/support/seq/DataTree.h"

namespace {

// What the run saw.
struct stSeen {
    bool nameEntryMade = false;
    clEntryName name;
    int rankingPages = 0;
    bool rankingStopped = false;
};
stSeen l_seen;

int LiveSequences(const clFiberManager& manager)
{
    int live = 0;
    for (int slot = 0; slot < clFiberManager::SLOT_COUNT; ++slot) {
        const int state = manager.getState(slot);
        live += state == 'W' || state == 'R' ? 1 : 0;
    }
    return live;
}

// The game entry: a time attack placed 1st in the month on course 0, then the name
// entry and the ranking screen, each waited for until it ends; then the window closes.
// The race before them has turned the frame loop's frame skip on and left it on, so
// slow frames (a software renderer's) are caught up by update-only frames there too.
class clPlacedRunSequence : public clFiber {
public:
    void run(void*)
    {
        clSeqControl::getInstance()->setFrameSkip(true);
        clWorkSpace* work = clWorkSpace::getInstance();
        work->initPlay();
        work->setGameMode(GAME_MODE_TIME_ATTACK);
        work->setCourse(0);
        work->setTAMonthRanking(0);
        work->setTARanking(-1);
        m_next = NEXT_NAME_ENTRY;
        waitChild_();
        l_seen.name = work->getTimeAttackName();
        m_next = NEXT_RANKING;
        waitChild_();
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        for (;;) {
            yield();
        }
    }

    // The main thread makes the named child while drawing.
    void draw() override
    {
        clSeqControl& control = *clSeqControl::getInstance();
        if (m_next == NEXT_NAME_ENTRY) {
            l_seen.nameEntryMade = seqNameEntryTA(control) != nullptr;
        } else if (m_next == NEXT_RANKING) {
            m_ranking = seqRankingTA(control, 1);
            l_seen.rankingPages = m_ranking != nullptr ? m_ranking->getPageCount() : 0;
        }
        m_next = NEXT_NONE;
    }

private:
    enum emNext { NEXT_NONE, NEXT_NAME_ENTRY, NEXT_RANKING };

    void waitChild_()
    {
        while (m_next != NEXT_NONE) {
            yield();
        }
        const clFiberManager& manager = *clSeqControl::getInstance();
        while (LiveSequences(manager) > 1) {
            if (m_ranking != nullptr && m_ranking->getPage(0).isReady()) {
                l_seen.rankingStopped = true;
            }
            yield();
        }
        m_ranking = nullptr;
    }

    emNext m_next = NEXT_NONE;
    clSeqRankingThread* m_ranking = nullptr;
};

void PlacedRunEntry(clFiberManager& manager)
{
    clPlacedRunSequence* sequence = nullptr;
    if (manager.createFiber(&sequence, nullptr)) {
        manager.appendDrawList(sequence);
    }
}

TEST(NameEntryRankingProgram, TheNameTimesOutTheRankingShowsItsPageAndTheProgramEndsInOrder)
{
    TempFolder folder;
    ScopedChdir chdir(folder.path());
    LinkProgramData(folder.path());
    MakeSaveArea(folder.path().string());
    WriteSeqDataTree(folder.path());
    WriteSeqTimers(folder.path().string(), {{"name_entry", 2.0}, {"ranking", 1.0}});
    FakeShell shell;
    FakeInputDevice input;
    l_seen = {};
    testing::internal::CaptureStdout();
    const int status = RunAppMainOnEntry(&PlacedRunEntry);
    testing::internal::GetCapturedStdout();

    EXPECT_EQ(status, 0);
    EXPECT_TRUE(l_seen.nameEntryMade);
    EXPECT_EQ(l_seen.name, clEntryName(false, {U'Ｖ', U'Ａ', U'Ｒ', U'Ｌ', U'Ｏ'}));
    EXPECT_EQ(l_seen.rankingPages, 1);
    EXPECT_TRUE(l_seen.rankingStopped);
    EXPECT_EQ(clSeqControl::getInstance(), nullptr);
    EXPECT_EQ(clWorkSpace::getInstance(), nullptr);
}

}  // namespace
