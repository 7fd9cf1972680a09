#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "race/clEnemy.h"
#include "race/clLap.h"
#include "race/setup/clCPUSetUp.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/EnemyProbe.h"
#include "tests/support/race/RivalFixtures.h"
#include "tests/support/race/SetUpScriptWriter.h"

namespace {

constexpr float KMH = clEnemy::KMH_TO_UNIT;

// Rival 1 racing on the oval with its own lap runner, the race past its start-up.
class EnemySpeedTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_world.setUp().setEnemyMovable(6);
        m_world.workSpace().setStart(true);
        m_world.workSpace().setTotalTime(10.0f);
    }
    void TearDown() override { clLap::del(m_runner); }

    // Rival 1 with its character changed, entered in the lap tracker where it stands.
    template <class tChange>
    void make(tChange change)
    {
        stEnemyCharaFixture chara = FixtureEnemyChara(1);
        change(chara);
        WriteEnemyChara(m_dir.path(), RivalCharaPath(1), chara);
        m_rival = std::make_unique<clEnemy>(1, m_world.playerStart(), &m_world.setUp());
        clLap::del(m_runner);
        const stVector3 at = m_rival->getPos();
        m_runner = clLap::entry(11, at.x, at.y, at.z, false, clLap::OWNER_ENEMY, false);
        clRivalWorld::updateLaps();
    }
    void make()
    {
        make([](stEnemyCharaFixture&) {});
    }
    clEnemyProbe probe() { return clEnemyProbe(*m_rival); }
    // Both lap records as given, the one further on ranked first.
    void records(int rivalLap, int rivalPoint, int playerLap, int playerPoint)
    {
        clLap::_stlap* rival = clLap::getStLap(m_runner);
        clLap::_stlap* player = clLap::getStLap(m_world.playerRunner());
        const bool ahead = rivalLap > playerLap || (rivalLap == playerLap && rivalPoint > playerPoint);
        rival->lap = rivalLap;
        rival->point = rivalPoint;
        rival->rank = ahead ? 0 : 1;
        rival->length = 0.0f;
        player->lap = playerLap;
        player->point = playerPoint;
        player->rank = ahead ? 1 : 0;
        player->length = 0.0f;
    }
    void step() { m_rival->updatePosition(m_runner, m_world.playerRunner()); }

    TempWorkDir m_dir;
    clRivalWorld m_world{m_dir.path()};
    std::unique_ptr<clEnemy> m_rival;
    int m_runner = -1;
};

// The factors of the rubber-band tests: one table for every lap.
std::vector<std::array<float, 3>> Bands() { return std::vector<std::array<float, 3>>(4, {0.8f, 1.0f, 1.2f}); }

TEST_F(EnemySpeedTest, TheFirstRacingFrameTakesTheBandsFactorAtOnceAndLaterChangesRamp)
{
    struct Case {
        int fromPoint;  // the rival's lead in points, then
        int toPoint;
        int rampEntry;  // the ramp distance the change uses
        float from;
        float to;
    };
    // 27.5 units a point: 12 points lead band 0 (300 on), 0 band 1, -8 band 2 (-200 down).
    for (const Case& c : {Case{0, 12, 3, 1.0f, 0.8f}, Case{0, -8, 1, 1.0f, 1.2f}, Case{12, 0, 0, 0.8f, 1.0f},
                          Case{-8, 0, 2, 1.2f, 1.0f}}) {
        for (int zeroed = 0; zeroed < 4; ++zeroed) {
            make([&](stEnemyCharaFixture& chara) {
                chara.revSpeed = Bands();
                chara.rubberDistance = {600.0f, 600.0f, 600.0f, 600.0f};
                chara.rubberDistance[static_cast<size_t>(zeroed)] = 0.0f;
            });
            records(1, 100 + c.fromPoint, 1, 100);
            step();
            ASSERT_FLOAT_EQ(probe().rubberFactor(), c.from) << c.fromPoint << "/" << zeroed;
            records(1, 100 + c.toPoint, 1, 100);
            step();
            const float factor = probe().rubberFactor();
            if (zeroed == c.rampEntry) {
                // A ramp of no length has no step: the factor takes the new value at once.
                EXPECT_EQ(factor, c.to) << c.fromPoint << ">" << c.toPoint;
            } else {
                EXPECT_GT(std::fabs(factor - c.from), 0.0f) << c.fromPoint << ">" << c.toPoint << "/" << zeroed;
                EXPECT_LT(std::fabs(factor - c.from), 0.02f) << c.fromPoint << ">" << c.toPoint << "/" << zeroed;
            }
            for (int frame = 0; frame < 600; ++frame) {
                step();
                ASSERT_TRUE(std::isfinite(probe().rubberFactor()));
            }
            EXPECT_EQ(probe().rubberFactor(), c.to) << c.fromPoint << ">" << c.toPoint << "/" << zeroed;
        }
    }
}

