// The join-in: its two variants, the snapshot's picture coming in, and the agreement
// with the other cabinets through the battle scenes, counted in the server's records and
// bounded when the link is silent.
#include "seq/link/seqIncursion.h"

#include <gtest/gtest.h>

#include <vector>

#include "effect/clScreenEffect.h"
#include "effect/clScreenEffectBlur.h"
#include "effect/clScreenEffectDash.h"
#include "tests/seq/ScreenTest.h"
#include "tests/support/network/FakeBattle.h"

namespace {

using tJoin = clSeqIncursionThread;
// The frame before the animation, the covered frames, the animation and its loop.
constexpr int SHOW_FRAMES = 1 + 7 + 159 + 60;

class IncursionTest : public UnrasterisedScreenTest {
protected:
    void TearDown() override
    {
        UnrasterisedScreenTest::TearDown();
        tJoin::setLimits({});
    }
    // This cabinet on seat 0 asking for entry (group 1).
    ScreenHarness& start()
    {
        ScreenHarness& h = ScreenTest::start({}, true);
        FakeBattle& battle = *h.battle();
        battle.setPCBID(0);
        battle.connect(0);
        battle.setGroup(0, 1);
        return h;
    }
    // Frames until the screen ends, the server's record fresh in each when `traffic`,
    // `act` after each; the frames run.
    int runToEnd(
        bool traffic, const std::function<void()>& act = [] {})
    {
        return m_harness->runUntil(
            [&] {
                m_harness->battle()->setServerPacket(traffic);
                act();
                return !m_harness->last().running;
            },
            5000);
    }
    // A seat asking to join beside this cabinet, showing `scene`.
    void candidate(int seat, int scene)
    {
        FakeBattle& battle = *m_harness->battle();
        battle.connect(seat);
        battle.setGroup(seat, 1);
        battle.seat(seat).setEntryRequest(true);
        battle.seat(seat).setScene(scene);
    }
    // A seat fixed in this cabinet's group (entry seat 0), showing scene 8.
    void fixed(int seat)
    {
        FakeBattle& battle = *m_harness->battle();
        battle.setGroup(seat, 2);
        battle.seat(seat).setEntryRequest(false);
        battle.seat(seat).setEntryState(2);
        battle.seat(seat).setScene(tJoin::SCENE_FIXED);
    }
    // Runs the join-in to its end, the server's record fresh in each frame: `onFixed` in
    // the first frame this cabinet shows its members fixed, `later` `after` frames later.
    // Gives that first frame.
    int runFixing(const std::function<void()>& onFixed, const std::function<void()>& later, int after = 5)
    {
        ScreenHarness& h = *m_harness;
        h.setDrawEvery(30);
        seqIncursion(h.manager());
        int fixedAt = 0;
        runToEnd(true, [&] {
            if (fixedAt == 0 && h.last().scene == tJoin::SCENE_FIXED) {
                fixedAt = h.frameNumber();
                onFixed();
            }
            if (fixedAt != 0 && h.frameNumber() == fixedAt + after) {
                later();
            }
        });
        return fixedAt;
    }
    // The scenes this cabinet reported, each once in order of first report.
    std::vector<int> scenes() const
    {
        std::vector<int> seen;
        for (const stScreenFrame& frame : m_harness->records()) {
            if (seen.empty() || seen.back() != frame.scene) {
                seen.push_back(frame.scene);
            }
        }
        return seen;
    }
};

}  // namespace

