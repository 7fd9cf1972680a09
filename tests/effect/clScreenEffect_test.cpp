/*
 * Drives the screen effect and its blur, line, dash and HDR parts through their public setters and
 * updates, then checks the state their getters report. The fixture tests write a Lua script into a
 * temporary working folder and build a clScreenEffect, which reads its rates from that script at
 * construction and again at init. Setters for speed, stream and drift choose targets, modes and
 * levels, and the updates then move strengths, timers and sprites by one frame per call. The line
 * and dash tests need no script and work on those parts alone. Expected numbers are tied to frame
 * counts, so adding or dropping an update call shifts them.
 */
#include "effect/clScreenEffect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "effect/clScreenEffectBlur.h"
#include "effect/clScreenEffectDash.h"
#include "effect/clScreenEffectHDR.h"
#include "effect/clScreenEffectLine.h"
#include "effect/clScreenEffectWhite.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"

namespace {

// Rates that tell the three blur functions apart: speed rate 0.8, max 0.7, run 0.4.
const char* const BlurScript =
    "function GetBlurSpeedRate(course) return 0.8 end\n"
    "function GetBlurMaxRate(course) return 0.7 end\n"
    "function GetBlurRunRate(course) return 0.4 + course end\n";

// The screen effect without GL, in a working folder with the test's script.
class ScreenEffectTest : public ::testing::Test {
protected:
    // Must run before the clScreenEffect is built or init is called, because the rates are read at
    // those moments; a script written later has no effect until the next init.
    void writeScript(const std::string& text) { WriteDataFile(m_work.path().string(), clScreenEffect::SCRIPT, text); }

    // Google Test builds a new fixture for each test, so a script written by one test is not found
    // by the next. Within a test the file stays until it is overwritten.
    TempWorkDir m_work;
};

TEST_F(ScreenEffectTest, TheSingletonLivesWithTheObjectAndInitReadsTheCourseEachTime)
{
    // The run rate is 0.4 plus the course, so it shows which course the script was asked about:
    // course 2 gives 2.4. Going back to course 0 must give 0.4 again, which proves that init
    // replaces the rate instead of adding to it.
    writeScript(BlurScript);
    {
        // The inner scope ends the object's life before the last check, which expects the instance
        // pointer to be null again.
        clScreenEffect screen;
        EXPECT_EQ(clScreenEffect::getInstance(), &screen);
        EXPECT_FLOAT_EQ(screen.getBlur().getRunRate(), 0.4f) << "course 0 at construction";
        screen.init(2);
        EXPECT_FLOAT_EQ(screen.getBlur().getRunRate(), 2.4f);
        EXPECT_EQ(screen.getCourse(), 2);
        screen.init(0);
        EXPECT_FLOAT_EQ(screen.getBlur().getRunRate(), 0.4f);
        EXPECT_EQ(screen.getBlurBuffer(), nullptr) << "no render-target table";
    }
    EXPECT_EQ(clScreenEffect::getInstance(), nullptr);
}

TEST_F(ScreenEffectTest, AScriptThatDoesNotLoadIsReportedAndLeavesEveryRateAndTheGlowOff)
{
    struct stCase {
        const char* script;
        bool reported;
    };
    // The null case has to come first: it stands for no file at all, and once a later case has
    // written a script the file remains. The third script loads without error but defines none of
    // the rate functions, so nothing is reported although the rates are still zero.
    const stCase cases[] = {{nullptr, true}, {"this is not lua", true}, {"function Other() return 1 end\n", false}};
    for (const stCase& c : cases) {
        if (c.script != nullptr) {
            writeScript(c.script);
        }
        ::testing::internal::CaptureStdout();
        // Constructed between the start and the end of the capture, since the load message is
        // printed by the constructor.
        clScreenEffect screen;
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.find(std::string("clLuaObject::load is failed - ") + clScreenEffect::SCRIPT) != std::string::npos,
                  c.reported)
            << out;
        const clScreenEffect::clBlur& blur = screen.getBlur();
        EXPECT_EQ(blur.getSpeedRate(), 0.0f);
        EXPECT_EQ(blur.getMaxRate(), 0.0f);
        EXPECT_EQ(blur.getRunRate(), 0.0f);
        EXPECT_FALSE(screen.getHDR().isEnabled());
        EXPECT_TRUE(screen.getHDR().getMapPoints().empty());
        // Full speed would give the strongest blur, so a result of 0 here comes from the zero
        // rates and not from a low speed.
        screen.setSpeedBlur(300.0f, 300.0f);
        EXPECT_EQ(blur.getSpeedBlur(), 0.0f);
    }
}

