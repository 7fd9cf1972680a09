/*
 * Checks a rival from its construction to its part in a linked battle: the values it takes from
 * its character script, the set-up and the race state, its lines and gears, the hits it takes and
 * hands out, its read-outs, and the record a master sends to a receiver. The tests write scripts
 * and set the race state first, then build the rival, since its constructor reads both. They then
 * drive it through its public methods and use clEnemyProbe to set or read its inner values. The
 * battle tests add a packed record and a second rival that replays it.
 */
#include "race/clEnemy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "common/io/clTestModeManager.h"
#include "race/setup/clCPUSetUp.h"
#include "tests/support/common/OperatorSettingsWriter.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/EnemyProbe.h"
#include "tests/support/race/RivalFixtures.h"
#include "tests/support/race/ScopedGround.h"
#include "tests/support/race/SetUpScriptWriter.h"

namespace {

constexpr float KMH = clEnemy::KMH_TO_UNIT;

// Gives each test a fresh temporary folder and a race world built on it, with helpers that write
// character scripts and build rivals from them.
class EnemyTest : public testing::Test {
protected:
    // The constructor reads the character script and the race state, so both must be in place
    // before this call. The rival is handed the address of the world's set-up and must not outlive
    // the world.
    std::unique_ptr<clEnemy> make(int no)
    {
        return std::make_unique<clEnemy>(no, m_world.playerStart(), &m_world.setUp());
    }
    void writeChara(int rival, const stEnemyCharaFixture& chara)
    {
        WriteEnemyChara(m_dir.path(), RivalCharaPath(rival), chara);
    }
    // Rival 1's character with a change.
    template <class tChange>
    std::unique_ptr<clEnemy> makeWith(tChange change)
    {
        // Starts from the complete fixture character, so a test states just the values it is
        // about. The script is written before the rival is made, or the change would not be read.
        stEnemyCharaFixture chara = FixtureEnemyChara(1);
        change(chara);
        writeChara(1, chara);
        return make(1);
    }

