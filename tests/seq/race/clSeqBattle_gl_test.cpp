// The linked battle race's vehicles and drawing: the grid, the rivals and traffic cars
// in their road sectors, the cameras, lights, shadows and hud, a peer's records placed
// and stepped.
#include "tests/seq/race/SeqBattleTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "effect/clEffectManager.h"
#include "effect/clShadow.h"
#include "effect/clShadowManager.h"
#include "race/clEffCourseType.h"
#include "race/clLap.h"
#include "race/clOtherCar.h"
#include "race/clPlayerBike.h"
#include "race/clWorkSpace.h"
#include "race_console/clConsoleGoalResult.h"
#include "seq/race/clBattleClock.h"
#include "tests/support/audio/SndCallRecorder.h"
#include "tests/support/common/AdjustmentConfig.h"
#include "tests/support/common/FakeInputDevice.h"
#include "tests/support/common/PictureFile.h"
#include "tests/support/common/PixelProbe.h"
#include "tests/support/effect/EffectTreeWriter.h"
#include "tests/support/race/BattleGridWriter.h"
#include "tests/support/seq/RaceDrawProbe.h"
#include "tests/support/seq/VehicleLights.h"

namespace {

// The engine loops of the five traffic channels.
constexpr int FIRST_TRAFFIC_VOICE = 102;
constexpr int TRAFFIC_CHANNELS = 5;

float PlanDistance(const stVector3& a, float x, float z) { return std::hypot(a.x - x, a.z - z); }

}  // namespace

TEST_F(SeqBattleTest, TheEmptySeatsGetTheRivalsAndThePlayersTakeTheGridInSeatOrder)
{
    struct Case {
        std::vector<int> seats;
        std::vector<int> rivalSeats;
    };
    const tBattleGrid grid = TreeBattleGrid();
    const clEffCourseType course(0);
    for (const Case& c : {Case{{1, 3}, {0, 2}}, Case{{0, 2, 3}, {1}}, Case{{0, 1, 2, 3}, {}}}) {
        m_probe.reset();
        m_harness.reset();
        start(c.seats.front(), c.seats, c.seats.front());
        race([](int) { return true; });
        const std::string row = ::testing::PrintToString(c.seats);
        ASSERT_EQ(m_probe->rivalCount(), static_cast<int>(c.rivalSeats.size())) << row;
        for (std::size_t slot = 0; slot < c.seats.size(); ++slot) {
            const int seat = c.seats[slot];
            ASSERT_TRUE(m_probe->present(seat)) << row;
            const stBattleGridOffset& at = grid[0][slot];
            EXPECT_LT(PlanDistance(m_probe->seatStart(seat), course.getX() + at.x, course.getZ() + at.z), 1.0f)
                << row << " seat " << seat;
        }
        for (int i = 0; i < m_probe->rivalCount(); ++i) {
            const int seat = c.rivalSeats[static_cast<std::size_t>(i)];
            EXPECT_EQ(m_probe->rivalSeat(i), seat) << row;
            EXPECT_FALSE(m_probe->present(seat)) << row;
            const stBattleGridOffset& at = grid[0][static_cast<std::size_t>(seat)];
            EXPECT_LT(PlanDistance(m_probe->rivalPosition(i), course.getX() + at.x, course.getZ() + at.z), 1.0f)
                << row << " rival " << i;
        }
        m_harness->frames(1);
    }
}

TEST_F(SeqBattleTest, WithoutTheGridScriptEveryBikeStartsOnTheCourseStartAndTheFailureIsPrinted)
{
    start(0, {0, 1}, 0);
    std::filesystem::remove(m_dir.path() / "data/lua/battleDefaultPos.lua");
    ::testing::internal::CaptureStdout();
    race([](int) { return true; });
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("clLuaObject::load is failed - data/lua/battleDefaultPos.lua"), std::string::npos) << out;
    const clEffCourseType course(0);
    EXPECT_LT(PlanDistance(m_probe->seatStart(1), course.getX(), course.getZ()), 1.0f);
    EXPECT_LT(PlanDistance(m_probe->rivalPosition(0), course.getX(), course.getZ()), 1.0f);
}

