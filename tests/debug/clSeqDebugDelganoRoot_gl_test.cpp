/*
 * Tests the debug menu with a table of its own, whose rows start a short child fiber, start
 * nothing or leave, and then checks a few rows of the real table. The entry function creates the
 * menu and gives it the test's rows; what the rows and the child do is noted in a record that the
 * fixture owns and l_record points to. While the menu lives, watch collects its cursor, its hidden
 * state and its sprites after a drawn frame. Another test holds an image through ten children to
 * see that it stays loaded.
 */
#include "debug/clSeqDebugDelganoRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/draw/clGraphicFrame.h"
#include "common/seq/clFiberManager.h"
#include "common/sprite/clFader.h"
#include "common/sprite/clImageResourceManager.h"
#include "tests/debug/DebugSceneTest.h"
#include "tests/support/common/SpriteProbe.h"

namespace {

constexpr int MENU_DOWN = 0x40;
constexpr int MENU_UP = 0x80;
constexpr int CHILD_TURNS = 5;

// What the rows of the test's table started, and the menu under test.
struct stRecord {
    std::vector<int> arguments;  // -1 for a row without argument
    int childTurns = 0;
    clSeqDebugDelganoRoot* menu = nullptr;
};
// The table's creators are plain functions and cannot capture the fixture, so they reach its
// record through this pointer. It is set for the length of a test only.
stRecord* l_record = nullptr;

// A child that runs CHILD_TURNS turns and ends.
class ShortChild : public clFiber {
public:
    void run(void*)
    {
        // A turn ends at each yield, so the count reaches 5 only if the child is resumed until it
        // finishes.
        for (int i = 0; i < CHILD_TURNS; ++i) {
            l_record->childTurns += 1;
            yield();
        }
    }
};

clFiber* StartChild(clFiberManager& manager, int argument)
{
    l_record->arguments.push_back(argument);
    ShortChild* child = nullptr;
    // When no fiber can be made the child stays null, is not put on the draw list, and the menu
    // gets null as from a row that starts nothing.
    if (manager.createFiber(&child, nullptr)) {
        manager.appendDrawList(child);
    }
    return child;
}

clFiber* StartPlain(clFiberManager& manager) { return StartChild(manager, -1); }
clFiber* StartNothing(clFiberManager&) { return nullptr; }

// Row 0 starts a child, row 1 a child with argument 7, row 2 nothing, the last is "exit".
const std::vector<stDelganoRow> TestRows = [] {
    // Every row begins as a plain child row, so the table has the full length the menu expects and
    // only the special rows are replaced.
    std::vector<stDelganoRow> rows(DELGANO_ROW_NUM, stDelganoRow{"row", &StartPlain, nullptr, 0});
    rows[1] = {"with", nullptr, &StartChild, 7};
    // This row has a creator that returns null, unlike the last row, which has no creator at all.
    rows[2] = {"nothing", &StartNothing, nullptr, 0};
    rows.back() = {"exit", nullptr, nullptr, 0};
    return rows;
}();

void TestMenuEntry(clFiberManager& manager)
{
    l_record->menu = seqDebugDelgano(manager);
    // The menu is given a pointer into TestRows, which lives as long as the program and so
    // outlasts the menu.
    l_record->menu->setRows(TestRows.data());
}

class DelganoMenuTest : public DebugSceneTest {
protected:
    void SetUp() override
    {
        DebugSceneTest::SetUp();
        l_record = &m_record;
        m_creators.entry[SEQ_ID_DEBUG_DELGANO] = &TestMenuEntry;
    }
    void TearDown() override
    {
        l_record = nullptr;
        DebugSceneTest::TearDown();
    }
    // The menu's state after every drawn frame: cursor, hidden.
    void watch()
    {
        m_on_frame = [this](int) {
            // Read while the menu lives: the loop's last frames destroy it.
            if (clSeqControl::getInstance()->isAlive(m_record.menu)) {
                m_cursors.push_back(m_record.menu->getCursor());
                m_hidden.push_back(m_record.menu->isHidden());
                m_arrow = ProbeSprites(m_record.menu->getSpriteList());
            }
        };
    }