    // Declared before the world, which is built from its path; in this order the folder also
    // outlives the world.
    TempWorkDir m_dir;
    clRivalWorld m_world{m_dir.path()};
};

TEST_F(EnemyTest, OnTheFirstPassRivalZeroStartsOnTheLastLineAndCharactersRideTheCoursesRivalBike)
{
    struct Case {
        int loop;
        int rival0Line;
        int plainBike;  // a character on bike 3
    };
    stEnemyCharaFixture plain = FixtureEnemyChara(1);
    plain.bikeType = 3;
    writeChara(1, plain);
    // A character of bike type 5 gets the set-up's guest bike on both loops, not a bike numbered
    // 5.
    stEnemyCharaFixture guest = FixtureEnemyChara(2);
    guest.bikeType = 5;
    writeChara(2, guest);
    const int courseBike = m_world.setUp().getBikeType();
    for (const Case& c : {Case{0, RIVAL_START_LINE, courseBike}, Case{1, 0, 3}}) {
        m_world.workSpace().setSingleLoop(c.loop);
        const auto rival0 = make(0);
        const auto rival1 = make(1);
        const auto rival2 = make(2);
        EXPECT_EQ(clEnemyProbe(*rival0).line(), c.rival0Line) << c.loop;
        // The start line is kept apart from the line being run: on loop 0 rival 0 runs on
        // RIVAL_START_LINE while its start line stays 0.
        EXPECT_EQ(clEnemyProbe(*rival0).startLine(), 0) << c.loop;
        EXPECT_EQ(rival1->getBikeType(), c.plainBike) << c.loop;
        EXPECT_EQ(rival1->getBikeData(), m_world.setUp().getEnemyBikeData(c.plainBike, false)) << c.loop;
        // The guest's bike (none drawn: 0), on the line before the last.
        EXPECT_EQ(rival2->getBikeType(), m_world.setUp().getGuestBikeType()) << c.loop;
        EXPECT_EQ(clEnemyProbe(*rival2).line(), RIVAL_LINE_NUM - 2) << c.loop;
    }
}

TEST_F(EnemyTest, RivalZeroStartsAt20KmhAndTheOthersAt130ExceptInTheGoalScene)
{
    struct Case {
        bool goal;
        float rival0;
        int line;  // rival 3's
    };
    for (const Case& c : {Case{false, 20.0f, 3}, Case{true, 130.0f, 0}}) {
        m_world.workSpace().setGoal(c.goal);
        const auto rival0 = make(0);
        const auto rival3 = make(3);
        EXPECT_NEAR(rival0->m_abs_spd, c.rival0 * KMH, 0.0001f) << c.goal;
        EXPECT_NEAR(rival3->m_abs_spd, 130.0f * KMH, 0.0001f) << c.goal;
        EXPECT_EQ(clEnemyProbe(*rival3).line(), c.line) << c.goal;
        EXPECT_EQ(clEnemyProbe(*rival3).startLine(), c.line) << c.goal;
    }
}

TEST_F(EnemyTest, TheCharactersLineIsHeldWithinTheSetAndTheLineBeforeTheLast)
{
    struct Case {
        int line;
        int start;
    };
    // The upper bound is 6, the line before the last, so 7 and 40 both end there, and -3 is raised
    // to 0. Both the start line and the line being run take the held value.
    for (const Case& c : {Case{5, 5}, Case{6, 6}, Case{7, 6}, Case{40, 6}, Case{-3, 0}}) {
        const auto rival = makeWith([&](stEnemyCharaFixture& chara) { chara.line = c.line; });
        EXPECT_EQ(clEnemyProbe(*rival).startLine(), c.start) << c.line;
        EXPECT_EQ(clEnemyProbe(*rival).line(), c.start) << c.line;
    }
}

TEST_F(EnemyTest, TheCharacterIsReadInItsUnits)
{
    const auto rival = makeWith([](stEnemyCharaFixture& chara) {
        chara.moveList[0] = 1;
        chara.moveList[1] = 3;
        chara.moveList[4] = 9;
        chara.srpTarget = 2;
        chara.obsLimit = 2;
        chara.aimLimit = 3;
        chara.clashLimit = 4;
        chara.startUpTime = 2.5f;
        chara.rubberDistance = {10.0f, 20.0f, 30.0f, 40.0f};
    });
    clEnemyProbe probe(*rival);
    // The move entries the script leaves alone, here the third and fourth, stay 0.
    EXPECT_EQ(probe.moveList(), (std::array<int, 5>{1, 3, 0, 0, 9}));
    EXPECT_EQ(probe.srpTarget(), 2);
    // The three limits are multiplied by 60 on reading: 2, 3 and 4 become 120, 180 and 240.
    EXPECT_EQ(probe.obsLimit(), 120);
    EXPECT_EQ(probe.aimLimit(), 180);
    EXPECT_EQ(probe.clashLimit(), 240);
    // The start-up speed is 150 km/h plus the work space's bike type, which is 0 here; the
    // difficulty test sets type 2 and gets 152.
    EXPECT_FLOAT_EQ(probe.startupSpd(), (150.0f + 0.0f) * KMH);
    EXPECT_FLOAT_EQ(probe.startupTime(), 2.5f);
    EXPECT_EQ(probe.rubberDist(), (std::array<float, 4>{10.0f, 20.0f, 30.0f, 40.0f}));
    EXPECT_FLOAT_EQ(probe.ofsX(), FixtureEnemyChara(1).x);
    EXPECT_FLOAT_EQ(probe.ofsZ(), FixtureEnemyChara(1).z);
    // Placed at the character's offset in the start frame.
    stVector3 expected;
    // The offset is given in the start matrix's own axes, so it has to go through that matrix
    // before it can be compared with a world position.
    const stVector3 offset = {probe.ofsX(), 0.0f, probe.ofsZ()};
    m_world.playerStart().calcVector(&expected, &offset);
    EXPECT_FLOAT_EQ(rival->getPos().x, expected.x);
    EXPECT_FLOAT_EQ(rival->getPos().z, expected.z);
}

TEST_F(EnemyTest, ARivalStartsOnTheGroundNearestBelowItsStart)
{
    const stVector3 at = m_world.playerStart().getTranslation();
    // Two decks, at heights 0 and 50, reach 500 units each way from the start. The ground must be
    // in place before the rivals are built, because their height is settled in the constructor.
    const ScopedGround bridge(TwoDeckGrid(at.x - 500.0f, at.z - 500.0f, at.x + 500.0f, at.z + 500.0f, 0.0f, 50.0f));
    struct Case {
        float startY;
        float y;
    };
    // A start at 45 is lifted to the deck at 50, so a deck 5 units above still counts as the one
    // stood on. A start at 5 is 45 units short of it and drops to 0.
    for (const Case& c : {Case{50.0f, 50.0f}, Case{45.0f, 50.0f}, Case{5.0f, 0.0f}}) {
        clMatrix start = m_world.playerStart();
        // Element 13 is the height in the matrix's translation; x and z stay at the player's
        // start, within the decks.
        start.m[13] = c.startY;
        const clEnemy rival(1, start, &m_world.setUp());
        EXPECT_FLOAT_EQ(rival.getPos().y, c.y) << c.startY;
        EXPECT_FLOAT_EQ(rival.getPostureMatrix().m[13], c.y) << c.startY;
    }
}

TEST_F(EnemyTest, OneSpeedTableIsReadPerLapAndAFinalOne)
{
    struct Case {
        int maxLap;
    };
    for (const Case& c : {Case{3}, Case{5}, Case{1}}) {
        // Three laps are tested through the single race; 5 and 1 need battle mode, where the set
        // battle lap count applies.
        m_world.workSpace().setGameMode(c.maxLap == 3 ? GAME_MODE_SINGLE : GAME_MODE_BATTLE);
        m_world.workSpace().setBattleMaxLap(c.maxLap);
        const auto rival = make(1);
        const auto& tables = clEnemyProbe(*rival).revSpd();
        // There is one table for each lap and the final one behind them: a three-lap race has
        // four, laps 0 to 2 at indices 0 to 2 and the final one at index 3.
        ASSERT_EQ(tables.size(), static_cast<size_t>(c.maxLap + 1)) << c.maxLap;
        for (int lap = 0; lap < c.maxLap; ++lap) {
            EXPECT_EQ(tables[static_cast<size_t>(lap)], FixtureRevSpeed(10)[static_cast<size_t>(lap)])
                << c.maxLap << "/" << lap;
        }
        EXPECT_EQ(tables.back(), FixtureEnemyChara(1).revFinal) << c.maxLap;
    }
}

TEST_F(EnemyTest, TheBaseSpeedTakesTheOperatorsDifficultyOrTheFactoryOneAndLevelOneInDemoPlays)
{
    struct Case {
        bool store;
        int difficulty;
        bool demo;
        int level;
    };
    MakeSaveArea(m_dir.path().string());
    m_world.workSpace().setBikeType(2);
    const float revise = m_world.setUp().getSpdRevise();
    // Without a manager the level is 1 although the file says 0, so the file alone has no effect.
    // In a demo play the level is 1 even though the manager holds 2.
    for (const Case& c :
         {Case{false, 0, false, 1}, Case{true, 2, false, 2}, Case{true, 0, false, 0}, Case{true, 2, true, 1}}) {
        stOperatorSettings settings;
        settings.gameDifficulty = c.difficulty;
        // Written before the manager is created, so that the manager works from this case's
        // difficulty.
        WriteOperatorSettings(m_dir.path().string(), settings);
        // Lives for one pass of the loop, so the next case starts without a manager unless it asks
        // for one.
        std::unique_ptr<clTestModeManager> store = c.store ? std::make_unique<clTestModeManager>() : nullptr;
        m_world.setUp().setDemoPlay(c.demo);
        const auto rival = make(1);
        // Each difficulty level adds 0.01 and each step of the bike type 0.001, and the set-up's
        // factor scales the sum. Level 2 with bike type 2 gives 1.022 times that factor.
        const float expected = (1.0f + 0.01f * static_cast<float>(c.level) + 0.001f * 2.0f) * revise;
        EXPECT_NEAR(clEnemyProbe(*rival).baseSpd(), expected, 1e-6f) << c.store << c.difficulty << c.demo;
        EXPECT_FLOAT_EQ(clEnemyProbe(*rival).startupSpd(), 152.0f * KMH) << c.store << c.difficulty << c.demo;
    }
}

TEST_F(EnemyTest, ABikeTypeTheSetUpRefusesRidesTheCoursesRivalBike)
{
    // On loop 0 a character's ordinary bike type gives way to the course's bike anyway, so loop 1
    // is needed to show that the refusal of type 7 causes the fallback.
    m_world.workSpace().setSingleLoop(1);
    testing::internal::CaptureStdout();
    const auto rival = makeWith([](stEnemyCharaFixture& chara) { chara.bikeType = 7; });
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("bikeID error"), std::string::npos) << out;
    EXPECT_EQ(rival->getBikeType(), m_world.setUp().getBikeType());
    EXPECT_EQ(rival->getBikeData(), m_world.setUp().getEnemyBikeData(m_world.setUp().getBikeType(), false));
}

