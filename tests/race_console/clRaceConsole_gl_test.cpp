/*
 * Drives whole race consoles through the facade and reads the result from the flags and parameters
 * of their elements. Construction is checked for image references and slot layout, then the start,
 * goal and time-up calls for the flags they leave in each slot. View changes and frame parameters
 * are followed to every slot of a single race console. What a slot shows at the end depends on the
 * earlier calls, so the tests make those calls in race order.
 */
#include "race_console/clRaceConsole.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/sprite/clImageResourceManager.h"
#include "race/clWorkSpace.h"
#include "race_console/clConsoleBarningTurnGage.h"
#include "race_console/clConsoleBurningTurnStart.h"
#include "race_console/clConsoleCaution.h"
#include "race_console/clConsoleSpeedMeter.h"
#include "race_console/clRaceConsoleVariants.h"
#include "tests/support/common/GLTestContext.h"
#include "tests/support/common/GraphicFrameStack.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race_console/DataTree.h"

namespace {

using nsConsoleSlot::GOAL_RESULT;
using nsConsoleSlot::START_COUNT;
using nsConsoleSlot::TIMEUP;

struct stFlags {
    bool visible, started, goal, timeup;
};

// Copies the four flags out, so the result is a snapshot: call it again after each console call.
stFlags FlagsOf(const clRaceConsole& console, int slot)
{
    const clConsoleBase* element = console.getConsole().getSlot(slot);
    return {element->m_visible, element->m_started, element->m_goal, element->m_timeup};
}

// Searches the program's own erase list, so the expected visibility follows that list when it
// changes.
bool InGoalEraseList(int slot)
{
    for (int erased : GoalEraseList) {
        if (erased == slot) {
            return true;
        }
    }
    return false;
}

// The consoles over the HUD's animation fixtures and the graphic frame (the goal's
// finish animation draws through a render target).
class RaceConsoleTest : public GLTestContext {
protected:
    // The animations are written before any test builds a console, since elements load their
    // sprites while being built.
    void SetUp() override
    {
        GLTestContext::SetUp();
        LinkProgramData(m_dir.path());
        WriteRaceConsoleAnimations(m_dir.path());
        m_stack = std::make_unique<GraphicFrameStack>();
    }
    void TearDown() override { m_stack.reset(); }