namespace {

// Puts `car` in the middle of the first road sector of `course` after `sector` that holds
// its own middle; false when the course has no other such sector.
bool PutInAnotherSector(clOtherCar& car, int course, int sector)
{
    const clEffectManager::stModelParam& sectors = clEffectManager::ModelParam[course];
    for (int step = 1; step < sectors.count; ++step) {
        const int i = (std::max(sector, 0) + step) % sectors.count;
        const clEffectManager::stSector& s = sectors.sectors[i];
        const float x = 0.5f * (s.minX + s.maxX);
        const float z = 0.5f * (s.minZ + s.maxZ);
        if (clEffectManager::getInstance()->getSector(x, 0.0f, z, 0) == i) {
            car.synchro3(x, z, x, z + 1.0f, car.getCenterPoint(), car.getCruiseSpeed());
            return true;
        }
    }
    return false;
}

}  // namespace

// The master's rivals and traffic after the contacts, as the single race's: each rival's
// model turns its tyres and each rival and running car finds its road sector (the second
// car is put into the next sector a while into the race); every running car is heard on
// the traffic engine channels, and a car ahead of the rider the traffic follows comes
// into its sight (the first car is put where the own bike looks, the other player riding
// beside it).
TEST_F(SeqBattleTest, RivalsAndCarsArePosedHeardAndPlacedInTheirRoadSectors)
{
    constexpr int CAR_MOVED = 30;
    WriteEffectTree(m_dir.path());
    FakeBattle& battle = startRow({0, 1});
    m_harness->input().setAccel(1.0f);
    int raceFrames = 0;
    int rivalSectors = 0;
    int carsInASector = 0;
    int carsOutOfTheirSector = 0;
    int carsInSight = 0;
    int carsPlaced = 0;
    bool carMovedAway = false;
    float tyres = 0.0f;
    stVector3 aside{};
    race([&](int done) {
        if (done == 0) {
            aside = gridAside(1);
        }
        raceFrames += m_harness->work().isStart() ? 1 : 0;
        for (int i = 0; i < m_probe->rivalCount(); ++i) {
            rivalSectors += m_probe->rivalSector(i) >= 0 ? 1 : 0;
            tyres += std::abs(m_probe->rivalTireScroll(i));
        }
        const clEffectManager& effects = *clEffectManager::getInstance();
        for (int k = 0; k < m_probe->trafficCount(); ++k) {
            if (m_probe->trafficId(k) >= 0) {
                const int holding = effects.getSector(m_probe->traffic(k).getPostureMatrix().getTranslation(), 0);
                carsPlaced += 1;
                carsInASector += holding >= 0 ? 1 : 0;
                carsOutOfTheirSector += m_probe->trafficSector(k) != holding ? 1 : 0;
                carsInSight += m_probe->traffic(k).isInSight() ? 1 : 0;
            }
        }
        for (int k = 0, placed = 0; raceFrames == CAR_MOVED && k < m_probe->trafficCount(); ++k) {
            if (m_probe->trafficId(k) >= 0 && ++placed == 2) {
                carMovedAway = PutInAnotherSector(m_probe->traffic(k), m_harness->work().getCourse().getIndex(),
                                                  m_probe->trafficSector(k));
            }
        }
        for (int k = 0; raceFrames == CAR_MOVED && k < m_probe->trafficCount(); ++k) {
            if (m_probe->trafficId(k) >= 0) {
                clVector3d eye;
                clVector3d gaze;
                m_probe->seatBike(0).getLookAt(&eye, &gaze, nullptr);
                clOtherCar& car = m_probe->traffic(k);
                car.synchro3(gaze.x, gaze.z, 2.0f * gaze.x - eye.x, 2.0f * gaze.z - eye.z, car.getCenterPoint(),
                             car.getCruiseSpeed());
                break;
            }
        }
        // The other player rides beside the own bike, on its own grid slot.
        _battledata other = Beside(battle, aside, 1);
        other.frame = static_cast<uint32_t>(done + 1);
        battle.setFrame(static_cast<uint32_t>(done + 1));
        battle.receive(1, other);
        return raceFrames > 90;
    });
    int trafficVoices = 0;
    for (int channel = 0; channel < TRAFFIC_CHANNELS; ++channel) {
        trafficVoices += m_harness->soundCalls().count(nsAudio::stSndCall::POSITION, FIRST_TRAFFIC_VOICE + channel);
    }
    ASSERT_EQ(m_probe->rivalCount(), 2);
    ASSERT_GT(carsPlaced, 0);
    EXPECT_GT(tyres, 0.0f);
    EXPECT_GT(rivalSectors, 0);
    EXPECT_TRUE(carMovedAway);
    EXPECT_GT(carsInASector, 0);
    EXPECT_EQ(carsOutOfTheirSector, 0);
    EXPECT_GT(carsInSight, 0);
    EXPECT_GT(trafficVoices, 0);
}