TEST_F(ScreenEffectTest, TheSpeedBlurBeginsAbove100AndIsCappedByTheRunRateOrTheMaxRateInAStream)
{
    writeScript(BlurScript);
    clScreenEffect screen;
    struct stCase {
        float speed;
        float top;
        int stream;
        float blur;
    };
    // The expected values follow (speed - 100) / (top - 100) times the speed rate 0.8, then the
    // cap. At 150 of 300 that is 0.25 * 0.8 = 0.2. At 300 of 300 it is 0.8, cut to 0.4 outside a
    // stream and to 0.7 inside one. A top speed of 100 would make the divisor zero, and those rows
    // expect no blur.
    const stCase cases[] = {
        {0.0f, 300.0f, 0, 0.0f},   {100.0f, 300.0f, 0, 0.0f}, {150.0f, 300.0f, 0, 0.2f},
        {300.0f, 300.0f, 0, 0.4f}, {300.0f, 300.0f, 2, 0.7f}, {200.0f, 300.0f, 2, 0.4f},
        {100.0f, 100.0f, 0, 0.0f}, {150.0f, 100.0f, 0, 0.0f}, {120.0f, 100.0f, 2, 0.0f},
    };
    for (const stCase& c : cases) {
        // One screen serves all rows, so the stream level is set anew for each; otherwise the cap
        // of the row before would carry over.
        screen.setStream(c.stream);
        screen.setSpeedBlur(c.speed, c.top);
        EXPECT_NEAR(screen.getBlur().getSpeedBlur(), c.blur, 1e-6f)
            << c.speed << " of " << c.top << " stream " << c.stream;
    }
}

TEST_F(ScreenEffectTest, TheStrengthEasesByFivePercentOfTheGapAndNeverJumpsDown)
{
    writeScript(BlurScript);
    clScreenEffect screen;
    // The overload with one argument sets the target directly, without the speed formula or the
    // script's rates.
    screen.setSpeedBlur(0.4f);
    float expected = 0.0f;
    for (int frame = 0; frame < 30; ++frame) {
        screen.update(clScreenEffect::ID_BLUR);
        // The same easing step as the code under test, computed alongside it: from 0 towards 0.4
        // the first frames give 0.02, then 0.02 + 0.38 * 0.05 = 0.039.
        expected += (0.4f - expected) * 0.05f;
        EXPECT_NEAR(screen.getBlur().getStrength(), expected, 1e-6f) << frame;
    }
    screen.setSpeedBlur(0.0f);
    // Read before the update because with a target of 0 the gap is the strength itself, so one
    // step leaves 95 percent of it.
    const float before = screen.getBlur().getStrength();
    screen.update(clScreenEffect::ID_BLUR);
    EXPECT_NEAR(screen.getBlur().getStrength(), before * 0.95f, 1e-6f);
    // Forcing sets strength and target together; with the strength alone, the next update would
    // start easing back to the old target.
    screen.setBlurForce(1.01f);
    EXPECT_FLOAT_EQ(screen.getBlur().getStrength(), 1.01f);
    EXPECT_FLOAT_EQ(screen.getBlur().getSpeedBlur(), 1.01f);
}

TEST_F(ScreenEffectTest, AStreamEveryFrameKeepsModeOneAndTheNextLevelZeroEndsIt)
{
    writeScript(BlurScript);
    clScreenEffect screen;
    for (int frame = 0; frame < 10; ++frame) {
        // Renewing the stream sets the timer back to 6 before each update, so ten updates, more
        // than the timer's length, do not end the mode.
        screen.setStream(2);
        EXPECT_EQ(screen.getBlur().getMode(), 1);
        EXPECT_EQ(screen.getBlur().getTimer(), 6);
        screen.update(clScreenEffect::ID_ALL);
    }
    screen.setStream(0);
    EXPECT_EQ(screen.getBlur().getMode(), 0);
    EXPECT_EQ(screen.getBlur().getTimer(), 0);
    screen.setStream(9);
    EXPECT_EQ(screen.getBlur().getMode(), 1) << "a level beyond the table is its last entry";
    // A negative level acts like level 0 and ends the mode that level 9 has just started.
    screen.setStream(-3);
    EXPECT_EQ(screen.getBlur().getMode(), 0);
    EXPECT_EQ(screen.getWhite().getTarget(), 0.0f);
}

