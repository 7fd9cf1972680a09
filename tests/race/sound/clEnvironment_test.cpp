/*
 * Runs a clEnvironment against a Lua script written into a temporary work directory and judges it
 * by its getters and by the sound calls the recorder caught. A test writes the script and sets the
 * course first, because the points and lines can be read as soon as the object is built. After
 * that two independent inputs drive it: setGroundAttribute picks the tyre loop and its level,
 * while setPlayerPoint plays the course's point and line sounds. The latter also needs a lap
 * record, so those tests update the record before each step that depends on it.
 */
#include "race/sound/clEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "audio/SndInterface.h"
#include "race/clWorkSpace.h"
#include "tests/support/audio/SndCallRecorder.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/GroundGridWriter.h"
#include "tests/support/race/LapRecords.h"
#include "tests/support/race/RaceSoundScriptWriter.h"
#include "tests/support/race/ScopedGround.h"

using nsAudio::emOneshotType;
using nsAudio::stSndCall;

namespace {

constexpr unsigned long ASPHALT = 0x1;
// Above the default line speed of 30 that make() writes, so line crossings are tested unless a
// test passes a slower speed.
constexpr float DRIVING = 50.0f;

emOneshotType Sound(int n) { return static_cast<emOneshotType>(n); }

// The ambience is a local of each test body, so it is destroyed while the directory, the work
// space and the recorder still exist.
class EnvironmentTest : public testing::Test {
protected:
    // The ambience of course 2 (the work space's course), everything else empty.
    std::unique_ptr<clEnvironment> make(const stAmbienceCourseFixture& course, float lineSpeed = 30.0f)
    {
        stAmbienceFixture fixture;
        fixture.bgEffectSpeed = lineSpeed;
        fixture.courses[2] = course;
        WriteAmbienceScript(m_root.path(), fixture);
        m_work.setCourse(2);
        return std::make_unique<clEnvironment>();
    }

    TempWorkDir m_root;
    clWorkSpace m_work;
    SndCallRecorder m_recorder;
};

// A course with lines only, and the player's lap record on lap 1.
class EnvironmentLineTest : public EnvironmentTest {
protected:
    LapRecords m_laps{m_root.path(), 1};
};

}  // namespace

TEST_F(EnvironmentTest, TheScriptOfTheWorkSpacesCourseGivesThePointsLinesAndLineSpeed)
{
    stAmbienceCourseFixture course;
    // A point starts with its sound, counted from 117 (3 gives 120), then its course line point,
    // where -1 means a loop chosen by distance. The last three numbers are its position.
    course.points = {{0, -1, 1.0f, 1.0f, 2.0f, 3.0f}, {3, 7, 0.5f, 4.0f, 5.0f, 6.0f}};
    course.lines = {{0.0f, 0.0f, 1.0f, 1.0f, 2}};
    auto ambience = make(course, 42.0f);
    EXPECT_EQ(ambience->getPointNum(), 2);
    EXPECT_EQ(ambience->getLineNum(), 1);
    EXPECT_EQ(ambience->getLineSpeed(), 42.0f);
}

TEST_F(EnvironmentTest, NegativeCountsReadAsNone)
{
    stAmbienceCourseFixture course;
    course.points = {{0, -1, 1.0f, 1.0f, 2.0f, 3.0f}};
    course.lines = {{0.0f, 0.0f, 1.0f, 1.0f, 2}};
    // The explicit counts contradict the one point and one line listed above, so the zeros
    // expected below come from the counts and not from empty lists.
    course.pointNum = -3.0;
    course.lineNum = -1.0;
    auto ambience = make(course);
    EXPECT_EQ(ambience->getPointNum(), 0);
    EXPECT_EQ(ambience->getLineNum(), 0);
}

TEST_F(EnvironmentTest, AFailedScriptLeavesOnlyTheTyreLoop)
{
    // An assignment without a value is a Lua syntax error, so the script fails as a whole and even
    // the line speed stays 0.
    WriteDataFile(m_root.path().string(), "data/lua/env_sound.lua", "BG_EFFECT_SPEED = \n");
    clEnvironment ambience;
    EXPECT_EQ(ambience.getPointNum(), 0);
    EXPECT_EQ(ambience.getLineNum(), 0);
    EXPECT_EQ(ambience.getLineSpeed(), 0.0f);
    ambience.setGroundAttribute(ASPHALT, DRIVING, 3000.0f, false);
    EXPECT_EQ(m_recorder.plays(111), 1);
}

