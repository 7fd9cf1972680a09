// The linked battle race's hits: the bike and car hits a cabinet reports in its record,
// their taking on the others, and the wipe-out that neither takes nor gives one.
#include "tests/seq/race/SeqBattleTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "effect/clCarEffector.h"
#include "race/clLap.h"
#include "race/clOtherCar.h"
#include "race/clPlayerBike.h"
#include "race/clPlayerCar.h"
#include "race/clWorkSpace.h"
#include "tests/support/common/FakeInputDevice.h"
#include "tests/support/race/EnemyProbe.h"
#include "tests/support/race/PlayerBikeProbe.h"

namespace {

// The height of a hit mark over the bike.
constexpr float HIT_MARK_LIFT = 8.0f;

}  // namespace

// The master with a second player whose bike is sent where the own bike stands: the own
// record reports the bike hit (flag, partner, push and correction); sent far away, no
// hit and no partner. A car hit that seat reports waits while no local car has its id,
// and is applied to the car that has it.
// Each traffic car stands in the master record's table only in the first frame it is
// chosen.
TEST_F(SeqBattleTest, TheOwnRecordReportsBikeHitsCarReportsWaitForTheirCarAndTheMasterSendsEachCarOnce)
{
    // A car entry a record may carry (one byte, as the master record has it) that no
    // local car has.
    constexpr int UNKNOWN_CAR = 250;
    FakeBattle& battle = start(0, {0, 1}, 0);
    battle.seat(1).setScene(clSeqBattle::SCENE_RACE);
    m_harness->input().setAccel(1.0f);
    int raceFrames = 0;
    int hits = 0;
    int partnersWhenHit = 0;
    int forcedHits = 0;
    int misses = 0;
    std::vector<int> chosenFrames(64, 0);
    int carsChosenTwice = 0;
    int carsChosen = 0;
    int pendingKept = 0;
    int reportedCar = -1;
    int reportsApplied = 0;
    race([&](int done) {
        const clWorkSpace& work = m_harness->work();
        const _battledata& own = battle.getData();
        if (work.isStart()) {
            raceFrames += 1;
            if (own.bikeHit != 0) {
                hits += 1;
                partnersWhenHit += own.bikeHitSeat == 1 ? 1 : 0;
                const float push = std::abs(own.bikeHitForce[0]) + std::abs(own.bikeHitForce[2]) +
                                   std::abs(own.bikeHitCorrection[0]) + std::abs(own.bikeHitCorrection[1]);
                forcedHits += push > 0.0f ? 1 : 0;
            } else if (raceFrames > 30) {
                misses += own.bikeHitSeat == 0xff ? 1 : 0;
            }
            const _battlemaster& master = battle.getMasterData();
            for (int entry = 0; entry < _battlemaster::TRAFFIC_NUM; ++entry) {
                const int slot = master.trafficSlot[entry];
                if (slot >= 0 && slot < 64) {
                    carsChosenTwice += chosenFrames[static_cast<std::size_t>(slot)] != 0 &&
                                               chosenFrames[static_cast<std::size_t>(slot)] != done
                                           ? 1
                                           : 0;
                    chosenFrames[static_cast<std::size_t>(slot)] = done;
                    carsChosen += 1;
                }
            }
            if (reportedCar < 0) {
                pendingKept += m_probe->pendingCarHit(1) == UNKNOWN_CAR ? 1 : 0;
            } else {
                reportsApplied += m_probe->pendingCarHit(1) == 0xffff ? 1 : 0;
            }
        }
        // The first 30 race frames the own bike's record a little aside, then a standing
        // record far away.
        _battledata other = raceFrames <= 30 ? own : _battledata{};
        other.posture[9] += 1.0f;
        other.player.position[0] += 1.0f;
        other.setSeat(1);
        other.frame = static_cast<uint32_t>(done + 1);
        other.carHit = UNKNOWN_CAR;
        // From the 40th race frame on, a car hit on a car this cabinet has.
        for (int k = 0; raceFrames >= 40 && reportedCar < 0 && k < m_probe->trafficCount(); ++k) {
            reportedCar = m_probe->trafficId(k);
        }
        if (reportedCar >= 0) {
            other.carHit = static_cast<uint16_t>(reportedCar);
        }
        battle.setFrame(static_cast<uint32_t>(done + 1));
        battle.receive(1, other);
        return raceFrames > 60;
    });
    EXPECT_GT(hits, 0);
    EXPECT_EQ(partnersWhenHit, hits);
    EXPECT_EQ(forcedHits, hits);
    EXPECT_GT(misses, 0);
    EXPECT_GT(carsChosen, 0);
    EXPECT_EQ(carsChosenTwice, 0);
    EXPECT_GE(pendingKept, 39) << "no local car has entry " << UNKNOWN_CAR;
    ASSERT_GE(reportedCar, 0);
    EXPECT_GT(reportsApplied, 0) << "applied to the car of that id";
}