TEST_F(ScreenEffectTest, ABurningTurnAtLevelThreeInAStreamJumpsTheBlurStartsLinesAndLocksTheStream)
{
    writeScript(BlurScript);
    clScreenEffect screen;
    screen.setStream(1);
    // The stream has to be set first, as the case under test is a burning turn that begins inside
    // a stream. The turn replaces the stream's mode 1 with mode 2 and sets the strength to 1 at
    // once, with no easing.
    screen.setDrift(0, 3, 30, true);
    EXPECT_EQ(screen.getBlur().getMode(), 2);
    EXPECT_FLOAT_EQ(screen.getBlur().getStrength(), 1.0f);
    EXPECT_EQ(screen.getLine().getLevel(), 3);
    EXPECT_EQ(screen.getLine().getTimer(), 40);
    EXPECT_EQ(screen.getDash().getLevel(), 3);
    screen.setStream(0);
    // The turn goes on with a lower count and the burning flag off. Neither that nor a stream
    // level of 0 before or after it may end mode 2.
    screen.setDrift(0, 3, 29, false);
    screen.setStream(0);
    EXPECT_EQ(screen.getBlur().getMode(), 2) << "locked while the count runs";
    // Level 0 with count 0 ends the turn and releases the lock, so the next stream level takes
    // effect again.
    screen.setDrift(0, 0, 0, false);
    EXPECT_EQ(screen.getBlur().getMode(), 0);
    EXPECT_EQ(screen.getDash().getLevel(), 0);
    EXPECT_EQ(screen.getLock(), 0);
    screen.setStream(2);
    EXPECT_EQ(screen.getBlur().getMode(), 1) << "unlocked";
}

TEST_F(ScreenEffectTest, LevelsOutsideOneToFourLeaveBlurAndLinesAndReachTheDash)
{
    writeScript(BlurScript);
    struct stCase {
        int level;
        int dash;
    };
    // The dash clamps what it is given: 5 becomes 3, not 4, and -1 becomes 0. Blur and lines
    // ignore such levels altogether, even with the burning flag set.
    const stCase cases[] = {{0, 0}, {5, 3}, {-1, 0}};
    for (const stCase& c : cases) {
        clScreenEffect screen;
        screen.setDrift(0, c.level, 20, true);
        EXPECT_EQ(screen.getBlur().getMode(), 0) << c.level;
        EXPECT_EQ(screen.getBlur().getStrength(), 0.0f) << c.level;
        EXPECT_EQ(screen.getLine().getLevel(), 0) << c.level;
        EXPECT_EQ(screen.getDash().getLevel(), c.dash) << c.level;
    }
}

TEST_F(ScreenEffectTest, ABurningTurnOfCountZeroEndsAtTheNextUpdate)
{
    writeScript(BlurScript);
    clScreenEffect screen;
    screen.setDrift(0, 2, 0, true);
    EXPECT_EQ(screen.getBlur().getMode(), 2);
    screen.update(clScreenEffect::ID_BLUR);
    EXPECT_EQ(screen.getBlur().getMode(), 0);
    EXPECT_EQ(screen.getBlur().getTimer(), 0);
    // A count of 3 lasts through two updates and ends at the third. A count of 0 also survives
    // until one update has run, so the mode is never cleared inside setDrift itself.
    screen.setDrift(0, 2, 3, true);
    for (int frame = 0; frame < 2; ++frame) {
        screen.update(clScreenEffect::ID_BLUR);
        EXPECT_EQ(screen.getBlur().getMode(), 2) << frame;
    }
    screen.update(clScreenEffect::ID_BLUR);
    EXPECT_EQ(screen.getBlur().getMode(), 0);
    // A count of 50 is far from running out, so the return to mode 0 can only come from endBlur.
    screen.setDrift(0, 2, 50, true);
    screen.endBlur();
    EXPECT_EQ(screen.getBlur().getMode(), 0);
    EXPECT_EQ(screen.getBlur().getEffectRate(), 0.0f);
}