TEST_F(EnvironmentTest, ACourseLinePointBelowMinusOneIsReportedAndNeverSounds)
{
    stAmbienceCourseFixture course;
    course.points = {{1, -4, 1.0f, 0.0f, 0.0f, 0.0f}};
    // Capturing starts before make() because the error is printed while the ambience is being
    // built.
    testing::internal::CaptureStdout();
    auto ambience = make(course);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string rule(51, '!');
    EXPECT_NE(out.find(rule + "\n!!!! ERROR : LOAD DATA LUA ERROR@clEnvironment\n!!!! VALUE : -4\n" + rule + "\n"),
              std::string::npos)
        << out;
    LapRecords laps(m_root.path(), 1);
    for (int point : {0, 1, 2}) {
        laps.set(0, 1, point, 0);
        ambience->setPlayerPoint(0, 0.0f, 0.0f, DRIVING);
    }
    EXPECT_EQ(m_recorder.plays(118), 0);
}

TEST_F(EnvironmentTest, TheGroundBitsChooseTheTyreLoop)
{
    // Each case makes two calls on a fresh ambience, since the result can depend on the ground of
    // the call before.
    struct Case {
        unsigned long before;  // the loop's ground a call earlier
        unsigned long bits;
        float speed;
        int loop;
    };
    // The lowest bit wins when 0x1 and 0x2 are both set, and 0x20000 turns 0x2's 112 into 113 but
    // leaves 0x1's 111 alone. Bits that name no loop keep the earlier one (0x20 then 0x40 stays
    // 115), or give 271, no loop, if there was none. No bits at all, or a speed under 0.1, also
    // end in 271.
    const Case cases[] = {
        {0, 0x1, DRIVING, 111},  {0, 0x2, DRIVING, 112},       {0, 0x8, DRIVING, 114},     {0, 0x10, DRIVING, 114},
        {0, 0x20, DRIVING, 115}, {0, 0x4, DRIVING, 116},       {0, 0x20001, DRIVING, 111}, {0, 0x20002, DRIVING, 113},
        {0, 0x3, DRIVING, 111},  {0x2, 0x20000, DRIVING, 112}, {0x20, 0x40, DRIVING, 115}, {0x1, 0, DRIVING, 271},
        {0x1, 0x1, 0.09f, 271},  {0x1, 0x1, 0.1f, 111},        {0, 0x40, DRIVING, 271},
    };
    for (const Case& c : cases) {
        clEnvironment ambience;
        ambience.setGroundAttribute(c.before, DRIVING, 3000.0f, false);
        ambience.setGroundAttribute(c.bits, c.speed, 3000.0f, false);
        EXPECT_EQ(ambience.getGroundLoop(), c.loop) << std::hex << c.before << " then " << c.bits << " at " << c.speed;
    }
}

TEST_F(EnvironmentTest, AChangedLoopStopsTheOldAndLoopsTheNewAndStandingStillSilencesIt)
{
    clEnvironment ambience;
    ambience.setGroundAttribute(0x1, DRIVING, 3000.0f, false);
    EXPECT_TRUE(m_recorder.isPlaying(Sound(111)));
    EXPECT_TRUE(m_recorder.isLooping(111));
    ambience.setGroundAttribute(0x2, DRIVING, 3000.0f, false);
    EXPECT_FALSE(m_recorder.isPlaying(Sound(111)));
    EXPECT_TRUE(m_recorder.isLooping(112));
    ambience.setGroundAttribute(0x2, 0.0f, 3000.0f, false);
    EXPECT_FALSE(m_recorder.isPlaying(Sound(112)));
    EXPECT_EQ(ambience.getGroundLoop(), 271);
}

// The level keeps climbing in the air: two calls make 0.02, although the volume sent to the sound
// is 0. Landing therefore needs no restart of the loop.
TEST_F(EnvironmentTest, InAJumpTheLoopRunsOnAtVolumeZero)
{
    clEnvironment ambience;
    ambience.setGroundAttribute(0x1, DRIVING, 5000.0f, false);
    ambience.setGroundAttribute(0x1, DRIVING, 5000.0f, true);
    EXPECT_TRUE(m_recorder.isPlaying(Sound(111)));
    EXPECT_EQ(m_recorder.stops(111), 0);
    EXPECT_EQ(m_recorder.last(stSndCall::VOLUME, 111).factor, 0.0f);
    EXPECT_NEAR(ambience.getGroundVolume(), 0.02f, 1e-6f);
}