// Each drawn frame: the demo camera before the start and after the goal, the own bike's
// camera while racing; the own bike drawn in every frame; the effect hubs in the two
// passes 0x16f and 0x090 only; no cut-in layer.
TEST_F(SeqBattleTest, EachDrawnFrameTakesItsCameraByPhaseDrawsTheOwnBikeAndNoCutIn)
{
    FakeBattle& battle = start(0, {0, 2}, 0);
    battle.seat(2).setScene(clSeqBattle::SCENE_WAIT);
    m_harness->setDrawEvery(15);
    RaceDrawProbe probe;
    struct stPhase {
        int frames = 0;
        int demo = 0;
        int player = 0;
    };
    stPhase before, racing, after;
    int ownBikeDrawn = 0;
    int drawn = 0;
    int otherEffects = 0;
    int cutIns = 0;
    int started = 0;
    race([&](int done) {
        const clWorkSpace& work = m_harness->work();
        const std::vector<std::string>& steps = probe.steps();
        if (!steps.empty()) {
            stPhase& phase = !work.isStart() ? before : (work.isGoal() ? after : racing);
            phase.frames += 1;
            phase.demo += StepsOf(steps, "view demo").size() == 1 ? 1 : 0;
            phase.player += StepsOf(steps, "view player").size() == 1 ? 1 : 0;
            drawn += 1;
            ownBikeDrawn += StepsOf(steps, "player").size() == 1 ? 1 : 0;
            for (const std::string& effect : StepsOf(steps, "effect")) {
                const bool known = effect.rfind("effect 367 ", 0) == 0 || effect.rfind("effect 144 ", 0) == 0;
                otherEffects += known ? 0 : 1;
            }
            cutIns += static_cast<int>(StepsOf(steps, "cut-in").size());
            probe.clear();
        }
        if (started == 0 && work.isStart()) {
            started = done;
        }
        if (started != 0 && done == started + 20) {
            clLap::getStLap(m_probe->seatRunner(2))->goal = true;
        }
        return after.frames >= 2;
    });
    EXPECT_GT(before.frames, 0);
    EXPECT_EQ(before.demo, before.frames);
    EXPECT_GT(racing.frames, 0);
    EXPECT_EQ(racing.player, racing.frames);
    EXPECT_GT(after.frames, 0);
    EXPECT_EQ(after.demo, after.frames);
    EXPECT_EQ(ownBikeDrawn, drawn);
    EXPECT_EQ(otherEffects, 0);
    EXPECT_EQ(cutIns, 0);
}

// The master with a second player whose record is the own bike's last one moved over to
// the next grid slot. A record's bike part is taken before its step and its posture
// after it, so the normal step brings the bike to the record's posture; each catch-up
// step then takes it one own step further. Stamped with this frame the bike stands
// where the record says, stamped three frames back three own steps ahead of it.
TEST_F(SeqBattleTest, ARecordThreeFramesOldGivesOneNormalAndThreeCatchUpSteps)
{
    FakeBattle& battle = start(0, {0, 1}, 0);
    battle.seat(1).setScene(clSeqBattle::SCENE_RACE);
    m_harness->input().setAccel(1.0f);
    stVector3 aside{};
    stVector3 sentAt{};
    bool sent = false;
    int raceFrames = 0;
    float ownWay = 0.0f;
    float way[2] = {0.0f, 0.0f};
    int frames[2] = {0, 0};
    race([&](int done) {
        if (done == 0) {
            aside = gridAside(1);
        }
        const int age = done % 2 == 0 ? 3 : 0;
        const bool racing = m_harness->work().isStart();
        raceFrames += racing ? 1 : 0;
        _battledata other = Beside(battle, aside, 1);
        other.frame = static_cast<uint32_t>(done + 1 - age);
        if (sent && raceFrames > 30) {
            // The record of this frame was sent after the last one, with the other age.
            const int k = age == 3 ? 0 : 1;
            way[k] += PlanDistance(m_probe->seatPosition(1), sentAt.x, sentAt.z);
            frames[k] += 1;
            ownWay += PlanDistance(sentAt, other.posture[9], other.posture[11]);
        }
        sentAt = {other.posture[9], 0.0f, other.posture[11]};
        sent = racing;
        battle.setFrame(static_cast<uint32_t>(done + 1));
        battle.receive(1, other);
        return raceFrames > 70;
    });
    ASSERT_GT(frames[0], 10);
    ASSERT_GT(frames[1], 10);
    const float step = ownWay / static_cast<float>(frames[0] + frames[1]);
    ASSERT_GT(step, 0.5f);
    EXPECT_LT(way[0] / static_cast<float>(frames[0]), 0.1f * step);
    EXPECT_NEAR(way[1] / static_cast<float>(frames[1]) / step, 3.0f, 0.3f);
}

