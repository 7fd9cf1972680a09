// A linked credit through the game's own linked screens, the other cabinet scripted.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/draw/clConsole.h"
#include "common/gl/ScreenSize.h"
#include "common/io/clTestModeManager.h"
#include "common/lua/clConfig.h"
#include "common/seq/clFiberManager.h"
#include "network/clNetwork.h"
#include "race/clWorkSpace.h"
#include "seq/flow/clSeqMainThread.h"
#include "seq/link/seqIncursion.h"
#include "seq/util/ScreenTextPlaces.h"
#include "tests/support/common/FakeClock.h"
#include "tests/support/common/FontImageWriter.h"
#include "tests/support/common/GLTestContext.h"
#include "tests/support/common/PictureFile.h"
#include "tests/support/common/PixelProbe.h"
#include "tests/support/common/SeqTimerWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/network/FakeBattle.h"
#include "tests/support/network/FakeUdpNet.h"
#include "tests/support/network/LinkConfigWriter.h"
#include "tests/support/race/BikeModelWriter.h"
#include "tests/support/seq/ContinueSceneWriter.h"
#include "tests/support/seq/DataTree.h"
#include "tests/support/seq/FlowHarness.h"
#include "tests/support/seq/ScreenHarness.h"

namespace {

using tNames = std::vector<std::string>;

const std::array<std::string, 4> Seats = {"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4"};
const tNames LinkedScreens = {"seqNetworkCheck",     "seqBattleInformation", "seqIncursion",
                              "seqDispBattlePlayer", "seqContinueBattle",    "seqIncursionEntry"};
// Where in each linked screen the credit keeps a picture of it (frames after its
// creation): past the fade-in, the join-in's animation, the line-up's call and the
// continue's zoom.
const std::map<std::string, int> ShotFrames = {{"seqNetworkCheck", 20},    {"seqBattleInformation", 20},
                                               {"seqIncursion", 150},      {"seqDispBattlePlayer", 200},
                                               {"seqContinueBattle", 180}, {"seqIncursionEntry", 150}};
constexpr int OTHER = 1;
constexpr int COURSE = 1;
constexpr int DRAW_EVERY = 10;

bool Made(const FlowHarness& flow, const std::string& name)
{
    const tNames names = flow.createdNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

class FlowLinkedCreditTest : public GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        PrepareScreenFolder(m_dir.path());
        WriteMenuScreenImages(m_dir.path());
        WriteFontImages(m_dir.path().string(), static_cast<FONT_ID>(nsScreenText::TEXT_FONT), enGlyphStyle::Letter);
        WriteEveryBikeModel(m_dir.path());
        WriteContinueScene(m_dir.path());
        WriteSeqTimers(
            m_dir.path().string(),
            {{"network_check", 0.5}, {"battle_information", 0.5}, {"battle_player", 0.5}, {"continue_select", 5.0}});
    }
    void TearDown() override
    {
        m_flow.reset();
        clConfig::init();
        clConsole::Quit();
        GLTestContext::TearDown();
    }

    bool made(const std::string& name) const { return Made(*m_flow, name); }
    // Reads back the picture of the linked screen now running once it has run its shot's
    // frames, one a screen, and keeps it (SHOT_DIR); the names of those read. Only the
    // frames up to a shot are composed onto the window.
    void keepShot(std::set<std::string>& kept)
    {
        const std::string name = current();
        const auto shot = ShotFrames.find(name);
        if (shot == ShotFrames.end() || kept.count(name) != 0) {
            m_flow->setComposed(false);
            return;
        }
        const int ran = m_flow->frameNumber() - m_flow->created().back().frame;
        if (ran >= shot->second && m_flow->drawn() && m_flow->isComposed()) {
            const stPicture picture = ReadScreenRegion(0, 0, SCREEN_W, SCREEN_H);
            EXPECT_GT(CountPixels(picture, [](const stPicture::tRGBA& p) { return p[0] + p[1] + p[2] > 60; }), 1000)
                << name << " shows something";
            EXPECT_TRUE(KeepShot(picture, "linked-credit-" + name + ".png"));
            kept.insert(name);
        }
        m_flow->setComposed(kept.count(name) == 0 && ran >= shot->second - DRAW_EVERY);
    }
    // The child made last; empty before the first.
    std::string current() const
    {
        const tNames names = m_flow->createdNames();
        return names.empty() ? std::string() : names.back();
    }