TEST_F(ScreenEffectTest, EachBitUpdatesOnlyItsPart)
{
    writeScript(BlurScript);
    struct stCase {
        int mask;
        bool blur;
        bool dash;
        bool line;
    };
    // Bit 0x01 moves the blur, 0x02 the dash and 0x04 the lines. The row 0x18 shows that the two
    // higher bits move none of these three.
    const stCase cases[] = {{0x01, true, false, false},
                            {0x02, false, true, false},
                            {0x04, false, false, true},
                            {0x18, false, false, false},
                            {0x1f, true, true, true}};
    for (const stCase& c : cases) {
        clScreenEffect screen;
        // Gives the blur a target above its strength, so that a single update is enough to make
        // the strength positive if its bit is set.
        screen.setSpeedBlur(0.5f);
        screen.setDriftForce(1);
        screen.update(c.mask);
        EXPECT_EQ(screen.getBlur().getStrength() > 0.0f, c.blur) << c.mask;
        EXPECT_EQ(screen.getDash().getFrame() == 1, c.dash) << c.mask;
        EXPECT_EQ(screen.getLine().getFrame() == 1, c.line) << c.mask;
        screen.draw(0x10);
    }
}

TEST(ScreenEffectLine, LinesGoOffAt80AndTurnEveryTwoFramesAndFadeOverTwentyOnTheFirstTexture)
{
    clScreenEffect::clLine line;
    line.setSpeed(200.0f);
    line.setLevel(2);
    EXPECT_EQ(line.getLevel(), 0) << "only 3 and 4";
    line.setLevel(4);
    EXPECT_EQ(line.getTimer(), 40);
    // Addresses are kept, not values, so the comparisons below check that the same window is
    // returned, one window for each pair of frames.
    const float* windows[4];
    for (int frame = 0; frame < 8; ++frame) {
        if (frame % 2 == 0) {
            windows[frame / 2] = line.getShownWindow();
        }
        EXPECT_EQ(line.getShownWindow(), windows[frame / 2]) << frame;
        line.update();
    }
    EXPECT_EQ(line.getShownWindow(), windows[0]) << "the cycle repeats every eight frames";
    EXPECT_NE(windows[0], windows[1]);
    EXPECT_FLOAT_EQ(line.getShownWindow()[2], 1.0f);
    EXPECT_FLOAT_EQ(windows[3][2], -1.0f);
    EXPECT_FLOAT_EQ(windows[3][3], -1.0f);
    // Brings the total to 20 updates, when the alpha has reached 1. The 40-update timer is only
    // half spent, so the end of the lines below is caused by the speed of 80.
    for (int frame = 0; frame < 12; ++frame) {
        line.update();
    }
    EXPECT_FLOAT_EQ(line.getAlpha(), 1.0f);
    line.setSpeed(80.0f);
    for (int frame = 1; frame <= 20; ++frame) {
        line.update();
        EXPECT_EQ(line.getLevel(), 0);
        EXPECT_NEAR(line.getAlpha(), std::max(1.0f - 0.05f * static_cast<float>(frame), 0.0f), 1e-5f) << frame;
    }
    EXPECT_EQ(line.getAlpha(), 0.0f);
}

TEST(ScreenEffectLine, LinesEndAfterFortyUpdates)
{
    clScreenEffect::clLine line;
    line.setSpeed(200.0f);
    line.setLevel(3);
    // Stops at 39 updates, so the single update after the loop is the fortieth and must be the one
    // that ends the level.
    for (int frame = 1; frame < 40; ++frame) {
        line.update();
        EXPECT_EQ(line.getLevel(), 3) << frame;
    }
    line.update();
    EXPECT_EQ(line.getLevel(), 0);
}

// Updates `dash` until its script ends; the update counts at which sprites spawned and
// the one at which the script ended.
struct stDashRun {
    std::vector<int> spawns;
    int end = 0;
};
// Updates are counted from the call, not from the script's start. A spawn is noticed by a rise in
// the live count, so one that coincides with a sprite's end, or that reuses a record in a full
// table, would be missed. The limit of 200 keeps a script that does not end from looping for ever;
// `end` then stays 0.
stDashRun RunDash(clScreenEffect::clDash& dash)
{
    stDashRun run;
    for (int update = 1; update <= 200 && run.end == 0; ++update) {
        const int before = dash.getLiveCount();
        dash.update();
        if (dash.getLiveCount() > before) {
            run.spawns.push_back(update);
        }
        if (dash.getLevel() == 0) {
            run.end = update;
        }
    }
    return run;
}