TEST_F(EnemySpeedTest, TheRampCoversItsDistanceAtTheMeanOfTheTwoSpeeds)
{
    make([](stEnemyCharaFixture& chara) {
        chara.revSpeed = Bands();
        chara.rubberDistance = {100.0f, 700.0f, 300.0f, 500.0f};
    });
    records(1, 100, 1, 100);
    step();
    const float target = probe().targetSpd();
    const float base = probe().baseSpd();
    const float factor = probe().rubberFactor();
    clVector3d point;
    const float ahead = m_rival->calcDirect(700.0f, 1, &point, nullptr, false);
    records(1, 92, 1, 100);
    step();
    const float mean = target * base * factor + ahead * base * 1.2f;
    EXPECT_NEAR(probe().rubberStep(), std::fabs(0.2f / (2.0f * 700.0f / mean)), 1e-6f);
}

TEST_F(EnemySpeedTest, TheFinalTableAppliesFromTheCoursesFinalPointOfThePlayersLastLap)
{
    struct Case {
        int maxLap;
        int rivalLap;
        int playerLap;
        int point;
        float factor;  // band 1: 1 + table / 10 + 0.01, the final table 1.31
    };
    ASSERT_EQ(clEnemy::finalPoint(0), 163);
    for (const Case& c :
         {Case{3, 1, 1, 163, 1.01f}, Case{3, 0, 0, 10, 1.01f}, Case{3, 2, 2, 50, 1.11f}, Case{3, 6, 6, 50, 1.21f},
          Case{3, 3, 3, 163, 1.31f}, Case{3, 3, 3, 162, 1.21f}, Case{5, 5, 5, 162, 1.41f}, Case{5, 5, 5, 170, 1.31f},
          Case{5, 3, 3, 170, 1.21f}, Case{5, 9, 9, 10, 1.41f}}) {
        m_world.workSpace().setGameMode(c.maxLap == 3 ? GAME_MODE_SINGLE : GAME_MODE_BATTLE);
        m_world.workSpace().setBattleMaxLap(c.maxLap);
        make();
        records(c.rivalLap, c.point, c.playerLap, c.point);
        step();
        EXPECT_FLOAT_EQ(probe().rubberFactor(), c.factor) << c.maxLap << ": " << c.rivalLap << "/" << c.point;
    }
}

TEST_F(EnemySpeedTest, SixteenCentreLinePointsFromThePlayerMakeARivalUnseenOutsideALinkedBattle)
{
    const int count = clLap::getCenterMax();
    struct Case {
        emGameModeID mode;
        int rivalLap, rivalPoint, playerLap, playerPoint;
        bool unseen;
    };
    for (const Case& c :
         {Case{GAME_MODE_SINGLE, 1, 115, 1, 100, false}, Case{GAME_MODE_SINGLE, 1, 116, 1, 100, true},
          Case{GAME_MODE_SINGLE, 1, 100, 1, 116, true}, Case{GAME_MODE_SINGLE, 2, 5, 1, count - 11, true},
          Case{GAME_MODE_SINGLE, 2, 5, 1, count - 10, false}, Case{GAME_MODE_SINGLE, 1, count - 10, 2, 5, false},
          Case{GAME_MODE_BATTLE, 1, 200, 1, 100, false}}) {
        m_world.workSpace().setGameMode(c.mode);
        make();
        records(c.rivalLap, c.rivalPoint, c.playerLap, c.playerPoint);
        step();
        EXPECT_EQ(probe().unseen(), c.unseen)
            << c.rivalLap << ":" << c.rivalPoint << " " << c.playerLap << ":" << c.playerPoint << " " << c.mode;
    }
}

// A hit handed over by another vehicle (of box and resistances `hitter`, none by default):
// a push across the rival's travel.
void Clash(clEnemy& rival, int id, float hitterKmh, const cchc::stHitData* hitter = nullptr)
{
    stVector3 force = {40.0f, 0.0f, 0.0f};
    rival.setClashedPower(&force, hitter);
    rival.setCrashedID(id);
    rival.setCrashedSpeed(hitterKmh);
}

