/*
 * Checks how the bike model loads its parts and how it moves tyres, handle, fork and body. The
 * base fixture writes model files into a temporary work folder, and each test builds models from a
 * type, a colour and a bike number. Type and colour decide which objects and motions exist, while
 * the bike number picks the car status behind handle and suspension. The player fixture adds a
 * real player bike driven through a probe, so that pitch can be followed over successive setSus
 * calls.
 */
#include "race/clBikeModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "common/draw/clDrawMaterial.h"
#include "common/draw/clDrawMotion.h"
#include "common/draw/clDrawObject.h"
#include "race/CarData.h"
#include "race/clPlayerBike.h"
#include "race/clWorkSpace.h"
#include "race/scene/clFrameBike.h"
#include "tests/support/common/CabinetDataWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/BikeModelWriter.h"
#include "tests/support/race/PlayerBikeProbe.h"
#include "tests/support/race/RaceCameraScriptWriter.h"

namespace {

// 34 degrees in radians, the most a tyre may turn in one call.
constexpr float TIRE_MAX = 0.5934119f;

class BikeModelTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Colour 0 is written for type 0 alone, the one type that is built with it here.
        WriteBikeModelFiles(m_work.path(), 0, 0);
        for (int type = 0; type <= 6; ++type) {
            WriteBikeModelFiles(m_work.path(), type, 1);
            WriteBikeModelFiles(m_work.path(), type, 2);
        }
    }

    // The record the model's bike number picks on the current course.
    static const _st_car_status_& status(int bike) { return *nsCarData::CarStatusCarDataList[bike]; }

    TempWorkDir m_work;
};

TEST_F(BikeModelTest, ATypeOrColourOutOfRangeLeavesAnEmptyModel)
{
    struct Case {
        int type, color;
    };
    // Each case has one bad value beside a good one, except for the colour and type limits
    // themselves: -1 and 9 for the type, -1 and 4 for the colour. One bad value is enough to reset
    // both type and colour to -1.
    for (const Case& c : {Case{-1, 1}, Case{9, 1}, Case{0, -1}, Case{0, 4}}) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.color);
        clBikeModel model(c.type, c.color, false, false, 0, false, false);
        EXPECT_EQ(model.getType(), -1);
        EXPECT_EQ(model.getColor(), -1);
        EXPECT_EQ(model.m_bike_object, nullptr);
        EXPECT_EQ(model.m_rider_object, nullptr);
        EXPECT_EQ(model.getMotion(0), nullptr);
    }
}

TEST_F(BikeModelTest, TheRowAndColourNameTheFilesAndColourZeroIsTheSimpleRider)
{
    clBikeModel model(0, 1, false, false, 0, false, false);
    EXPECT_STREQ(BikeModel[0].bike[1], "bk_nkp.bin");
    EXPECT_STREQ(BikeModel[0].rider[1], "Nk_model_pl.bin");
    ASSERT_NE(model.m_bike_object, nullptr);
    EXPECT_NE(model.m_bike_object->m_root, nullptr);
    ASSERT_NE(model.m_rider_object, nullptr);
    EXPECT_NE(model.m_seat, nullptr);
    for (int i = 0; i < clBikeModel::MOTION_NUM; ++i) {
        EXPECT_NE(model.getMotion(i), nullptr) << i;
    }
    clBikeModel select(0, 0, false, false, 0, false, false);
    ASSERT_NE(select.getMotion(0), nullptr);
    // Colour 0 loads a single motion, number 0, with its own end frame; the other motion slots
    // stay null.
    EXPECT_EQ(select.getMotion(0)->m_end, RIDER_SELECT_END);
    EXPECT_EQ(select.getMotion(1), nullptr);
    clBikeModel traffic(5, 2, false, false, 0, false, false);
    EXPECT_NE(traffic.m_bike_object, nullptr);
    // A model without a rider is a valid result: type 5 has a bike object and a null rider, so
    // callers must allow for that.
    EXPECT_EQ(traffic.m_rider_object, nullptr);
}

