/*
 * Runs the manager of the race's bike, traffic and collision sounds frame by frame and counts the
 * sound calls it makes. A frame first hands over the state of the bikes and traffic cars and then
 * calls update() with the listener's matrix, which is also where waiting times run down. The
 * probes put the bikes directly into the state a test needs. Managers are built inside the tests
 * or their loops, since each case needs fresh counters, while the bike, the work space and the
 * recorder are shared by the cases of a test and must be reset by hand.
 */
#include "race/sound/clBikeSoundManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "audio/SndInterface.h"
#include "common/draw/clConsole.h"
#include "common/util/nsRand.h"
#include "race/CarData.h"
#include "race/clEnemy.h"
#include "race/clOtherCar.h"
#include "race/clPlayerBike.h"
#include "race/clWorkSpace.h"
#include "tests/support/audio/SndCallRecorder.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/EnemyProbe.h"
#include "tests/support/race/PlayerBikeProbe.h"
#include "tests/support/race/RaceSoundScriptWriter.h"

using nsAudio::emOneshotType;
using nsAudio::stSndCall;

namespace {

emOneshotType Sound(int n) { return static_cast<emOneshotType>(n); }

clMatrix At(float x, float y, float z)
{
    // Elements 12 to 14 hold the translation, the part that the position checks read back.
    clMatrix m = clMatrix::identity();
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

class BikeSoundManagerTest : public testing::Test {
protected:
    // The scripts have to be in the work folder before a test builds its manager, whose frame
    // counts for obstacle hits come from them.
    void SetUp() override { WriteObsSoundScripts(m_root.path()); }

    // A manager with the player (bike type `bikeType`) as entry 0.
    std::unique_ptr<clBikeSoundManager> playerRace(int bikeType, bool started)
    {
        m_work.setBikeType(bikeType);
        // Type and start flag are set before the manager exists, so it finds them in place from
        // its construction on. The caller owns the manager, and in a loop the old one is gone
        // before the next is made.
        m_work.setStart(started);
        auto manager = std::make_unique<clBikeSoundManager>();
        manager->entry(bikeType, At(0.0f, 0.0f, 0.0f), 0, true);
        return manager;
    }
    // One frame of the player's bike: fed, then the update.
    void frame(clBikeSoundManager& manager)
    {
        // The data must come before the update, or the update would work with the frame before.
        // The listener sits on the player's own bike.
        manager.setData(&m_bike, 0);
        manager.update(m_bike.getPostureMatrix());
    }

    TempWorkDir m_root;
    clWorkSpace m_work;
    SndCallRecorder m_recorder;
    // The player's bike, placed in its states by the probe.
    clPlayerBike m_bike{0.0f, 0.0f, 0.0f, 0};
    // Works on m_bike by reference and therefore has to be declared after it.
    clPlayerBikeProbe m_probe{m_bike};
};

}  // namespace

// A threshold counts as reached when the points equal it, so 100 gives level 1 and 99 gives 0. The
// bike's own number of levels caps the result: 300 points give 3 with three levels but 2 with two.
TEST(BurningTurnLevel, TheHighestLevelTheBikeHasAndThePointsReach)
{
    struct Case {
        int levels;
        int points;
        int level;
    };
    // Thresholds 100, 200, 300.
    const Case cases[] = {{3, 99, 0},  {3, 100, 1}, {3, 250, 2}, {3, 300, 3}, {2, 300, 2},
                          {1, 300, 1}, {1, 99, 0},  {2, 199, 1}, {3, 299, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(BurningTurnLevel(c.levels, 100, 200, 300, c.points), c.level) << c.levels << "/" << c.points;
    }
}

TEST_F(BikeSoundManagerTest, RivalsOfOneBikeTypeTakeVariantsInEntryOrderThePlayerNotCounted)
{
    clBikeSoundManager manager;
    EXPECT_EQ(clBikeSoundManager::getInstance(), &manager);
    const clMatrix place = At(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(manager.entry(0, place, 0, true), 0);
    EXPECT_EQ(manager.entry(0, place, 1, false), 1);
    EXPECT_EQ(manager.entry(2, place, 2, false), 2);
    EXPECT_EQ(manager.entry(0, place, 3, false), 3);
    EXPECT_EQ(manager.entry(9, place, 4, false), 4);  // counts as type 0
    // Entry 0 is the player and takes 38 from the player's table without using up a variant. The
    // rivals of type 0 are entries 1, 3 and 4, with variants 0, 1 and 2, hence 74, 76 and 78. The
    // single rival of type 2 starts at its variant 0, which is 53.
    const int mains[] = {38, 74, 53, 76, 78};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(manager.getEngineSound(i)->getMainSound(), mains[i]) << i;
    }
}

TEST_F(BikeSoundManagerTest, TheTenthEntryIsRefusedAndInvalidIndexesAreIgnored)
{
    clBikeSoundManager manager;
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(manager.entry(i % 5, At(0.0f, 0.0f, 0.0f), i, i == 0), i);
    }
    // Nine entries fill the manager. The refusal is reported as -1 and leaves the count at 9.
    EXPECT_EQ(manager.entry(1, At(0.0f, 0.0f, 0.0f), 9, false), -1);
    EXPECT_EQ(manager.getEntryNum(), 9);
    EXPECT_EQ(manager.getEngineSound(9), nullptr);
    clEnemy rival(1, clMatrix::identity(), nullptr);
    manager.setData(&rival, 9);
    // The cast picks the overload for rivals, since a bare nullptr would fit the one for the
    // player's bike as well.
    manager.setData(static_cast<const clEnemy*>(nullptr), 1);
    manager.setData(&m_bike, -1);
    manager.play(9);
    manager.stop(-1);
    manager.setEngineVolume(12, 0.5f);
    EXPECT_FALSE(manager.isEngPlaying(9));
    EXPECT_TRUE(m_recorder.calls().empty());
}

TEST_F(BikeSoundManagerTest, ThePlayersFirstUpdatePlaysTheAfterFireOnNakedAndSuperSportsBikes)
{
    for (int bikeType = 0; bikeType < 5; ++bikeType) {
        auto manager = playerRace(bikeType, true);
        // Drops the calls made while this manager was built and the last one destroyed, so that
        // the count covers the two frames alone.
        m_recorder.clear();
        frame(*manager);
        frame(*manager);
        // Two frames but one sound: the first update sets the after-fire off, and the second must
        // not repeat it.
        EXPECT_EQ(m_recorder.plays(7), bikeType <= 1 ? 1 : 0) << bikeType;
    }
}

TEST_F(BikeSoundManagerTest, AnUpshiftPlaysTheAfterFireAndALoadedDownshiftTheDownshiftForTenUpdates)
{
    auto manager = playerRace(1, true);
    m_probe.setGear(3);
    // This frame makes gear 3 the known gear and gets the after-fire of the first update out of
    // the way before the clear.
    frame(*manager);
    m_recorder.clear();
    m_probe.setGear(4);
    frame(*manager);
    EXPECT_EQ(m_recorder.plays(7), 1);
    m_probe.setGear(3);  // without high load: nothing
    frame(*manager);
    EXPECT_EQ(m_recorder.plays(8), 0);
    m_probe.setGear(2);
    m_probe.setHighLoad(true);
    frame(*manager);
    EXPECT_EQ(m_recorder.plays(8), 1);
    // The downshift sound is left running through ten further updates, and the eleventh stops it.
    for (int update = 1; update <= 10; ++update) {
        frame(*manager);
    }
    EXPECT_EQ(m_recorder.stops(8), 0);
    frame(*manager);
    EXPECT_EQ(m_recorder.stops(8), 1);
}

TEST_F(BikeSoundManagerTest, ASecondWallHitWithin30UpdatesIsSilentAndTheSparkLoopRuns30Updates)
{
    struct Case {
        int secondHit;
        int wallSounds;
    };
    for (const Case& c : {Case{10, 1}, Case{30, 1}, Case{31, 2}, Case{40, 2}}) {
        auto manager = playerRace(2, true);
        m_probe.setPostureMatrix(At(5.0f, 6.0f, 7.0f));
        // The bike and recorder outlive each manager. Without this, stops of sound 19 made by the
        // last manager's end could pass for the end of this spark loop.
        m_recorder.clear();
        int sparkStoppedAt = -1;
        for (int update = 0; update <= c.secondHit; ++update) {
            // The flag is raised on update 0 and again on the last one, with no hit between. A
            // second hit at 30 is still swallowed, and one at 31 sounds.
            m_probe.setWallHit(update == 0 || update == c.secondHit);
            frame(*manager);
            if (sparkStoppedAt < 0 && m_recorder.stops(19) > 0) {
                sparkStoppedAt = update;
            }
        }
        EXPECT_EQ(m_recorder.plays(11), c.wallSounds) << c.secondHit;
        // Shorter runs do not go past the point where the loop ends, so the moment of its stop is
        // checked for the longer ones.
        if (c.secondHit > 30) {
            EXPECT_EQ(sparkStoppedAt, 30) << c.secondHit;
        }
        EXPECT_EQ(m_recorder.plays(19), c.secondHit > 30 ? 2 : 1) << c.secondHit;
        EXPECT_EQ(m_recorder.of(stSndCall::POSITION, 19).front().z, 7.0f);
    }
}

TEST_F(BikeSoundManagerTest, AWallHitWhileCrashedOrAfterACrashIsSilent)
{
    for (int guard = 0; guard < 2; ++guard) {
        auto manager = playerRace(2, true);
        m_recorder.clear();
        m_probe.setWallHit(true);
        // Both flags are written in each round because the bike is shared: round 0 tests the crash
        // alone, and round 1 must clear it to test the guard alone.
        m_probe.setCrash(guard == 0);
        m_probe.setWipeGuard(guard == 1);
        frame(*manager);
        EXPECT_EQ(m_recorder.plays(11), 0) << guard;
        EXPECT_EQ(m_recorder.plays(19), 0) << guard;
    }
}

TEST_F(BikeSoundManagerTest, AHitWithARivalOrATrafficCarSoundsAndSparksAbove75Degrees)
{
    struct Case {
        int kind;
        float angle;
        int hitSounds;
        int sparks;
    };
    // Kinds 1 and 2 sound, while 0 and -1 stay silent even at 90 degrees with the crash flag set.
    // The spark needs more than 75 degrees, so the hit at exactly 75 sounds without one.
    const Case cases[] = {{1, 80.0f, 1, 1}, {2, 76.0f, 1, 1}, {1, 75.0f, 1, 0}, {0, 90.0f, 0, 0}, {-1, 90.0f, 0, 0}};
    for (const Case& c : cases) {
        auto manager = playerRace(2, true);
        m_recorder.clear();
        m_probe.setCarCrash(true, c.kind, c.angle);
        frame(*manager);
        // Takes the hit back, as the same bike serves the next case.
        m_probe.setCarCrash(false, -1, -180.0f);
        EXPECT_EQ(m_recorder.plays(10), c.hitSounds) << c.kind << "/" << c.angle;
        EXPECT_EQ(m_recorder.plays(19), c.sparks) << c.kind << "/" << c.angle;
    }
}

TEST_F(BikeSoundManagerTest, TheBurningTurnBeepSoundsWhenTheLevelRises)
{
    auto manager = playerRace(0, true);
    // The thresholds are read from the car table, so the expected level follows the data instead
    // of fixed numbers.
    const _st_car_status_& status = *nsCarData::CarStatusCarDataList[0];
    int level = 0;
    int beeps = 0;
    for (int points : {0, 0, 1000, 1000, 0, 100000, 100000}) {
        m_probe.setBurningturnPoint(points);
        const int next = BurningTurnLevel(status.bt_level, status.tpoint_1, status.tpoint_2, status.tpoint_3, points);
        // One beep for each rise, however many levels it spans. Equal points and a fall to 0 are
        // silent, but the fall lowers the remembered level, so the next rise beeps again.
        beeps += next > level ? 1 : 0;
        level = next;
        frame(*manager);
        EXPECT_EQ(m_recorder.plays(37), beeps) << points;
    }
}

TEST_F(BikeSoundManagerTest, ALandingSoundsOnceForTenUpdatesAndALiftedTyreEveryUpdateOnTheGround)
{
    auto manager = playerRace(2, true);
    m_probe.setJump(true);
    // One tyre has a gap to the ground and the other none. The gap stays set for the whole test,
    // so the jump and wipe flags alone decide whether sound 35 is heard.
    m_probe.setGaps(1.0f, 0.0f);
    frame(*manager);
    frame(*manager);
    EXPECT_EQ(m_recorder.plays(35), 0);  // not while in the air
    m_probe.setJump(false);
    frame(*manager);
    EXPECT_EQ(m_recorder.plays(6), 1);
    EXPECT_EQ(m_recorder.plays(35), 1);
    for (int update = 1; update <= 10; ++update) {
        EXPECT_EQ(m_recorder.stops(6), 0) << update;
        frame(*manager);
    }
    // The stop comes on the tenth frame after the landing. Sound 35 was played on the landing
    // frame and on each of those ten, which makes 11.
    EXPECT_EQ(m_recorder.stops(6), 1);
    EXPECT_EQ(m_recorder.plays(6), 1);
    EXPECT_EQ(m_recorder.plays(35), 11);
    m_probe.setWipe(true);
    frame(*manager);
    EXPECT_EQ(m_recorder.plays(35), 11);
}

TEST_F(BikeSoundManagerTest, TheBrakeSquealsOnceFromTheStartAndStopsWhenReleased)
{
    for (bool started : {false, true}) {
        auto manager = playerRace(2, started);
        m_recorder.clear();
        m_probe.setBrake(0.5f);
        m_probe.setSpeed(40.0f);
        m_probe.setDrawRPM2(4000.0f);
        frame(*manager);
        // A second frame with the brake still held must not start the squeal again.
        frame(*manager);
        EXPECT_EQ(m_recorder.plays(2), started ? 1 : 0) << started;
        m_probe.setBrake(0.0f);
        frame(*manager);
        // Without a race start there was no squeal, so releasing the brake has nothing to stop.
        EXPECT_EQ(m_recorder.stops(2), started ? 1 : 0) << started;
    }
}

TEST_F(BikeSoundManagerTest, TheDriftLoopOfAmericanAndMotardBikesFollowsTheRollAndTheRevolutions)
{
    struct Case {
        int bikeType;
        float rev;
        float volume;
    };
    // The level runs from 40 % of the manager's top revolutions (5200 and 9000) to the top.
    for (const Case& c : {Case{3, 5200.0f, 3.5f}, Case{3, 0.0f, 0.4f}, Case{4, 6300.0f, 1.75f}, Case{2, 5000.0f, -1}}) {
        auto manager = playerRace(c.bikeType, true);
        manager->play(0);
        m_recorder.clear();
        m_probe.setRoolEffect(true);
        m_probe.setDrawRPM2(c.rev);
        frame(*manager);
        // A negative volume in the table marks a bike type that has no drift loop, so the level
        // and stop checks do not apply.
        if (c.volume < 0.0f) {
            EXPECT_EQ(m_recorder.plays(4), 0) << c.bikeType;
            continue;
        }
        EXPECT_EQ(m_recorder.plays(4), 1) << c.bikeType;
        EXPECT_TRUE(m_recorder.isLooping(4));
        // For type 4, 40 % of 9000 is 3600, so 6300 gives (6300 - 3600) / 5400 × 3.5 = 1.75. For
        // type 3, 5200 is the top itself and gives 3.5, while 0 falls below the range and is held
        // at 0.4.
        EXPECT_NEAR(m_recorder.last(stSndCall::VOLUME, 4).factor, c.volume, 0.001f) << c.bikeType << "/" << c.rev;
        m_probe.setRoolEffect(false);
        frame(*manager);
        EXPECT_EQ(m_recorder.stops(4), 1) << c.bikeType;
        EXPECT_FALSE(m_recorder.isLooping(4));
    }
}

// The diagnostics console: the drift loop's level before and after its hold to 0.4..3.5
// (page 11, the console's height less 11), the player's voice's volume and the master
// level (page 8, row 25 + the player's entry).
TEST_F(BikeSoundManagerTest, TheDriftLoopAndThePlayersVoiceWriteTheirDiagnosticsLines)
{
    // The console's page is shared static state, so it is kept here and put back once the lines
    // are read.
    const int page = clConsole::target;
    clConsole::Init();
    clConsole::SetTarget(8);
    m_work.setBikeType(3);
    m_work.setStart(true);
    clBikeSoundManager manager;
    manager.entry(0, At(0.0f, 0.0f, 0.0f), 0, false);
    manager.entry(0, At(0.0f, 0.0f, 0.0f), 1, false);
    // The player is entered third on purpose: index 2 puts its line on row 25 + 2 = 27, which a
    // player at entry 0 would not show.
    manager.entry(3, At(0.0f, 0.0f, 0.0f), 2, true);
    // The form with an index sets one voice's volume; the form with a single number below sets the
    // master level. The two are written out separately, as 0.5 and 0.8.
    manager.setEngineVolume(2, 0.5f);
    manager.setEngineVolume(0.8f);
    manager.play(2);
    m_probe.setRoolEffect(true);
    m_probe.setDrawRPM2(0.0f);
    manager.setData(&m_bike, 2);
    manager.update(m_bike.getPostureMatrix());
    // The + 1 skips the line's first character. Both lines are copied into strings before Quit()
    // closes the console.
    const std::string drift = clConsole::GetLine(clConsole::height - 11) + 1;
    const std::string voice = clConsole::GetLine(27) + 1;
    clConsole::Quit();
    clConsole::SetTarget(page);
    // (0 - 0.4 × 5200) / (5200 - 0.4 × 5200) × 3.5, held to 0.4.
    EXPECT_EQ(drift, "SKEL VOL[-2.33333]P_VOL[0.40000]");
    EXPECT_EQ(voice, "engine[2] vol[0.50000] ctrl[0.80000]");
}

TEST_F(BikeSoundManagerTest, ARivalFadesOutBeyondItsRangeAfterTheStartAndFollowsItsBike)
{
    struct Case {
        bool started;
        float z;
        float volume;  // after ten updates
    };
    // The listener faces +z: 300 units ahead is heard, 300 behind is beyond the 250 of behind.
    for (const Case& c :
         {Case{true, 300.0f, 1.0f}, Case{true, -300.0f, 0.8f}, Case{true, 700.0f, 0.8f}, Case{false, 700.0f, 1.0f}}) {
        m_work.setStart(c.started);
        clBikeSoundManager manager;
        const int index = manager.entry(1, At(0.0f, 0.0f, c.z), 0, false);
        clEnemy rival(1, clMatrix::identity(), nullptr);
        clEnemyProbe probe(rival);
        // The height of 2 differs from the 0 given at entry, so the position check can tell
        // whether the sound follows the bike or stays at its entry place.
        probe.setPostureMatrix(At(1.0f, 2.0f, c.z));
        probe.setVelocity({0.5f, 0.0f, 0.0f});
        manager.play(index);
        for (int update = 0; update < 10; ++update) {
            manager.setData(&rival, index);
            manager.update(At(0.0f, 0.0f, 0.0f));
        }
        // Out of range, the volume drops from 1.0 to 0.8 in ten updates, about 0.02 an update,
        // instead of cutting off. The case at 700 before the start stays at 1.0 because fading
        // waits for the start.
        EXPECT_NEAR(m_recorder.last(stSndCall::VOLUME, 88).factor, c.volume, 0.0001f) << c.started << "/" << c.z;
        EXPECT_EQ(m_recorder.last(stSndCall::POSITION, 88).y, 2.0f);
        // The bike's velocity reaches the sound multiplied by 21.421488: 0.5 becomes 10.710744.
        EXPECT_NEAR(m_recorder.last(stSndCall::VELOCITY, 88).x, 0.5f * 21.421488f, 0.0001f);
        m_recorder.clear();
    }
}

TEST_F(BikeSoundManagerTest, AHeldBackRivalHasAClosedThrottle)
{
    clBikeSoundManager manager;
    const int index = manager.entry(0, At(0.0f, 0.0f, 0.0f), 0, false);
    manager.play(index);
    clEnemy rival(1, clMatrix::identity(), nullptr);
    clEnemyProbe probe(rival);
    probe.setHoldBack(5);
    manager.setData(&rival, index);
    manager.update(At(0.0f, 0.0f, 0.0f));
    // The sub layer is silent at a closed throttle, which makes it the visible sign of one here.
    EXPECT_FALSE(manager.getEngineSound(index)->isSubPlaying());
    probe.setHoldBack(0);
    // Fed again after the change, so that the manager sees the released state before the next
    // update.
    manager.setData(&rival, index);
    manager.update(At(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(manager.getEngineSound(index)->isSubPlaying());
}

TEST_F(BikeSoundManagerTest, WithNoTrafficAllFiveChannelsAreMutedEveryUpdate)
{
    clBikeSoundManager manager;
    for (int update = 0; update < 3; ++update) {
        // Cleared on each round so that the muting call has to come anew; a volume of 0 left from
        // an earlier update would not do.
        m_recorder.clear();
        manager.update(At(0.0f, 0.0f, 0.0f));
        for (int channel = 0; channel < 5; ++channel) {
            ASSERT_TRUE(m_recorder.has(stSndCall::VOLUME, 102 + channel)) << update << "/" << channel;
            EXPECT_EQ(m_recorder.last(stSndCall::VOLUME, 102 + channel).factor, 0.0f) << update << "/" << channel;
        }
    }
}

TEST_F(BikeSoundManagerTest, TheFiveNearestTrafficCarsFeedTheChannelsNearestFirst)
{
    m_work.setStart(true);
    clBikeSoundManager manager;
    // Distances 50, 400, 30, 30, 700, 200, 90 along x; the two at 30 tie: the later wins.
    const float xs[] = {50.0f, 400.0f, 30.0f, -30.0f, 700.0f, 200.0f, 90.0f};
    clOtherCar cars[7];
    for (int i = 0; i < 7; ++i) {
        // The height carries the car's index, so a channel's position tells which car it plays. It
        // must not count towards the distance, or car 2 would beat car 3 in the tie at 30.
        cars[i].setPostureMatrix(At(xs[i], static_cast<float>(i), 0.0f));
        cars[i].setMaxSpeed(100.0f);
        cars[i].setSpeed(50.0f);
        manager.setOtherCarData(&cars[i]);
    }
    manager.update(At(0.0f, 0.0f, 0.0f));
    // The order is 30, 30, 50, 90 and 200. The cars at 400 and 700 get no channel.
    const int carOfChannel[] = {3, 2, 0, 6, 5};
    for (int channel = 0; channel < 5; ++channel) {
        const int sound = 102 + channel;
        EXPECT_EQ(m_recorder.last(stSndCall::POSITION, sound).y, static_cast<float>(carOfChannel[channel])) << channel;
        EXPECT_EQ(m_recorder.last(stSndCall::VOLUME, sound).factor, 1.0f) << channel;
        // Half the top speed: 6400 revolutions, in the upper band's low end.
        EXPECT_NEAR(m_recorder.last(stSndCall::FREQUENCY, sound).hz, 1.2 * 11025.0, 1.0) << channel;
    }
    // The list is emptied for the next frame.
    m_recorder.clear();
    // Cars have to be handed over before each update; with none this time, the channel falls
    // silent again.
    manager.update(At(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(m_recorder.last(stSndCall::VOLUME, 102).factor, 0.0f);
}

TEST_F(BikeSoundManagerTest, EachPassByKindSoundsAtMostOncePer24Updates)
{
    clBikeSoundManager manager;
    for (int update = 0; update < 50; ++update) {
        // Both kinds are asked for in the same update and both sound at 0, 24 and 48, so each has
        // its own wait. With a shared one, this first request would shut out the second.
        manager.passSoundPlay(1.0f, 2.0f, 3.0f, true);
        if (update % 2 == 0) {
            manager.passSoundPlay(4.0f, 5.0f, 6.0f, false);
        }
        manager.update(At(0.0f, 0.0f, 0.0f));
    }
    EXPECT_EQ(m_recorder.plays(136), 3);  // updates 0, 24, 48
    EXPECT_EQ(m_recorder.plays(139), 3);  // updates 0, 24, 48
    EXPECT_EQ(m_recorder.last(stSndCall::POSITION, 139).z, 6.0f);
}

TEST_F(BikeSoundManagerTest, AnObstacleHitSoundsOncePerItsGroupsFrameCount)
{
    clBikeSoundManager manager;
    EXPECT_EQ(manager.getObsFrameCount(0), FIXTURE_OBS_FRAMES[0]);
    // The valid types end at 26, so 27 and -1 lie just outside and must neither sound nor fail.
    manager.obsHitPlay(27);
    manager.obsHitPlay(-1);
    EXPECT_TRUE(m_recorder.calls().empty());
    struct Case {
        int type;
        int sound;
    };
    // Each of these types belongs to a different group, so none is held back by the one before,
    // although no update runs between the hits.
    for (const Case& c : {Case{0, 23}, Case{9, 28}, Case{19, 31}, Case{22, 32}, Case{26, 22}}) {
        manager.obsHitPlay(c.type);
        EXPECT_EQ(m_recorder.plays(c.sound), 1) << c.type;
    }
    manager.obsHitPlay(25);  // group 0 again: within its frame count
    EXPECT_EQ(m_recorder.plays(23), 1);
    // Runs down exactly the frame count that the script gives group 0, after which the same type
    // is heard again.
    for (int update = 0; update < FIXTURE_OBS_FRAMES[0]; ++update) {
        manager.update(At(0.0f, 0.0f, 0.0f));
    }
    manager.obsHitPlay(25);
    EXPECT_EQ(m_recorder.plays(23), 2);
}

TEST_F(BikeSoundManagerTest, WhenTheObstacleScriptFailsEveryObstacleHitSounds)
{
    // Overwrites the good script from SetUp() before the manager is built. The text cannot be
    // parsed as Lua, because the parenthesis is still open at the end keyword.
    WriteDataFile(m_root.path().string(), "data/lua/obs_sound.lua", "function getFrameData(k) return (end\n");
    clBikeSoundManager manager;
    for (int hit = 1; hit <= 3; ++hit) {
        // No update runs between the hits, so a working frame count would silence the second and
        // third. A failed script leaves no wait at all.
        manager.obsHitPlay(1);
        EXPECT_EQ(m_recorder.plays(26), hit);
    }
}

TEST_F(BikeSoundManagerTest, TheCrashTumbleWalksItsFiveSoundsAndStartsAnewOnceTheLastHasEnded)
{
    clBikeSoundManager manager;
    nsRand::Init(7);
    // Draws the number that the manager is about to draw, then seeds again so that it gets the
    // same one. This holds as long as the tumble's start is the first draw after seeding.
    const int first = static_cast<int>(nsRand::Generate(0, 5));
    nsRand::Init(7);
    manager.bikeRoundPlay(1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f);
    manager.update(At(0.0f, 0.0f, 0.0f));  // still playing: the walk goes on
    manager.bikeRoundPlay(1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f);
    const std::vector<int> played = m_recorder.played();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0], 13 + first);
    // The walk goes round the five sounds: if the first were 4, sound 17 would be followed by 13.
    EXPECT_EQ(played[1], 13 + (first + 1) % 5);
    EXPECT_EQ(m_recorder.last(stSndCall::VELOCITY, played[0]).z, 6.0f);
    // Marks the last sound as ended. The update below has to run before the next request, as that
    // is where the manager notices it and makes the walk start from a new draw.
    m_recorder.finish(played[1]);
    nsRand::Init(11);
    const int fresh = static_cast<int>(nsRand::Generate(0, 5));
    nsRand::Init(11);
    manager.update(At(0.0f, 0.0f, 0.0f));
    manager.bikeRoundPlay(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(m_recorder.played().back(), 13 + fresh);
}

TEST_F(BikeSoundManagerTest, StopEndsEveryVoiceAndTheTrafficChannels)
{
    clBikeSoundManager manager;
    manager.entry(0, At(0.0f, 0.0f, 0.0f), 0, true);
    manager.entry(1, At(0.0f, 0.0f, 0.0f), 1, false);
    manager.play(0);
    manager.play(1);
    manager.otherEnginePlay();
    // The traffic channels start muted and stay so until an update gives them a car.
    EXPECT_EQ(m_recorder.last(stSndCall::VOLUME, 104).factor, 0.0f);
    manager.stop();
    EXPECT_FALSE(manager.isEngPlaying(0));
    EXPECT_FALSE(manager.isEngPlaying(1));
    // 38 and 39 are the player's two layers, 88 and 89 the rival's, and 102 to 106 the traffic
    // channels. The stop without an index has to reach them all.
    for (int sound : {38, 39, 88, 89, 102, 103, 104, 105, 106}) {
        EXPECT_FALSE(m_recorder.isPlaying(Sound(sound))) << sound;
        EXPECT_FALSE(m_recorder.isLooping(sound)) << sound;
    }
}

TEST_F(BikeSoundManagerTest, DeletingTheManagerLeavesNoLoopOfItsPlaying)
{
    // Type 3 is one of the two types with a drift loop, and the race has to be started for the
    // brake to squeal. Its voice has the single layer 44; the rival adds 53 and 54.
    auto manager = playerRace(3, true);
    manager->entry(2, At(0.0f, 0.0f, 0.0f), 1, false);
    manager->play(0);
    manager->play(1);
    manager->otherEnginePlay();
    m_probe.setWallHit(true);
    m_probe.setRoolEffect(true);
    m_probe.setBrake(1.0f);
    m_probe.setSpeed(50.0f);
    m_probe.setDrawRPM2(4000.0f);
    frame(*manager);
    // Makes sure that the spark, drift and brake loops really run; otherwise the silence checked
    // after the deletion would prove nothing about them.
    for (int sound : {19, 4, 2}) {
        ASSERT_TRUE(m_recorder.isPlaying(Sound(sound))) << sound;
    }
    manager.reset();
    EXPECT_EQ(clBikeSoundManager::getInstance(), nullptr);
    for (int sound : {44, 53, 54, 102, 103, 104, 105, 106, 19, 4, 2}) {
        EXPECT_FALSE(m_recorder.isPlaying(Sound(sound))) << sound;
        EXPECT_FALSE(m_recorder.isLooping(sound)) << sound;
    }
}

TEST_F(BikeSoundManagerTest, TheMasterLevelIsKeptWithinZeroAndOneAndScalesEveryVoice)
{
    clBikeSoundManager manager;
    manager.entry(0, At(0.0f, 0.0f, 0.0f), 0, true);
    manager.setEngineVolume(0, 0.5f);
    manager.setEngineVolume(3.0f);
    manager.play(0);
    // The master level of 3 is held to 1, which leaves the voice's own 0.5. Without the limit this
    // would be 1.5.
    EXPECT_EQ(m_recorder.last(stSndCall::VOLUME, 38).factor, 0.5f);
    manager.setEngineVolume(-1.0f);
    // The new master level reaches a sound that is already playing with the next update. The -1 is
    // held to 0, and 0.5 × 0 mutes the sub layer too.
    manager.update(At(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(m_recorder.last(stSndCall::VOLUME, 39).factor, 0.0f);
}