TEST_F(EnemySpeedTest, AnObstacleHitPushesButStartsNoCrashReaction)
{
    struct Case {
        int id;
        bool crash;
    };
    for (const Case& c : {Case{clEnemy::HIT_ID_OBSTACLE, false}, Case{0, true}, Case{12, true}, Case{23, true}}) {
        make();
        m_rival->m_abs_spd = 200.0f * KMH;
        records(1, 100, 1, 100);
        Clash(*m_rival, c.id, 0.0f);
        step();
        EXPECT_EQ(m_rival->m_crash, c.crash) << c.id;
        EXPECT_GT(std::fabs(probe().eforce().x), 0.0f) << c.id;
        EXPECT_FALSE(m_rival->checkClashed()) << c.id;
        if (c.crash) {
            const float revise = m_world.setUp().getCrashRevise(true);
            EXPECT_FLOAT_EQ(m_rival->m_crash_vec.x, 40.0f * revise) << c.id;
        }
    }
}

// A hit's speed factor scales the rival's speed, never below 0.85 of it; a factor above 1
// (a push from behind) carries it at most up to its hitter's speed, never past the 700
// km/h a record's speeds stay within, and not at all for a hitter's speed that is no
// number. A factor that is no number changes nothing.
TEST_F(EnemySpeedTest, AHitsSpeedFactorIsNeverBelow085AndCarriesTheRivalNoFasterThanItsHitter)
{
    const float infinity = std::numeric_limits<float>::infinity();
    struct Case {
        float resist;
        float hitterKmh;
        float factor;  // of the speed without the hit; 0: the hitter's speed, within 700 km/h
    };
    const Case cases[] = {{0.5f, 700.0f, 0.85f},     {0.84f, 700.0f, 0.85f},       {0.9f, 700.0f, 0.9f},
                          {1.2f, 700.0f, 1.2f},      {50.0f, 300.0f, 0.0f},        {50.0f, 10.0f, 1.0f},
                          {infinity, 5000.0f, 0.0f}, {50.0f, std::nanf(""), 1.0f}, {std::nanf(""), 300.0f, 1.0f}};
    for (const Case& c : cases) {
        make();
        const auto twin = std::make_unique<clEnemy>(1, m_world.playerStart(), &m_world.setUp());
        records(1, 100, 1, 100);
        cchc::clCar_HitCheck::stState& hit = probe().hitCheck().getState();
        hit.hitFlag = true;
        hit.forceOwn = {0.0f, 0.0f, -1.0f};
        hit.engineResist = c.resist;
        m_rival->setCrashedSpeed(c.hitterKmh);
        step();
        twin->updatePosition(m_runner, m_world.playerRunner());
        const float want =
            c.factor > 0.0f ? c.factor : std::min(c.hitterKmh, 700.0f) / clEnemy::UNIT_TO_KMH / twin->m_abs_spd;
        EXPECT_NEAR(m_rival->m_abs_spd / twin->m_abs_spd, want, 1e-6f) << c.resist << " " << c.hitterKmh;
        EXPECT_FALSE(m_rival->checkHit());
        EXPECT_EQ(hit.engineResist, 1.0f);
    }
}

// A bike beside a racing rival that strikes its side pushes it across its travel, not
// along it: the hit's speed factor, 1 plus the push along the travel times the bike's
// resistance, is 1 whatever that resistance, an infinite one too (its product with that
// push of 0 is no number, which made the rival's speed none, and every master record that
// carries it refused). The rival goes on exactly as one struck by a bike of resistance 0.
TEST_F(EnemySpeedTest, AHitAcrossTheTravelByAnInfiniteResistanceChangesNothingOfTheSpeed)
{
    const float resists[2] = {0.0f, std::numeric_limits<float>::infinity()};
    float speeds[2] = {};
    for (int k = 0; k < 2; ++k) {
        cchc::stHitData hitter = cchc::assumedData;
        std::fill(std::begin(hitter.engineResist), std::end(hitter.engineResist), resists[k]);
        make();
        m_rival->m_abs_spd = 200.0f * KMH;
        records(1, 100, 1, 100);
        Clash(*m_rival, 0, 250.0f, &hitter);
        EXPECT_EQ(probe().hitCheck().getState().engineResist, 1.0f) << resists[k];
        for (int frame = 0; frame < 60; ++frame) {
            step();
        }
        speeds[k] = m_rival->m_abs_spd;
    }
    EXPECT_TRUE(std::isfinite(speeds[1]));
    EXPECT_EQ(speeds[1], speeds[0]);
}

TEST_F(EnemySpeedTest, ThePushIsHeldToItsLimit)
{
    make();
    records(1, 100, 1, 100);
    cchc::clCar_HitCheck::stState& hit = probe().hitCheck().getState();
    hit.hitFlag = true;
    hit.forceOwn = {1.0e6f, 0.0f, 0.0f};
    step();
    EXPECT_NEAR(std::hypot(probe().eforce().x, probe().eforce().z), 5.0f, 1e-5f);
}

