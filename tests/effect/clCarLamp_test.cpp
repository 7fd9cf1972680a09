// Bike and traffic-car lamps without a drawing: where they stand, what they light and
// the trails they hand over.
#include "effect/clCarLamp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/draw/clDrawObject.h"
#include "effect/clCarBrakeTailManager.h"
#include "effect/clCarEffector.h"
#include "effect/clEffectManager.h"
#include "effect/clEnemyCarLampTail.h"
#include "effect/clLightTail.h"
#include "effect/clLightTailManager.h"
#include "effect/clOtherCarLamp.h"
#include "effect/clPlayerCarLampTail.h"
#include "effect/stCarEffectorParam.h"
#include "race/clBikeModel.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/effect/CourseLightTreeWriter.h"

namespace {

using nsSystem::nsMath::clMatrix44f;

// Checks the lamps of bikes and traffic cars through their records and trails, with no pixels
// read. The fixture writes a model with lamp nodes, loads it into a bike model and builds an
// effect manager. Lamps are then made from a param that names only model, owner and type, and
// their trails turn up in that manager's light or brake trail lists, so the manager has to exist
// first. The tests switch brake or draw flags, look at records and trails, then delete the lamps
// and check that the lists are empty again.
constexpr int NAKED = 0;
constexpr int BIG_SCOOTER = 2;
constexpr int FACTORY = 4;

// Every lamp node of the bike types, one unit apart along x behind the bike.
ModelDesc LampedBike()
{
    std::vector<stLampNode> nodes;
    const char* const names[] = {"ef_ch_winker1",    "ef_ch_winker2",    "ef_ch_taillight",  "ef_ch_taillight1",
                                 "ef_ch_taillight2", "ef_ch_taillight3", "ef_ch_taillight4", "ef_ch_headlight",
                                 "ef_ch_headlight1", "ef_ch_headlight2", "ef_ch_headlight3", "ef_ch_headlight4",
                                 "ef_ch_headlight5"};
    float x = 0.0f;
    for (const char* name : names) {
        nodes.push_back({name, {x, 5.0f, -10.0f}});
        // A different x for each node lets a test tell from m[12] alone which node a lamp stands
        // on: "ef_ch_taillight" is at 2, "ef_ch_taillight1" at 3.
        x += 1.0f;
    }
    return LampNodeModel(nodes);
}

// A working folder with a bike model carrying every lamp node and the scene's effect
// manager without a drawing: its lamp trails, and brake trails added by hand.
class CarLampTest : public testing::Test {
protected:
    void SetUp() override
    {
        WriteModelFile(m_work.path(), "bike.bin", LampedBike());
        // Keeps whatever loading prints out of the test log. Only one capture can be open at a
        // time, so each must be closed by GetCapturedStdout before the next begins.
        testing::internal::CaptureStdout();
        m_model.m_bike_object = std::make_unique<clDrawObject>("bike.bin", false, false, false);
        m_effects = std::make_unique<clEffectManager>(FACTORY, false);
        m_effects->m_brake_tails = std::make_unique<clCarBrakeTailManager>(nullptr);
        testing::internal::GetCapturedStdout();
    }

    stCarEffectorParam param(int owner, int bike) const
    {
        stCarEffectorParam p;
        // The param points at the fixture's own model, not a copy, so a matrix changed after the
        // lamps are built is still seen by their next update. The cast is needed because this
        // method is const.
        p.model = const_cast<clBikeModel*>(&m_model);
        p.owner = owner;
        p.bikeType = bike;
        return p;
    }
    std::unique_ptr<clCarLamp> lamp(const stCarEffectorParam& p) const
    {
        testing::internal::CaptureStdout();
        auto made = std::make_unique<clCarLamp>(p);
        testing::internal::GetCapturedStdout();
        return made;
    }

