// The per-vehicle effect hub without a drawing: which effects each owner kind gets, and
// how the frame's state, the collisions and the landings become spark bursts.
#include "effect/clCarEffector.h"

#include <gtest/gtest.h>

#include <set>

#include "common/util/nsRand.h"
#include "effect/clCarSmoke.h"
#include "effect/clCarSpark.h"
#include "effect/clEffectManager.h"
#include "race/CarData.h"
#include "race/clBikeModel.h"
#include "race/clEnemy.h"
#include "race/clGhostBike.h"
#include "race/scene/clFrameBike.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/effect/FakeCarEffects.h"
#include "tests/support/race/FrameKeyWriter.h"
#include "tests/support/race/ScopedGround.h"

using nsSystem::nsMath::clMatrix44f;
using namespace nsFakeCarEffects;

namespace {

// Fills in just the model and the owner; the other fields keep the struct's defaults, so a test
// that needs a car type or bike type sets it on the returned value.
stCarEffectorParam Param(clBikeModel* model, int owner)
{
    stCarEffectorParam p;
    p.model = model;
    p.owner = owner;
    return p;
}

// A frame of a bike at 120 km/h moving 10 units a frame along +z.
clCarEffector::stUpdateParam Moving()
{
    // The fields left alone here, such as wipe, jump status and ground attribute, stay at their
    // defaults. Tests change one of them at a time to show what it alone does.
    clCarEffector::stUpdateParam p;
    p.gear = 3;
    p.speed = 120.0f;
    p.force = {0.0f, 0.0f, 10.0f};
    return p;
}

// These hubs are built without injected effects, so the spark bursts are real and are checked by
// counting live sparks. The hub keeps a pointer to the model; as a fixture member, the model
// outlives each hub made in a test body.
class CarEffectorTest : public ::testing::Test {
protected:
    // A fixed seed makes the random draws repeat from run to run, so a failure can be reproduced.
    void SetUp() override { nsRand::Init(11); }

    // Valid only for a hub that has sparks: getSpark() returns null for a traffic hub or one
    // without a model, and this dereferences it unchecked.
    int live(const clCarEffector& hub) const { return hub.getSpark()->countLive(); }

