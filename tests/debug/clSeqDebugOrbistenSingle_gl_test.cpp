#include "debug/clSeqDebugOrbistenSingle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/seq/clSeqControl.h"
#include "debug/OrbistenMenuData.h"
#include "debug/clSeqDebugOrbisten.h"
#include "tests/debug/RaceTreeTest.h"
#include "tests/support/common/ConsolePage.h"
#include "tests/support/common/FakeClock.h"
#include "tests/support/common/FakeInputDevice.h"

namespace {

constexpr int COUNT_DOWN = 180;
constexpr int GHOST_PAGE = 8;
constexpr int GHOST_ROW = 20;
constexpr int LEAVE = 0x100;
constexpr int SCENE_FRAMES = 4;
constexpr int STICK_DOWN = 0x20000000;
constexpr int DECIDE = 0x2;
constexpr int TIME_ATTACK_ROW = 5;
constexpr int MENU_OPENING = 11;

void MenuEntry(clFiberManager& manager) { seqDebugOrbisten(manager); }

class DebugTimeAttackTest : public RaceTreeTest {
protected:
    void SetUp() override
    {
        RaceTreeTest::SetUp();
        clWorkSpace& work = m_harness->work();
        work.setCourse(0);
        work.setBikeType(0);
        work.setUseGhost(false);
    }

    // The frames in which the sound log shows `entry` ("play 107", "music 0 0").
    std::vector<int> framesOf(const std::string& entry) const
    {
        std::vector<int> frames;
        for (const std::string& line : m_harness->soundLog()) {
            const std::size_t colon = line.find(": ");
            if (line.compare(colon + 2, std::string::npos, entry) == 0) {
                frames.push_back(std::stoi(line.substr(0, colon)));
            }
        }
        return frames;
    }
};

TEST_F(DebugTimeAttackTest, TheCountdownSoundsEachSecondThenTheStartCallAndTuneWithTheGhostReadOut)
{
    ScreenHarness& h = *m_harness;
    h.setDrawEvery(ScreenHarness::NEVER_DRAWN);
    const ConsolePage page(GHOST_PAGE);
    const clFiber* scene = seqDebugOrbistenSingle(h.manager());
    ASSERT_NE(scene, nullptr);
    h.frames(COUNT_DOWN + 2);
    const std::vector<int> counts = framesOf("play 107");
    ASSERT_EQ(counts.size(), 3u);
    EXPECT_EQ(counts[1] - counts[0], 60);
    EXPECT_EQ(counts[2] - counts[0], 120);
    EXPECT_EQ(framesOf("play 108"), std::vector<int>{counts[0] + COUNT_DOWN});
    EXPECT_EQ(framesOf("music 0 0"), std::vector<int>{counts[0] + COUNT_DOWN});
    EXPECT_TRUE(h.work().isStart());
    EXPECT_EQ(ConsolePage::line(GHOST_ROW, 1), "GHOST BT PRM[0, 0, 0]") << "printed with the ghost off";

    h.tap(LEAVE);
    h.frames(2);
    EXPECT_FALSE(h.manager().isAlive(scene)) << "button 8 ends the race";
}

TEST_F(DebugTimeAttackTest, TheMenuRowStartsIt)
{
    EXPECT_STREQ(OrbistenMenuData[TIME_ATTACK_ROW].label, "Debug TimeAttack");
    const ConsolePage page(GHOST_PAGE);
    FakeClock clock;
    const stSeqCreatorTable creators = table(SEQ_ID_DEBUG_ORBISTEN, &MenuEntry);
    clSeqControl control(creators, clock);
    control.selectFirst(SEQ_ID_DEBUG_ORBISTEN);
    std::vector<int> script(MENU_OPENING, 0);
    for (int i = 0; i < TIME_ATTACK_ROW; ++i) {
        script.insert(script.end(), {STICK_DOWN, 0});
    }
    script.push_back(DECIDE);
    FakeInputDevice& input = m_harness->input();
    std::size_t frame = 0;
    std::string readOut;
    control.setDrawnFrameHook([&] {
        if (const std::string line = ConsolePage::line(GHOST_ROW, 1); !line.empty()) {
            readOut = line;
        }
        input.release(~0);
        if (frame < script.size()) {
            input.press(script[frame]);
        } else if (frame > script.size() + SCENE_FRAMES) {
            control.change(SEQ_ID_MAX);
        }
        frame += 1;
    });
    control.run();
    EXPECT_EQ(readOut.rfind("GHOST BT PRM[", 0), 0u) << readOut;
}

}  // namespace
