/*
 * Drives the menu of debug tests with scripted keys and checks the bike that is built, the limits
 * of speed and field of view, the action names and the ways out. The scene's choice is static and
 * outlives a run: a test sets it to begin inside a given test, and a second run carries on from
 * what the first one left. Results come from the scene found in the draw list while it runs and
 * from the console lines captured in m_lines.
 */
#include "debug/clSeqDebugCalvetti.h"

#include <gtest/gtest.h>

#include <string>

#include "debug/clBikeTest.h"
#include "race/clBikeModel.h"
#include "tests/debug/DebugSceneTest.h"

namespace {

constexpr int VALUE2_DOWN = 0x4;
constexpr int CAMERA_MODE = 0x800;
// The same bit as VALUE2_DOWN: the menu and the camera mode read it differently.
constexpr int WIDER = 0x4;
constexpr int NARROWER = 0x2;
constexpr int READOUT_PAGE = 6;

class CalvettiTest : public DebugSceneTest {
protected:
    void SetUp() override
    {
        DebugSceneTest::SetUp();
        m_creators.entry[SEQ_ID_DEBUG_CALVETTI] = &seqDebugCalvetti;
        // The choice is shared by all runs in the process, so TearDown puts this value back for
        // the tests that follow.
        m_saved_choice = clSeqDebugCalvetti::getChoice();
        // Each frame: the bike test's bike, while one runs.
        m_on_frame = [this](int) {
            const clSeqControl* control = clSeqControl::getInstance();
            for (int i = 0; control != nullptr && i < clFiberManager::DRAW_LIST_SIZE; ++i) {
                if (const auto* scene = dynamic_cast<const clSeqDebugCalvetti*>(control->getDrawListEntry(i))) {
                    const auto* test = dynamic_cast<const clBikeTest*>(scene->getTest());
                    // A scene that is showing something other than the bike test gives -1, which
                    // is no bike type or colour.
                    m_bike_type = test != nullptr ? test->getBikeModel()->getType() : -1;
                    m_bike_color = test != nullptr ? test->getBikeModel()->getColor() : -1;
                }
            }
        };
    }
    void TearDown() override
    {
        clSeqDebugCalvetti::setChoice(m_saved_choice);
        DebugSceneTest::TearDown();
    }
    // The number a read-out line shows after its label.
    double readoutValue(int fromFoot, const std::string& label) const
    {
        const std::string& line = m_lines[clConsole::height - fromFoot];
        const std::size_t at = line.find(label);
        // A missing label gives -1, which none of the checks expects. stod reads the number right
        // after the label and stops at the first character that is not part of it.
        return at == std::string::npos ? -1.0 : std::stod(line.substr(at + label.size()));
    }

    clSeqDebugCalvetti::stChoice m_saved_choice;
    int m_bike_type = -1;
    int m_bike_color = -1;
};

TEST_F(CalvettiTest, BikeTestWithTypeEightAndColourThreeBuildsThatBike)
{
    clSeqDebugCalvetti::setChoice({});
    // Left from type 0 wraps to 8, button 2 from colour 0 wraps to 3.
    run(SEQ_ID_DEBUG_CALVETTI, {{STICK_LEFT}, {VALUE2_DOWN}, {DECIDE}, {0, 3}}, 10);
    EXPECT_EQ(clSeqDebugCalvetti::getChoice().test, clSeqDebugCalvetti::TEST_BIKE);
    EXPECT_EQ(m_bike_type, 8);
    EXPECT_EQ(m_bike_color, 3);
    EXPECT_EQ(readoutValue(3, " projection:"), 45.0);
}

TEST_F(CalvettiTest, SpeedStaysWithinZeroToAHundredAndTheFieldOfViewWithinFiveToNinety)
{
    struct Case {
        float stick;  // axis 3, subtracted from the speed each frame
        int viewKey;  // held in camera mode
        double speed;
        double projection;
    };
    for (const Case& c : {Case{-5.0f, WIDER, 100.0, 90.0}, Case{5.0f, NARROWER, 0.0, 5.0}}) {
        clSeqDebugCalvetti::setChoice({clSeqDebugCalvetti::TEST_BIKE, 0, 1});
        clConsole::SetTarget(READOUT_PAGE);
        // A stick at -5 adds 5 a frame, so 30 frames would add 150 and the speed has to stop at
        // 100; the other case pushes as far below 0.
        m_input.setAxis(3, c.stick);
        // 30 frames of bike mode, then 25 of the view key in camera mode.
        run(SEQ_ID_DEBUG_CALVETTI, {{0, 30}, {CAMERA_MODE}, {c.viewKey, 25}}, 60);
        m_input.setAxis(3, 0.0f);
        EXPECT_EQ(readoutValue(1, " Speed:"), c.speed) << c.stick;
        EXPECT_EQ(readoutValue(3, " projection:"), c.projection) << c.stick;
    }
}

TEST_F(CalvettiTest, TheActionNumberStepsBothWaysAndTheLastNumbersHaveNoName)
{
    constexpr int NEXT_ACTION = 0x1;
    constexpr int BACKWARDS = 0x40;
    struct Case {
        int bits;
        const char* shown;
    };
    for (const Case& c : {Case{NEXT_ACTION, " Action:LOOK_R"}, Case{NEXT_ACTION | BACKWARDS, " Action:"}}) {
        clSeqDebugCalvetti::setChoice({clSeqDebugCalvetti::TEST_BIKE, 0, 1});
        clConsole::SetTarget(READOUT_PAGE);
        run(SEQ_ID_DEBUG_CALVETTI, {{0, 2}, {c.bits}}, 6);
        // The whole line is compared, so the second case passes only if nothing at all follows the
        // label.
        EXPECT_EQ(m_lines[clConsole::height - 2], c.shown) << c.bits;
    }
}

TEST_F(CalvettiTest, ButtonEightLeavesATestForTheMenuAndTheMenuForTheTopMenu)
{
    clSeqDebugCalvetti::setChoice({clSeqDebugCalvetti::TEST_RIGID_BODY, 0, 1});
    run(SEQ_ID_DEBUG_CALVETTI, {{LEAVE}, {0, 3}}, 8);
    EXPECT_EQ(clSeqDebugCalvetti::getChoice().test, clSeqDebugCalvetti::TEST_MENU);
    EXPECT_NE(std::find(m_lines.begin(), m_lines.end(), "RigidBody Test"), m_lines.end());

    m_creators.entry[SEQ_ID_TOP] = &NotingEntry<SEQ_ID_TOP>;
    // The first run left the choice at the menu, so this run begins there and the same button now
    // leaves for the top menu.
    run(SEQ_ID_DEBUG_CALVETTI, {{LEAVE}}, 8);
    EXPECT_EQ(m_started, std::vector<int>{SEQ_ID_TOP});
}

}  // namespace
