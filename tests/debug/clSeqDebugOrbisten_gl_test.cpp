#include "debug/clSeqDebugOrbisten.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/seq/clFiberManager.h"
#include "common/sprite/clSpriteFont.h"
#include "seq/flow/clSeqMainThread.h"
#include "tests/debug/DebugSceneTest.h"
#include "tools/clSeqGhostRecord.h"
#include "tools/clSeqLineMake.h"
#include "tools/clSeqLineTraceReplay.h"
#include "tools/clSeqPlayDemoRecord.h"

namespace {

constexpr int STICK_UP = 0x10000000;
constexpr int OPENING = 11;  // the fade-in frames, and one
constexpr int CHILD_TURNS = 3;

// What the children of the test's rows saw of the work space when they were made.
struct stChildRecord {
    int course = -1;
    int bike = -1;
    int loops = -1;
    int rank = -1;
    int colour = -1;
};
struct stMenuRecord {
    std::vector<stChildRecord> children;
    clSeqDebugOrbisten* menu = nullptr;
};
// Set only while a test runs. The creator functions are plain functions without a fixture
// argument, so they find the record through it.
stMenuRecord* l_menu = nullptr;

// Yields three times and then returns, which ends it and lets the menu come back.
class ShortChild : public clFiber {
public:
    void run(void*)
    {
        for (int i = 0; i < CHILD_TURNS; ++i) {
            yield();
        }
    }
};

clFiber* StartChild(clFiberManager& manager)
{
    const clWorkSpace& work = *clWorkSpace::getInstance();
    // The settings are copied before the child is made, so they are exactly what the menu had
    // written when it started the row.
    l_menu->children.push_back(
        {work.getCourse(), work.getBikeType(), work.getSingleLoop(), work.getRank(), work.getBikeColor()});
    ShortChild* child = nullptr;
    // The child stays null if no fiber could be created, and that null is what the menu gets back.
    if (manager.createFiber(&child, nullptr)) {
        manager.appendDrawList(child);
    }
    return child;
}

// The game's labels, every scene row starting a short child.
const std::vector<stOrbistenRow> TestRows = [] {
    std::vector<stOrbistenRow> rows(OrbistenMenuData, OrbistenMenuData + ORBISTEN_ROW_NUM);
    for (stOrbistenRow& row : rows) {
        row.create = row.create != nullptr ? &StartChild : nullptr;
    }
    return rows;
}();

void TestMenuEntry(clFiberManager& manager)
{
    l_menu->menu = seqDebugOrbisten(manager);
    // The rows are swapped straight after creation, before any key can start a real scene.
    l_menu->menu->setRows(TestRows.data());
}

// Narrows each character by itself, which is enough for the plain ASCII texts compared here.
std::string Shown(const clSpriteFont& text)
{
    const std::wstring& wide = text.getString();
    return std::string(wide.begin(), wide.end());
}

class OrbistenMenuTest : public DebugSceneTest {
protected:
    void SetUp() override
    {
        DebugSceneTest::SetUp();
        l_menu = &m_record;
        m_creators.entry[SEQ_ID_DEBUG_ORBISTEN] = &TestMenuEntry;
        m_creators.entry[SEQ_ID_TOP] = &NotingEntry<SEQ_ID_TOP>;
        m_on_frame = [this](int) {
            // The menu is read only while it is alive. After it ends, the members keep the values
            // of its last frame, and those are what the tests look at.
            if (clSeqControl::getInstance()->isAlive(m_record.menu)) {
                const clSeqDebugOrbisten& menu = *m_record.menu;
                m_rows.push_back(menu.getRow());
                m_hidden.push_back(menu.isHidden());
                m_course_text = Shown(menu.getText(clSeqDebugOrbisten::TEXT_COURSE));
                m_bike_text = Shown(menu.getText(clSeqDebugOrbisten::TEXT_BIKE));
                m_demo_text = Shown(menu.getText(clSeqDebugOrbisten::TEXT_DEMO_NUMBER));
            }
        };
    }
    void TearDown() override
    {
        l_menu = nullptr;
        DebugSceneTest::TearDown();
    }
    // After the fade-in: `count` presses of `bits`, one frame apart, then `then`.
    static std::vector<stStep> presses(int bits, int count, const std::vector<stStep>& then = {})
    {
        std::vector<stStep> steps = {{0, OPENING}};
        steps.insert(steps.end(), count, stStep{bits});
        steps.insert(steps.end(), then.begin(), then.end());
        return steps;
    }