// The frames the master's own bike shows a hit, and where its first traffic car stands,
// over the 15 frames after seat 1's record reported a hit on the own bike and on that
// car, the record kept current (no newer one coming) for `current` frames; with
// `current` 0 nothing is reported.
SeqBattleTest::stReportedHits SeqBattleTest::reportHits(int current)
{
    constexpr int REPORT_AT = 30;
    FakeBattle& battle = startRow({0, 1});
    m_harness->input().setAccel(1.0f);
    stReportedHits seen{};
    int raceFrames = 0;
    int car = -1;
    race([&](int done) {
        raceFrames += m_harness->work().isStart() ? 1 : 0;
        for (int k = 0; car < 0 && raceFrames == REPORT_AT && k < m_probe->trafficCount(); ++k) {
            car = m_probe->trafficId(k) >= 0 ? k : -1;
        }
        _battledata other;
        other.setSeat(1);
        other.frame = static_cast<uint32_t>(done + 1);
        if (raceFrames == REPORT_AT && current > 0 && car >= 0) {
            other.bikeHit = 1;
            other.bikeHitSeat = 0;
            other.bikeHitForce[0] = 12.0f;
            other.bikeHitForce[2] = 12.0f;
            other.carHit = static_cast<uint16_t>(m_probe->trafficId(car));
            other.carHitForce[0] = 12.0f;
            other.carHitForce[2] = 12.0f;
            other.carHitCorrection[0] = 4.0f;
        }
        battle.setFrame(static_cast<uint32_t>(done + 1));
        if (raceFrames <= REPORT_AT || raceFrames >= REPORT_AT + current) {
            battle.receive(1, other);
        }
        if (raceFrames > REPORT_AT) {
            seen.ownHitFrames += m_probe->seatBike(0).checkHit() ? 1 : 0;
        }
        if (raceFrames == REPORT_AT + 15 && car >= 0) {
            seen.car = m_probe->traffic(car).getPostureMatrix().getTranslation();
            seen.ownMarked = m_probe->seatEffector(0).getHitPosition().y == HIT_MARK_LIFT;
        }
        return raceFrames >= REPORT_AT + 15;
    });
    EXPECT_GE(car, 0) << "a car in play to report";
    return seen;
}

// A hit that another cabinet reports, on the own bike or on a traffic car, is taken once
// from the record that reports it, though that record stays current for frames while no
// newer one comes. The own bike shows the impact's hit mark.
TEST_F(SeqBattleTest, AReportedHitIsTakenOnceThoughItsRecordStaysCurrent)
{
    const auto apart = [](const stVector3& a, const stVector3& b) { return std::hypot(a.x - b.x, a.z - b.z); };
    const stReportedHits none = reportHits(0);
    const stReportedHits once = reportHits(1);
    const stReportedHits kept = reportHits(4);
    EXPECT_FALSE(none.ownMarked);
    EXPECT_TRUE(once.ownMarked);
    EXPECT_EQ(none.ownHitFrames, 0);
    EXPECT_EQ(once.ownHitFrames, 1) << "the push shows as a hit";
    EXPECT_EQ(kept.ownHitFrames, 1);
    EXPECT_GT(apart(once.car, none.car), 0.5f) << "the push moved the car";
    EXPECT_LT(apart(kept.car, once.car), 0.01f);
}