TEST_F(EnemyTest, AMissingCharacterScriptIsReportedAndTheRivalStandsStill)
{
    // The script has to be gone before the rival is built, since the constructor loads it.
    std::filesystem::remove(m_dir.path() / clEnemy::CHARA_SCRIPT);
    testing::internal::CaptureStdout();
    const auto rival = make(1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("clLuaObject::load is failed - data/lua/cpu/enemy_chara.lua"), std::string::npos) << out;
    clEnemyProbe probe(*rival);
    EXPECT_EQ(probe.baseSpd(), 0.0f);
    EXPECT_EQ(probe.rubberDist(), (std::array<float, 4>{}));
    // The rival is entered, the race started and its clock moved on, so the standstill below comes
    // from the base speed of 0 and not from a rival that is being held back.
    m_world.setUp().setEnemyMovable(6);
    m_world.workSpace().setStart(true);
    m_world.workSpace().setTotalTime(10.0f);
    stVector3 last = rival->getPos();
    for (int frame = 0; frame < 400; ++frame) {
        rival->update(1, m_world.playerRunner());
        rival->hitMove();
        // The first 300 frames are left for any speed from the start to run out; from then on
        // speed and position must not change at all.
        if (frame >= 300) {
            EXPECT_EQ(rival->m_abs_spd, 0.0f) << frame;
            EXPECT_EQ(rival->getPos().x, last.x) << frame;
            EXPECT_EQ(rival->getPos().z, last.z) << frame;
        }
        last = rival->getPos();
        // Checked from the first frame on, because the missing script leaves zero distances and
        // speeds that must not turn into a position that is no number.
        ASSERT_TRUE(std::isfinite(last.x) && std::isfinite(last.y) && std::isfinite(last.z)) << frame;
    }
}

