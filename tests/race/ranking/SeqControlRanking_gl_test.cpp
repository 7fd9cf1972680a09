// The sequence controller with the real race service: the ranking data it makes is read
// from and written to the save area, and lives as long as the controller.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/lua/clConfig.h"
#include "common/seq/clSeqControl.h"
#include "common/system/clAppSystem.h"
#include "race/clWorkSpaceService.h"
#include "race/ranking/clRankingDataManager.h"
#include "tests/support/common/FakeClock.h"
#include "tests/support/common/FakeInputDevice.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/GLOpeningState.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/RankingWriter.h"

namespace {

// The ranking data as each turn of the probe sequence saw it; the fourth turn ends the
// loop.
std::vector<const clRankingDataManager*> l_seen;

// Takes note of the ranking manager once per turn. The loop has no exit of its own: yield() hands
// control back, so one resume adds one entry to l_seen.
class RankingProbe : public clFiber {
public:
    void draw() override {}
    void run(void*)
    {
        for (;;) {
            l_seen.push_back(teSingleton<clRankingDataManager>::getInstance());
            // The size equals 4 on one turn alone, so the end is asked for once. This relies on
            // l_seen being empty when the controller's loop begins.
            if (l_seen.size() == 4) {
                clSeqControl::getInstance()->change(SEQ_ID_MAX);
            }
            yield();
        }
    }
};

// Fills any slot of the creator table, so the probe runs whichever sequence the controller opens
// with.
void ProbeEntry(clFiberManager& manager)
{
    RankingProbe* fiber = nullptr;
    if (manager.createFiber(&fiber, nullptr)) {
        manager.appendDrawList(fiber);
    }
}

}  // namespace

TEST(SeqControlRankingTest, TheRankingDataIsReadAtTheEndOfConstructionAndGoesWithTheController)
{
    ASSERT_TRUE(OpenTestWindow());
    TempWorkDir work;
    clConfig::init();
    MakeSaveArea(work.path().string());
    WriteRankingSheets(work.path().string());
    stRankingFixture record;
    record.course = 1;
    record.id = 6;
    record.time = 55555;
    // The file has to be in place before the controller is built, because the ranking data is read
    // during that construction. 55555 beats the sheet's entries for course 1, so it must come out
    // as the record.
    WriteRankingRecordTA(work.path().string(), false, record);
    clAppSystem::create();
    {
        FakeShell shell;
        FakeClock clock;
        auto input = std::make_unique<FakeInputDevice>();
        clWorkSpaceService race;
        race.startUp();
        stSeqCreatorTable table{};
        for (tSeqCreator& entry : table.entry) {
            entry = &ProbeEntry;
        }
        {
            clSeqControl control(table, clock);
            const clRankingDataManager* ranking = teSingleton<clRankingDataManager>::getInstance();
            ASSERT_NE(ranking, nullptr);
            EXPECT_EQ(ranking->getRecordTA(1, clRankingDataManager::TYPE_ALL_TIME), 55555);
            EXPECT_TRUE(clRankingDataManager::checkBoot());
            l_seen.clear();
            control.run();
            // Four equal pointers prove two things: the same manager lived through all the turns,
            // and the loop ended after the fourth, as a fifth turn would make the vector longer.
            EXPECT_EQ(l_seen, (std::vector<const clRankingDataManager*>(4, ranking)));
        }
        // The inner block has just ended the controller, and the manager must be gone with it
        // while the race service is still up.
        EXPECT_EQ(teSingleton<clRankingDataManager>::getInstance(), nullptr);
        race.shutDown();
    }
    clAppSystem::destroy();
    SDL_Quit();
}