    stRecord m_record;
    std::vector<int> m_cursors;
    std::vector<bool> m_hidden;
    std::vector<stProbedSprite> m_arrow;
};

TEST_F(DelganoMenuTest, TheCursorWrapsAndTheArrowFollowsIt)
{
    watch();
    run(SEQ_ID_DEBUG_DELGANO, {{0, 3}, {MENU_UP}}, 8);
    ASSERT_FALSE(m_cursors.empty());
    EXPECT_EQ(m_cursors.back(), DELGANO_ROW_NUM - 1);
    // The arrow is the last two sprites of the menu's list.
    ASSERT_GE(m_arrow.size(), 2u);
    const stProbedSprite& arrow = m_arrow[m_arrow.size() - 2];
    EXPECT_NEAR(arrow.x, 60.0f, 4.0f);
    // 34 lines of 16 make y 544. The tolerance of 4 is well under a line, so an arrow one row off,
    // at 528 or 560, fails.
    EXPECT_NEAR(arrow.y, (29 + 5) * 16.0f, 4.0f);

    // Emptied so that the checks below see the second run alone. Up goes from row 0 to the last
    // row, and down from there wraps back to 0.
    m_cursors.clear();
    run(SEQ_ID_DEBUG_DELGANO, {{0, 3}, {MENU_UP}, {MENU_DOWN}}, 10);
    ASSERT_FALSE(m_cursors.empty());
    EXPECT_EQ(m_cursors.back(), 0);
}

TEST_F(DelganoMenuTest, AChosenRowRunsAsAChildWhileTheListIsHiddenAndComesBackTwoFramesAfter)
{
    watch();
    // Row 1: down once, then decide.
    run(SEQ_ID_DEBUG_DELGANO, {{0, 3}, {MENU_DOWN}, {DECIDE}}, 30);
    EXPECT_EQ(m_record.arguments, std::vector<int>{7});
    EXPECT_EQ(m_record.childTurns, CHILD_TURNS);
    const auto hiddenFrames = std::count(m_hidden.begin(), m_hidden.end(), true);
    // Hidden from the decide until two frames after the child's last turn.
    EXPECT_GE(hiddenFrames, CHILD_TURNS + 2);
    // With 5 child turns the list may be hidden for 7 to 10 frames.
    EXPECT_LE(hiddenFrames, CHILD_TURNS + 5);
    EXPECT_FALSE(m_hidden.back());
    EXPECT_EQ(m_cursors.back(), 1) << "the cursor keeps its row";
    // The child ran inside the menu's own scene: no other scene was started.
    EXPECT_TRUE(m_started.empty());
}

TEST_F(DelganoMenuTest, ARowThatStartsNothingGoesBackToTheList)
{
    watch();
    run(SEQ_ID_DEBUG_DELGANO, {{0, 3}, {MENU_DOWN}, {MENU_DOWN}, {DECIDE}}, 20);
    EXPECT_TRUE(m_record.arguments.empty());
    EXPECT_FALSE(m_hidden.back());
    EXPECT_EQ(m_cursors.back(), 2);
}

TEST_F(DelganoMenuTest, ExitGoesBackToTheTopMenuWithTheFadeCleared)
{
    float fade = -1.0f;
    m_on_frame = [&](int) {
        if (clGraphicFrame* frame = clGraphicFrame::getInstance()) {
            fade = frame->getFader()->getFade();
        }
    };
    // One step up from row 0 wraps to the last row, which is "exit".
    run(SEQ_ID_DEBUG_DELGANO, {{0, 3}, {MENU_UP}, {DECIDE}}, 20);
    EXPECT_NE(std::find(m_lines.begin(), m_lines.end(), "End"), m_lines.end());
    EXPECT_EQ(fade, 1.0f);
}

TEST_F(DelganoMenuTest, AnImageStillHeldStaysLoadedAcrossChildren)
{
    constexpr int CHILDREN = 10;
    int held = -1;
    bool liveAtEnd = false;
    m_on_frame = [&](int frame) {
        clImageResourceManager* images = clImageResourceManager::getInstance();
        if (frame == 0) {
            // Takes the first image of scene 3 that loads and ends the search there. The test does
            // not release it, so the image has to outlast what the menu does between children.
            for (int id = 1; id < images->getCount() && held < 0; ++id) {
                if (images->getSceneID(id) == 3 && images->load(id, false)) {
                    held = id;
                }
            }
        }
        liveAtEnd = images->isLive(held);
    };
    std::vector<stStep> steps = {{0, 3}};
    for (int i = 0; i < CHILDREN; ++i) {
        steps.push_back({DECIDE});
        // The wait covers the child's 5 turns and the frames until the list is back; a decide
        // pressed while the list is hidden would start no child.
        steps.push_back({0, CHILD_TURNS + 3});
    }
    // A child takes one frame for the decide and nine for the wait, so ten children need 100
    // frames, and 10 more are left for the start.
    run(SEQ_ID_DEBUG_DELGANO, steps, CHILDREN * (CHILD_TURNS + 5) + 10);
    EXPECT_EQ(m_record.arguments.size(), static_cast<std::size_t>(CHILDREN));
    // Without an image of that scene the check below would say nothing, so the test stops here.
    ASSERT_GT(held, 0);
    EXPECT_TRUE(liveAtEnd);
}

TEST(DelganoMenuData, TheRankingRowsStartTheirScreenWithTheirArgument)
{
    struct Case {
        int row;
        const char* label;
        int argument;
    };
    // Reads the real table by row number, so a row inserted above these means changing the numbers
    // here as well.
    for (const Case& c : {Case{19, "RankingTA", 0}, Case{20, "RankingTAmonth", 1}, Case{23, "RankingAttract", 1}}) {
        EXPECT_STREQ(MenuData[c.row].label, c.label);
        EXPECT_EQ(MenuData[c.row].create, nullptr);
        EXPECT_NE(MenuData[c.row].createWith, nullptr);
        EXPECT_EQ(MenuData[c.row].argument, c.argument);
    }
    EXPECT_EQ(MenuData[19].createWith, MenuData[20].createWith) << "both rows start seqRankingTA";
    EXPECT_STREQ(MenuData[DELGANO_ROW_NUM - 1].label, "exit");
    EXPECT_EQ(MenuData[DELGANO_ROW_NUM - 1].create, nullptr);
    EXPECT_EQ(MenuData[DELGANO_ROW_NUM - 1].createWith, nullptr);
}

}  // namespace