TEST_F(IncursionTest, EachVariantPlaysItsAnimationAndVoiceAsThePictureComesIn)
{
    const struct {
        clFiber* (*factory)(clFiberManager&);
        int anime;
        const char* voice;
    } cases[] = {{&seqIncursion, tJoin::ANIME, "play 156"}, {&seqIncursionEntry, tJoin::ENTRY_ANIME, "play 157"}};
    for (const auto& c : cases) {
        ScreenHarness& h = start();
        h.setDrawEvery(10);
        auto& join = *static_cast<tJoin*>(c.factory(h.manager()));
        EXPECT_EQ(join.getAnime(), c.anime);
        std::vector<float> pictures;
        h.runUntil(
            [&] {
                pictures.push_back(join.getPicture());
                return heard(c.voice) && pictures.size() > 20;
            },
            100);
        EXPECT_TRUE(heard("play 110"));
        std::vector<float> rising;
        for (float picture : pictures) {
            if (picture > 0.0f && (rising.empty() || rising.back() != picture)) {
                rising.push_back(picture);
            }
        }
        // From 0.5, a step before each frame shown.
        ASSERT_EQ(rising.size(), 5u) << c.anime;
        for (std::size_t i = 0; i < rising.size(); ++i) {
            EXPECT_NEAR(rising[i], 0.6f + 0.1f * static_cast<float>(i), 1e-4f) << c.anime << " step " << i;
        }
        EXPECT_FLOAT_EQ(pictures.back(), 1.0f);
        EXPECT_TRUE(h.last().entryRequest) << "this cabinet asks to join meanwhile";
        m_harness.reset();
    }
}

// The animation starts under the full blur and the burning-turn burst of level 4; the
// covered frames before it show neither.
TEST_F(IncursionTest, TheAnimationPlaysUnderAFullBlurAndABurst)
{
    ScreenHarness& h = start();
    auto& join = *static_cast<tJoin*>(seqIncursion(h.manager()));
    const clScreenEffect& effect = *clScreenEffect::getInstance();
    float coveredBlur = -1.0f;
    int coveredBurst = -1;
    h.runUntil(
        [&] {
            if (join.getPicture() == 0.0f) {
                coveredBlur = effect.getBlur().getSpeedBlur();
                coveredBurst = effect.getDash().getLevel();
            }
            return join.getPicture() > 0.0f;
        },
        100);
    EXPECT_EQ(coveredBlur, 0.0f);
    EXPECT_EQ(coveredBurst, 0);
    EXPECT_FLOAT_EQ(effect.getBlur().getSpeedBlur(), tJoin::BLUR_FORCE);
    EXPECT_EQ(effect.getDash().getLevel(), tJoin::DRIFT_FORCE);
}

TEST_F(IncursionTest, TwoCabinetsThatAgreeGetReadyForABattle)
{
    FakeBattle& battle = *start().battle();
    candidate(1, tJoin::SCENE_GATHERING);
    const int fixedAt = runFixing([] {}, [&] { fixed(1); });
    EXPECT_EQ(scenes(), (std::vector<int>{6, 7, 8, 9}));
    EXPECT_GE(fixedAt, SHOW_FRAMES + 30) << "thirty fresh records of the same two seats";
    EXPECT_EQ(battle.getMenuData().getEntryState(), 2) << "entered with seat 0's group";
    EXPECT_TRUE(battle.isMember(1));
    EXPECT_TRUE(battle.getMenuData().isPlayFlag()) << "accepts join-ins";
    EXPECT_FALSE(battle.getMenuData().isEntryRequest());
}

// A member that calls its join-in off while this cabinet confirms is not taken into the
// battle: the others gather again without it.
TEST_F(IncursionTest, AMemberThatCallsOffDuringTheConfirmationIsGatheredWithout)
{
    FakeBattle& battle = *start().battle();
    candidate(1, tJoin::SCENE_GATHERING);
    candidate(2, tJoin::SCENE_GATHERING);
    runFixing([&] { fixed(1); },
              [&] {
                  battle.setGroup(2, 0);
                  battle.seat(2).setEntryRequest(false);
                  battle.seat(2).setScene(tJoin::SCENE_CALLED_OFF);
              });
    EXPECT_EQ(scenes(), (std::vector<int>{6, 7, 8, 7, 8, 9}));
    EXPECT_TRUE(battle.isMember(1));
    EXPECT_FALSE(battle.isMember(2)) << "left before the battle";
}

