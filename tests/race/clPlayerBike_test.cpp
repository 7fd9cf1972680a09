/*
 * Tests the player's bike as a wrapper around the car body: how it shapes and clamps the controls
 * before the step, which sounds a boost starts and stops, and how hits, matrices and engine values
 * pass through it. The fixture makes the bike on first use, so a test can change the scripts or
 * the race state beforehand. Inputs go in through `ride`, the bike's setters, the probe or the
 * body's motion record, and results are read from the bike's getters, that same record and the
 * recorded sound calls. Loops that need a fresh bike reset `m_bike` first.
 */
#include "race/clPlayerBike.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "audio/SndInterface.h"
#include "race/CarData.h"
#include "race/clPlayerCar.h"
#include "race/clWorkSpace.h"
#include "race/hit/clCar_HitCheck.h"
#include "tests/support/audio/SndCallRecorder.h"
#include "tests/support/common/CabinetDataWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/PlayerBikeProbe.h"
#include "tests/support/race/RaceCameraScriptWriter.h"

using nsAudio::stSndCall;

namespace {

// Steering exponents of bikes 0..4.
constexpr tCurveExponents CURVE = {2.0f, 1.0f, 0.5f, 3.0f, 1.0f};

// A player's bike on the naked bike at the origin facing +z, with the handle and camera
// scripts written, a work space (the race started) and the one-shot calls recorded. No
// ground and no course line: the body stands on nothing, which these tests do not mind.
class PlayerBikeTest : public testing::Test {
protected:
    void SetUp() override
    {
        WriteHandleScript(m_work.path().string(), 0.0f, 0.0f, 0.0f, 0.0f, CURVE);
        WriteRaceCameraScript(m_work.path());
        // Boost sounds stay silent until the race has started, so the tests that listen for them
        // depend on this.
        m_space.setStart(true);
    }

    // `type` counts only on the call that makes the bike; later calls return the existing one
    // whatever they pass. After `m_bike.reset()` the next call builds a new bike and a new probe
    // for it.
    clPlayerBike& bike(int type = 0)
    {
        if (m_bike == nullptr) {
            m_bike = std::make_unique<clPlayerBike>(0.0f, 0.0f, 0.0f, type);
            m_probe = std::make_unique<clPlayerBikeProbe>(*m_bike);
        }
        return *m_bike;
    }
    clPlayerBikeProbe& probe()
    {
        // Makes the bike if needed, so the probe never refers to one that was reset before.
        bike();
        return *m_probe;
    }
    clPlayerCar::stMotion& motion() { return bike().getCar().getMotion(); }

    // One frame with the controls and nothing else.
    void ride(float steer, float accel, float brake)
    {
        bike().update(steer, accel, brake, true, false, false, false, 0.0f, 0, false, false);
    }

    // Frames at a boosting speed (kept there each frame) with the throttle open; the
    // frame's one-shot calls and boost count are noted.
    struct stFrame {
        std::vector<stSndCall> calls;
        int boostCount;
    };
    // Element i of the result is the i-th frame. The recorder is cleared before each step, so a
    // frame's list holds its own calls only, and the boost count is read after the step.
    std::vector<stFrame> boostRide(int frames)
    {
        std::vector<stFrame> seen;
        for (int i = 0; i < frames; ++i) {
            m_recorder.clear();
            probe().setSpeed(200.0f);
            ride(0.0f, 1.0f, 0.0f);
            seen.push_back({m_recorder.calls(), bike().getBurningturnCount()});
        }
        return seen;
    }

    TempWorkDir m_work;
    clWorkSpace m_space;
    SndCallRecorder m_recorder;
    // Declared after the work space and the recorder and before the probe, so that on destruction
    // the probe goes first, then the bike, and what the bike relies on last.
    std::unique_ptr<clPlayerBike> m_bike;
    std::unique_ptr<clPlayerBikeProbe> m_probe;
};

// `on` is compared for looping calls only; for the other kinds it has no effect.
bool Has(const std::vector<stSndCall>& calls, stSndCall::emKind kind, int id, bool on = true)
{
    return std::any_of(calls.begin(), calls.end(), [&](const stSndCall& c) {
        return c.kind == kind && c.id == id && (kind != stSndCall::LOOPING || c.on == on);
    });
}

// Expected values are derived from this entry, so a change of the bike's data does not break the
// tests.
const _st_car_status_& NakedOnHighway() { return *nsCarData::CarStatusCarDataList[0]; }

}  // namespace