TEST_F(EnemySpeedTest, BeforeTheStartThePushesDoNotMoveTheRival)
{
    struct Case {
        bool start;
        bool pushed;
    };
    for (const Case& c : {Case{false, false}, Case{true, true}}) {
        m_world.workSpace().setStart(c.start);
        make();
        records(1, 100, 1, 100);
        probe().eforce() = {0.0f, 0.0f, 0.0f};
        probe().spdVec() = {0.0f, 0.0f, 1.0f};
        probe().direct() = m_rival->getPos();  // no aim: the heading stays
        probe().direct().z += 100.0f;
        probe().eforce() = {3.0f, 0.0f, 0.0f};
        const stVector3 before = m_rival->getPos();
        step();
        EXPECT_EQ(m_rival->getPos().x != before.x, c.pushed) << c.start;
        EXPECT_GT(m_rival->getPos().z, before.z) << c.start;
    }
}

TEST_F(EnemySpeedTest, WithoutBothLapRecordsTheSpeedStageDoesNothing)
{
    make();
    records(1, 100, 1, 100);
    const stVector3 before = m_rival->getPos();
    const float speed = m_rival->m_abs_spd;
    for (const auto& runners : {std::pair{m_runner, 9}, std::pair{-1, 0}, std::pair{m_runner, -1}, std::pair{12, 0}}) {
        m_rival->updatePosition(runners.first, runners.second);
        EXPECT_EQ(m_rival->getPos().z, before.z) << runners.first << "/" << runners.second;
        EXPECT_EQ(m_rival->m_abs_spd, speed);
    }
    clLap::destroy();
    m_rival->updatePosition(0, 1);
    EXPECT_EQ(m_rival->getPos().z, before.z);
    clLap::create(0, 3, false);
}

TEST_F(EnemySpeedTest, HitsByOtherVehiclesInQuickSuccessionMakeTheRivalCrash)
{
    struct Case {
        bool alternate;
        int crashFrame;  // -1 none
    };
    for (const Case& c : {Case{true, 25}, Case{false, -1}}) {
        make();
        records(1, 100, 1, 100);
        int crashFrame = -1;
        for (int frame = 0; frame < 40 && crashFrame < 0; ++frame) {
            m_rival->m_abs_spd = 200.0f * KMH;
            if (frame % 5 == 0) {
                Clash(*m_rival, c.alternate && frame % 10 == 5 ? 11 : 10, 200.0f);
            }
            step();
            if (m_rival->m_crash) {
                crashFrame = frame;
            }
        }
        EXPECT_EQ(crashFrame, c.crashFrame) << c.alternate;
    }
}

TEST_F(EnemySpeedTest, ABurningTurnBoostAddsOnlyWhenItsSpeedLiesAboveTheTarget)
{
    struct Case {
        float boostKmh;
        bool added;
    };
    for (const Case& c : {Case{0.0f, false}, Case{100.0f, false}, Case{400.0f, true}}) {
        make();
        records(1, 100, 1, 100);
        step();  // the line speed becomes the target
        ASSERT_GT(probe().targetSpd() * clEnemy::UNIT_TO_KMH, 150.0f);
        probe().boost() = 0.0f;
        brn::btData bt = probe().burningTurn().getBtData();
        bt.targetSpeed = c.boostKmh;
        probe().burningTurn().setBtData(bt);
        step();
        EXPECT_EQ(probe().boost() > 0.0f, c.added) << c.boostKmh;
        EXPECT_GE(probe().boost(), 0.0f) << c.boostKmh;
    }
}

TEST_F(EnemySpeedTest, TheRivalLeansAndSteersTowardItsFarTarget)
{
    make();
    records(1, 100, 1, 100);
    m_rival->m_abs_spd = 200.0f * KMH;
    const float limit = m_rival->getBikeData()->rollLimit;
    const stVector3 at = m_rival->getPos();
    const clMatrix& m = m_rival->getNoRollPosture();
    struct Case {
        float side;  // of the far target, to the right of the heading
        float steer;
        bool leanRight;
    };
    for (const Case& c : {Case{100.0f, 0.05f, true}, Case{-100.0f, -0.05f, false}}) {
        probe().steer() = 0.0f;
        probe().roll() = 0.0f;
        probe().curve() = 0.0f;
        probe().drawDirect() = {at.x + m.m[8] * 100.0f + m.m[0] * c.side, 0.0f,
                                at.z + m.m[10] * 100.0f + m.m[2] * c.side};
        step();
        EXPECT_FLOAT_EQ(probe().steer(), c.steer) << c.side;
        EXPECT_EQ(probe().rollTarget() < 0.0f, c.leanRight) << c.side;
        EXPECT_LE(std::fabs(probe().rollTarget()), limit) << c.side;
        EXPECT_EQ(probe().roll() < 0.0f, c.leanRight) << c.side;
    }
}

}  // namespace