TEST_F(BikeModelTest, TheLightRequestKeepsTheDistantMotionsAndTheNakedWheelie)
{
    struct Case {
        int type;
        std::vector<int> kept;
    };
    for (const Case& c : {Case{0, {2, 3, 4, 11}}, Case{1, {2, 3, 4}}, Case{4, {2, 3, 4}}}) {
        // The last argument makes the light request. Motions 2, 3 and 4 survive for each type
        // tried, and type 0 keeps 11 as well.
        clBikeModel model(c.type, 2, false, false, c.type, false, true);
        for (int i = 0; i < clBikeModel::MOTION_NUM; ++i) {
            const bool kept = std::find(c.kept.begin(), c.kept.end(), i) != c.kept.end();
            EXPECT_EQ(model.getMotion(i) != nullptr, kept) << c.type << " motion " << i;
        }
        // Motion 3 must stand at the centre frame of its type's row straight after construction,
        // before any pose call.
        EXPECT_EQ(model.getMotion(3)->m_frame, BikeModel[c.type].lean_center);
    }
}

TEST_F(BikeModelTest, OneTyreCallTurnsAtMost34DegreesAndTheScrollStaysInRange)
{
    for (float d : {0.1f, 5.0f, -5.0f, 100.0f}) {
        SCOPED_TRACE(d);
        // A new model for each distance, because tyre turns add up and the matrix check below
        // expects exactly one call.
        clBikeModel model(1, 1, false, false, 1, false, false);
        // The distance is scaled first and limited afterwards, with the sign kept. The same
        // expected angle serves the front and the rear tyre.
        const float expected = std::clamp(d * tire_rear[1], -TIRE_MAX, TIRE_MAX);
        model.rotateRearTire(d);
        model.rotateFrontTire(d);
        for (const char* part : {"pg_rtire", "pg_ftire"}) {
            const auto* m = model.m_bike_object->getMatrix2(part);
            EXPECT_NEAR(m->m[5], std::cos(expected), 1e-5f);
            EXPECT_NEAR(m->m[9], std::sin(expected), 1e-5f);
        }
        // Fifty turns in one direction push the scroll towards a limit, upwards or downwards with
        // the sign of the distance, and it has to stay between 0 and 1.
        for (int i = 0; i < 50; ++i) {
            model.rotateRearTire(d);
            EXPECT_GE(model.getTireScroll(), 0.0f);
            EXPECT_LE(model.getTireScroll(), 1.0f);
        }
    }
}

TEST_F(BikeModelTest, TrafficCarTyresAndWheeliesTouchNothing)
{
    // Type 6 accepts the same calls as a motorbike, but they leave its scroll, wheelie state and
    // wheelie angle at their starting values.
    clBikeModel model(6, 1, false, false, 0, false, false);
    model.rotateRearTire(1.0f);
    model.rotateFrontTire(1.0f);
    model.setBurningTurn(true, false, false, false);
    EXPECT_EQ(model.getTireScroll(), 0.0f);
    EXPECT_FALSE(model.getBurningTurn());
    EXPECT_EQ(model.m_wheelie_angle, 0.0f);
}

TEST_F(BikeModelTest, HandleForkAndSinkFollowTheCarStatusOfTheBikeNumber)
{
    struct Case {
        int type, bike;
        float k;
    };
    for (const Case& c : {Case{0, 0, 0.2f}, Case{1, 1, 0.15f}, Case{3, 3, 0.2f}, Case{1, 7, 0.15f}}) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.bike);
        // A bike number outside the table counts as zero sink and zero handle angle. For type 1
        // with such a number the fork offset is 3.0 * 0.15 = 0.45 and the handle stays at 0.
        const bool known = c.bike < nsCarData::BIKE_NUM;
        const float g = known ? status(c.bike).sink_1G : 0.0f;
        const float handle = known ? status(c.bike).drawHandleAngle : 0.0f;
        clBikeModel model(c.type, 1, false, false, c.bike, false, false);
        model.setHandleAngle(0.5f);
        EXPECT_FLOAT_EQ(model.getHandleAngle(), 0.5f * 0.4f * handle);
        model.setSus(3.0f, 0.0f, 0.0f);
        // Five times the sink at rest is taken off the suspension value before the factor, which
        // is 0.15 for type 1 and 0.2 for types 0 and 3.
        EXPECT_FLOAT_EQ(model.getForkOffset(), (3.0f - 5.0f * g) * c.k);
        const auto* fork = model.m_bike_object->getMatrix2("pg_ffork");
        EXPECT_FLOAT_EQ(fork->m[13], BIKE_FORK_Y - model.getForkOffset());
        // The root goes down by the whole sink, without the factor used for the fork.
        EXPECT_FLOAT_EQ(model.m_bike_object->getMatrix2("pg_root")->m[13], BIKE_ROOT_Y - g);
    }
}