TEST_F(EnemyTest, WithSixGearsTheGearNeverReachesSixAndIsFiveFromFiveSixthsOfTheLineSpeed)
{
    const auto rival = make(1);
    clEnemyProbe probe(*rival);
    ASSERT_EQ(rival->getBikeData()->gearCount, 6);
    // With six gears a line speed of 9 makes each gear 1.5 wide: 1.5 begins the second and 4.0
    // lies in the third. From 7.5, where a sixth would begin, the gear stays at 5, also at 30, far
    // above the line speed. A negative speed gives 0.
    probe.lineSpd() = 9.0f;
    struct Case {
        float speed;
        int gear;
    };
    const float fiveSixths = 5.0f * 9.0f / 6.0f;
    for (const Case& c :
         {Case{0.0f, 1}, Case{1.0f, 1}, Case{1.5f, 2}, Case{4.0f, 3}, Case{std::nextafter(fiveSixths, 0.0f), 5},
          Case{fiveSixths, 5}, Case{9.0f, 5}, Case{30.0f, 5}, Case{-1.0f, 0}}) {
        rival->m_abs_spd = c.speed;
        EXPECT_EQ(rival->getGear(), c.gear) << c.speed;
    }
    // A local copy, so the shared bike data keeps its gear count. With no gears there is no width
    // to divide the line speed into, and the answer is -1.
    stEnemyBikeData noGears = *rival->getBikeData();
    noGears.gearCount = 0;
    probe.bikeData() = &noGears;
    EXPECT_EQ(rival->getGear(), -1);
}

TEST_F(EnemyTest, SetLineTakesANewSetWithAPointPerLineAndIgnoresANegativeLine)
{
    const std::vector<stCPULine>& full = m_world.setUp().getCPULineData(true);
    // setLine takes a set by address, so this one is declared before the rival and outlives it.
    const std::vector<stCPULine> small(full.begin(), full.begin() + 3);
    const auto rival = make(1);
    clEnemyProbe probe(*rival);
    rival->setLine(&small, 1);
    EXPECT_EQ(probe.indexList().size(), 3u);
    EXPECT_EQ(probe.line(), 1);
    EXPECT_EQ(probe.startLine(), 1);
    // Index 9 is past the three lines and is held to the last, 2. The -1 that follows is ignored
    // instead of being raised to 0, so the line stays 2.
    rival->setLine(&small, 9);
    EXPECT_EQ(probe.line(), 2);
    rival->setLine(&small, -1);
    EXPECT_EQ(probe.line(), 2);
    // With no new set the given line becomes the start line, provided it passes the bound noted
    // below.
    rival->setLine(nullptr, 0);
    EXPECT_EQ(probe.startLine(), 0);
    rival->setLine(nullptr, 2);  // not below the count less one
    EXPECT_EQ(probe.startLine(), 0);
    rival->setLine(&full, 4);
    EXPECT_EQ(probe.indexList().size(), static_cast<size_t>(RIVAL_LINE_NUM));
    EXPECT_EQ(probe.line(), 4);
}

TEST_F(EnemyTest, WithNoLinesARivalAimsAtNothingAndItsUpdatesDoNothing)
{
    m_world.setUp().setEnemyMovable(6);
    m_world.workSpace().setStart(true);
    // Cleared before the rival is built, so it never gets a line. The race runs and the rival is
    // entered, so the lack of lines is what keeps it in place.
    m_world.setUp().clearLine(2, false);
    const auto rival = make(1);
    const stVector3 before = rival->getPos();
    for (int frame = 0; frame < 3; ++frame) {
        rival->update(1, m_world.playerRunner());
        rival->hitMove();
    }
    EXPECT_EQ(rival->getPos().x, before.x);
    EXPECT_EQ(rival->getPos().z, before.z);
    EXPECT_EQ(clEnemyProbe(*rival).indexList().size(), 0u);
    EXPECT_EQ(clEnemyProbe(*rival).startLine(), 0);
}

// --- hits -----------------------------------------------------------------------------