// Called off: alone; with the link silent; with traffic, once a candidate has not
// gathered for a minute of the server's records (a cabinet still in its animation is
// waited for that long, however many of this cabinet's frames it takes).
TEST_F(IncursionTest, OneCandidateASilentLinkOrACandidateThatNeverGathersCallsTheJoinInOff)
{
    const struct {
        const char* what;
        bool traffic;
        bool other;
        int minFrames;
        int maxFrames;
    } cases[] = {
        {"alone", true, false, SHOW_FRAMES + 30, SHOW_FRAMES + 40},
        {"silent", false, true, SHOW_FRAMES + tJoin::SILENT_LIMIT_FRAMES - 2,
         SHOW_FRAMES + tJoin::SILENT_LIMIT_FRAMES + 4},
        {"never gathers", true, true, SHOW_FRAMES + tJoin::GATHER_LIMIT_FRAMES - 2,
         SHOW_FRAMES + tJoin::GATHER_LIMIT_FRAMES + 4},
    };
    for (const auto& c : cases) {
        ScreenHarness& h = start();
        h.setDrawEvery(30);
        if (c.other) {
            candidate(1, tJoin::SCENE_SHOWN);
        }
        seqIncursion(h.manager());
        const int frames = runToEnd(c.traffic);
        EXPECT_GE(frames, c.minFrames) << c.what;
        EXPECT_LE(frames, c.maxFrames) << c.what;
        EXPECT_EQ(h.battle()->getScene(), tJoin::SCENE_CALLED_OFF) << c.what;
        EXPECT_FALSE(h.battle()->getMenuData().isEntryRequest()) << c.what;
        m_harness.reset();
    }
}

// Seat 1 stays gathering while this cabinet and seat 2 confirm, until it gives up at its
// gather limit, later than this cabinet's own limit counted from the join-in's start:
// the gathering again without seat 1 has a bound of its own, so this cabinet agrees with
// seat 2 and keeps no member of the round before.
TEST_F(IncursionTest, AMemberThatGivesUpGatheringWhileTheOthersConfirmLeavesThemToAgree)
{
    constexpr int LIMIT = 60;
    tJoin::setLimits({LIMIT, tJoin::SILENT_LIMIT_FRAMES});
    FakeBattle& battle = *start().battle();
    candidate(1, tJoin::SCENE_GATHERING);
    candidate(2, tJoin::SCENE_GATHERING);
    runFixing([&] { fixed(2); },
              [&] {
                  battle.setGroup(1, 0);
                  battle.seat(1).setEntryRequest(false);
                  battle.seat(1).setScene(tJoin::SCENE_CALLED_OFF);
              },
              LIMIT);
    EXPECT_EQ(scenes(), (std::vector<int>{6, 7, 8, 7, 8, 9}));
    EXPECT_TRUE(battle.isMember(2));
    EXPECT_FALSE(battle.isMember(1)) << "left before the battle";
    EXPECT_EQ(battle.getBattleMember(), 2);
}

// A member that leaves the join-in while this cabinet confirms is gathered without, as
// one that calls off: the link loses it (switched off while it gathered, its last record
// still gathering), or it fixed its members in another group than this cabinet's (it
// gathered with others, and races with them).
TEST_F(IncursionTest, AMemberLostOrFixedInAnotherGroupDuringTheConfirmationIsGatheredWithout)
{
    const struct {
        const char* what;
        void (*leave)(FakeBattle&);
    } cases[] = {
        {"lost",
         [](FakeBattle& b) {
             b.connect(1, false);
             b.setGroup(1, -1);
         }},
        {"fixed in another group",
         [](FakeBattle& b) {
             b.setGroup(1, 3);
             b.seat(1).setEntryRequest(false);
             b.seat(1).setEntryState(3);
             b.seat(1).setScene(tJoin::SCENE_FIXED);
         }},
    };
    for (const auto& c : cases) {
        FakeBattle& battle = *start().battle();
        candidate(1, tJoin::SCENE_GATHERING);
        candidate(2, tJoin::SCENE_GATHERING);
        runFixing([&] { fixed(2); }, [&] { c.leave(battle); });
        EXPECT_EQ(scenes(), (std::vector<int>{6, 7, 8, 7, 8, 9})) << c.what;
        EXPECT_TRUE(battle.isMember(2)) << c.what;
        EXPECT_FALSE(battle.isMember(1)) << c.what;
        m_harness.reset();
    }
}