    // The cabinet on seat 1, as the link shows it to this one each frame: in a battle of
    // its own during the attract loop, asking to join this cabinet's single race while
    // its tips show, else in the entry group with it; its scene follows this cabinet's
    // and the master's record holds the course. The server's record is fresh every frame.
    void otherCabinet()
    {
        FakeBattle& battle = m_flow->battle();
        const bool playing = made("seqIncursionSelect");
        const bool asking = current() == "seqTips" && !made("seqIncursion");
        const bool grouped = playing && !asking;
        battle.connect(battle.getPCBID());
        battle.connect(OTHER);
        battle.setGroup(battle.getPCBID(), grouped ? 1 : 0);
        battle.setGroup(OTHER, grouped ? 1 : 2);
        battle.seat(OTHER).setEntryRequest(asking);
        battle.seat(OTHER).setPlayFlag(playing);
        battle.seat(OTHER).setScene(battle.getMenuData().getScene());
        battle.master().setCourse(COURSE);
        battle.master().setLapCode(0);
        battle.setServerPacket(true);
        battle.deliver();
    }

    TempWorkDir m_dir;
    std::unique_ptr<FlowHarness> m_flow;
};

}  // namespace

// Cabinet 1 linked with seat 1: the network check at the start; the battle information
// in the attract loop while seat 1 plays a battle; a credit's single race that seat 1
// joins (the join-in), the line-up, a lost battle race and its battle continue, taken;
// then the join-in of the next battle. Each of the six is the game's screen, and this
// cabinet reports the join-in's, line-up's and continue's scenes.
TEST_F(FlowLinkedCreditTest, ALinkedCreditPassesThroughTheSixLinkedScreens)
{
    LinkConfigScope config(m_dir.path(), Seats);
    m_flow = std::make_unique<FlowHarness>(true);
    FlowHarness& flow = *m_flow;
    flow.setDrawEvery(DRAW_EVERY);
    clTestModeManager settings;
    settings.m_pcb_id = 1;
    settings.m_is_battle = true;
    FakeUdpNet net(Seats[0]);
    FakeClock clock;
    FakeBattle& battle = flow.battle();
    clNetwork link(net, clock, false);
    stChildScript own;
    own.own = true;
    for (const std::string& name : LinkedScreens) {
        flow.script(name, own);
    }
    flow.script("seqTutorial", []() {
        stChildScript credit;
        credit.frames = 30;
        credit.causes = {{2, stChildScript::CREDIT}};
        return credit;
    }());
    stChildScript single;
    single.write = [](clWorkSpace& work) { work.setGameMode(GAME_MODE_SINGLE); };
    flow.script("seqModeSelect", single);
    stChildScript tips;
    tips.frames = 30;
    flow.script("seqTips", tips);
    stChildScript lost;
    lost.write = [](clWorkSpace& work) {
        work.setGoal(true);
        work.setRank(1);
    };
    flow.script("seqRaceBattle", lost);
    ASSERT_NE(flow.start(), nullptr);
    std::vector<int> scenes;
    bool paid = false;
    std::set<std::string> shots;
    flow.runUntil(
        [&] {
            otherCabinet();
            keepShot(shots);
            const int scene = battle.getMenuData().getScene();
            if (scenes.empty() || scenes.back() != scene) {
                scenes.push_back(scene);
            }
            if (current() == "seqContinueBattle" && !flow.work().isContinue()) {
                if (!paid) {
                    flow.raise(stChildScript::CREDIT);
                    paid = true;
                }
                if (flow.frameNumber() % 8 == 0) {
                    flow.raise(stChildScript::START);
                }
            }
            const tNames names = flow.createdNames();
            return names.size() > 1 && names[names.size() - 2] == "seqIncursionEntry";
        },
        4000);
    tNames linked;
    for (const FlowHarness::stCreated& child : flow.created()) {
        if (std::find(LinkedScreens.begin(), LinkedScreens.end(), child.name) != LinkedScreens.end()) {
            linked.push_back(child.name);
        }
    }
    EXPECT_EQ(linked, LinkedScreens);
    EXPECT_EQ(shots.size(), ShotFrames.size());
    EXPECT_EQ(flow.createdNames().back(), "seqBikeSelect") << "the next battle's bike";
    for (const int scene : {6, 7, 8, 9, 14, 20, 21}) {
        EXPECT_NE(std::find(scenes.begin(), scenes.end(), scene), scenes.end()) << scene;
    }
    EXPECT_EQ(std::count(scenes.begin(), scenes.end(), 9), 2) << "both join-ins got ready";
    EXPECT_TRUE(flow.work().isBattle());
}