// Under the master, whose clock jumps past the rest time: time-up in the race's first
// frame, the bike braked; the master's race-over comes with its time-up, and the result
// holds 340 frames below 40 km/h (and at least 200), then the picture goes black at once
// for the fiber's last 20 frames.
TEST_F(SeqBattleTest, AtTimeUpTheResultHolds340SlowFramesThenTwentyBlackOnes)
{
    FakeBattle& battle = start(1, {0, 1}, 0);
    battle.seat(0).setScene(clSeqBattle::SCENE_RACE);
    _battledata data;
    _battlemaster master;
    float masterClock = clBattleClock::START_CLOCK;
    int countdown = 0;
    int timeUp = 0;
    std::map<int, float> speed;
    race([&](int done) {
        const int frame = done + 1;
        const clWorkSpace& work = m_harness->work();
        countdown += !framesOf("play 143").empty() && !work.isStart() ? 1 : 0;
        if (countdown > 20) {
            masterClock = work.getStartRestTime() + 5.0f;
        }
        if (timeUp == 0 && work.isTimeUp()) {
            timeUp = done;
        }
        if (timeUp != 0 && work.getPlayer() != nullptr) {
            speed[done] = work.getPlayer()->getSpeed();
        }
        battle.setFrame(static_cast<uint32_t>(frame));
        data.frame = static_cast<uint32_t>(frame);
        data.raceClock = masterClock;
        data.flags |= RACING_BIT;
        battle.receive(0, data);
        master.counter = static_cast<uint8_t>(frame % 200 + 1);
        master.flags |= timeUp != 0 ? 0x02 : 0;
        battle.receive(master);
        return false;
    });
    ASSERT_GT(timeUp, 0);
    EXPECT_FALSE(m_harness->work().isGoal());
    const ScreenHarness& h = *m_harness;
    const int black = h.firstFrame([&](const stScreenFrame& f) { return f.frame > timeUp && f.fadeTarget == 0.0f; });
    ASSERT_GT(black, timeUp + 200);
    int slow = 0;
    for (const auto& [frame, kmh] : speed) {
        slow += frame >= timeUp && frame <= black && kmh < 40.0f ? 1 : 0;
    }
    EXPECT_EQ(slow, 340);
    const int ended = h.firstFrame([&](const stScreenFrame& f) { return f.frame > black && !f.running; });
    // The manager frees an ended slot two turns after its last.
    EXPECT_EQ(ended - black, 20 + 2);
}

// "LIGHT_MODE" leaves every screen effect, the blur copy and the vehicles' glows out of
// the battle race's picture; without it each drawn frame has them.
TEST_F(SeqBattleTest, InLightModeEachDrawnFrameLeavesOutTheScreenEffectsAndTheGlows)
{
    for (const int light : {0, 1}) {
        startRow({0, 2});
        const ConfigSwitch lightMode("LIGHT_MODE", light);
        m_harness->setDrawEvery(10);
        RaceDrawProbe probe;
        int drawn = 0;
        int withEffects = 0;
        race([&](int done) {
            if (!probe.steps().empty()) {
                drawn += 1;
                const std::size_t effects =
                    StepsOf(probe.steps(), "screen").size() + StepsOf(probe.steps(), "tyre").size() +
                    StepsOf(probe.steps(), "burning").size() + StepsOf(probe.steps(), "slipstream").size();
                withEffects += effects > 0 ? 1 : 0;
                EXPECT_EQ(StepsOf(probe.steps(), "player").size(), 1u) << light;
                probe.clear();
            }
            return done >= 40;
        });
        EXPECT_GE(drawn, 3) << light;
        EXPECT_EQ(withEffects, light == 1 ? 0 : drawn) << light;
    }
}