TEST(ScreenEffectDash, LevelTwoFlashesFromHalfClearsIn24FramesAndSpawnsAtTheThirdAndSixthUpdates)
{
    clScreenEffect::clDash dash;
    EXPECT_FLOAT_EQ(dash.getFlash().getFade(), 1.0f);
    dash.setLevel(2);
    EXPECT_FLOAT_EQ(dash.getFlash().getFade(), 0.5f);
    EXPECT_FALSE(dash.getFlash().isBlack());
    const stDashRun run = RunDash(dash);
    EXPECT_EQ(run.spawns, (std::vector<int>{3, 6}));
    EXPECT_EQ(run.end, 61);
    EXPECT_FLOAT_EQ(dash.getFlash().getFade(), 1.0f);
    // A second dash is needed because the first has already run to its end. This one is stepped by
    // hand to check the flash at each frame.
    clScreenEffect::clDash timed;
    timed.setLevel(2);
    for (int frame = 1; frame <= 24; ++frame) {
        timed.update();
        EXPECT_EQ(timed.getFlash().getFade() >= 1.0f - 1e-5f, frame >= 24) << frame;
    }
    // The first sprite spawned at update 3 lives 60 frames.
    for (int frame = 25; frame < 62; ++frame) {
        timed.update();
    }
    EXPECT_EQ(timed.getLiveCount(), 2);
    timed.update();
    EXPECT_EQ(timed.getLiveCount(), 1);
}

TEST(ScreenEffectDash, LevelFourSpawnsAtOnceAndItsSecondSpriteLives180)
{
    clScreenEffect::clDash dash;
    dash.setLevel(4);
    dash.update();
    EXPECT_EQ(dash.getLiveCount(), 1);
    // Ends at update 184. Counting the spawning update, 180 frames from update 6 reach to 185,
    // where the last sprite disappears.
    for (int frame = 2; frame <= 184; ++frame) {
        dash.update();
    }
    EXPECT_EQ(dash.getLiveCount(), 1) << "the second, spawned at update 6, lives until update 185";
    dash.update();
    EXPECT_EQ(dash.getLiveCount(), 0);
}

TEST(ScreenEffectDash, ANewLevelWhileRunningKeepsTheFrameAndOutOfRangeLevelsAreClamped)
{
    clScreenEffect::clDash dash;
    dash.setLevel(1);
    for (int frame = 0; frame < 10; ++frame) {
        dash.update();
    }
    const float flash = dash.getFlash().getFade();
    // Changing the level mid-run neither restarts the script nor the flash. Ten updates have
    // passed, so the end comes 51 updates later, at the 61st in all, just as for a run started
    // from frame 0.
    dash.setLevel(3);
    EXPECT_FLOAT_EQ(dash.getFlash().getFade(), flash) << "no new flash";
    EXPECT_EQ(dash.getFrame(), 10);
    EXPECT_EQ(RunDash(dash).end, 51) << "ends at script frame 60";

    clScreenEffect::clDash high;
    high.setLevel(7);
    EXPECT_EQ(high.getLevel(), 3);
    EXPECT_FLOAT_EQ(high.getFlash().getFade(), 0.5f);
    clScreenEffect::clDash low;
    low.setLevel(-1);
    EXPECT_EQ(low.getLevel(), 0);
    EXPECT_FLOAT_EQ(low.getFlash().getFade(), 1.0f);
    low.update();
    EXPECT_EQ(low.getLiveCount(), 0);
}

TEST(ScreenEffectDash, AnEleventhSpriteOverwritesTheFirstRecordAndTheCentreLiesAtHalfAndPoint45)
{
    clScreenEffect::clDash dash;
    // Six bursts of two sprites, at the first and sixth update of each, make twelve. Setting level
    // 0 between bursts ends the script, so the next level 4 starts from its beginning and spawns
    // again.
    for (int burst = 0; burst < 6; ++burst) {
        dash.setLevel(4);
        for (int frame = 0; frame < 6; ++frame) {
            dash.update();
        }
        dash.setLevel(0);
    }
    EXPECT_EQ(dash.getLiveCount(), clScreenEffect::clDash::SPRITES);
    const clScreenEffect::clDash::stSprite& first = dash.getSprites()[0];
    // The twelfth sprite appears in the very last update, hence age 1. Had it gone to another
    // record, record 0 would still hold the eleventh at age 6.
    EXPECT_EQ(first.age, 1) << "the twelfth sprite took record 0 again, moved once";
    EXPECT_NEAR(first.current[12][0], 0.5f, 1e-6f);
    EXPECT_NEAR(first.current[12][1], 0.45f, 1e-6f);
}