// The records the master on seat 0 sends while seat 1's bike rides right beside its own
// bike, its record holding a hit on seat 1 and a car hit left from the last battle, until
// seat 1 finishes (after a frame of contact, a while into the race) and 40 frames beyond.
std::vector<SeqBattleTest::stSent> SeqBattleTest::sendBeside()
{
    constexpr int FINISH_AFTER = 30;
    constexpr int GOAL_FRAMES = 40;
    FakeBattle& battle = startRow({0, 1});
    m_harness->input().setAccel(1.0f);
    _battledata& left = battle.getData();
    left.bikeHit = 1;
    left.bikeHitSeat = 1;
    left.bikeHitForce[0] = 12.0f;
    left.carHit = 3;
    left.carHitForce[0] = 12.0f;
    std::vector<stSent> sent;
    int raceFrames = 0;
    int goalFrames = 0;
    race([&](int done) {
        const clWorkSpace& work = m_harness->work();
        sent.push_back({battle.getData(), work.isStart(), work.isGoal()});
        raceFrames += work.isStart() ? 1 : 0;
        goalFrames += work.isGoal() ? 1 : 0;
        if (raceFrames > FINISH_AFTER && goalFrames == 0 && sent.back().record.bikeHit != 0) {
            clLap::getStLap(m_probe->seatRunner(1))->goal = true;
        }
        _battledata other = Beside(battle, {1.0f, 0.0f, 0.0f}, 1);
        other.frame = static_cast<uint32_t>(done + 1);
        battle.setFrame(static_cast<uint32_t>(done + 1));
        battle.receive(1, other);
        return goalFrames >= GOAL_FRAMES;
    });
    return sent;
}

// The own record reports a contact in the records of its frame only: a hit left from the
// last battle goes out neither while the race is built, waits nor counts down, and a
// contact in the last racing frame not after it. The other cabinet (seat 1, under that
// master), fed those records one a frame from its countdown on, takes each contact once:
// none after the goal.
TEST_F(SeqBattleTest, AContactIsReportedInItsOwnFrameAndTakenOnce)
{
    constexpr int FED_BEFORE_GOAL = 10;
    const auto reports = [](const _battledata& r) { return r.bikeHit != 0 || r.carHit != 0xffff; };
    const std::vector<stSent> sent = sendBeside();
    const auto goal = std::find_if(sent.begin(), sent.end(), [](const stSent& s) { return s.goal; });
    ASSERT_NE(goal, sent.begin());
    ASSERT_NE(goal, sent.end());
    const _battledata& lastRacing = (goal - 1)->record;
    ASSERT_EQ(lastRacing.bikeHit, 1) << "the last racing frame has its contact";
    EXPECT_EQ(lastRacing.bikeHitSeat, 1);
    const auto started = std::find_if(sent.begin(), sent.end(), [](const stSent& s) { return s.started; });
    EXPECT_EQ(std::count_if(sent.begin(), started, [&](const stSent& s) { return reports(s.record); }), 0)
        << "before the start";
    EXPECT_GT(std::count_if(started, goal, [&](const stSent& s) { return reports(s.record); }), 0);
    EXPECT_EQ(std::count_if(goal, sent.end(), [&](const stSent& s) { return reports(s.record); }), 0)
        << "after the goal";

    endRace();
    FakeBattle& battle = start(1, {0, 1}, 0);
    battle.seat(0).setScene(clSeqBattle::SCENE_RACE);
    auto next = goal - std::min<std::ptrdiff_t>(FED_BEFORE_GOAL, goal - sent.begin());
    const stSent* fed = nullptr;
    int hitsFed = 0;
    int impacts = 0;
    int impactsAfterGoal = 0;
    race([&](int done) {
        if (fed != nullptr && m_probe->ownImpacted()) {
            impacts += 1;
            impactsAfterGoal += fed >= &*goal ? 1 : 0;
        }
        fed = nullptr;
        if (!framesOf("play 143").empty() && next != sent.end()) {
            fed = &*next++;
            hitsFed += fed->record.bikeHit != 0 && fed->record.bikeHitSeat == 1 ? 1 : 0;
            _battledata record = fed->record;
            record.frame = static_cast<uint32_t>(done + 1);
            battle.receive(0, record);
        }
        battle.setFrame(static_cast<uint32_t>(done + 1));
        return next == sent.end() && fed == nullptr;
    });
    EXPECT_FALSE(m_harness->work().isStart()) << "fed within the countdown";
    EXPECT_GT(hitsFed, 0);
    EXPECT_EQ(impacts, hitsFed);
    EXPECT_EQ(impactsAfterGoal, 0);
}