// Another cabinet's crash comes with its record: the seat's model goes into its wipe-out;
// without the flag it does not.
TEST_F(SeqBattleTest, AnotherSeatsCrashFlagPutsItsModelIntoTheWipeOut)
{
    for (const int crash : {0, 1}) {
        FakeBattle& battle = startRow({0, 1});
        int raceFrames = 0;
        int modelWiping = 0;
        race([&](int done) {
            raceFrames += m_harness->work().isStart() ? 1 : 0;
            modelWiping += m_probe->seatModelWiping(1) ? 1 : 0;
            _battledata other = battle.getData();
            other.posture[9] += 20.0f;
            other.setSeat(1);
            other.player.crash = static_cast<uint8_t>(raceFrames == 5 ? crash : 0);
            other.frame = static_cast<uint32_t>(done + 1);
            battle.setFrame(static_cast<uint32_t>(done + 1));
            battle.receive(1, other);
            return raceFrames > 20;
        });
        EXPECT_EQ(modelWiping > 0, crash == 1);
        EXPECT_FALSE(m_probe->seatModelWiping(0));
    }
}

// Under the master, whose cabinet sends every third record with a NaN or an infinity in
// it (posture, motion, clock, hit push, a rival, a traffic car) and every fifth stamped
// far ahead: no such record is taken, every bike and rival stays on finite numbers, the
// start comes on the good records' clock and the master's race-over bit ends the race.
TEST_F(SeqBattleTest, APeersNaNRecordsAndWildStampsAreNotTakenAndTheRaceRunsToItsEnd)
{
    FakeBattle& battle = start(1, {0, 1}, 0);
    battle.seat(0).setScene(clSeqBattle::SCENE_RACE);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    int countdown = 0;
    int raceFrames = 0;
    int nonFinite = 0;
    const auto finite = [](const stVector3& v) { return std::isfinite(v.x + v.y + v.z); };
    race([&](int done) {
        if (!m_harness->manager().getMember()) {
            return true;
        }
        const int frame = done + 1;
        const clWorkSpace& work = m_harness->work();
        countdown += !framesOf("play 143").empty() && !work.isStart() ? 1 : 0;
        raceFrames += work.isStart() ? 1 : 0;
        for (int seat = 0; seat < 2; ++seat) {
            nonFinite += finite(m_probe->seatPosition(seat)) ? 0 : 1;
        }
        for (int rival = 0; rival < m_probe->rivalCount(); ++rival) {
            nonFinite += finite(m_probe->rivalPosition(rival)) ? 0 : 1;
        }
        _battledata data;
        _battlemaster master;
        data.raceClock = countdown > 20 ? 0.5f + static_cast<float>(raceFrames) / 60.0f : -2.5f;
        data.flags |= RACING_BIT;
        master.flags = raceFrames > 60 ? 0x02 : 0x00;
        if (frame % 3 == 0) {
            data.posture[9] = nan;
            data.player.velocity[0] = inf;
            data.raceClock = nan;
            data.bikeHit = 1;
            data.bikeHitSeat = 1;
            data.bikeHitForce[0] = nan;
            master.enemy[0].posture[9] = nan;
            master.trafficPos[0][0] = nan;
            master.trafficSlot[0] = 0;
        }
        data.frame = frame % 5 == 0 ? 0xffffffffu : static_cast<uint32_t>(frame);
        master.counter = static_cast<uint8_t>(frame % 200 + 1);
        battle.setFrame(static_cast<uint32_t>(frame));
        battle.receive(0, data);
        battle.receive(master);
        return false;
    });
    EXPECT_EQ(nonFinite, 0);
    EXPECT_GT(raceFrames, 60);
    EXPECT_TRUE(m_harness->work().isGoal());
    EXPECT_FALSE(m_harness->manager().getMember());
}