TEST_F(EnemyTest, AHandedOverCorrectionAndPushAddUpAndSetTheSpeedFactorFromTheHittersTable)
{
    const auto rival = make(1);
    clEnemyProbe probe(*rival);
    // The rival travels along z, so a push's z part decides the speed factor and its x part goes
    // across.
    probe.setVelocity({0.0f, 0.0f, 2.0f});
    stVector3 revise = {3.0f, 9.0f, 4.0f};
    rival->setClashedRevise(&revise);
    // A second call in the same frame adds to the first: 3 and 4 become 6 and 8. The height part,
    // 9, is dropped from the stored correction.
    rival->setClashedRevise(&revise);
    const cchc::clCar_HitCheck::stState& s = probe.hitCheck().getState();
    EXPECT_TRUE(rival->checkClashed());
    EXPECT_FLOAT_EQ(s.revise.x, 6.0f);
    EXPECT_FLOAT_EQ(s.revise.y, 0.0f);
    EXPECT_FLOAT_EQ(s.revise.z, 8.0f);
    // The effect direction is the correction scaled to length 1, and that length does include the
    // height: 3² + 9² + 4² = 106.
    EXPECT_NEAR(s.effectX, 3.0f / std::sqrt(106.0f), 1e-6f);

    struct Case {
        float fz;
        float factor;  // 1 + d × k: the front coefficient along the travel, the rear one against
    };
    cchc::stHitData hitter = cchc::assumedData;
    hitter.engineResist[cchc::HIT_PART_FRONT] = 0.1f;
    hitter.engineResist[cchc::HIT_PART_REAR] = 0.3f;
    // The push along the travel is ±2, whatever the rival's own speed of 2. Forward gives 1 + 2 ×
    // 0.1 = 1.2 and backward 1 - 2 × 0.3 = 0.4. The value is stored as it is; the lower bound of
    // 0.85 comes in later, when the speed is updated.
    for (const Case& c : {Case{2.0f, 1.2f}, Case{-2.0f, 0.4f}}) {
        // Pushes add up, so the first case's must be cleared for x to read 1 again. The speed
        // factor needs no reset, as each push sets it anew.
        probe.hitCheck().getState().impact = {0.0f, 0.0f, 0.0f};
        stVector3 force = {1.0f, 0.0f, c.fz};
        rival->setClashedPower(&force, &hitter);
        EXPECT_FLOAT_EQ(probe.hitCheck().getState().impact.x, 1.0f) << c.fz;
        EXPECT_FLOAT_EQ(probe.hitCheck().getState().engineResist, c.factor) << c.fz;
    }
}

TEST_F(EnemyTest, TheOtherVehiclesShareIsHandedOutOnceAndZeroed)
{
    const auto rival = make(1);
    clEnemyProbe probe(*rival);
    probe.hitCheck().getState().pushOther = {1.0f, 0.0f, 2.0f};
    probe.hitCheck().getState().forceOther = {3.0f, 0.0f, 4.0f};
    stVector3 revise;
    stVector3 force;
    rival->getCrashedRevise(&revise);
    rival->getHitAddForce(&force);
    EXPECT_EQ(revise.z, 2.0f);
    EXPECT_EQ(force.x, 3.0f);
    // Both getters empty what they hand out, so a second read in the same frame gives zeros and
    // the other vehicle cannot be pushed twice by one hit.
    rival->getCrashedRevise(&revise);
    rival->getHitAddForce(&force);
    EXPECT_EQ(revise.z, 0.0f);
    EXPECT_EQ(force.x, 0.0f);
}

TEST_F(EnemyTest, ARivalThatIsNotEnteredRunsNoHitTest)
{
    const auto rival = make(1);
    const auto other = make(2);
    clMatrix overlapping = rival->getPostureMatrix();
    // Moved 1 unit in x and 3 in z from the rival, so that the two boxes overlap.
    overlapping.m[12] += 1.0f;
    overlapping.m[14] += 3.0f;
    clEnemyProbe(*other).setPostureMatrix(overlapping);
    rival->setOtherCarData(&other->getPostureMatrix(), 100.0f, {0.0f, 0.0f, 1.0f}, other->getHitData(), 12);
    EXPECT_FALSE(rival->checkHit());
    // The vehicle data is the same in both calls; being entered is the one thing that changes
    // between no hit and a hit.
    m_world.setUp().setEnemyMovable(1);
    rival->setOtherCarData(&other->getPostureMatrix(), 100.0f, {0.0f, 0.0f, 1.0f}, other->getHitData(), 12);
    EXPECT_TRUE(rival->checkHit());
}

TEST_F(EnemyTest, LeavingAWipeOutStraightensTheLean)
{
    const auto rival = make(1);
    clEnemyProbe probe(*rival);
    probe.roll() = 0.4f;
    rival->setWipe(true);
    EXPECT_EQ(probe.roll(), 0.4f);
    rival->setWipe(false);
    EXPECT_EQ(probe.roll(), 0.0f);
    // The lean is cleared on the change from wiped out to not. Repeating false is no such change,
    // so a lean built up since then is kept.
    probe.roll() = 0.4f;
    rival->setWipe(false);
    EXPECT_EQ(probe.roll(), 0.4f);
}

// --- read-outs ------------------------------------------------------------------------