    stMenuRecord m_record;
    std::vector<int> m_rows;
    std::vector<bool> m_hidden;
    std::string m_course_text;
    std::string m_bike_text;
    std::string m_demo_text;
};

// The cursor moves before the setting is changed, in the same frame. Up and left together from row
// 0 land on the last row and leave the course at HIGHWAY; down and left together from the last row
// return to row 0 and step the course as well. Left from the first course wraps to FACTORY.
TEST_F(OrbistenMenuTest, TheCursorWrapsAndTheCourseStepsInTheFrameItCameBackToTheTop)
{
    struct Case {
        std::vector<stStep> steps;
        int row;
        const char* course;
    };
    const Case cases[] = {
        {presses(STICK_UP | STICK_LEFT, 1), ORBISTEN_ROW_NUM - 1, "[HIGHWAY]"},
        {presses(STICK_UP, 1, {{STICK_DOWN | STICK_LEFT}}), 0, "[FACTORY]"},
        {presses(STICK_LEFT, 1), 0, "[FACTORY]"},
    };
    for (const Case& c : cases) {
        m_rows.clear();
        run(SEQ_ID_DEBUG_ORBISTEN, c.steps, 20);
        ASSERT_FALSE(m_rows.empty());
        EXPECT_EQ(m_rows.back(), c.row) << c.course;
        EXPECT_EQ(m_course_text, c.course) << c.row;
        EXPECT_TRUE(m_record.children.empty());
    }
}

// The first run steps left and right again, back to NAKED, so the second starts from the same bike
// whether or not the choice is kept between runs.
TEST_F(OrbistenMenuTest, TheBikeWrapsFromMotardToNaked)
{
    run(SEQ_ID_DEBUG_ORBISTEN, presses(STICK_DOWN, 1, {{STICK_LEFT}, {STICK_RIGHT}}), 20);
    EXPECT_EQ(m_bike_text, "[NAKED]");
    run(SEQ_ID_DEBUG_ORBISTEN, presses(STICK_DOWN, 1, {{STICK_LEFT}}), 20);
    EXPECT_EQ(m_bike_text, "[MOTARD]");
}

TEST_F(OrbistenMenuTest, AChildStartsWithTheMenusSettingsAndTheMenuComesBackAfterIt)
{
    struct Case {
        int row;
        int course;
        int loops;
        const char* what;
    };
    // Course 2 and bike 1 chosen, then the bonus on for the first case.
    for (const Case& c :
         {Case{3, 2, 1, "Debug Battle on [BONUS]"}, Case{ORBISTEN_ATTRACT_ROW, 0, 0, "Attract Viewer"}}) {
        m_record.children.clear();
        m_hidden.clear();
        // Two steps right give course 2, then row 1 takes bike 1 and the cursor stops on row 2,
        // the bonus.
        std::vector<stStep> steps = presses(STICK_RIGHT, 2, {{STICK_DOWN}, {STICK_RIGHT}, {STICK_DOWN}});
        if (c.loops == 1) {
            steps.push_back({STICK_RIGHT});
        }
        // The cursor is already on row 2, so row 3 needs one more step down.
        steps.insert(steps.end(), c.row - 2, stStep{STICK_DOWN});
        steps.push_back({DECIDE});
        run(SEQ_ID_DEBUG_ORBISTEN, steps, 60);
        ASSERT_EQ(m_record.children.size(), 1u) << c.what;
        const stChildRecord& child = m_record.children[0];
        EXPECT_EQ(child.course, c.course) << c.what;
        EXPECT_EQ(child.bike, 1) << c.what;
        EXPECT_EQ(child.loops, c.loops) << c.what;
        EXPECT_EQ(child.colour, 1) << c.what;
        // The menu must stay hidden for the child's three turns and at least two frames more, then
        // show again on the row it was left on.
        EXPECT_GE(std::count(m_hidden.begin(), m_hidden.end(), true), CHILD_TURNS + 2) << c.what;
        EXPECT_FALSE(m_hidden.back()) << c.what;
        EXPECT_EQ(m_rows.back(), c.row) << c.what;
        EXPECT_TRUE(m_started.empty());
    }
}

// The rank starts at 0, so three steps up and one down give 2, which the child must find in the
// work space.
TEST_F(OrbistenMenuTest, TheGoalDemoStartsWithTheRankShown)
{
    // Row 23, rank stepped right three times and left once: rank 2, shown "3".
    std::vector<stStep> steps = presses(STICK_DOWN, ORBISTEN_GOAL_DEMO_ROW);
    steps.insert(steps.end(), {{STICK_RIGHT}, {STICK_RIGHT}, {STICK_RIGHT}, {STICK_LEFT}, {DECIDE}});
    run(SEQ_ID_DEBUG_ORBISTEN, steps, 80);
    ASSERT_EQ(m_record.children.size(), 1u);
    EXPECT_EQ(m_record.children[0].rank, 2);
}

TEST_F(OrbistenMenuTest, WithoutPlayDemoRecordsTheNumberStaysOneAndPlayDemoStartsNothing)
{
    std::vector<stStep> steps = presses(STICK_DOWN, ORBISTEN_PLAY_DEMO_ROW);
    // With no record to choose, right and left both leave the number at 1. The four idle frames
    // give the menu time to show again after the decide key.
    steps.insert(steps.end(), {{STICK_RIGHT}, {STICK_LEFT}, {DECIDE}, {0, 4}});
    run(SEQ_ID_DEBUG_ORBISTEN, steps, 70);
    EXPECT_EQ(m_demo_text, "1");
    EXPECT_TRUE(m_record.children.empty());
    EXPECT_FALSE(m_hidden.back()) << "back to the list";
    EXPECT_EQ(m_rows.back(), ORBISTEN_PLAY_DEMO_ROW);
}

TEST_F(OrbistenMenuTest, DecideOnASettingRowStartsNothingAndOnExitGoesToTheTopMenu)
{
    // The cursor is still on row 0, a setting.
    run(SEQ_ID_DEBUG_ORBISTEN, presses(DECIDE, 1, {{0, 3}}), 20);
    EXPECT_TRUE(m_started.empty());
    EXPECT_FALSE(m_hidden.back());
    // One step up wraps to the last row, the exit, which asks for the top menu without making a
    // child.
    run(SEQ_ID_DEBUG_ORBISTEN, presses(STICK_UP, 1, {{DECIDE}}), 30);
    EXPECT_EQ(m_started, std::vector<int>{SEQ_ID_TOP});
    EXPECT_TRUE(m_record.children.empty());
}

// Uses the real table, since the menu tests replace its creators. Named rows are checked by label
// and function together, so a row moved or inserted shows up here.
TEST(OrbistenMenuData, TheRecordingRowsStartTheRecordingToolsAndEverySceneRowStartsAScene)
{
    struct Case {
        int row;
        const char* label;
        stOrbistenRow::tCreate create;
    };
    for (const Case& c : {Case{17, "Tutorial Data Record", &seqGhostRecordTutorial},
                          Case{18, "Title Data Record", &seqGhostRecordTitle}, Case{19, "Line Make", &seqLineMake},
                          Case{20, "Line Trace Replay", &seqLineTraceReplay},
                          Case{21, "Play Demo Record", &seqPlayDemoRecord},
                          Case{27, "Ending Test", &seqEndingTest}}) {
        EXPECT_STREQ(OrbistenMenuData[c.row].label, c.label);
        EXPECT_EQ(OrbistenMenuData[c.row].create, c.create) << c.label;
    }
    // The three settings and the exit have no creator. Each row between them must have one.
    for (int row : {0, 1, 2, ORBISTEN_ROW_NUM - 1}) {
        EXPECT_EQ(OrbistenMenuData[row].create, nullptr) << row;
    }
    for (int row = 3; row < ORBISTEN_ROW_NUM - 1; ++row) {
        EXPECT_NE(OrbistenMenuData[row].create, nullptr) << OrbistenMenuData[row].label;
    }
}

}  // namespace