TEST_F(PlayerBikeTest, TheSteeringFollowsTheBikesResponseCurveAndIsClamped)
{
    struct stCase {
        int bike;
        float steer;
        float shaped;
    };
    // The size of the steering is raised to the bike's exponent and its sign put back: bike 0 has
    // exponent 2, so -0.5 gives -0.25, and bike 3 has 3, so -0.5 gives -0.125. Inputs beyond 1 in
    // size end at full lock, as 1.5 does.
    const stCase cases[] = {{0, -0.5f, -0.25f}, {0, 0.5f, 0.25f}, {0, 1.5f, 1.0f},     {0, -2.0f, -1.0f},
                            {0, 0.0f, 0.0f},    {2, 0.25f, 0.5f}, {3, -0.5f, -0.125f}, {1, 0.3f, 0.3f}};
    for (const stCase& c : cases) {
        m_bike.reset();
        bike(c.bike);
        EXPECT_EQ(bike().getCurveExponent(), CURVE[c.bike]) << c.bike;
        ride(c.steer, 0.0f, 0.0f);
        EXPECT_FLOAT_EQ(bike().getShapedSteer(), c.shaped) << c.bike << " " << c.steer;
        // The body steers with the shaped value, mirrored into its own sign.
        EXPECT_FLOAT_EQ(bike().getSteer(), -c.shaped) << c.bike << " " << c.steer;
    }
}

TEST_F(PlayerBikeTest, ThrottleAndBrakeAreClampedBeforeTheStep)
{
    struct stCase {
        float in;
        float used;
    };
    // The range is -1 to 1 for both controls, so a negative input is kept and not raised to 0. The
    // bike's getters and the body's record must agree on the clamped value.
    for (const stCase& c : {stCase{1.7f, 1.0f}, stCase{-3.0f, -1.0f}, stCase{0.4f, 0.4f}}) {
        m_bike.reset();
        ride(0.0f, c.in, c.in);
        EXPECT_EQ(bike().getThrottle(), c.used) << c.in;
        EXPECT_EQ(bike().getBrake(), c.used) << c.in;
        EXPECT_EQ(motion().accelInput, c.used) << c.in;
        EXPECT_EQ(motion().brakeInput, c.used) << c.in;
    }
}

TEST_F(PlayerBikeTest, WithoutTheHandleScriptTheFailureIsPrintedAndTheSteeringIsLinear)
{
    // SetUp has written the script already; it has to go before the bike is made, since the load
    // happens while the bike is being built.
    std::filesystem::remove("data/lua/handle.lua");
    testing::internal::CaptureStdout();
    bike(0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("clLuaObject::load is failed - data/lua/handle.lua\n"), std::string::npos) << out;
    EXPECT_EQ(bike().getCurveExponent(), 1.0f);
    ride(-0.3f, 0.0f, 0.0f);
    EXPECT_EQ(bike().getShapedSteer(), -0.3f);
}