// The other player's bike sent where the own bike stands: the own record reports the
// hits, unless the own bike is in a wipe-out, which neither takes nor gives one.
TEST_F(SeqBattleTest, ABikeInAWipeOutTakesNoHitFromAnotherBike)
{
    for (const bool wiping : {false, true}) {
        FakeBattle& battle = startRow({0, 1});
        m_harness->input().setAccel(1.0f);
        int raceFrames = 0;
        int hits = 0;
        int partners = 0;
        race([&](int done) {
            raceFrames += m_harness->work().isStart() ? 1 : 0;
            if (wiping && raceFrames == 1) {
                m_probe->startOwnWipeOut();
            }
            const _battledata& own = battle.getData();
            if (raceFrames > 5) {
                hits += own.bikeHit != 0 ? 1 : 0;
                partners += own.bikeHitSeat != 0xff ? 1 : 0;
            }
            _battledata other = own;
            other.posture[9] += 1.0f;
            other.player.position[0] += 1.0f;
            other.setSeat(1);
            other.frame = static_cast<uint32_t>(done + 1);
            battle.setFrame(static_cast<uint32_t>(done + 1));
            battle.receive(1, other);
            return raceFrames > 30;
        });
        EXPECT_EQ(hits > 0, !wiping) << wiping;
        EXPECT_EQ(partners, hits) << wiping;
    }
}

// Between two turns the own bike meets a rival or a running traffic car at its own place,
// every other vehicle far off: it hands the contact over (the rival takes the player's
// hit, the car the player's push, and the own record names the car for the other
// cabinets) unless it is wiping out, when the partner takes nothing and nothing is sent.
TEST_F(SeqBattleTest, ABikeInAWipeOutNeitherGivesNorTakesAHitWithARivalOrACar)
{
    enum enPartner { RIVAL, CAR };
    for (const enPartner partner : {RIVAL, CAR}) {
        FakeBattle& battle = startRow({0, 1});
        int raceFrames = 0;
        int car = -1;
        race([&](int) {
            raceFrames += m_harness->work().isStart() ? 1 : 0;
            for (int k = 0; raceFrames > 0 && car < 0 && k < m_probe->trafficCount(); ++k) {
                car = m_probe->trafficId(k) >= 0 ? k : -1;
            }
            return car >= 0 || raceFrames > 300;
        });
        ASSERT_GE(car, 0);
        clPlayerBike& own = m_probe->seatBike(0);
        const clMatrix at = own.getPostureMatrix();
        const auto placed = [&](int vehicle, bool met) {
            clMatrix m = at;
            m.m[12] += met ? -1.0f : 2000.0f * static_cast<float>(vehicle + 1);
            m.m[14] += met ? 0.0f : 3000.0f;
            return m;
        };
        for (const bool wiping : {false, true}) {
            const std::string row = std::string(partner == RIVAL ? "rival" : "car") + (wiping ? " wiping" : "");
            clPlayerBikeProbe(m_probe->seatBike(1)).setPostureMatrix(placed(0, false));
            for (int i = 0; i < m_probe->rivalCount(); ++i) {
                clEnemyProbe rival(m_probe->rival(i));
                rival.setPostureMatrix(placed(1 + i, partner == RIVAL && i == 0));
                rival.crashedId() = -1;
                rival.hitCheck().getState().hitFlag = false;
            }
            for (int k = 0; k < m_probe->trafficCount(); ++k) {
                clOtherCar& other = m_probe->traffic(k);
                other.setPostureMatrix(placed(3 + k, partner == CAR && k == car));
                other.setClashedCarType(cchc::CAR_TYPE_OTHER);
                other.getHitCheck().getState().hitFlag = false;
            }
            clPlayerBikeProbe(own).setWipeGuard(wiping);
            ASSERT_EQ(own.checkWipe(), wiping) << row;
            own.getCar().getHitCheck()->getState().hitFlag = false;
            battle.getData().carHit = 0xffff;
            m_probe->checkHitAll();
            // The bike's own test finds the contact either way.
            EXPECT_TRUE(own.getHitCheck()) << row;
            if (partner == RIVAL) {
                EXPECT_EQ(clEnemyProbe(m_probe->rival(0)).crashedId(), wiping ? -1 : 0) << row;
                EXPECT_EQ(battle.getData().carHit, 0xffff) << row;
            } else {
                const clOtherCar& met = m_probe->traffic(car);
                EXPECT_EQ(met.getClashedCarType() == cchc::CAR_TYPE_PLAYER, !wiping) << row;
                EXPECT_EQ(battle.getData().carHit, wiping ? 0xffff : met.getEntry()) << row;
            }
        }
    }
}