// Map points (2000, 1000, 0), bloom rates 2, 3, 4 and exposure rates 0.5, 0.25, 0.125.
const char* const MapScript =
    "USE_HDR = 1\n"
    "local P = { {2000, 2, 0.5}, {1000, 3, 0.25}, {0, 4, 0.125} }\n"
    "function GetHDRIMapMax(c) return #P end\n"
    "function GetHDRIMapPoint(c, i) return P[i + 1][1] end\n"
    "function GetHDRIMapBloomRate(c, i) return P[i + 1][2] end\n"
    "function GetHDRIMapExpRate(c, i) return P[i + 1][3] end\n"
    "function GetHDRIAttractMapMax(c) return 3 end\n"
    "function GetHDRIAttractMapPoint(c, i) return i * 1000 end\n"
    "function GetHDRIAttractMapBloomRate(c, i) return 5 + i end\n"
    "function GetHDRIAttractMapExpRate(c, i) return 1 end\n"
    "function GetHDRIBloomRate(c) return 0.5 + c end\n";

TEST_F(ScreenEffectTest, ThePlaceFactorsEaseTowardTheLastEntryPassed)
{
    writeScript(MapScript);
    struct stCase {
        bool attract;
        int point;
        float bloom;
        float exposure;
    };
    // The first entry in list order whose point is not above the position is taken. Position 1500
    // skips 2000 and takes 1000, so one step gives a bloom of 1 + 2 * 0.06 = 1.12. The attract
    // points rise from 0, so 2500 already stops at entry 0 with bloom 5. Position -5 passes no
    // entry and the factors stay 1.
    const stCase cases[] = {
        {false, 1500, 3.0f, 0.25f}, {false, 2500, 2.0f, 0.5f}, {false, 0, 4.0f, 0.125f},
        {true, 2500, 5.0f, 1.0f},   {true, -5, 1.0f, 1.0f},
    };
    for (const stCase& c : cases) {
        clScreenEffect screen;
        screen.init(1, c.attract);
        clScreenEffect::clHDR& hdr = screen.getHDR();
        EXPECT_FLOAT_EQ(hdr.getBloomRate(), c.attract ? 0.0f : 1.5f);
        hdr.updatePlace(c.point);
        EXPECT_FLOAT_EQ(hdr.getPlaceBloom(), 1.0f + (c.bloom - 1.0f) * 0.06f) << c.point;
        EXPECT_FLOAT_EQ(hdr.getPlaceExposure(), 1.0f + (c.exposure - 1.0f) * 0.06f) << c.point;
        screen.init(2, c.attract);
        EXPECT_FLOAT_EQ(hdr.getPlaceBloom(), 1.0f + (c.bloom - 1.0f) * 0.06f) << "init keeps the factors";
        // A second easing step would show here, taking a bloom of 1.12 to about 1.23; without a
        // lap record the update has no position to work from.
        hdr.update();
        EXPECT_FLOAT_EQ(hdr.getPlaceBloom(), 1.0f + (c.bloom - 1.0f) * 0.06f) << "no lap record";
    }
}

TEST_F(ScreenEffectTest, ANegativeFirstPointOrTheGlowOffLeavesThePlaceFactors)
{
    // In the first script the second point, 0, is passed at position 100 and would raise the bloom
    // to 1.48, but the negative first point stops the search. The second script has the glow off,
    // yet its table is still read, which is why one point is expected there.
    const char* const scripts[] = {
        "USE_HDR = 1\nfunction GetHDRIMapMax(c) return 2 end\n"
        "function GetHDRIMapPoint(c, i) return -1 + i end\nfunction GetHDRIMapBloomRate(c, i) return 9 end\n",
        "USE_HDR = 0\nfunction GetHDRIMapMax(c) return 1 end\nfunction GetHDRIMapBloomRate(c, i) return 9 end\n",
    };
    for (const char* script : scripts) {
        writeScript(script);
        clScreenEffect screen;
        screen.getHDR().updatePlace(100);
        EXPECT_FLOAT_EQ(screen.getHDR().getPlaceBloom(), 1.0f) << script;
        EXPECT_EQ(screen.getHDR().getMapPoints().size(), screen.getHDR().isEnabled() ? 2u : 1u);
    }
}

}  // namespace