// A script without the curve, or with an exponent that is not a positive number, would
// make any touch of the steering full lock (or more): the steering stays linear.
TEST_F(PlayerBikeTest, AHandleScriptWithoutAPositiveExponentLeavesTheSteeringLinear)
{
    struct stCase {
        const char* curve;
        float exponent;
    };
    // Exponent 0 would turn a steer of 0.1 into 1, and -2 would turn 0.5 into 4. These and the
    // string fall back to 1, while the last case shows that a valid appended curve is really used.
    const stCase cases[] = {{"", 1.0f},
                            {"function GetCurveParam(b) return 0 end\n", 1.0f},
                            {"function GetCurveParam(b) return -2 end\n", 1.0f},
                            {"function GetCurveParam(b) return 'x' end\n", 1.0f},
                            {"function GetCurveParam(b) return 1.5 end\n", 1.5f}};
    for (const stCase& c : cases) {
        WriteHandleScript(m_work.path().string(), 0.0f, 0.0f, 0.0f, 0.0f);
        // Appends to the script just written without a curve, so each case adds its own function.
        // The old bike is reset afterwards, and the new one reads the changed file.
        std::ofstream(m_work.path() / "data/lua/handle.lua", std::ios::app) << c.curve;
        m_bike.reset();
        EXPECT_EQ(bike().getCurveExponent(), c.exponent) << c.curve;
    }
}

// Sound 3 once as the boost fires; the loop from the sixth frame after it, switched to
// looping; stopped (looping off first) in the first frame without a boost.
TEST_F(PlayerBikeTest, ABoostPlaysItsStartOnceAndItsLoopFromTheSixthFrameUntilItEnds)
{
    // Arms the boost with the larger of the data's mark and 101, so that it fires in the first
    // frame whatever the mark is.
    probe().armBoost(std::max(NakedOnHighway().tpoint_1, 101));
    const std::vector<stFrame> frames = boostRide(60);
    ASSERT_GT(frames[0].boostCount, 0) << "the boost fired";
    EXPECT_TRUE(Has(frames[0].calls, stSndCall::PLAY, 3));
    int plays3 = 0;
    int loopStart = -1;
    int loopStop = -1;
    int boostEnd = -1;
    for (int i = 0; i < static_cast<int>(frames.size()); ++i) {
        plays3 += Has(frames[i].calls, stSndCall::PLAY, 3) ? 1 : 0;
        // Frame 0 is the one in which the boost fires, so the sixth frame after it is index 6. The
        // -1 in `loopStart` also catches a loop that is started a second time.
        if (Has(frames[i].calls, stSndCall::PLAY, 1)) {
            EXPECT_EQ(loopStart, -1) << "the loop starts once";
            loopStart = i;
            EXPECT_TRUE(Has(frames[i].calls, stSndCall::LOOPING, 1, true)) << i;
        }
        if (Has(frames[i].calls, stSndCall::STOP, 1) && loopStop < 0) {
            loopStop = i;
            EXPECT_TRUE(Has(frames[i].calls, stSndCall::LOOPING, 1, false)) << i;
        }
        // The first frame without a boost. If the boost outlasted the 60 frames this would stay
        // -1, and the assertion on `boostEnd` below would fail.
        if (frames[i].boostCount < 1 && boostEnd < 0) {
            boostEnd = i;
        }
    }
    EXPECT_EQ(plays3, 1);
    EXPECT_EQ(loopStart, 6);
    ASSERT_GT(boostEnd, 6) << "the boost outlasts the loop's start";
    EXPECT_EQ(loopStop, boostEnd);
    EXPECT_FALSE(m_recorder.isPlaying(static_cast<nsAudio::emOneshotType>(1)));
}

TEST_F(PlayerBikeTest, NoBoostSoundBeforeTheStartOrOnABikeThatIsNotTheListener)
{
    for (int c = 0; c < 2; ++c) {
        m_bike.reset();
        // The first round has the race not started with the bike as listener, the second a started
        // race with a bike that is not. Each round therefore fails one condition alone.
        m_space.setStart(c != 0);
        bike().setListenerFlg(c == 0);
        probe().armBoost(std::max(NakedOnHighway().tpoint_1, 101));
        const std::vector<stFrame> frames = boostRide(30);
        // The boost itself has to run, otherwise the silence below would prove nothing. Thirty
        // frames reach well past index 6, where the loop would begin.
        EXPECT_GT(frames[0].boostCount, 0) << c;
        for (const stFrame& f : frames) {
            EXPECT_TRUE(f.calls.empty()) << c;
        }
    }
}