TEST_F(EnemyTest, TheReadOutsFollowTheRaceState)
{
    const auto rival = make(1);
    clEnemyProbe probe(*rival);
    rival->m_abs_spd = 5.0f;
    probe.targetSpd() = 7.0f;
    probe.roll() = 0.3f;
    const float rollMax = rival->getBikeData()->rollMax;
    struct Case {
        bool start;
        bool goal;
        float maxSpeed;
        float tilt;
    };
    // Before the start the maximum speed is the rival's present speed, 5; after it the target
    // speed, 7. The tilt is the lean as a share of the bike's largest roll, and is 0 before the
    // start and once the goal is reached.
    for (const Case& c :
         {Case{false, false, 5.0f, 0.0f}, Case{true, false, 7.0f, 0.3f / rollMax}, Case{true, true, 7.0f, 0.0f}}) {
        m_world.workSpace().setStart(c.start);
        m_world.workSpace().setGoal(c.goal);
        EXPECT_FLOAT_EQ(rival->getMaxSpeed(), c.maxSpeed * clEnemy::UNIT_TO_KMH) << c.start << c.goal;
        EXPECT_FLOAT_EQ(rival->getTiltRad(), c.tilt) << c.start << c.goal;
    }
}

TEST_F(EnemyTest, ARivalIsDrawnWhileEnteredAndWithin2000UnitsOfTheRegisteredPlayer)
{
    const auto rival = make(1);
    clMatrix player = rival->getPostureMatrix();
    EXPECT_FALSE(rival->canDraw());
    rival->setOtherCarPosture(&player, 0, {0.0f, 0.0f, 1.0f}, 0.0f, 0.0f);
    EXPECT_FALSE(rival->canDraw());  // not entered
    m_world.setUp().setEnemyMovable(1);
    EXPECT_TRUE(rival->canDraw());
    clMatrix far = player;
    far.m[12] += 2000.0f;
    rival->setOtherCarPosture(&far, 0, {0.0f, 0.0f, 1.0f}, 0.0f, 0.0f);
    EXPECT_TRUE(rival->canDraw());  // the nearer registration stays
    // The update drops the registered player, so the next registration counts although it is
    // further off. Without it the nearer one would go on being used.
    rival->update(1, m_world.playerRunner());
    rival->setOtherCarPosture(&far, 0, {0.0f, 0.0f, 1.0f}, 0.0f, 0.0f);
    EXPECT_FALSE(rival->canDraw());
}

TEST_F(EnemyTest, BehindAndDistanceTestsUseTheAimAndThePlanDistance)
{
    const auto rival = make(1);
    clEnemyProbe probe(*rival);
    probe.pos() = {0.0f, 0.0f, 0.0f};
    probe.direct() = {0.0f, 0.0f, 100.0f};
    struct Case {
        float x, z;
        bool behind;
    };
    // The aim is along +z, and a little behind is not enough: at 100 to the side, 12 back counts
    // as behind and 9 back does not.
    for (const Case& c : {Case{0.0f, -50.0f, true}, Case{0.0f, 50.0f, false}, Case{50.0f, 0.0f, false},
                          Case{100.0f, -12.0f, true}, Case{100.0f, -9.0f, false}}) {
        clMatrix m = clMatrix::identity();
        m.m[12] = c.x;
        m.m[14] = c.z;
        EXPECT_EQ(rival->runsAhead(m), c.behind) << c.x << "," << c.z;
    }
    clMatrix m = clMatrix::identity();
    m.m[12] = 30.0f;
    // The height of 500 must not count: in plan the distance is the root of 30² + 40², which is
    // 50. That is more than 49.9 but not more than 50 itself, and the squared distance is 2500.
    m.m[13] = 500.0f;
    m.m[14] = 40.0f;
    EXPECT_TRUE(rival->doesTakeDistance(m, 49.9f));
    EXPECT_FALSE(rival->doesTakeDistance(m, 50.0f));
    EXPECT_FLOAT_EQ(rival->getPowerOfDistance(m), 2500.0f);
}

TEST(EnemyVector2dTest, NormalizeGivesTheFormerLengthAndLeavesAZeroVectorZero)
{
    clEnemy::clVector2d v{3.0f, -4.0f};
    EXPECT_EQ(v.length(), 5.0f);
    EXPECT_EQ(v.normalize(), 5.0f);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.z, -0.8f);
    // A zero vector has no direction, so normalize returns 0 and leaves it alone instead of
    // dividing by its length.
    clEnemy::clVector2d zero;
    EXPECT_EQ(zero.normalize(), 0.0f);
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.z, 0.0f);
}

TEST(EnemyAngleTest, TheAngleBetweenTwoHeadingsIsFoldedIntoHalfATurn)
{
    constexpr float PI = 3.14159265f;
    struct Case {
        float a, b, angle;
    };
    // Headings of 3 and -3 differ by 6, more than half a turn, so the short way round, 2π - 6 or
    // about 0.28, is the answer. The order of the two does not matter, and exactly half a turn
    // stays π.
    for (const Case& c : {Case{0.5f, 0.2f, 0.3f}, Case{0.2f, 0.5f, 0.3f}, Case{3.0f, -3.0f, 2.0f * PI - 6.0f},
                          Case{-3.0f, 3.0f, 2.0f * PI - 6.0f}, Case{PI, 0.0f, PI}}) {
        EXPECT_NEAR(calcAngle(c.a, c.b), c.angle, 1e-5f) << c.a << "," << c.b;
    }
}