// The player's bike, standing on nothing, with its read-outs set by the probe.
class BikeModelPlayerTest : public BikeModelTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the model built at the end of this method needs its
        // files.
        BikeModelTest::SetUp();
        WriteHandleScript(m_work.path().string(), 0.0f, 0.0f, 0.0f, 0.0f,
                          tCurveExponents{2.0f, 1.0f, 0.5f, 3.0f, 1.0f});
        WriteRaceCameraScript(m_work.path());
        m_bike = std::make_unique<clPlayerBike>(0.0f, 0.0f, 0.0f, 0);
        m_probe = std::make_unique<clPlayerBikeProbe>(*m_bike);
        m_model = std::make_unique<clBikeModel>(0, 1, false, false, 0, false, false);
    }

    float frame(float speed, float throttle, float brake)
    {
        m_probe->setSpeed(speed);
        m_probe->setThrottle(throttle);
        m_probe->setBrake(brake);
        // The probe's values have to be in place before setSus, which works out the pitch from
        // them and from the speed of earlier frames.
        m_model->setSus(m_bike.get());
        return m_model->getPitch();
    }

    std::unique_ptr<clBikeModel> m_model;
    std::unique_ptr<clPlayerBike> m_bike;
    // Works on the bike above; being declared after it, the probe is destroyed first.
    std::unique_ptr<clPlayerBikeProbe> m_probe;
};

TEST_F(BikeModelPlayerTest, FullThrottleLiftsHoldsWhileTheSpeedGrowsThenSinks)
{
    // The pitch climbs by 0.11 a frame to 0.77, is stopped at 0.8 on the eighth frame, then falls
    // by 0.05 a frame to 0.7 and rests there while the speed still grows.
    const std::vector<float> rise{0.11f, 0.22f, 0.33f, 0.44f, 0.55f, 0.66f, 0.77f, 0.8f, 0.75f, 0.7f, 0.7f};
    float speed = 10.0f;
    for (float expected : rise) {
        speed += 1.0f;
        EXPECT_NEAR(frame(speed, 1.0f, 0.0f), expected, 1e-4f);
    }
    // With the speed no longer growing, 0.7 is held for 11 more frames. The twelfth takes off 0.1,
    // and ten further frames are more than enough to reach 0, where the pitch stops.
    for (int i = 0; i < 11; ++i) {
        EXPECT_NEAR(frame(speed, 1.0f, 0.0f), 0.7f, 1e-4f) << i;
    }
    EXPECT_NEAR(frame(speed, 1.0f, 0.0f), 0.6f, 1e-4f);
    for (int i = 0; i < 10; ++i) {
        frame(speed, 1.0f, 0.0f);
    }
    EXPECT_EQ(m_model->getPitch(), 0.0f);
}

TEST_F(BikeModelPlayerTest, AtAStandstillThePitchRelaxesFasterFromAbove)
{
    struct Case {
        float throttle, brake;  // at speed, to lift or dip the front first
        float step;             // the relaxation a frame at a standstill
    };
    for (const Case& c : {Case{1.0f, 0.0f, -0.1f}, Case{0.0f, 1.0f, 0.05f}}) {
        clBikeModel model(0, 1, false, false, 0, false, false);
        // Speeds just above 2.0, growing slowly, take the pitch far enough from zero for three
        // whole relaxation steps to follow.
        for (float speed : {2.01f, 2.06f, 2.11f}) {
            m_probe->setSpeed(speed);
            m_probe->setThrottle(c.throttle);
            m_probe->setBrake(c.brake);
            model.setSus(m_bike.get());
        }
        // Exactly 2.0 already counts as a standstill. A lifted front loses 0.1 a frame, while a
        // dipped one recovers by only 0.05.
        for (float speed : {2.0f, 1.9f, 1.8f}) {
            const float before = model.getPitch();
            m_probe->setSpeed(speed);
            model.setSus(m_bike.get());
            EXPECT_NEAR(model.getPitch(), before + c.step, 1e-5f) << c.step << " at " << speed;
        }
    }
}

TEST_F(BikeModelTest, AKeyframedBikeLiftsToTheFullThrottleAndLeansItsBody)
{
    clFrameBike bike(1, "nofile", false, 0, 10);
    clBikeModel model(1, 2, false, false, 1, false, false);
    float last = 0.0f;
    for (int i = 0; i < 12; ++i) {
        model.setSus(&bike);
        EXPECT_GE(model.getPitch(), last);
        last = model.getPitch();
    }
    // The lift ends at the bike's own accelerator value, and the loop shows that it never falls
    // back on the way.
    EXPECT_FLOAT_EQ(last, bike.getAccel());
}

}  // namespace