// A vehicle hit that the step takes costs the burning turn's hit loss in that frame,
// as a wall contact of the step does.
TEST_F(PlayerBikeTest, AVehicleHitCostsBurningTurnPointsInTheFrameTheStepTakesIt)
{
    std::vector<int> points;
    // The run without a hit is the baseline: whatever else one frame does to the 300 points
    // happens in both runs, so the difference is the hit's cost alone.
    for (bool hit : {false, true}) {
        m_bike.reset();
        probe().setBurningturnPoint(300);
        probe().setCarCrash(hit, 1, 0.0f);
        ride(0.0f, 0.0f, 0.0f);
        EXPECT_FALSE(bike().getHitCheck()) << "the step took the hit";
        points.push_back(bike().getBurningturnPoint());
    }
    // The loss stops at 0 points. The comparison after it makes sure that the hit did cost
    // something, which this equality alone would not show if the loss were 0.
    EXPECT_EQ(points[1], std::max(0, points[0] - static_cast<int>(NakedOnHighway().hit_down)));
    EXPECT_LT(points[1], points[0]);
}

TEST_F(PlayerBikeTest, PopRestoresTheSavedStateButKeepsTheBlinkCounterAndWipeFlag)
{
    motion().wipeTimer = 10;
    motion().position.x = 5.0f;
    bike().push();
    motion().wipeTimer = 37;
    motion().wipe = true;
    motion().position.x = 50.0f;
    // Set after the push, so 222 must be gone after the pop: the points belong to the saved state
    // just as the position does.
    probe().setBurningturnPoint(222);
    bike().pop();
    EXPECT_EQ(motion().wipeTimer, 37);
    EXPECT_TRUE(motion().wipe);
    EXPECT_EQ(motion().position.x, 5.0f);
    EXPECT_NE(bike().getBurningturnPoint(), 222);
}

TEST_F(PlayerBikeTest, AtTheGearsTopTheDisplayedRevolutionsJitterInTheirPattern)
{
    // The offset is picked by the jitter counter: at the gear's top, counter 3 shows 5200 + 30 =
    // 5230 and counter 6 shows 5194. One rpm below the top the reading stays at 5200, and the
    // first display value never jitters.
    const int pattern[10] = {0, 12, 24, 30, 18, 6, -6, -18, -24, -12};
    const float top = bike().getCar().getEngine().getGearStatus().max_rpm;
    for (int k = 0; k < 10; ++k) {
        for (bool atTop : {true, false}) {
            // Starts from the bike's own engine data, so the fields that are not set here keep
            // real values.
            egData e = *bike().getEgData();
            e.rpm = atTop ? top : top - 1.0f;
            e.jitter = k;
            e.drawRpm = 5000.0f;
            e.topGearExtra = 1.0f;
            e.revUp = 40.0f;
            bike().setEgData(&e);
            EXPECT_EQ(bike().getDrawRPM(), 5160.0f);
            EXPECT_EQ(bike().getDrawRPM2(), 5200.0f + (atTop ? static_cast<float>(pattern[k]) : 0.0f)) << k;
        }
    }
    // A negative reading checks the lower limits, which differ: the first display value stops at
    // 0, the second at the data's own minimum.
    egData e = *bike().getEgData();
    e.drawRpm = -900.0f;
    e.topGearExtra = 0.0f;
    e.revUp = 0.0f;
    e.rpm = 0.0f;
    bike().setEgData(&e);
    EXPECT_EQ(bike().getDrawRPM(), 0.0f);
    EXPECT_EQ(bike().getDrawRPM2(), e.minDrawRpm) << "at least the least displayed rpm";
}

TEST_F(PlayerBikeTest, HighLoadFromTheGearsMark)
{
    // The mark itself already counts as high load; one rpm less does not.
    const float mark = bike().getCar().getEngine().getGearStatus().hl_rpm;
    probe().setDrawRPM2(mark);
    EXPECT_TRUE(bike().checkHighLoad());
    probe().setDrawRPM2(mark - 1.0f);
    EXPECT_FALSE(bike().checkHighLoad());
}