TEST_F(EnvironmentTest, TheLoopsLevelRisesByAHundredthACallTowardTheRevolutionsOver5000)
{
    struct Case {
        float revolutions;
        int calls;
        float volume;
    };
    // The level is the smaller of calls x 0.01 and revolutions / 5000. At 10000 the target is 2.0,
    // so 150 calls reach 1.5 and 250 stop at 2.0; at 2500 it holds at 0.5 from the 50th call on.
    for (const Case& c : {Case{5000.0f, 99, 0.99f}, Case{5000.0f, 100, 1.0f}, Case{5000.0f, 150, 1.0f},
                          Case{10000.0f, 150, 1.5f}, Case{10000.0f, 250, 2.0f}, Case{2500.0f, 80, 0.5f}}) {
        clEnvironment ambience;
        for (int call = 0; call < c.calls; ++call) {
            ambience.setGroundAttribute(0x1, DRIVING, c.revolutions, false);
        }
        EXPECT_NEAR(ambience.getGroundVolume(), c.volume, 1e-4f) << c.revolutions << " x " << c.calls;
        EXPECT_NEAR(m_recorder.last(stSndCall::VOLUME, 111).factor, c.volume, 1e-4f);
    }
}

TEST_F(EnvironmentTest, WithoutALapRecordTheCourseSoundsDoNothing)
{
    stAmbienceCourseFixture course;
    course.points = {{0, -1, 1.0f, 0.0f, 0.0f, 0.0f}, {1, 0, 1.0f, 0.0f, 0.0f, 0.0f}};
    // Moving from the origin to (0, 10) would cross this line at z = 5 above the line speed, so
    // only the absent lap record explains the silence.
    course.lines = {{-10.0f, 5.0f, 10.0f, 5.0f, 1}};
    auto ambience = make(course);
    ambience->setPlayerPoint(0, 0.0f, 10.0f, DRIVING);
    ambience->setPlayerPoint(-1, 0.0f, 10.0f, DRIVING);
    EXPECT_TRUE(m_recorder.calls().empty());
}

TEST_F(EnvironmentTest, APointSoundPlaysOnceALapOnItsCourseLinePoint)
{
    stAmbienceCourseFixture course;
    course.points = {{1, 12, 1.0f, 9.0f, 9.0f, 9.0f}, {2, 30, 1.0f, 0.0f, 0.0f, 0.0f}};
    auto ambience = make(course);
    LapRecords laps(m_root.path(), 1);
    struct Step {
        int lap;
        int point;
        int plays;  // of point 12's sound so far
    };
    // Returning to point 12 from 13 within lap 1 adds no play; only the new lap allows the second
    // one.
    for (const Step& s : {Step{1, 11, 0}, Step{1, 12, 1}, Step{1, 12, 1}, Step{1, 13, 1}, Step{1, 12, 1},
                          Step{2, 11, 1}, Step{2, 12, 2}}) {
        laps.set(0, s.lap, s.point, 0);
        ambience->setPlayerPoint(0, 0.0f, 0.0f, DRIVING);
        EXPECT_EQ(m_recorder.plays(118), s.plays) << s.lap << "/" << s.point;
    }
    EXPECT_EQ(m_recorder.plays(119), 0);
    // A once-a-lap point is played without a position, so its 9, 9, 9 goes unused.
    EXPECT_FALSE(m_recorder.has(stSndCall::POSITION, 118));
}

TEST_F(EnvironmentTest, TheNearestLoopingPointLoopsTheLowerIndexOnATie)
{
    stAmbienceCourseFixture course;
    // Both points lie 100 from the origin, so the first entry wins. At x = 10 the distances are
    // 110 and 90, and the loop changes to the second.
    course.points = {{0, -1, 1.0f, -100.0f, 7.0f, 0.0f}, {2, -1, 1.0f, 100.0f, 8.0f, 0.0f}};
    auto ambience = make(course);
    LapRecords laps(m_root.path(), 1);
    laps.set(0, 1, 40, 0, 0.0f, 0.0f);
    ambience->setPlayerPoint(0, 0.0f, 0.0f, DRIVING);
    EXPECT_TRUE(m_recorder.isLooping(117));
    EXPECT_EQ(m_recorder.last(stSndCall::POSITION, 117).y, 7.0f);
    EXPECT_EQ(m_recorder.plays(119), 0);
    laps.place(0, 10.0f, 0.0f);
    ambience->setPlayerPoint(0, 10.0f, 0.0f, DRIVING);
    EXPECT_FALSE(m_recorder.isPlaying(Sound(117)));
    EXPECT_TRUE(m_recorder.isLooping(119));
    // The same nearest point must not restart its loop, so the play count stays at 1.
    ambience->setPlayerPoint(0, 10.0f, 0.0f, DRIVING);
    EXPECT_EQ(m_recorder.plays(119), 1);
}

