#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/gl/clLightControl.h"
#include "debug/clSeqDebugDelganoCommand.h"
#include "debug/clSeqDebugDelganoFerrisWheel.h"
#include "race/map/clFerrisWheel.h"
#include "race_console/clConsoleStartCount.h"
#include "tests/debug/DebugSceneTest.h"
#include "tests/support/race/FerrisWheelWriter.h"

namespace {

// The scene under test, started by itself as the screen and viewer menu would start it;
// the frame loop starts it again when it ends, so the runs count its starts.
clFiber* (*l_factory)(clFiberManager&) = nullptr;
clFiber* l_scene = nullptr;
int l_starts = 0;

void SceneEntry(clFiberManager& manager)
{
    l_starts += 1;
    l_scene = l_factory(manager);
}

class DelganoSceneTest : public DebugSceneTest {
protected:
    void SetUp() override
    {
        DebugSceneTest::SetUp();
        m_creators.entry[SEQ_ID_DEBUG_DELGANO] = &SceneEntry;
        l_starts = 0;
    }
    void TearDown() override
    {
        l_factory = nullptr;
        l_scene = nullptr;
        DebugSceneTest::TearDown();
    }
    std::string patternFile() const
    {
        std::ifstream in(FerrisPatternPath(m_dir.path()), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(DelganoSceneTest, TheCountdownRunsUntilButtonEightEvenHalfWay)
{
    l_factory = &seqDebugDelganoCommand;
    std::vector<int> states;
    m_on_frame = [&](int) {
        if (clSeqControl::getInstance()->isAlive(l_scene) && l_starts == 1) {
            states.push_back(static_cast<clSeqDebugDelganoCommand*>(l_scene)->getCount().getState());
        }
    };
    run(SEQ_ID_DEBUG_DELGANO, {{0, 30}, {LEAVE}}, 36);
    EXPECT_EQ(l_starts, 2) << "ended by button 8, then started again by the loop";
    EXPECT_GE(states.size(), 30u) << "shown until the press";
}

TEST_F(DelganoSceneTest, TheFerrisWheelSceneCompilesItsScriptBeforeItsFirstFrame)
{
    WriteTreeFerrisWheel(m_dir.path());
    WriteFerrisScript(m_dir.path(), FerrisScriptText(4, 2, 3, "2", "1"));
    l_factory = &seqDebugDelganoFerrisWheel;
    std::string atFirstFrame;
    m_on_frame = [&](int frame) {
        if (frame == 0) {
            atFirstFrame = patternFile();
        }
    };
    run(SEQ_ID_DEBUG_DELGANO, {}, 2);
    const std::vector<char> expected = FerrisPatternBytes(3, 4, 2, [](int, int, int) { return 0x82; });
    EXPECT_EQ(atFirstFrame, std::string(expected.begin(), expected.end()));
}

// A script that does not load, or a call of it that does not answer, leaves the pattern
// file as it was, and the log says what failed: never a pattern with blanks for the
// lamps a failed call did not give.
TEST_F(DelganoSceneTest, AFailedScriptOrCallLeavesThePatternFileAndIsNamed)
{
    const struct {
        const char* what;
        std::string script;
        const char* said;
    } cases[] = {
        {"not lua", "this is not lua (", "clLuaObject::load is failed - data/lua/effect/ferris_wheel.lua\n"},
        {"a lamp failing in frame 2", FerrisScriptText(1, 1, 2, "3", "f == 2 and error('lamp') or 1"),
         "clFerrisWheel::initFromLua is failed - GetDispFlag(2, 1, 1)\n"},
        {"no colours", FerrisScriptText(2, 3, 2, "1", "1") + "GetColor = nil\n",
         "clFerrisWheel::initFromLua is failed - GetColor(1, 1, 1)\n"},
        {"no frame count", FerrisScriptText(2, 3, 2, "1", "1") + "GetMaxFrame = nil\n",
         "clFerrisWheel::initFromLua is failed - GetMaxFrame()\n"},
    };
    for (const auto& c : cases) {
        WriteTreeFerrisWheel(m_dir.path());
        const std::string before = patternFile();
        WriteFerrisScript(m_dir.path(), c.script);
        l_factory = &seqDebugDelganoFerrisWheel;
        testing::internal::CaptureStdout();
        run(SEQ_ID_DEBUG_DELGANO, {}, 2);
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(before.empty());
        EXPECT_EQ(patternFile(), before) << c.what;
        EXPECT_NE(said.find(c.said), std::string::npos) << c.what << ": " << said;
    }
}

TEST_F(DelganoSceneTest, TheFerrisWheelSceneLeavesTheLightsAsItFoundThem)
{
    WriteTreeFerrisWheel(m_dir.path());
    l_factory = &seqDebugDelganoFerrisWheel;
    bool lit = false;
    int groupSeen = -1;
    float ambientAfter = -1.0f;
    bool switchAfter = true;
    m_on_frame = [&](int) {
        clLightControl* lights = clLightControl::getInstance();
        if (clSeqControl::getInstance()->isAlive(l_scene) && l_starts == 1) {
            lit = lit || lights->m_light_switch[LIGHT_GROUP_2][LIGHT_0];
            groupSeen = lights->m_group;
        } else if (l_starts == 2) {
            ambientAfter = lights->m_light[LIGHT_GROUP_2][LIGHT_0].ambient[0];
            switchAfter = lights->m_light_switch[LIGHT_GROUP_2][LIGHT_0];
        }
    };
    // The loop's light control is made with the controller: the group is chosen on the
    // first frame, before the scene is made again by the loop after button 8.
    m_creators.entry[SEQ_ID_DEBUG_DELGANO] = [](clFiberManager& manager) {
        clLightControl::getInstance()->selectGroup(LIGHT_GROUP_2);
        SceneEntry(manager);
    };
    run(SEQ_ID_DEBUG_DELGANO, {{0, 3}, {LEAVE}}, 10);
    EXPECT_TRUE(lit) << "light 0 of the group current at the start";
    EXPECT_EQ(groupSeen, LIGHT_GROUP_2) << "the current group is given back after each draw";
    EXPECT_EQ(ambientAfter, 0.0f);
    EXPECT_FALSE(switchAfter);
}

}  // namespace