// --- linked battle --------------------------------------------------------------------

class EnemyBattleTest : public EnemyTest {
protected:
    // The master's rival 1 after `frames` race frames.
    std::unique_ptr<clEnemy> master(int frames)
    {
        // The race state is set before the rival is built, with the clock past the start-up, so
        // its frames are ordinary racing ones.
        m_world.setUp().setEnemyMovable(6);
        m_world.workSpace().setStart(true);
        m_world.workSpace().setTotalTime(10.0f);
        auto rival = make(1);
        for (int frame = 0; frame < frames; ++frame) {
            rival->update(1, m_world.playerRunner());
            rival->hitMove();
        }
        return rival;
    }
    // The record as the battle race sends it: the rival's data and its posture.
    static _battleenemy Record(const clEnemy& rival)
    {
        _battleenemy rec;
        rival.getNetworkData(&rec);
        const clMatrix& m = rival.getPostureMatrix();
        for (int axis = 0; axis < 4; ++axis) {
            for (int k = 0; k < 3; ++k) {
                // The fourth element of each row of four is left out, so 16 values become 12:
                // element 12, the x position, goes to posture[9] and element 14 to posture[11].
                rec.posture[3 * axis + k] = m.m[4 * axis + k];
            }
        }
        return rec;
    }
    // The posture the receiving race rebuilds from the record.
    static clMatrix Rebuilt(const _battleenemy& rec)
    {
        // The identity supplies the elements the record leaves out: 0 in the first three rows and
        // 1 in the last.
        clMatrix m = clMatrix::identity();
        for (int axis = 0; axis < 4; ++axis) {
            for (int k = 0; k < 3; ++k) {
                m.m[4 * axis + k] = rec.posture[3 * axis + k];
            }
        }
        return m;
    }
};

TEST_F(EnemyBattleTest, AReplayedRecordReproducesThePositionExactlyAndTakesLeanAndLinesFromIt)
{
    const auto sender = master(150);
    clEnemyProbe from(*sender);
    // Line, counter and lean are set by hand after the race frames, so that finding them in the
    // receiver shows they came through the record.
    from.line() = 3;
    from.changeLineCnt() = 7;
    from.roll() = 0.25f;
    const _battleenemy rec = Record(*sender);
    const clMatrix m = Rebuilt(rec);
    // Before the start the receiver tries no return to its own line.
    m_world.workSpace().setStart(false);
    // Built at the origin, away from the sender, so a matching position can only come from the
    // record's posture.
    clEnemy receiver(1, 0.0f, 0.0f, 0.0f, &m_world.setUp());
    clEnemyProbe to(receiver);
    receiver.update(&m, &rec, 0, 0);
    // Compared byte by byte: the receiver must take the posture over unchanged, as even a rounding
    // difference would let the two machines drift apart.
    EXPECT_EQ(std::memcmp(&receiver.getPostureMatrix(), &m, sizeof(clMatrix)), 0);
    EXPECT_EQ(std::memcmp(&receiver.getPos(), &m.m[12], sizeof(stVector3)), 0);
    EXPECT_EQ(to.roll(), 0.25f);
    EXPECT_EQ(to.line(), 3);
    EXPECT_EQ(to.changeLine(), -1);
    EXPECT_EQ(to.changeLineCnt(), 7);
    EXPECT_EQ(receiver.m_abs_spd, sender->m_abs_spd);
    // These are the nine rotation elements of the posture without lean, which must equal the
    // sender's exactly. Its position is compared with the record's matrix below.
    for (int k : {0, 1, 2, 4, 5, 6, 8, 9, 10}) {
        EXPECT_EQ(receiver.getNoRollPosture().m[k], sender->getNoRollPosture().m[k]) << k;
    }
    EXPECT_EQ(receiver.getNoRollPosture().m[12], m.m[12]);
    EXPECT_EQ(receiver.getNoRollPosture().m[15], 1.0f);
}