TEST_F(EnvironmentLineTest, CrossingALineSwishesAtTheCrossingOnTheGround)
{
    stAmbienceCourseFixture course;
    // Kind 2 sounds as 138 and kind 4 as 137, so the sound number does not simply follow the kind.
    course.lines = {{-10.0f, 150.0f, 10.0f, 150.0f, 2}, {-10.0f, 50.0f, 10.0f, 50.0f, 4}};
    auto ambience = make(course);
    const ScopedGround ground(FlatGrid(-500.0f, -500.0f, 500.0f, 500.0f, 6.0f));
    m_laps.set(0, 1, 40, 0);
    ambience->setPlayerPoint(0, 4.0f, 100.0f, DRIVING);  // from (0, 0): crosses z = 50
    EXPECT_EQ(m_recorder.plays(137), 1);
    // The path from (0, 0) to (4, 100) meets z = 50 halfway, which gives x = 2; the height 6 comes
    // from the flat ground grid.
    const stSndCall at = m_recorder.last(stSndCall::POSITION, 137);
    EXPECT_NEAR(at.x, 2.0f, 1e-4f);
    EXPECT_EQ(at.y, 6.0f);
    EXPECT_NEAR(at.z, 50.0f, 1e-4f);
    ambience->setPlayerPoint(0, 4.0f, 120.0f, DRIVING);
    EXPECT_EQ(m_recorder.played(), std::vector<int>{137});
    ambience->setPlayerPoint(0, 4.0f, 200.0f, DRIVING);
    EXPECT_EQ(m_recorder.plays(138), 1);
}

TEST_F(EnvironmentLineTest, BelowTheLineSpeedNothingIsTestedAndTheFirstTestMeasuresFromTheOrigin)
{
    stAmbienceCourseFixture course;
    course.lines = {{-10.0f, 50.0f, 10.0f, 50.0f, 0}};
    auto ambience = make(course, 30.0f);
    m_laps.set(0, 1, 40, 0);
    // This move passes z = 50 but is too slow to be tested, and it does not become the start of
    // the next test. If it did, the step from 65 to 70 would cross nothing and 136 would stay
    // silent. A speed of exactly 30 already counts.
    ambience->setPlayerPoint(0, 0.0f, 60.0f, 29.0f);
    ambience->setPlayerPoint(0, 0.0f, 65.0f, 29.0f);
    EXPECT_TRUE(m_recorder.played().empty());
    // Measured from (0, 0), where no test has ended yet, not from the slow positions.
    ambience->setPlayerPoint(0, 0.0f, 70.0f, 30.0f);
    EXPECT_EQ(m_recorder.plays(136), 1);
}

TEST_F(EnvironmentLineTest, ACrossedLineOfAnUnknownKindEndsTheTestAndKeepsThePreviousPosition)
{
    stAmbienceCourseFixture course;
    // Had the first step moved the start to z = 100, the second would cross only the line at 150
    // and play 138.
    course.lines = {{-10.0f, 50.0f, 10.0f, 50.0f, 9}, {-10.0f, 150.0f, 10.0f, 150.0f, 2}};
    auto ambience = make(course);
    m_laps.set(0, 1, 40, 0);
    ambience->setPlayerPoint(0, 0.0f, 100.0f, DRIVING);
    // Measured from (0, 0) again: the unknown line is crossed first once more.
    ambience->setPlayerPoint(0, 0.0f, 200.0f, DRIVING);
    EXPECT_TRUE(m_recorder.played().empty());
}

TEST_F(EnvironmentTest, DeletingTheAmbienceLeavesNoLoopOfItsPlaying)
{
    stAmbienceCourseFixture course;
    course.points = {{3, -1, 1.0f, 0.0f, 0.0f, 0.0f}, {1, -1, 1.0f, 500.0f, 0.0f, 0.0f}};
    auto ambience = make(course);
    LapRecords laps(m_root.path(), 1);
    laps.set(0, 1, 40, 0);
    ambience->setPlayerPoint(0, 0.0f, 0.0f, DRIVING);
    ambience->setGroundAttribute(0x20, DRIVING, 3000.0f, false);
    ASSERT_TRUE(m_recorder.isPlaying(Sound(120)));
    ASSERT_TRUE(m_recorder.isPlaying(Sound(115)));
    // Deleting must stop both kinds of loop, the point's 120 and the tyre's 115; 118 lies 500 away
    // and was never the nearest.
    ambience.reset();
    for (int sound : {120, 118, 115}) {
        EXPECT_FALSE(m_recorder.isPlaying(Sound(sound))) << sound;
        EXPECT_FALSE(m_recorder.isLooping(sound)) << sound;
    }
}