TEST_F(PlayerBikeTest, AnUpdateRefreshesTheMatrixCopies)
{
    ride(0.2f, 1.0f, 0.0f);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(bike().getMatrix().m[i], motion().matrix.m[i]) << i;
        // Despite its name, `getPostureMatrix` returns the copy of the body's draw matrix, not of
        // its posture matrix.
        EXPECT_EQ(bike().getPostureMatrix().m[i], motion().drawMatrix.m[i]) << i;
    }
}

TEST_F(PlayerBikeTest, MatrixSettersAndTheirCopies)
{
    clMatrix m = clMatrix::identity();
    m.m[12] = 10.0f;
    m.m[14] = 20.0f;
    bike().setDrawMatrix(&m);
    EXPECT_EQ(bike().getPostureMatrix().m[12], 10.0f);
    // Writing to the body directly goes past the bike, so its copy still holds 10. `getDrawMatrix`
    // below reads the body and refreshes the copy on the way, which is why the same getter then
    // answers 30.
    motion().drawMatrix.m[12] = 30.0f;
    EXPECT_EQ(bike().getPostureMatrix().m[12], 10.0f) << "the copy stays until refreshed";
    EXPECT_EQ(bike().getDrawMatrix().m[12], 30.0f);
    EXPECT_EQ(bike().getPostureMatrix().m[12], 30.0f);

    // The posture setter moves the body to the average of its posture and the matrix.
    motion().postureMatrix = clMatrix::identity();
    // The averages are (2 + 8) / 2 = 5 for x and (0 - 4) / 2 = -2 for z.
    motion().postureMatrix.m[12] = 2.0f;
    clMatrix target = clMatrix::identity();
    target.m[12] = 8.0f;
    target.m[14] = -4.0f;
    bike().setPostureMatrix(&target);
    EXPECT_EQ(motion().position.x, 5.0f);
    EXPECT_EQ(motion().position.z, -2.0f);

    // The setter refreshes the matrix copy itself; no update is needed before reading it.
    bike().setTrans(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(bike().getMatrix().m[13], 2.0f);
}

TEST_F(PlayerBikeTest, TheSystemBrakeIsClamped)
{
    struct stCase {
        float in;
        float kept;
    };
    // Unlike the pedal inputs, which go down to -1, this brake is limited to 0 to 1.
    for (const stCase& c : {stCase{1.5f, 1.0f}, stCase{-0.5f, 0.0f}, stCase{0.25f, 0.25f}}) {
        bike().setSystemBrake(c.in);
        EXPECT_EQ(motion().systemBrake, c.kept) << c.in;
    }
}

TEST_F(PlayerBikeTest, AnImpactActsAlongTheBikesTravelThroughTheOthersFrontOrRearEntry)
{
    cchc::stHitData other{};
    // Entry 0 is the front and entry 2 the rear; the others are zero. The result is 1 plus the
    // force along the travel times the entry: 1 + 4 * 0.5 = 3, and 1 - 4 * 0.25 = 0 against the
    // travel. The x force of 3 lies across the travel and adds nothing.
    other.engineResist[0] = 0.5f;
    other.engineResist[2] = 0.25f;
    struct stCase {
        float vz;
        float force;
        float resist;
    };
    // Along the travel: front entry; against it: rear entry; standing: no part.
    for (const stCase& c : {stCase{10.0f, 4.0f, 3.0f}, stCase{10.0f, -4.0f, 0.0f}, stCase{0.0f, 4.0f, 1.0f}}) {
        m_bike.reset();
        probe().setForce({0.0f, 0.0f, c.vz});
        bike().setImpactPower({3.0f, 9.0f, c.force}, &other);
        const cchc::clCar_HitCheck::stState& s = bike().getCar().getHitCheck()->getState();
        EXPECT_EQ(s.impact.x, 3.0f);
        EXPECT_EQ(s.impact.y, 0.0f) << "y is ignored";
        EXPECT_EQ(s.impact.z, c.force);
        EXPECT_FLOAT_EQ(s.engineResist, c.resist) << c.vz << " " << c.force;
        EXPECT_TRUE(bike().getImpactCheck());
    }
    m_bike.reset();
    // Without the other vehicle's data the impact still registers, but the engine resistance stays
    // at 1.
    bike().setImpactPower({1.0f, 0.0f, 1.0f}, nullptr);
    EXPECT_TRUE(bike().getImpactCheck());
    EXPECT_EQ(bike().getCar().getHitCheck()->getState().engineResist, 1.0f);
}

TEST_F(PlayerBikeTest, ACorrectionIsAddedAndItsDirectionKeptForTheEffect)
{
    bike().setImpactRevise({3.0f, 0.0f, 4.0f});
    // A zero correction leaves the sum at (3, 4) but replaces the kept direction, and it must not
    // divide by its own length.
    bike().setImpactRevise({0.0f, 0.0f, 0.0f});
    const cchc::clCar_HitCheck::stState& s = bike().getCar().getHitCheck()->getState();
    EXPECT_EQ(s.revise.x, 3.0f);
    EXPECT_EQ(s.revise.z, 4.0f);
    // Starting values other than 0 show that the call writes the zeros.
    float x = 9.0f;
    float z = 9.0f;
    bike().getHitEffectVector(&x, &z);
    EXPECT_EQ(x, 0.0f) << "the last correction had no length";
    EXPECT_EQ(z, 0.0f);
    // The length is 5, so the direction is 3 / 5 = 0.6 and 4 / 5 = 0.8.
    bike().setImpactRevise({3.0f, 0.0f, 4.0f});
    bike().getHitEffectVector(&x, &z);
    EXPECT_FLOAT_EQ(x, 0.6f);
    EXPECT_FLOAT_EQ(z, 0.8f);
}

TEST_F(PlayerBikeTest, TheOtherVehiclesShareIsReadOnce)
{
    cchc::clCar_HitCheck::stState& s = bike().getCar().getHitCheck()->getState();
    s.forceOther = {1.0f, 0.0f, 2.0f};
    s.pushOther = {3.0f, 0.0f, 4.0f};
    s.crashAngle = 80.0f;
    stVector3 force{};
    stVector3 revise{};
    bike().gethitAddForce(&force);
    bike().gethitAddRevise(&revise);
    EXPECT_EQ(force.z, 2.0f);
    EXPECT_EQ(revise.x, 3.0f);
    // The variables still hold the first answers, so the zeros below show that the second read
    // writes an emptied share. The crash angle is used up by its first read in the same way.
    bike().gethitAddForce(&force);
    bike().gethitAddRevise(&revise);
    EXPECT_EQ(force.z, 0.0f);
    EXPECT_EQ(revise.x, 0.0f);
    EXPECT_EQ(bike().getCarCrashAngle(), 80.0f);
    EXPECT_EQ(bike().getCarCrashAngle(), clPlayerBike::NO_CRASH_ANGLE);
}

// A bike whose front has run half a unit into the rear of a rival's box hits it; while
// the bike is protected after a crash, the hit also holds the protection.
TEST_F(PlayerBikeTest, AHitWhileProtectedHoldsTheProtection)
{
    for (bool guard : {false, true}) {
        m_bike.reset();
        probe().setWipeGuard(guard);
        probe().setSpeed(0.5f);
        cchc::stHitData box = cchc::assumedData;
        box.corner[0] = {5.0f, 0.0f, 5.0f};
        box.corner[1] = {-5.0f, 0.0f, 5.0f};
        box.corner[2] = {-5.0f, 0.0f, -5.0f};
        box.corner[3] = {5.0f, 0.0f, -5.0f};
        // Gives the rival the bike's own weight, so neither side is the heavier one.
        box.weight = bike().getHitData()->weight;
        clMatrix other = clMatrix::identity();
        // The box reaches 5 units back from its centre, which puts its rear face 0.5 behind the
        // bike's front corner. With the corner at z = 1 the centre would be at 5.5 and the rear
        // face at 0.5.
        other.m[14] = bike().getHitData()->corner[0].z + 5.0f - 0.5f;
        const bool hit = bike().setHitCheckMat(&other, &box, 10, 0.0f, clVector3d{});
        EXPECT_TRUE(hit) << guard;
        EXPECT_TRUE(bike().getHitCheck()) << guard;
        // The hit is found in both rounds, but only the protected bike gets the hold.
        EXPECT_EQ(motion().wipeHold, guard);
        EXPECT_EQ(bike().getCrashCarType(), 1);
    }
}

TEST_F(PlayerBikeTest, TheSlipstreamLooksBetweenTheCameraAndTheHeading)
{
    // The bike at z = 100 and the other point at z = 300 share x = 0, so that direction is 0
    // degrees; half way to the heading of 30 is 15.
    motion().position = {0.0f, 0.0f, 100.0f};
    motion().heading = 30.0f;
    motion().viewSpeed = 200.0f;
    bike().setSripStreamTrans(0.0f, 300.0f);
    EXPECT_FLOAT_EQ(motion().sripAngle, 15.0f) << "half way from the eye's direction (0) to the heading";
    // Clears the 15 from the first call, so a 0 at 149.99 shows that below the speed mark the
    // angle is not touched.
    motion().sripAngle = 0.0f;
    motion().viewSpeed = 149.99f;
    bike().setSripStreamTrans(0.0f, 300.0f);
    EXPECT_EQ(motion().sripAngle, 0.0f);
}

TEST_F(PlayerBikeTest, ReadOuts)
{
    clMatrix tilted = clMatrix::identity();
    // The tilt is linear in the up axis's y: 0.5 gives half of 90 degrees, where an arc cosine
    // would give 60.
    tilted.m[5] = 0.5f;
    probe().setPostureMatrix(tilted);
    EXPECT_FLOAT_EQ(bike().getTiltAngle(), 45.0f);
    motion().wallHit = true;
    motion().wallHitEnable = false;
    EXPECT_FALSE(bike().isWallHit()) << "a record without wall reports";
    motion().wallHitEnable = true;
    EXPECT_TRUE(bike().isWallHit());
    motion().groundAttrPlusX = 4;
    motion().groundAttrMinusX = 8;
    unsigned long plus = 0;
    unsigned long minus = 0;
    bike().getGroundAttribute(&plus, &minus);
    EXPECT_EQ(plus, 4u);
    EXPECT_EQ(minus, 8u);
    probe().setRoolEffect(true);
    EXPECT_TRUE(bike().getRoolEffect());
    // The probe has set both measures high enough; lowering one of them is enough to end the
    // effect.
    motion().driftFactor -= 1.0f;
    EXPECT_FALSE(bike().getRoolEffect()) << "both measures must reach the mark";
    bike().setWipe(true, 0.75f, 0);
    EXPECT_TRUE(bike().getWipe());
    EXPECT_EQ(bike().getWipeValue(), 0.75f);
    bike().setLapNumber(3);
    EXPECT_EQ(motion().lapRunner, 3);
    EXPECT_EQ(bike().getBikeDataVersion(), nsCarData::DATA_VERSION);
    EXPECT_FALSE(bike().gethitBurning());
}

TEST_F(PlayerBikeTest, StoppingTheSoundStopsOnlyTheBikesLoopsThatPlay)
{
    for (int id : {1, 19, 20}) {
        nsAudio::SNDOneshotPlay(static_cast<nsAudio::emOneshotType>(id));
    }
    // Drops the list of calls, while the recorder still knows which sounds are playing. The stops
    // counted below are therefore those of `stopSound` alone.
    m_recorder.clear();
    bike().stopSound();
    EXPECT_EQ(m_recorder.stops(1), 1);
    EXPECT_EQ(m_recorder.stops(19), 1);
    EXPECT_EQ(m_recorder.stops(5), 0) << "not playing";
    EXPECT_EQ(m_recorder.stops(36), 0);
    EXPECT_EQ(m_recorder.stops(20), 0) << "not the bike's";
    EXPECT_TRUE(Has(m_recorder.calls(), stSndCall::LOOPING, 19, false));
}