TEST_F(EnemyBattleTest, TheRecordPacksTheBurningTurnAndLeavesTheLinksOtherBits)
{
    const auto sender = master(10);
    clEnemyProbe probe(*sender);
    brn::btData bt = probe.burningTurn().getBtData();
    bt.point = 1234;
    // The record holds whole numbers: 99.7 is cut to 99, not rounded to 100.
    bt.dash = 99.7f;
    bt.fireWait = 200;
    bt.dashWait = 7;
    bt.levelState = brn::BURNING_LEVEL_3;
    bt.judge = brn::BURNING_JUDGE_CHARGE;
    probe.burningTurn().setBtData(bt);
    _battleenemy rec;
    // The bits start as ones, so a field that is merely or-ed in without being cleared first would
    // show up as a wrong value.
    rec.burningWord = 0xFFFFFFFFu;
    rec.burningLevelBits = 0xFF;
    sender->getNetworkData(&rec);
    // From the lowest bit up, the word holds 11 bits of points, 11 of dash, 8 of fire wait and the
    // lower two bits of the level.
    EXPECT_EQ(rec.burningWord & 0x7FFu, 1234u);
    EXPECT_EQ((rec.burningWord >> 11) & 0x7FFu, 99u);
    EXPECT_EQ((rec.burningWord >> 22) & 0xFFu, 200u);
    EXPECT_EQ(rec.burningWord >> 30, 3u);
    // The level's third bit goes into bit 2 of this byte. Level 3 has it clear, so 0xFF becomes
    // 0xFB and the other seven bits stay as they were.
    EXPECT_EQ(rec.burningLevelBits, 0xFB);
    EXPECT_EQ(rec.burningDashWait, 7);
    EXPECT_EQ(rec.burningJudge, 1);
    uint16_t upper = 0;
    // Pins the layout in memory: bytes 158 and 159 are the upper half of the word, where the fire
    // wait moves from bit 22 to bit 6.
    std::memcpy(&upper, reinterpret_cast<const uint8_t*>(&rec) + 158, sizeof(upper));
    EXPECT_EQ((upper >> 6) & 0xFFu, 200u);
    EXPECT_EQ(rec.changeLine, -1);
}

TEST_F(EnemyBattleTest, ReceivedLineBytesOutsideTheSetAreIgnored)
{
    const auto sender = master(20);
    m_world.workSpace().setStart(false);
    struct Case {
        int8_t line;
        int8_t change;
        int lineAfter;
        int changeAfter;
    };
    // The two bytes are judged separately: with 100 and 2 the line is refused and the change still
    // taken. RIVAL_LINE_NUM is the first index past the set, while RIVAL_START_LINE is within it.
    for (const Case& c : {Case{3, -1, 3, -1}, Case{100, 2, 1, 2}, Case{-5, 50, 1, -1}, Case{RIVAL_LINE_NUM, -2, 1, -1},
                          Case{RIVAL_START_LINE, 3, RIVAL_START_LINE, 3}}) {
        _battleenemy rec = Record(*sender);
        rec.line = c.line;
        rec.changeLine = c.change;
        // Level bits and judge are set out of the ordinary too; the level read back must still not
        // exceed BURNING_LEVEL_OVER.
        rec.burningLevelBits = 7;
        rec.burningJudge = 9;
        rec.state = 1;  // avoiding, with nobody to avoid: the line values stay as taken
        const clMatrix m = Rebuilt(rec);
        clEnemy receiver(1, 0.0f, 0.0f, 0.0f, &m_world.setUp());
        clEnemyProbe to(receiver);
        // The line the receiver is on beforehand; a refused byte must leave it at 1.
        to.line() = 1;
        receiver.update(&m, &rec, 0, 0);
        EXPECT_EQ(to.line(), c.lineAfter) << int{c.line} << "/" << int{c.change};
        // A negative value of whatever size means no change of line, so all are compared as -1.
        EXPECT_EQ(to.changeLine() >= 0 ? to.changeLine() : -1, c.changeAfter) << int{c.line} << "/" << int{c.change};
        EXPECT_LE(receiver.getBurningTurnLevel(), brn::BURNING_LEVEL_OVER);
        // The same record is replayed for 30 more frames, since a bad line index could show up
        // later, as an aim that is not finite.
        for (int frame = 0; frame < 30; ++frame) {
            receiver.update(&m, &rec, 0, 0);
        }
        EXPECT_TRUE(std::isfinite(to.direct().x) && std::isfinite(to.drawDirect().z)) << int{c.line};
    }
}

TEST_F(EnemyBattleTest, TheBattleRivalRidesTheCoursesRivalBikeAtItsPlace)
{
    // On loop 1 a rival of the single race would ride its character's bike 3. The battle
    // constructor must give the course's bike all the same.
    m_world.workSpace().setSingleLoop(1);
    writeChara(1, [] {
        stEnemyCharaFixture chara = FixtureEnemyChara(1);
        chara.bikeType = 3;
        return chara;
    }());
    constexpr float ANGLE = 0.5f;
    clEnemy rival(1, -2000.0f, 3100.0f, ANGLE, &m_world.setUp());
    EXPECT_EQ(rival.getBikeData(), m_world.setUp().getEnemyBikeData(m_world.setUp().getBikeType(), false));
    EXPECT_EQ(rival.getPos().x, -2000.0f);
    EXPECT_EQ(rival.getPos().z, 3100.0f);
    // The angle turns the rival about the vertical axis, so its forward row has the sine in x and
    // the cosine in z; an angle of 0 would face along +z.
    EXPECT_NEAR(rival.getPostureMatrix().m[8], std::sin(ANGLE), 1e-6f);
    EXPECT_NEAR(rival.getPostureMatrix().m[10], std::cos(ANGLE), 1e-6f);
    EXPECT_EQ(clEnemyProbe(rival).burningTurn().getBtData().useFlag, 1);
    EXPECT_EQ(clEnemyProbe(rival).burningTurn().getBtData().timeDown, 5.5f);
}

}  // namespace