    clBikeModel m_model;
};

TEST_F(CarEffectorTest, BikesOfEveryRacingKindGetSparksAndTrafficNoneOrOtherKindsGetNothing)
{
    // A kind without sparks is reported by a null pointer, not by an emitter that stays empty.
    // Owner 3 sits between kinds that do get sparks, so the choice cannot be reduced to a simple
    // upper limit.
    const struct {
        int owner;
        bool sparks;
    } table[] = {{0, true},  {1, true}, {2, true},  {3, false}, {4, true},
                 {5, false}, {6, true}, {7, false}, {-1, false}};
    for (const auto& row : table) {
        clCarEffector hub(Param(&m_model, row.owner));
        EXPECT_EQ(hub.getSpark() != nullptr, row.sparks) << row.owner;
        // Smoke is drawn with the shader table, which a run without drawing has not.
        EXPECT_EQ(hub.getSmoke(), nullptr) << row.owner;
        EXPECT_TRUE(hub.m_draw);
        EXPECT_FALSE(hub.m_first_view);
        EXPECT_EQ(hub.m_tire_line_rate, 1.0f);
    }
}

TEST_F(CarEffectorTest, AHubWithoutAModelSaysSoMakesNothingAndTakesEveryCall)
{
    // The message is printed by the constructor, so capturing has to start before the hub is
    // declared.
    testing::internal::CaptureStdout();
    clCarEffector hub(Param(nullptr, stCarEffectorParam::OWNER_PLAYER));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Non Bike Pointer:car_effector - 370\n");
    EXPECT_EQ(hub.getSpark(), nullptr);
    hub.setInput(1.0f, 1.0f);
    hub.setup(Moving());
    hub.setSpark(clMatrix44f::identity(), {}, {0.0f, 0.0f, 10.0f}, true, true);
    hub.setHitMark(clMatrix44f::identity(), {1.0f, 2.0f, 3.0f}, {0.0f, 0.0f, 10.0f});
    hub.setGroundSpark(clMatrix44f::identity(), {0.0f, 0.0f, 10.0f}, &m_model);
    hub.draw(0x1ff);
    // The hit position is stored even though there are no sparks to place there: y comes back as 2
    // from the mark {1, 2, 3}.
    EXPECT_EQ(hub.getHitPosition().y, 2.0f);
}

TEST_F(CarEffectorTest, ATrafficHubTakesEveryCallAndFollowsTheCarItIsRepointedAt)
{
    clCarEffector hub(Param(&m_model, stCarEffectorParam::OWNER_TRAFFIC));
    clBikeModel other;
    stCarEffectorParam car = Param(&other, stCarEffectorParam::OWNER_TRAFFIC);
    car.carType = 2;
    // resetParam() replaces the whole record while the hub lives on, so both the new model pointer
    // and the new car type must be readable afterwards.
    hub.resetParam(car);
    EXPECT_EQ(hub.getParam().model, &other);
    EXPECT_EQ(hub.getParam().carType, 2);
    hub.setInput(0.0f, 0.0f);
    hub.setup(Moving());
    hub.setSpark(clMatrix44f::identity(), {}, {0.0f, 0.0f, 10.0f}, true, true);
    hub.update();
    hub.draw(clCarEffector::ID_DRIFT | clCarEffector::ID_DRIFT2);
    EXPECT_EQ(hub.getSpark(), nullptr);
}

TEST_F(CarEffectorTest, TheSetupTakesTheFramesStateAndTheFirstGearCountsAsAShiftFromMinusOne)
{
    clCarEffector hub(Param(&m_model, stCarEffectorParam::OWNER_PLAYER));
    // The gear starts below every real one, which is why the first setup() with gear 1 is already
    // a rise from -1 to 1. The slots test further down shows the exhaust effect this sets off.
    EXPECT_EQ(hub.getGear(), -1);
    clCarEffector::stUpdateParam p = Moving();
    p.gear = 1;
    p.wipe = true;
    hub.setup(p);
    EXPECT_EQ(hub.getGear(), 1);
    EXPECT_EQ(hub.getSpeed(), 120.0f);
    EXPECT_TRUE(hub.isWipe());
}

TEST_F(CarEffectorTest, OnlyThePlayersHubKeepsTheBrakeAboveATenth)
{
    for (int owner : {0, 1, 4}) {
        clCarEffector hub(Param(&m_model, owner));
        // The limit is exclusive: a brake of exactly 0.1 does not count, 0.11 does. Input from the
        // other owner kinds is dropped, so their flag stays false at both values.
        hub.setInput(0.0f, 0.1f);
        EXPECT_FALSE(hub.isBrake()) << owner;
        hub.setInput(0.0f, 0.11f);
        EXPECT_EQ(hub.isBrake(), owner == 0) << owner;
    }
}

TEST_F(CarEffectorTest, AWallScrapeThrowsFourteenSparksExceptOnGroundThatMakesNone)
{
    // The four values separate the two bits: 0x10000 suppresses the sparks with or without 0x8,
    // while 0x8 alone still gives the full fourteen.
    for (unsigned long ground : {0x0ul, 0x10000ul, 0x10008ul, 0x8ul}) {
        clCarEffector hub(Param(&m_model, stCarEffectorParam::OWNER_PLAYER));
        clCarEffector::stUpdateParam p = Moving();
        p.groundAttribute = static_cast<uint32_t>(ground);
        // setup() has to come before setSpark(), because the scrape carries no ground information
        // of its own and relies on the attribute taken with the frame's state.
        hub.setup(p);
        hub.setSpark(clMatrix44f::identity(), {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 10.0f}, false, true);
        EXPECT_EQ(live(hub), (ground & 0x10000) != 0 ? 0 : 14) << ground;
    }
}

TEST_F(CarEffectorTest, AVehicleHitThrowsEightSparksAndIsIgnoredWhileWipingOut)
{
    clCarEffector hub(Param(&m_model, stCarEffectorParam::OWNER_PLAYER));
    hub.setup(Moving());
    // The hit direction × 1.3 is the burst's reference motion: 3 × 1.3 is too slow.
    hub.setHitMark(clMatrix44f::identity(), {1.0f, 8.0f, 2.0f}, {0.0f, 0.0f, 3.0f});
    EXPECT_EQ(live(hub), 0);
    // A hit too slow for sparks still moves the stored hit position, which a later wipe-out burst
    // uses.
    EXPECT_EQ(hub.getHitPosition().y, 8.0f);
    // 4 × 1.3 = 5.2 is fast enough where 3 × 1.3 = 3.9 was not, so the speed limit lies between
    // those two values.
    hub.setHitMark(clMatrix44f::identity(), {-1.0f, 8.0f, 2.0f}, {0.0f, 0.0f, 4.0f});
    EXPECT_EQ(live(hub), 8);
    EXPECT_EQ(hub.getHitPosition().x, -1.0f);

    clCarEffector::stUpdateParam wiping = Moving();
    wiping.wipe = true;
    // A fresh hub is used so that its hit position is still zero. The ignored hit had x = 5, so
    // reading 0 afterwards proves that neither the sparks nor the position were touched.
    clCarEffector crashed(Param(&m_model, stCarEffectorParam::OWNER_PLAYER));
    crashed.setup(wiping);
    crashed.setHitMark(clMatrix44f::identity(), {5.0f, 8.0f, 2.0f}, {0.0f, 0.0f, 10.0f});
    EXPECT_EQ(live(crashed), 0);
    EXPECT_EQ(crashed.getHitPosition().x, 0.0f);
}

TEST_F(CarEffectorTest, TheThirdFrameOfAWipeOutThrowsThirtySparksAtTheLastHit)
{
    clCarEffector hub(Param(&m_model, stCarEffectorParam::OWNER_PLAYER));
    hub.setup(Moving());
    // This hit reaches only 1 × 1.3 = 1.3, too slow for sparks of its own. It serves to store x =
    // 3 as the place for the crash burst, and leaves the live count at 0.
    hub.setHitMark(clMatrix44f::identity(), {3.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    clCarEffector::stUpdateParam wiping = Moving();
    wiping.wipe = true;
    // Live sparks after each update: the first two wiping frames give none, the third gives
    // thirty. The count then stays at 30, so the burst happens once per wipe-out and no spark has
    // expired by the fifth frame.
    const int made[] = {0, 0, 30, 30, 30};
    for (int frame = 0; frame < 5; ++frame) {
        hub.setup(wiping);
        hub.update();
        EXPECT_EQ(live(hub), made[frame]) << frame;
    }
    // The crash's sparks follow the bike from the hit point.
    EXPECT_TRUE(hub.getSpark()->getSpark(0).local);
    // The position is local to the bike, so it is compared with the hit's x of 3 directly, with no
    // bike matrix applied.
    EXPECT_NEAR(hub.getSpark()->getSpark(0).position.x, 3.0f, 2.0f);

    // Leaving the wipe-out and crashing again gives another burst.
    hub.setup(Moving());
    // One frame without the wipe flag has to pass through setup() and update() here; it ends the
    // first wipe-out, so that the next wiping frame counts as the start of a new one.
    hub.update();
    for (int frame = 0; frame < 3; ++frame) {
        hub.setup(wiping);
        hub.update();
    }
    // The first burst is still alive when the second arrives: 30 + 30 = 60.
    EXPECT_EQ(live(hub), 60);
}

TEST_F(CarEffectorTest, ALandingOnGroundThrowsSparksInTheElevenFramesAfterTheFirstTwo)
{
    // Element 13 is the height in the matrix's translation, so the bike stands half a unit above
    // the flat ground laid at height 0 below.
    m_model.m_matrix.m[13] = 0.5f;
    clCarEffector::stUpdateParam landed = Moving();
    landed.jumpStatus = clCarEffector::JUMP_LANDED;
    // Several draws of the sides, so that both sides in one frame would show.
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        nsRand::Init(seed);
        const ScopedGround ground(FlatGrid(-100.0f, -100.0f, 100.0f, 100.0f, 0.0f));
        clCarEffector hub(Param(&m_model, stCarEffectorParam::OWNER_PLAYER));
        hub.setup(landed);
        // The landing loads a counter of 13. Two silent frames and eleven that may throw sparks
        // use it up: frames 0 and 1, then frames 2 to 12.
        EXPECT_EQ(hub.getLandingSpark(), 13);
        std::vector<int> counts;
        for (int frame = 0; frame < 16; ++frame) {
            // The landed status is fed in frame 0 alone. Repeating it would hide whether the
            // counter runs down by itself during ordinary frames.
            if (frame > 0) {
                hub.setup(Moving());
            }
            hub.update();
            counts.push_back(live(hub));
        }
        EXPECT_EQ(counts[1], 0);
        // Six on one side in a frame, never on both: each frame's count grows by 0 or 6.
        for (std::size_t i = 2; i < counts.size(); ++i) {
            // The live count can stand for the sparks thrown because none expire within these
            // sixteen frames. A frame that threw on both sides would add 12 and fail here.
            const int added = counts[i] - counts[i - 1];
            EXPECT_TRUE(added == 0 || added == 6) << seed << " " << i << " " << added;
        }
        EXPECT_GT(counts[12], 0);
        // Frame 12 is the last that may throw, so an equal count at frame 15 shows that the
        // landing has ended.
        EXPECT_EQ(counts[15], counts[12]);
    }
    // Without ground under the bike there are none.
    const ScopedGround far(FlatGrid(500.0f, 500.0f, 600.0f, 600.0f, 0.0f));
    // The bike is at the origin while this ground covers only 500 to 600 on both axes. The landing
    // is still reported as before, so the missing ground is what keeps the count at zero.
    clCarEffector air(Param(&m_model, stCarEffectorParam::OWNER_PLAYER));
    air.setup(landed);
    for (int frame = 0; frame < 16; ++frame) {
        air.update();
    }
    EXPECT_EQ(live(air), 0);
}

// A keyframed scene bike rides in first gear under high load, on the ground: its
// movement is its velocity, its lean its drawn angle, its tilt against the course's
// roll-effect mark its roll effect, and the lean of the drawn model gives the tyre mark
// whatever the speed.
TEST(CarEffectorFrameBike, TheRecordOfAKeyframedBikeTakesItsMotionLeanAndModel)
{
    TempWorkDir work;
    // The super sports bike's mark on course 0 (no work space).
    const float mark = nsCarData::CarStatusCarDataList[3]->rool_effect;
    // These bounds make the two leans below fall on opposite sides of 10 once scaled by the mark.
    // With a mark of 0.5, 44 degrees gives 22 and 10 degrees gives 5. A change to the car data
    // that breaks this stops the test here instead of giving a puzzling failure later.
    ASSERT_GT(mark, 10.0f / 44.0f);
    ASSERT_LE(mark, 1.0f);
    struct Case {
        float rollDegrees;
        bool rollEffect;
    };
    for (const Case& c : {Case{-44.0f, true}, Case{-10.0f, false}}) {
        // The keys are written anew for each lean, since the bike reads its movement and rotation
        // from this file. The 2.0 in the movement keys is the step along z per frame that comes
        // back below as a force of 20.
        WriteFrameBikeFile(work.path(), "bike.bin", StraightKeys(1, 10, {1, 0.0f, 0.0f, 0.0f}, 0.5f, 2.0f),
                           StraightKeys(1, 10, {1, 0.0f, 0.0f, c.rollDegrees}, 0.0f, 0.0f));
        clFrameBike bike(3, "bike.bin", true, 1, 10);
        bike.update(1);
        bike.update(2);
        // The charge has to be started before the third update, as that is the frame that gives
        // the bike the points checked below.
        bike.setMotionID(clFrameBike::MOTION_CHARGE);
        bike.update(3);
        clBikeModel model;
        model.m_wheelie_event = clCarEffector::JUMP_LANDED;
        model.m_wheelie_angle = 0.5f;
        // The drawn model leans 45 degrees.
        model.m_matrix = clMatrix44f::identity();
        // Elements 4 and 5 are the x and y of the model's up axis. Setting both to 0.7071, the
        // sine and cosine of 45 degrees, tilts it halfway to the side.
        model.m_matrix.m[4] = 0.70710678f;
        model.m_matrix.m[5] = 0.70710678f;

        // The record mixes two sources. Gear, speed, charge and movement come from the bike; the
        // jump status, the lift and the lean factor come from the drawn model.
        const clCarEffector::stUpdateParam p(bike, model);
        EXPECT_EQ(p.gear, 1);
        EXPECT_EQ(p.speed, bike.getSpeed());
        EXPECT_FLOAT_EQ(p.drawAngle, bike.getLean());
        EXPECT_EQ(p.rollEffect, c.rollEffect) << c.rollDegrees;
        EXPECT_FALSE(p.wipe);
        EXPECT_EQ(p.point, bike.getPoint());
        EXPECT_GT(p.point, 0) << "the charge runs";
        EXPECT_EQ(p.level, bike.getBoostLevel());
        EXPECT_EQ(p.chargeLevel, bike.getLevel());
        EXPECT_EQ(p.count, bike.getCount());
        EXPECT_EQ(p.slipStreamLevel, 0);
        EXPECT_EQ(p.jumpStatus, clCarEffector::JUMP_LANDED);
        EXPECT_EQ(p.groundAttribute, 0u);
        EXPECT_TRUE(p.highLoad);
        EXPECT_FALSE(p.jump);
        EXPECT_TRUE(p.lifted);
        const stVector3& moved = bike.getDisplacement();
        // The force is the displacement of one frame times ten: a step of 2 along z becomes 20.
        EXPECT_FLOAT_EQ(p.force.x, moved.x * 10.0f);
        EXPECT_FLOAT_EQ(p.force.z, moved.z * 10.0f);
        EXPECT_NEAR(p.force.z, 20.0f, 1e-3f);
        // Worked out: (45 - 15) / 75 = 0.4, times 0.6 is 0.24, plus 0.2 gives 0.44. Both cases
        // expect the same value although the bike's own lean is 44 and then 10 degrees, so the
        // factor depends on the drawn model alone.
        EXPECT_NEAR(p.leanFactor, (45.0f - 15.0f) / 75.0f * 0.6f + 0.2f, 1e-4f);
    }
    // A standing bike's model upright gives no tyre mark.
    const clFrameBike standing(0, "nofile", true, 1, 10);
    clBikeModel upright;
    const clCarEffector::stUpdateParam still(standing, upright);
    EXPECT_EQ(still.speed, 0.0f);
    EXPECT_EQ(still.leanFactor, 0.0f);
    EXPECT_FALSE(still.lifted);
}

// A hub with every owned effect a recording stand-in, all writing into one log.
class CarEffectorSlotsTest : public ::testing::Test {
protected:
    void SetUp() override { nsRand::Init(7); }

    // Hands the hub its effects through the two-argument constructor. The fakes keep a pointer to
    // m_log and write to it even when they are deleted, so the hub must go before the fixture
    // does; a local in the test body satisfies that.
    std::unique_ptr<clCarEffector> make(int owner, int bikeType = 0)
    {
        stCarEffectorParam p = Param(&m_model, owner);
        p.bikeType = bikeType;
        clCarEffector::stOwnedEffects effects;
        effects.drift = std::make_unique<FakeDrift>(&m_log);
        effects.lamp = std::make_unique<FakeCarLamp>(&m_log);
        effects.otherCarLamp = std::make_unique<FakeOtherCarLamp>(&m_log);
        effects.tireLine = std::make_unique<FakeTireLine>(&m_log);
        effects.neon = std::make_unique<FakeCarNeon>(&m_log);
        return std::make_unique<clCarEffector>(p, std::move(effects));
    }
    // The log's lines that start with `prefix`, and the log emptied.
    Log take(const std::string& prefix = "")
    {
        // The whole log is emptied, including lines the prefix rejects, so two calls with
        // different prefixes cannot split one batch of lines. An empty prefix matches every line.
        Log picked;
        for (const std::string& line : m_log) {
            if (line.compare(0, prefix.size(), prefix) == 0) {
                picked.push_back(line);
            }
        }
        m_log.clear();
        return picked;
    }
    // Frames of `throttle` fed as the races feed them; the frames with a pop.
    std::vector<int> ride(clCarEffector& hub, const std::vector<float>& throttle)
    {
        std::vector<int> pops;
        for (std::size_t frame = 0; frame < throttle.size(); ++frame) {
            hub.setInput(throttle[frame], 0.0f);
            hub.update();
            // One entry is added per logged pop, so a frame with two pops would appear twice. The
            // filtered take() also clears the log for the next frame.
            pops.insert(pops.end(), take("drift.setAfterFire").size(), static_cast<int>(frame));
        }
        return pops;
    }

    clBikeModel m_model;
    Log m_log;
};

std::vector<float> Throttle(std::initializer_list<std::pair<int, float>> runs)
{
    // Expands the runs into one value per frame: {90, 1.0} followed by {1, 0.1} gives 91 values,
    // with the release at index 90.
    std::vector<float> frames;
    for (const auto& run : runs) {
        frames.insert(frames.end(), static_cast<std::size_t>(run.first), run.second);
    }
    return frames;
}

TEST_F(CarEffectorSlotsTest, AShiftUpFiresTheExhaustOfNakedAndSuperSportsBikesAndFlaresTheOthers)
{
    const char* expected[] = {"drift.setAfterFire", "drift.setAfterFire", "drift.setShiftUp", "drift.setShiftUp",
                              "drift.setShiftUp"};
    for (int type = 0; type < 5; ++type) {
        auto hub = make(stCarEffectorParam::OWNER_PLAYER, type);
        // The previous round's hub logged its deletions when it went out of scope, after the last
        // take(). They are dropped here so that each type starts with an empty log.
        take();
        // The first gear counts as a shift up from -1.
        hub->setGear(1, true);
        EXPECT_EQ(take("drift.set"), Log{expected[type]}) << type;
        // Holding a gear or shifting down from 1 to 0 must stay silent.
        hub->setGear(1, true);
        hub->setGear(0, true);
        EXPECT_EQ(take("drift.set"), Log{}) << type;
        // Skipping from 0 to 3 is a single rise and gives a single effect, here with the second
        // argument false.
        hub->setGear(3, false);
        EXPECT_EQ(take("drift.set"), Log{expected[type]}) << type;
    }
}

TEST_F(CarEffectorSlotsTest, ShuttingTheThrottleSoonAfterNinetyFullFramesPopsTheExhaustOneToFourTimes)
{
    std::set<std::size_t> popCounts;
    for (uint32_t seed = 1; seed <= 24; ++seed) {
        nsRand::Init(seed);
        auto hub = make(stCarEffectorParam::OWNER_PLAYER, 3);
        // Full throttle fills frames 0 to 89 and the release is frame 90. The 80 frames after it
        // leave ample room: three further pops at most 14 frames apart end by frame 133 of 171.
        const std::vector<int> pops = ride(*hub, Throttle({{90, 1.0f}, {1, 0.1f}, {80, 0.0f}}));
        // An assertion that stops the test, because pops[0] is read next and must exist.
        ASSERT_GE(pops.size(), 1u) << seed;
        ASSERT_LE(pops.size(), 4u) << seed;
        popCounts.insert(pops.size());
        // The first in the frame after the release, the others 7 to 14 frames apart.
        EXPECT_EQ(pops[0], 91) << seed;
        for (std::size_t i = 1; i < pops.size(); ++i) {
            EXPECT_GE(pops[i] - pops[i - 1], 7) << seed;
            EXPECT_LE(pops[i] - pops[i - 1], 14) << seed;
        }
    }
    // The number of pops is drawn at random, which is why the loop tries 24 seeds: together they
    // must show all four counts.
    EXPECT_EQ(popCounts.size(), 4u) << "every count from 1 to 4 shows";
}

TEST_F(CarEffectorSlotsTest, TheExhaustStaysQuietWithoutTheFullThrottleARaisedThrottleOrALateRelease)
{
    struct Case {
        const char* what;
        std::vector<float> throttle;
        bool pops;
    };
    // The cases stand on both sides of each limit. Ninety full frames are needed and 0.8 is full
    // enough; 0.15 counts as shut and 0.16 does not; the release may come up to 29 frames later. A
    // rise from 0.5 to 0.56 cancels the pop, one to 0.55 does not.
    const Case cases[] = {
        {"89 frames full", Throttle({{89, 1.0f}, {1, 0.1f}, {40, 0.0f}}), false},
        {"at 0.8 counts as full", Throttle({{90, 0.8f}, {1, 0.15f}, {40, 0.0f}}), true},
        {"shut to 0.16 only", Throttle({{90, 1.0f}, {40, 0.16f}}), false},
        {"shut on the 29th frame after", Throttle({{90, 1.0f}, {28, 0.5f}, {1, 0.1f}, {40, 0.0f}}), true},
        {"shut on the 30th frame after", Throttle({{90, 1.0f}, {29, 0.5f}, {1, 0.1f}, {40, 0.0f}}), false},
        {"raised by more than 0.05", Throttle({{90, 1.0f}, {1, 0.5f}, {1, 0.56f}, {1, 0.1f}, {40, 0.0f}}), false},
        {"raised by 0.05", Throttle({{90, 1.0f}, {1, 0.5f}, {1, 0.55f}, {1, 0.1f}, {40, 0.0f}}), true},
    };
    for (const Case& c : cases) {
        // A new hub per case keeps the count of full-throttle frames from carrying over into the
        // next one.
        auto hub = make(stCarEffectorParam::OWNER_PLAYER, 3);
        EXPECT_EQ(!ride(*hub, c.throttle).empty(), c.pops) << c.what;
    }
}

TEST_F(CarEffectorSlotsTest, TheFrameRecordReachesTheLampsTheDriftAndTheTyreMark)
{
    auto hub = make(stCarEffectorParam::OWNER_PLAYER);
    take();
    clCarEffector::stUpdateParam p = Moving();
    p.drawAngle = 0.25f;
    p.point = 4;
    p.chargeLevel = 3;
    p.count = 2;
    p.level = 1;
    p.leanFactor = 0.5f;
    hub->setup(p);
    // The after-fire comes first because gear 3 is a rise from -1 and bike type 0 fires its
    // exhaust. The distinct values 4, 3, 2, 1 expose any mix-up in the order of point, charge
    // level, count and level.
    EXPECT_EQ(take(), (Log{"drift.setAfterFire", "lamp.setRoll 0.250000", "drift.setParam 4 3 2 1",
                           "drift.setForceVector 10.000000", "tireLine.setStrength 0.500000"}));
    hub->setUseScalingBrake(true);
    hub->setInput(0.0f, 0.1f);
    hub->setInput(0.0f, 0.11f);
    // The brake is passed on with every input, not just when it changes, and the limit of 0.1 is
    // applied before the lamp sees it.
    EXPECT_EQ(take(), (Log{"lamp.setUseScalingBrake 1", "lamp.setBrake 0", "lamp.setBrake 1"}));
}

TEST_F(CarEffectorSlotsTest, AnUpdateSetsAndAdvancesEveryEffectInTurn)
{
    struct Case {
        bool draw;
        bool firstView;
        bool wipe;
        const char* shown;  // lamps of a traffic car and the neon
    };
    for (const Case& c :
         {Case{true, false, false, " 1"}, Case{true, true, true, " 0"}, Case{false, false, false, " 0"}}) {
        auto hub = make(stCarEffectorParam::OWNER_PLAYER);
        clCarEffector::stUpdateParam p = Moving();
        p.groundAttribute = 0x8;
        p.wipe = c.wipe;
        hub->setup(p);
        hub->m_draw = c.draw;
        hub->m_first_view = c.firstView;
        hub->m_tire_line_rate = 0.5f;
        // Drops the calls made by setup(), so that the comparison below covers update() alone.
        take();
        hub->update();
        // The whole sequence is compared, so the order of calls matters: each effect receives its
        // settings before its own update. The first lamp gets the draw and first-view flags
        // separately, while the other lamp and the neon get a single flag that is 0 in the rider's
        // view even with drawing on.
        EXPECT_EQ(take(), (Log{"lamp.setDrawFlag" + Flag(c.draw), "lamp.setFirstView" + Flag(c.firstView),
                               "lamp.update", std::string("otherCarLamp.setDrawFlag") + c.shown, "otherCarLamp.update",
                               "drift.setFirstView" + Flag(c.firstView), "drift.setWipe" + Flag(c.wipe), "drift.update",
                               "tireLine.setGroundAttribute 8", "tireLine.update 0.500000",
                               "neon.setWipe" + Flag(c.wipe), std::string("neon.setVisible") + c.shown, "neon.update"}))
            << c.draw << c.firstView;
    }
}

TEST_F(CarEffectorSlotsTest, TheMaskPicksTheEffectsInTheirOrderAndTheRidersViewKeepsOnlyTheDrift)
{
    struct Case {
        uint32_t mask;
        bool firstView;
        Log drawn;
    };
    // The masks 0x16f and 0x090 share no bit and together make 0x1ff, so the third case draws
    // exactly what the first two draw between them. The bits of 0x068 are part of 0x16f yet draw
    // nothing here.
    const Case cases[] = {
        {0x16f, false, {"lamp.draw", "otherCarLamp.draw", "neon.draw", "drift.draw 1"}},
        {0x090, false, {"drift.draw 0"}},
        {0x1ff, false, {"lamp.draw", "otherCarLamp.draw", "neon.draw", "drift.draw 1", "drift.draw 0"}},
        {0x16f, true, {"drift.draw 1"}},
        {0x090, true, {"drift.draw 0"}},
        {0x1ff, true, {"drift.draw 1", "drift.draw 0"}},
        {0x068, false, {}},
    };
    for (const Case& c : cases) {
        auto hub = make(stCarEffectorParam::OWNER_PLAYER);
        hub->m_first_view = c.firstView;
        take();
        hub->draw(c.mask);
        EXPECT_EQ(take(), c.drawn) << std::hex << c.mask << " " << c.firstView;
        // The hub's own draw flag overrides the mask: the full 0x1ff now reaches none of the
        // effects.
        hub->m_draw = false;
        hub->draw(0x1ff);
        EXPECT_EQ(take(), Log{}) << "hidden";
    }
}

TEST_F(CarEffectorSlotsTest, TheOwnedEffectsAreDeletedNeonFirstAndDriftLast)
{
    // Destroying the hub at once leaves only the deletion lines in the log, and their order is
    // what is compared.
    make(stCarEffectorParam::OWNER_PLAYER).reset();
    EXPECT_EQ(take(),
              (Log{"neon.deleted", "tireLine.deleted", "otherCarLamp.deleted", "lamp.deleted", "drift.deleted"}));
    // A hub without a model keeps none of what it is given.
    clCarEffector::stOwnedEffects effects;
    // The drift's deletion is expected while the hub is still in scope, so a hub without a model
    // releases the effects during construction. The setup and draw calls afterwards must then cope
    // without them.
    effects.drift = std::make_unique<FakeDrift>(&m_log);
    testing::internal::CaptureStdout();
    clCarEffector none(Param(nullptr, stCarEffectorParam::OWNER_PLAYER), std::move(effects));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(take(), Log{"drift.deleted"});
    none.setup(Moving());
    none.draw(0x1ff);
}

TEST_F(CarEffectorSlotsTest, TheHeadLightFactorFadesInTenStepsInsideABeamAndOutOfIt)
{
    TempWorkDir work;
    testing::internal::CaptureStdout();
    clEffectManager effects(4, false);
    testing::internal::GetCapturedStdout();
    auto beams = std::make_unique<FakeHeadLightManager>();
    // The reference is taken before ownership moves to the effect manager, so the test can still
    // switch the beam on and off. It is valid only as long as the manager keeps this object.
    FakeHeadLightManager& lights = *beams;
    effects.m_head_lights = std::move(beams);
    m_model.m_matrix.m[12] = 5.0f;
    auto hub = make(stCarEffectorParam::OWNER_PLAYER);
    // Starts at a value the fade never produces, so a call that failed to write the rate would
    // show.
    float rate = -1.0f;
    lights.lit = true;
    for (int call = 1; call <= 10; ++call) {
        hub->checkHeadLightArea(&rate);
        // Each call inside the beam adds a tenth: the third call gives 0.3 and the tenth 1.0.
        EXPECT_FLOAT_EQ(rate, static_cast<float>(call) / 10.0f) << call;
    }
    // An eleventh call checks two things at once: a null pointer is accepted, and the rate stays
    // at 1 instead of climbing to 1.1.
    hub->checkHeadLightArea(nullptr);
    EXPECT_EQ(hub->getHeadLightRate(), 1.0f);
    EXPECT_EQ(lights.asked.back().m[12], 5.0f) << "asked where the bike is drawn";
    lights.lit = false;
    for (int call = 1; call <= 10; ++call) {
        hub->checkHeadLightArea(&rate);
    }
    EXPECT_EQ(rate, 0.0f);
    // A bike without a model, or a scene without head lights, is outside every beam.
    lights.lit = true;
    testing::internal::CaptureStdout();
    clCarEffector none(Param(nullptr, stCarEffectorParam::OWNER_PLAYER));
    testing::internal::GetCapturedStdout();
    none.checkHeadLightArea(&rate);
    EXPECT_EQ(rate, 0.0f);
    // Raises the rate from 0 to 0.1 again. Without this step, the 0 expected once the head lights
    // are gone would prove nothing.
    hub->checkHeadLightArea(&rate);
    effects.m_head_lights.reset();
    hub->checkHeadLightArea(&rate);
    EXPECT_EQ(rate, 0.0f);
}

// The single race deletes the player's hub after the effect manager, its other hubs
// before it; either way nothing of one is left in the other.
TEST_F(CarEffectorSlotsTest, AHubGoesSafelyBeforeOrAfterTheEffectManager)
{
    TempWorkDir work;
    for (bool hubFirst : {true, false}) {
        testing::internal::CaptureStdout();
        auto effects = std::make_unique<clEffectManager>(4, false);
        testing::internal::GetCapturedStdout();
        auto beams = std::make_unique<FakeHeadLightManager>();
        beams->lit = true;
        effects->m_head_lights = std::move(beams);
        auto hub = make(stCarEffectorParam::OWNER_PLAYER);
        float rate = 0.0f;
        hub->setup(Moving());
        hub->update();
        hub->checkHeadLightArea(&rate);
        // Makes sure the hub has really reached the head lights through the manager before either
        // of the two is deleted.
        EXPECT_GT(rate, 0.0f);
        if (hubFirst) {
            hub.reset();
            effects.reset();
            continue;
        }
        // The hub now outlives the manager. The next check takes the rate from 0.1 back to 0, as
        // outside a beam, and the update and draw must also run without the manager.
        effects.reset();
        hub->checkHeadLightArea(&rate);
        EXPECT_EQ(rate, 0.0f);
        hub->update();
        hub->draw(0x1ff);
        hub.reset();
    }
    // The global pointer has to be cleared in both orders, otherwise a later test would find a
    // deleted manager.
    EXPECT_EQ(clEffectManager::getInstance(), nullptr);
}

// A rival moves in units a frame: its speed is turned into km/h and its move into the
// velocity; it always runs under high load.
TEST(CarEffectorRival, TheRecordOfARivalTakesItsSpeedInKilometresAndItsLean)
{
    clEnemy rival(1, clMatrix::identity(), nullptr);
    rival.setSpeed(120.0f);
    clBikeModel model;
    model.m_matrix = clMatrix44f::identity();
    model.m_matrix.m[4] = 0.70710678f;
    model.m_matrix.m[5] = 0.70710678f;
    const clCarEffector::stUpdateParam p(rival, model);
    // The speed is set in km/h but stored in units per frame: 120 / 21.421488 is about 5.602, and
    // the record multiplies it back to 120.
    EXPECT_FLOAT_EQ(p.speed, rival.m_abs_spd * 21.421488f);
    EXPECT_NEAR(p.speed, 120.0f, 0.01f);
    EXPECT_EQ(p.gear, rival.getGear());
    EXPECT_TRUE(p.highLoad);
    EXPECT_FALSE(p.wipe);
    EXPECT_FALSE(p.jump);
    EXPECT_EQ(p.groundAttribute, 0u);
    EXPECT_EQ(p.force.z, rival.getVelocity().z * 10.0f);
    EXPECT_NEAR(p.leanFactor, (45.0f - 15.0f) / 75.0f * 0.6f + 0.2f, 1e-4f);
    // Below 80 km/h no tyre mark.
    rival.setSpeed(79.0f);
    // The model still leans 45 degrees, so the speed alone turns the mark off. A keyframed bike
    // has no such limit.
    EXPECT_EQ(clCarEffector::stUpdateParam(rival, model).leanFactor, 0.0f);
}

TEST(CarEffectorGhost, TheRecordOfAGhostRunsUnderHighLoadOnNoSpecialGround)
{
    const clGhostBike ghost(0.0f, 0.0f, 0.0f, 0, 0);
    clBikeModel model;
    model.m_wheelie_event = clCarEffector::JUMP_LIFT;
    const clCarEffector::stUpdateParam p(ghost, model);
    // Each value is compared with the ghost's own getter, so the test holds whatever state a new
    // ghost starts in. The count comes from the burning turn count, whereas a keyframed bike uses
    // getCount().
    EXPECT_EQ(p.gear, ghost.getGear());
    EXPECT_EQ(p.speed, ghost.getSpeed());
    EXPECT_EQ(p.wipe, ghost.checkWipe());
    EXPECT_EQ(p.count, ghost.getBurningTurnCount());
    // As with the other bikes, the jump status is read from the drawn model and not from the
    // ghost.
    EXPECT_EQ(p.jumpStatus, clCarEffector::JUMP_LIFT);
    EXPECT_EQ(p.groundAttribute, 0u);
    EXPECT_TRUE(p.highLoad);
    EXPECT_EQ(p.leanFactor, 0.0f);
}

}  // namespace