// A member holding this cabinet's line-up without this cabinet (it fixed its members
// without it, or with the others fixed theirs anew while this cabinet's process stood
// still past the link's loss count, with the same entry state): while it still confirms,
// this cabinet gathers again; once it is past its join-in, on its way to a battle
// without this cabinet, the join-in is called off and keeps no member.
TEST_F(IncursionTest, AMemberWhoseLineUpLeavesThisCabinetOutEndsItsPartInTheJoinIn)
{
    constexpr uint8_t WITHOUT_THIS = 0x06;
    const struct {
        const char* what;
        int stillFixingFrames;  // frames the member shows its members fixed before it is ready
        std::vector<int> scenes;
    } cases[] = {{"already past its join-in", 0, {6, 7, 8, 24}},
                 {"still confirming, then past its join-in", 120, {6, 7, 8, 7}}};
    for (const auto& c : cases) {
        FakeBattle& battle = *start().battle();
        candidate(1, tJoin::SCENE_GATHERING);
        candidate(2, tJoin::SCENE_GATHERING);
        const auto leaveOut = [&battle](int scene) {
            battle.setGroup(1, 2);
            battle.seat(1).setEntryRequest(false);
            battle.seat(1).setEntryState(2);
            battle.seat(1).setScene(scene);
            battle.seat(1).lineUp = WITHOUT_THIS;
        };
        runFixing(
            [&] {
                fixed(2);
                leaveOut(c.stillFixingFrames > 0 ? tJoin::SCENE_FIXED : tJoin::SCENE_READY);
            },
            [&] { leaveOut(tJoin::SCENE_READY); }, c.stillFixingFrames);
        const std::vector<int> seen = scenes();
        ASSERT_GE(seen.size(), c.scenes.size()) << c.what;
        EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + static_cast<long>(c.scenes.size())), c.scenes)
            << c.what;
        EXPECT_EQ(seen.back(), tJoin::SCENE_CALLED_OFF) << c.what;
        EXPECT_EQ(battle.getBattleMember(), 0) << c.what;
        m_harness.reset();
    }
}

// A join-in that is called off, alone once its other member left while this cabinet
// confirmed the members it had fixed, keeps none of them.
TEST_F(IncursionTest, ACalledOffJoinInKeepsNoMember)
{
    FakeBattle& battle = *start().battle();
    candidate(1, tJoin::SCENE_GATHERING);
    runFixing([] {},
              [&] {
                  battle.setGroup(1, 0);
                  battle.seat(1).setEntryRequest(false);
                  battle.seat(1).setScene(tJoin::SCENE_CALLED_OFF);
              });
    EXPECT_EQ(scenes(), (std::vector<int>{6, 7, 8, 7, 24}));
    EXPECT_EQ(battle.getBattleMember(), 0);
}

// The gather limit is counted on the server's own frame counter: a cabinet that hears
// every third of the server's records gives up after the same server frames as one that
// hears them all, in a third of the records; a counter that goes back (another server,
// or one that started over) counts a frame a record.
TEST_F(IncursionTest, TheGatherLimitIsCountedInTheServersFrames)
{
    constexpr int LIMIT = 300;
    const struct {
        const char* what;
        int step;  // the server's frames between the records heard
        int records;
    } cases[] = {{"every record", 1, LIMIT}, {"every third", 3, LIMIT / 3}, {"going back", -5, LIMIT}};
    for (const auto& c : cases) {
        tJoin::setLimits({LIMIT, tJoin::SILENT_LIMIT_FRAMES});
        ScreenHarness& h = start();
        h.setDrawEvery(30);
        candidate(1, tJoin::SCENE_SHOWN);
        seqIncursion(h.manager());
        uint32_t serverFrame = 1000000;
        const int frames = runToEnd(true, [&] {
            serverFrame += static_cast<uint32_t>(c.step);
            h.battle()->setServerFrame(serverFrame);
        });
        EXPECT_GE(frames, SHOW_FRAMES + c.records - 2) << c.what;
        EXPECT_LE(frames, SHOW_FRAMES + c.records + 4) << c.what;
        EXPECT_EQ(h.battle()->getScene(), tJoin::SCENE_CALLED_OFF) << c.what;
        m_harness.reset();
    }
}