    // Members are destroyed in reverse order: the effect manager goes first, then the model, and
    // the folder that held the model file last.
    TempWorkDir m_work;
    clBikeModel m_model;
    std::unique_ptr<clEffectManager> m_effects;
};

TEST_F(CarLampTest, BrakingLightsOnlyTheBrakeGlowsOfTheBikesOwnTailLamps)
{
    struct stCase {
        int bike;
        std::vector<int> shown;  // brake records with a glow
    };
    // Records 4 to 13 are two runs of five, one per brake lamp, so r and r + 5 share a node: 4
    // pairs with 9 on the naked bike, 5 with 10 on the scooter. Each list holds the first run's
    // records and then the second's, which is why shown[0] and shown[size / 2] are such a pair.
    for (const stCase& c : {stCase{NAKED, {4, 9}}, stCase{BIG_SCOOTER, {5, 6, 7, 8, 10, 11, 12, 13}}}) {
        const stCarEffectorParam p = param(stCarEffectorParam::OWNER_RIVAL, c.bike);
        std::unique_ptr<clCarLamp> lamps = lamp(p);
        lamps->update();
        for (int r = 4; r <= 13; ++r) {
            EXPECT_FALSE(lamps->getLamp(r).draw) << r;
        }
        // No update follows, so setBrake itself has to refresh the draw flags and matrices of the
        // records.
        lamps->setBrake(true);
        for (int r = 4; r <= 13; ++r) {
            const bool shown = std::find(c.shown.begin(), c.shown.end(), r) != c.shown.end();
            EXPECT_TRUE(lamps->getLamp(r).draw) << c.bike << " " << r;
            // The draw flag is set on all ten records while braking, even those without a glow.
            // What tells them apart is the matrix, whose scale is above zero only for a glow that
            // shows.
            EXPECT_EQ(lamps->getLamp(r).matrix.m[0] > 0.0f, shown) << c.bike << " " << r;
            EXPECT_EQ(lamps->getLamp(r).matrix.m[5], lamps->getLamp(r).matrix.m[0]) << "a pure scale " << r;
        }
        // Brake lamp 1 and 2 at the same node show alike.
        EXPECT_EQ(lamps->getLamp(c.shown[0]).matrix.m[12], lamps->getLamp(c.shown[c.shown.size() / 2]).matrix.m[12]);
        EXPECT_STREQ(clCarLamp::NodeName(c.bike, 2), c.bike == BIG_SCOOTER ? "ef_ch_taillight1" : "ef_ch_taillight");
        lamps->setBrake(false);
        EXPECT_FALSE(lamps->getLamp(4).draw);
    }
}

TEST_F(CarLampTest, TheBrakeGlowShowsWholeFromBehindAndNotAtAllFromTheFront)
{
    struct stCase {
        float h;
        float shown;
    };
    // The samples pin down the change around zero: 0.2 is already whole, 0 gives a half and -0.1
    // already nothing. The ends at 1 and -1 show that the result stays between 0 and 1.
    for (const stCase& c :
         {stCase{1.0f, 1.0f}, stCase{0.2f, 1.0f}, stCase{0.0f, 0.5f}, stCase{-0.1f, 0.0f}, stCase{-1.0f, 0.0f}}) {
        EXPECT_FLOAT_EQ(clCarLamp::RearVisibility(c.h), c.shown) << c.h;
    }
}

TEST_F(CarLampTest, RivalsTrailTheirLampsInTheLongLayerAndSceneBikesInTheNormalOne)
{
    struct stCase {
        int owner;
        int bike;
        int layer;
        bool inBetween;
    };
    // The layer follows the owner, but the in-between flag depends on owner and bike together: the
    // big scooter has it off as a rival and on as a scene bike.
    for (const stCase& c : {stCase{stCarEffectorParam::OWNER_RIVAL, NAKED, 1, true},
                            stCase{stCarEffectorParam::OWNER_RIVAL, BIG_SCOOTER, 1, false},
                            stCase{stCarEffectorParam::OWNER_SCENE, BIG_SCOOTER, 0, true}}) {
        const stCarEffectorParam p = param(c.owner, c.bike);
        std::unique_ptr<clCarLamp> lamps = lamp(p);
        // The cast also checks which kind of trail set the owner got. It yields null for another
        // kind, hence the assert before the first use.
        const auto* tail = dynamic_cast<const clEnemyCarLampTail*>(lamps->getLampTail());
        ASSERT_NE(tail, nullptr);
        for (int i = 0; i < 3; ++i) {
            ASSERT_NE(tail->getTrail(i), nullptr) << i;
            EXPECT_EQ(tail->getTrail(i)->getLayer(), c.layer) << c.owner << " " << i;
            EXPECT_EQ(tail->getTrail(i)->isInBetween(), c.inBetween) << c.owner << " " << i;
        }
        // The head trail stays in layer 0 even for a rival. With the three tail trails it makes up
        // the four counted next.
        EXPECT_EQ(tail->getTrail(clCarLampTail::HEAD)->getLayer(), 0);
        EXPECT_EQ(m_effects->m_light_tails->getTailCount(), 4);
        // The flag reaches the trails at once, without an update in between.
        lamps->setDrawFlag(false);
        EXPECT_FALSE(tail->getTrail(0)->isEnable());
        lamps.reset();
        EXPECT_EQ(m_effects->m_light_tails->getTailCount(), 0) << "a lamp deleted first withdraws its trails";
    }
}

TEST_F(CarLampTest, ThePlayersTailAndSideLampsFeedTheBrakeTrails)
{
    const stCarEffectorParam p = param(stCarEffectorParam::OWNER_PLAYER, NAKED);
    std::unique_ptr<clCarLamp> lamps = lamp(p);
    const auto* tail = dynamic_cast<const clPlayerCarLampTail*>(lamps->getLampTail());
    ASSERT_NE(tail, nullptr);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(tail->getTrail(i), nullptr) << i;
        // Compares pointers: slot i has to hold the very trail the lamp owns, not an equal one.
        EXPECT_EQ(m_effects->m_brake_tails->getTail(i), tail->getTrail(i));
    }
    EXPECT_EQ(m_effects->m_light_tails->getTailCount(), 0);
    lamps.reset();
    EXPECT_EQ(m_effects->m_brake_tails->getTail(0), nullptr) << "withdrawn with the lamp";
    // With the effect manager gone first there is nothing to withdraw.
    lamps = lamp(p);
    m_effects.reset();
    lamps.reset();
}