namespace {

// A linked cabinet's flow on seat 0 that runs its credit cycles.
class clLinkedLoopProbe : public clSeqMainThread {
public:
    void run(void* manager)
    {
        setManager(static_cast<clFiberManager*>(manager));
        setChildren(FlowHarness::children());
        setAttractCoinHandling(true);
        setLinked(true);
        runLoop();
    }
};

class FlowLinkedJoinInTest : public GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        PrepareScreenFolder(m_dir.path());
    }
    void TearDown() override
    {
        m_flow.reset();
        clConfig::init();
        GLTestContext::TearDown();
    }

    // The groups as the server derives them from each seat's menu record (this cabinet's
    // own comes back to it): 1 while asking to enter, else the entry state; the server's
    // record fresh every frame.
    void serve(FakeBattle& battle)
    {
        battle.deliver();
        for (int seat = 0; seat < 2; ++seat) {
            const _battlemenudata& record = battle.seat(seat);
            battle.setGroup(seat, record.isEntryRequest() ? 1 : record.getEntryState());
        }
        battle.setServerPacket(true);
    }

    TempWorkDir m_dir;
    std::unique_ptr<FlowHarness> m_flow;
};

}  // namespace

// Seat 1 asks to join this cabinet's single race; the game's own join-in fixes both,
// then seat 1, still gathering on its side, calls its join-in off five frames later. The
// join-in gathers again, alone, and calls itself off: this cabinet goes back to its
// single race with no member and no battle scene, and never lines up for a battle alone.
TEST_F(FlowLinkedJoinInTest, AJoinInWhoseOtherMemberCallsOffAfterItWasFixedGoesBackToTheRace)
{
    using tJoin = clSeqIncursionThread;
    m_flow = std::make_unique<FlowHarness>(true);
    FlowHarness& flow = *m_flow;
    flow.setDrawEvery(DRAW_EVERY);
    stChildScript credit;
    credit.frames = 30;
    credit.causes = {{2, stChildScript::CREDIT}};
    flow.script("seqAttract", credit);
    stChildScript tips;
    tips.frames = 60;
    flow.script("seqTips", tips);
    stChildScript own;
    own.own = true;
    flow.script("seqIncursion", own);
    FakeBattle& battle = flow.battle();
    battle.setPCBID(0);
    battle.connect(0);
    battle.connect(OTHER);
    clLinkedLoopProbe* probe = nullptr;
    ASSERT_TRUE(flow.manager().createFiber(&probe, &flow.manager()));
    flow.manager().appendDrawList(probe);
    const auto current = [&flow] {
        const tNames names = flow.createdNames();
        return names.empty() ? std::string() : names.back();
    };
    _battlemenudata& other = battle.seat(OTHER);
    std::vector<int> scenes;
    int fixedAt = 0;
    const tNames ends = {"seqDispBattlePlayer", "seqRaceBattle", "seqRaceSingle"};
    const auto firstEnd = [&] {
        const tNames names = flow.createdNames();
        const auto join = std::find(names.begin(), names.end(), "seqIncursion");
        const auto end = std::find_first_of(join, names.end(), ends.begin(), ends.end());
        return end != names.end() ? *end : std::string();
    };
    flow.runUntil(
        [&] {
            const int scene = battle.getMenuData().getScene();
            if (current() == "seqTips" && !Made(flow, "seqIncursion")) {
                other.setEntryRequest(true);
                other.setScene(tJoin::SCENE_SHOWN);
            }
            if (scene == tJoin::SCENE_GATHERING && fixedAt == 0) {
                other.setScene(tJoin::SCENE_GATHERING);
            }
            if (scene == tJoin::SCENE_FIXED && fixedAt == 0) {
                fixedAt = flow.frameNumber();
            }
            if (fixedAt != 0 && flow.frameNumber() == fixedAt + 5) {
                other.setEntryRequest(false);
                other.setScene(tJoin::SCENE_CALLED_OFF);
            }
            if (Made(flow, "seqIncursion") && (scenes.empty() || scenes.back() != scene)) {
                scenes.push_back(scene);
            }
            serve(battle);
            return !firstEnd().empty();
        },
        3000);
    EXPECT_EQ(firstEnd(), "seqRaceSingle") << ::testing::PrintToString(flow.createdNames());
    EXPECT_EQ(scenes, (std::vector<int>{6, 7, 8, 7, 24, 0}));
    EXPECT_EQ(battle.getBattleMember(), 0);
}