// A battle race as its player sees it, in battle mode: the master with the other player's
// bike a little ahead on the next grid slot, read back twenty frames into the race. The
// course is drawn under the HUD; with SHOT_DIR set the picture is kept.
TEST_F(SeqBattleTest, ARacingFrameIsDrawnAndCanBeKept)
{
    FakeBattle& battle = start(0, {0, 2}, 0);
    battle.seat(2).setScene(clSeqBattle::SCENE_RACE);
    m_harness->work().setGameMode(GAME_MODE_BATTLE);
    m_harness->input().setAccel(1.0f);
    stVector3 aside{};
    int raceFrames = 0;
    stPicture shown;
    race([&](int done) {
        if (done == 0) {
            aside = gridAside(2);
        }
        raceFrames += m_harness->work().isStart() ? 1 : 0;
        if (raceFrames == 19) {
            m_harness->setComposed(true);
            m_harness->setRasterised(true);
            m_harness->setDrawEvery(1);
        }
        if (raceFrames == 20) {
            shown = ReadScreenRegion(0, 0, 1360, 768);
        }
        // The own bike's record, half a grid row aside and some way ahead.
        _battledata other = battle.getData();
        for (const int axis : {0, 2}) {
            const float ahead = 12.0f * other.posture[6 + axis];
            other.posture[9 + axis] += 0.5f * (axis == 0 ? aside.x : aside.z) + ahead;
            other.player.position[axis] += 0.5f * (axis == 0 ? aside.x : aside.z) + ahead;
        }
        other.setSeat(2);
        other.frame = static_cast<uint32_t>(done + 1);
        battle.setFrame(static_cast<uint32_t>(done + 1));
        battle.receive(2, other);
        return raceFrames >= 20;
    });
    ASSERT_EQ(shown.width, 1360);
    EXPECT_GT(MeanLevel(ReadScreenRegion(0, 200, 1360, 300)), 10.0);
    EXPECT_TRUE(KeepShot(shown, "battle_race.png"));
}

// Each vehicle is drawn in a light of its own: the rivals and the traffic cars in the
// grey light over the own bike, raised by their fade into a head light's beam, the own
// bike in the bike light or, inside a beam, in its own light over it. A beam planted
// behind the own bike lights it and whatever races ahead of it.
TEST_F(SeqBattleTest, EachVehicleIsDrawnInALightOfItsOwnRaisedInsideABeam)
{
    constexpr int DRAWN = 30;
    FakeBattle& battle = start(0, {0, 2}, 0);
    battle.seat(2).setScene(clSeqBattle::SCENE_WAIT);
    m_harness->setDrawEvery(ScreenHarness::NEVER_DRAWN);
    m_harness->input().setAccel(1.0f);
    std::unique_ptr<clPlantedBeam> beam;
    RaceDrawProbe probe;
    stLightTally rivals, cars, own;
    probe.setHook([&](const std::string& word) {
        const nsSystem::nsMath::clMatrix44f& at = m_probe->ownModelMatrix();
        if (word.rfind("rival ", 0) == 0) {
            const float rate = m_probe->rivalHeadLightRate(std::stoi(word.substr(6)));
            rivals.count(DrawnInOtherVehiclesLight(at, rate), rate);
        } else if (word.rfind("car ", 0) == 0) {
            cars.count(DrawnInOtherVehiclesLight(at, -1.0f), DrawnLightLevel() - 0.5f);
        } else if (word == "player") {
            const float rate = m_probe->ownHeadLightRate();
            own.count(DrawnInPlayerLight(at, rate), rate);
        }
    });
    int drawn = 0;
    race([&](int) {
        if (!m_harness->work().isStart()) {
            return false;
        }
        if (!beam) {
            beam = std::make_unique<clPlantedBeam>();
            m_harness->setDrawEvery(1);
        } else {
            ++drawn;
        }
        beam->aimAt(m_probe->ownModelMatrix(), 30.0f);
        return drawn == DRAWN;
    });
    EXPECT_GT(rivals.drawn, 0);
    EXPECT_EQ(rivals.inTheirLight, rivals.drawn);
    EXPECT_GT(rivals.inBeam, 0);
    EXPECT_GT(cars.drawn, 0);
    EXPECT_EQ(cars.inTheirLight, cars.drawn);
    EXPECT_EQ(own.drawn, DRAWN);
    EXPECT_EQ(own.inTheirLight, DRAWN);
    EXPECT_EQ(own.inBeam, DRAWN);
}