TEST_F(CarLampTest, ATrafficCarLightsOnlyTheTrailOfItsTypeWhileShown)
{
    stCarEffectorParam p = param(stCarEffectorParam::OWNER_TRAFFIC, 0);
    p.carType = 2;
    testing::internal::CaptureStdout();
    auto car = std::make_unique<clOtherCarLamp>(p);
    testing::internal::GetCapturedStdout();
    EXPECT_STREQ(clOtherCarLamp::OtherCarLampModel[2], "ef_ots_tlamp.bin");
    // Moved after the car was built, so the 42 expected below can only come from update copying
    // the model's position into the trail.
    m_model.m_matrix.m[12] = 42.0f;
    car->update();
    // A trail exists for every car type whatever carType says; only the one matching carType is
    // enabled.
    for (int type = 0; type < clOtherCarLamp::CAR_TYPES; ++type) {
        ASSERT_NE(car->getTrail(type), nullptr);
        EXPECT_EQ(car->getTrail(type)->isEnable(), type == 2) << type;
    }
    EXPECT_FLOAT_EQ(car->getTrail(2)->getMatrix().m[12], 42.0f);
    car->setDrawFlag(false);
    car->update();
    EXPECT_FALSE(car->getTrail(2)->isEnable());
    car.reset();
    EXPECT_EQ(m_effects->m_light_tails->getTailCount(), 0);
}

TEST_F(CarLampTest, EveryHubMakesTheLampsOfItsKindAndADeletedHubWithdrawsTheirTrails)
{
    struct stCase {
        int owner;
        int lightTrails;
        int brakeTrails;
    };
    // A player's hub fills three brake slots and no light trails. A ghost's gets four light
    // trails, as many as a rival's lamps.
    for (const stCase& c : {stCase{stCarEffectorParam::OWNER_PLAYER, 0, 3}, stCase{stCarEffectorParam::OWNER_GHOST, 4, 0},
                            stCase{stCarEffectorParam::OWNER_TRAFFIC, 4, 0}}) {
        testing::internal::CaptureStdout();
        auto hub = std::make_unique<clCarEffector>(param(c.owner, NAKED));
        testing::internal::GetCapturedStdout();
        int brakes = 0;
        // Slots may be empty, so the filled ones are counted by walking the whole range up to
        // TAIL_MAX.
        for (int slot = 0; slot < clCarBrakeTailManager::TAIL_MAX; ++slot) {
            brakes += m_effects->m_brake_tails->getTail(slot) != nullptr ? 1 : 0;
        }
        EXPECT_EQ(m_effects->m_light_tails->getTailCount(), c.lightTrails) << c.owner;
        EXPECT_EQ(brakes, c.brakeTrails) << c.owner;
        hub.reset();
        EXPECT_EQ(m_effects->m_light_tails->getTailCount(), 0) << c.owner;
        EXPECT_EQ(m_effects->m_brake_tails->getTail(0), nullptr) << c.owner;
    }
}

}  // namespace