    TempWorkDir m_dir;
    clWorkSpace m_work;
    std::unique_ptr<GraphicFrameStack> m_stack;
};

TEST_F(RaceConsoleTest, TheConsoleTakesOneReferenceOnEachSharedImage)
{
    // The fixtures' numbered frames show these images too: the facade takes what its
    // variant takes, and one more of its four images, none of their neighbours.
    const clImageResourceManager& images = *clImageResourceManager::getInstance();
    // Runs one image past each end of the facade's four, 472 to 475, so 471 and 476 show that no
    // neighbour gains an extra reference.
    for (int image = 471; image <= 476; ++image) {
        const int own = image >= 472 && image <= 475 ? 1 : 0;
        // Counts are taken as differences, so references already held elsewhere do not matter.
        const int before = images.getReferences(image);
        const clRaceSingleConsole variant(BIKE_NAKED, nullptr);
        const int variantOwn = images.getReferences(image) - before;
        const clRaceConsole console(clRaceConsole::TYPE_SINGLE, BIKE_NAKED);
        // The variant is still alive, so its share is subtracted as well. If it took 2 on image
        // 473, the console must add 3: two through its own variant and one for itself.
        EXPECT_EQ(images.getReferences(image) - before - variantOwn, variantOwn + own) << image;
    }
}

TEST_F(RaceConsoleTest, TheTypeChoosesTheVariantAndItsSlots)
{
    struct stCase {
        int type;
        int slots;
        int speedMeterSlot;
        int gageSlot;
        int promptSlot;
        int cautionSlot;
    };
    // A slot of -1 means that no slot holds that element, as with the caution in the three-slot
    // type 3. Type 99 matches none of the other rows' types and still gets the sixteen-slot
    // layout.
    const stCase cases[] = {{0, 16, 4, 10, 11, 12}, {1, 16, 4, 10, 11, 12}, {2, 16, 4, 10, 11, 12},
                            {3, 3, 0, 1, 2, -1},    {4, 16, 4, 10, 11, 12}, {99, 16, 4, 10, 11, 12}};
    for (const stCase& c : cases) {
        const clRaceConsole console(static_cast<clRaceConsole::emTypeID>(c.type), BIKE_NAKED);
        // Stops the test on a wrong count, before the loop asks for slots that may not exist.
        ASSERT_EQ(console.getConsole().getSlotCount(), c.slots) << c.type;
        for (int slot = 0; slot < c.slots; ++slot) {
            const clConsoleBase* element = console.getConsole().getSlot(slot);
            // Comparing two truth values checks both directions: the expected slot holds this
            // class, and no other slot does.
            EXPECT_EQ(dynamic_cast<const clConsoleSpeedMeter*>(element) != nullptr, slot == c.speedMeterSlot)
                << c.type << " slot " << slot;
            EXPECT_EQ(dynamic_cast<const clConsoleBarningTurnGage*>(element) != nullptr, slot == c.gageSlot)
                << c.type << " slot " << slot;
            EXPECT_EQ(dynamic_cast<const clConsoleBurningTurnStart*>(element) != nullptr, slot == c.promptSlot)
                << c.type << " slot " << slot;
            EXPECT_EQ(dynamic_cast<const clConsoleCaution*>(element) != nullptr, slot == c.cautionSlot)
                << c.type << " slot " << slot;
            EXPECT_FALSE(FlagsOf(console, slot).visible) << c.type << " slot " << slot;
        }
    }
}

TEST_F(RaceConsoleTest, TheSingleRaceStartKeepsTheCountdownsFlags)
{
    clRaceConsole console(clRaceConsole::TYPE_SINGLE, BIKE_NAKED);
    // No countdown was started here, so the start must leave the countdown's slot neither visible
    // nor started, while the other fifteen get both flags.
    console.setStart();
    EXPECT_FALSE(FlagsOf(console, START_COUNT).visible);
    EXPECT_FALSE(FlagsOf(console, START_COUNT).started);
    for (int slot = 0; slot < 16; ++slot) {
        if (slot != START_COUNT) {
            EXPECT_TRUE(FlagsOf(console, slot).visible && FlagsOf(console, slot).started) << slot;
        }
    }
    clRaceConsole counted(clRaceConsole::TYPE_SINGLE, BIKE_NAKED);
    counted.startCountDown();
    counted.getConsole().getSlot(START_COUNT)->m_visible = false;  // as a finished count leaves it
    counted.setStart();
    // The start must not bring a finished count back on screen, nor clear the started flag that
    // the countdown set.
    EXPECT_FALSE(FlagsOf(counted, START_COUNT).visible);
    EXPECT_TRUE(FlagsOf(counted, START_COUNT).started);
}

TEST_F(RaceConsoleTest, TimeAttackAndBattleStartTheCountToo)
{
    for (auto type : {clRaceConsole::TYPE_TIME_ATTACK, clRaceConsole::TYPE_BATTLE}) {
        clRaceConsole console(type, BIKE_MOTARD);
        // Unlike the single race, these types need no separate countdown call: the start alone
        // shows and starts the count.
        console.setStart();
        EXPECT_TRUE(FlagsOf(console, START_COUNT).visible) << type;
        EXPECT_TRUE(FlagsOf(console, START_COUNT).started) << type;
    }
}

TEST_F(RaceConsoleTest, GoalAndTimeupSwitchTheResultSlotsAndHideTheEraseList)
{
    struct stCase {
        bool timeup;
        bool goalResultShown;
    };
    for (auto type : {clRaceConsole::TYPE_SINGLE, clRaceConsole::TYPE_TIME_ATTACK, clRaceConsole::TYPE_BATTLE}) {
        for (const stCase c : {stCase{false, true}, stCase{true, false}}) {
            clRaceConsole console(type, BIKE_AMERICAN);
            console.setStart();
            // Exactly one of the two endings is called on a fresh console, so no flag carries over
            // between cases.
            c.timeup ? console.setTimeup() : console.setGoal();
            for (int slot = 0; slot < 16; ++slot) {
                const stFlags flags = FlagsOf(console, slot);
                // Time-up counts as a goal too: it sets both flags, whereas a goal leaves the
                // time-up flag clear.
                EXPECT_TRUE(flags.goal) << type << " slot " << slot;
                EXPECT_EQ(flags.timeup, c.timeup) << type << " slot " << slot;
                // A single race's countdown was never started in this test, so its slot stays
                // hidden whether or not the erase list names it.
                bool shown = !InGoalEraseList(slot) && (type != clRaceConsole::TYPE_SINGLE || slot != START_COUNT);
                // The two result slots override the general rule, because exactly one of them
                // shows: the goal result after a goal, the time-up after a time-up.
                if (slot == GOAL_RESULT) {
                    shown = c.goalResultShown;
                } else if (slot == TIMEUP) {
                    shown = !c.goalResultShown;
                }
                EXPECT_EQ(flags.visible, shown) << type << " timeup " << c.timeup << " slot " << slot;
            }
        }
    }
}

TEST_F(RaceConsoleTest, TheTutorialHidesAllAtTheEndAndIsFinishedAtOnce)
{
    clRaceConsole console(clRaceConsole::TYPE_TUTORIAL, BIKE_SUPER_SPORTS);
    // Holds before any start or ending call, so a caller waiting for the tutorial's finish does
    // not wait at all.
    EXPECT_TRUE(console.isFinish());
    // The tutorial has no count to show, so this call must leave its three slots hidden.
    console.startCountDown();
    for (int slot = 0; slot < 3; ++slot) {
        EXPECT_FALSE(FlagsOf(console, slot).visible) << slot;
    }
    console.setStart();
    console.setTimeup();
    for (int slot = 0; slot < 3; ++slot) {
        const stFlags flags = FlagsOf(console, slot);
        EXPECT_FALSE(flags.visible) << slot;
        EXPECT_TRUE(flags.goal && flags.timeup) << slot;
    }
}

TEST_F(RaceConsoleTest, ChangeViewBeforeTheFirstFrameReachesEveryElement)
{
    clRaceConsole console(clRaceConsole::TYPE_SINGLE, BIKE_NAKED);
    // No update has run yet, so the view flag has to reach the elements from this call itself.
    console.changeView(true);
    for (int slot = 0; slot < 16; ++slot) {
        EXPECT_TRUE(console.getConsole().getSlot(slot)->m_first_view) << slot;
    }
}

TEST_F(RaceConsoleTest, UpdateHandsEveryElementTheFramesParameter)
{
    clRaceConsole console(clRaceConsole::TYPE_SINGLE, BIKE_NAKED);
    stConsoleUpdateParam param;
    // Both values differ from a fresh record's, so an element that was passed over would fail the
    // comparison.
    param.drawSpeed = 187.5f;
    param.gear = 3;
    console.update(param);
    for (int slot = 0; slot < 16; ++slot) {
        EXPECT_FLOAT_EQ(console.getConsole().getSlot(slot)->m_param.drawSpeed, 187.5f) << slot;
        EXPECT_EQ(console.getConsole().getSlot(slot)->m_param.gear, 3) << slot;
    }
}

}  // namespace