// The HUD ends a race in battle mode with the battle's part: the final position of the
// rank the race took (and after a win the battle wins); outside battle mode the race's
// HUD has no such part.
TEST_F(SeqBattleTest, InBattleModeTheHudEndsWithTheBattlePositionOfTheRankTaken)
{
    for (const emGameModeID mode : {GAME_MODE_SINGLE, GAME_MODE_BATTLE}) {
        startRow({0, 2});
        m_harness->work().setGameMode(mode);
        int started = 0;
        bool battlePart = false;
        int shownRank = -1;
        int goalFrames = 0;
        race([&](int done) {
            if (!m_harness->manager().getMember()) {
                return true;
            }
            const clWorkSpace& work = m_harness->work();
            started = started == 0 && work.isStart() ? done : started;
            if (started != 0 && done == started + 20) {
                clLap::getStLap(m_probe->seatRunner(2))->goal = true;
            }
            const stBattleGoal* battle = m_probe->goalResult().getBattle();
            battlePart = battlePart || battle != nullptr;
            if (battle != nullptr && battle->state >= 2) {
                shownRank = battle->rank;
                return true;
            }
            // The results are taken by the result's 120th frame.
            goalFrames += work.isGoal() ? 1 : 0;
            return goalFrames > 130;
        });
        const std::string row = mode == GAME_MODE_BATTLE ? "battle" : "single";
        EXPECT_EQ(battlePart, mode == GAME_MODE_BATTLE) << row;
        EXPECT_EQ(shownRank, mode == GAME_MODE_BATTLE ? m_harness->work().getRank() : -1) << row;
    }
}

// Every vehicle casts a shadow entered with the race's shadow manager: the own bike from
// the course lamps, the other player's bike and each rival a blob under its model (the
// player's at the display scale its tyre marks take), each running traffic car, once
// drawn, a car blob on the car. A drawn frame renders the shadow maps, but not in light
// mode.
TEST_F(SeqBattleTest, EveryVehicleCastsAShadowAndLightModeRendersNoShadowMap)
{
    const auto near = [](const nsSystem::nsMath::clMatrix44f& at, const stVector3& p) {
        return std::hypot(at.m[12] - p.x, at.m[14] - p.z) < 0.5f;
    };
    for (const int light : {0, 1}) {
        startRow({0, 2});
        const ConfigSwitch lightMode("LIGHT_MODE", light);
        int raceFrames = 0;
        race([&](int) {
            raceFrames += m_harness->work().isStart() ? 1 : 0;
            // The last frame drawn.
            if (raceFrames == 9) {
                m_harness->setDrawEvery(1);
            }
            return raceFrames >= 10;
        });
        const clShadowManager* shadows = clShadowManager::getInstance();
        ASSERT_NE(shadows, nullptr) << light;
        const std::vector<clShadow*>& casters = shadows->getCasters();
        const auto entered = [&](const clShadow& s) {
            return std::find(casters.begin(), casters.end(), &s) != casters.end();
        };
        ASSERT_EQ(m_probe->rivalCount(), 2);
        EXPECT_EQ(casters.size(), static_cast<std::size_t>(2 + 2 + m_probe->trafficCount())) << light;
        const clShadow& own = m_probe->seatShadow(0);
        EXPECT_TRUE(entered(own) && own.isLampLight() && own.m_enable) << light;
        const clShadow& other = m_probe->seatShadow(2);
        EXPECT_TRUE(entered(other) && other.hasBikeBlob()) << light;
        EXPECT_TRUE(near(other.getMatrix(), m_probe->seatPosition(2))) << light;
        EXPECT_EQ(other.m_blob_scale, m_probe->seatTireLineRate(2)) << light;
        for (int i = 0; i < 2; ++i) {
            const clShadow& blob = m_probe->rivalShadow(i);
            EXPECT_TRUE(entered(blob) && blob.hasBikeBlob() && blob.m_enable) << light << " rival " << i;
            EXPECT_TRUE(near(blob.getMatrix(), m_probe->rivalPosition(i))) << light << " rival " << i;
        }
        int cars = 0;
        for (int k = 0; k < m_probe->trafficCount(); ++k) {
            const clShadow& caster = m_probe->trafficShadow(k);
            EXPECT_TRUE(entered(caster)) << light << " car " << k;
            if (m_probe->trafficId(k) >= 0) {
                cars += 1;
                EXPECT_TRUE(caster.hasCarBlob()) << light << " car " << k;
                EXPECT_TRUE(near(caster.getMatrix(), m_probe->traffic(k).getPostureMatrix().getTranslation()))
                    << light << " car " << k;
            } else {
                EXPECT_FALSE(caster.m_enable) << light << " car " << k;
            }
        }
        EXPECT_GT(cars, 0) << light;
        // The main light's view is taken when the maps are rendered.
        EXPECT_EQ(shadows->getLightProjection(0) == nsSystem::nsMath::clMatrix44f::identity(), light == 1) << light;
    }
}
