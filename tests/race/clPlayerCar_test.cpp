/*
 * Checks a player car body on flat ground: how it is built from its status records, how it swaps
 * them, and how its wipe-out, slipstream, burning turn, hit, speedometer, save and network calls
 * change it. A test usually builds a body, presets its state, makes one call and compares the
 * fields. Motion fields are written in place through a reference, while the engine and
 * burning-turn blocks are copied out, edited and handed back through their setters. Sentinel
 * values such as 77 or a fill of 0xcd show whether a call wrote a field at all. Bodies take their
 * height from the fixture's scene, which must therefore exist before they do.
 */
#include "race/clPlayerCar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "common/math/VectorOps.h"
#include "race/PlayerCarGeometry.h"
#include "race/setup/clCPUSetUp.h"
#include "tests/support/race/CarStatusBuilder.h"
#include "tests/support/race/PlayerCarFixtures.h"

namespace {

// Not zero, so that a height taken from the ground can be told from a field that merely started at
// 0.
constexpr float GROUND = 5.0f;

// Bodies on flat ground at height 5 on HIGHWAY.
class PlayerCarTest : public testing::Test {
protected:
    // The scene is a fixture member, so it outlives the bodies, which are locals of the tests. The
    // grid reaches 5000 each way and so lies under the positions used here.
    PlayerCarTest() : m_scene(FlatGrid(-5000.0f, -5000.0f, 5000.0f, 5000.0f, GROUND)) {}

    static clPlayerCar::stMotion& motion(clPlayerCar& body) { return body.getMotion(); }

    // Nothing passes this to a body directly; building one while it exists is enough for the body
    // to stand at GROUND.
    clPlayerCarScene m_scene;
};

// Four records told apart by their grip and burning-turn settings.
struct RecordSet {
    // The four records differ in the fields the switching test compares, so a value taken from the
    // wrong record shows up. Their gear counts are 6, 5, 4 and 1.
    RecordSet()
    {
        const float grips[4] = {0.81f, 0.82f, 0.83f, 0.84f};
        for (int i = 0; i < 4; ++i) {
            builders[i].record().grip_limit = grips[i];
            builders[i].record().grip_keep = grips[i] - 0.5f;
            builders[i].record().bt_level = i + 1;
            builders[i].record().rool_drift = 1.0f + static_cast<float>(i);
            // The last record gets a single gear, so that a switch to it cannot keep a higher
            // gear.
            builders[i].gears(i == 3 ? 1 : 6 - i);
        }
        for (int i = 0; i < 4; ++i) {
            records[i] = builders[i].get();
        }
    }
    // The order matters: records[0] is the ordinary data, then come demo, tutorial and time
    // attack, matching the record numbers in the switching test.
    std::unique_ptr<clPlayerCar> body(int bike = 0) const
    {
        return std::make_unique<clPlayerCar>(3, records[0], records[1], records[2], records[3], 0.0f, 0.0f, 0.0f, bike);
    }

    clCarStatusBuilder builders[4];
    const _st_car_status_* records[4] = {};
};

// A record of a sender's state for updateNetwork.
_battleplayer SenderRecord(float x, int point, float rpm)
{
    const auto sender = MakePlayerCar(x, 50.0f, 0.0f);
    brn::btData bt = sender->getBtData();
    bt.point = point;
    sender->setBtData(bt);
    sender->setRPM(rpm);
    _battleplayer record{};
    sender->getNetworkData(&record);
    return record;
}

}  // namespace

TEST_F(PlayerCarTest, ConstructionPutsTheBodyOnTheGroundFacingItsHeading)
{
    const auto body = MakePlayerCar(100.0f, 200.0f, 30.0f);
    const clPlayerCar::stMotion& mo = body->getMotion();
    const _st_car_status_& r = *nsCarData::CarStatusCarDataList[0];
    EXPECT_EQ(mo.status, &r);
    EXPECT_EQ(mo.position.x, 100.0f);
    EXPECT_EQ(mo.position.y, GROUND);
    EXPECT_EQ(mo.position.z, 200.0f);
    EXPECT_EQ(mo.prevPosition.y, GROUND);
    // The line reference keeps a height of 0, although the position and the previous position take
    // the ground's 5.
    EXPECT_EQ(mo.lineRefPosition.y, 0.0f);
    EXPECT_EQ(mo.heading, 30.0f);
    const clMatrix turned = nsRotation::AboutVertical(30.0f);
    // Elements 0 to 11 hold the three axes and 12 to 14 the translation, so the turn is compared
    // apart from the place.
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(mo.postureMatrix.m[i], turned.m[i]) << i;
        EXPECT_EQ(mo.drawMatrix.m[i], turned.m[i]) << i;
    }
    EXPECT_EQ(mo.postureMatrix.m[12], 100.0f);
    EXPECT_EQ(mo.postureMatrix.m[14], 200.0f);
    const clMatrix identity = clMatrix::identity();
    // This matrix is still the identity after construction; execDrawFunc is what copies the
    // posture into it.
    EXPECT_EQ(std::memcmp(&mo.matrix, &identity, sizeof(clMatrix)), 0);
    EXPECT_EQ(mo.gripLimitBase, r.grip_limit);
    EXPECT_EQ(mo.gripKeep, r.grip_keep);
    // The body starts with the first set of crash limits in the record. clearCrash later replaces
    // them with the second set.
    EXPECT_EQ(mo.crashWallSpeed, r.crash_wall_speed1);
    EXPECT_EQ(mo.crashWallAngle, r.crash_wall_angle1);
    EXPECT_EQ(mo.crashCarSpeed, r.crash_other_car_speed1);
    EXPECT_EQ(mo.crashEnemySpeed, r.crash_enemy_speed1);
    EXPECT_EQ(mo.driftFactor, r.rool_drift);
    // From here to the wall flags the expected values are fixed starting values and not fields of
    // the record.
    EXPECT_EQ(mo.impactAngle, -180.0f);
    EXPECT_EQ(mo.wipeAlpha, 1.0f);
    EXPECT_EQ(mo.suspension[0], 1.5f);
    EXPECT_EQ(mo.suspension[3], 2.0f);
    EXPECT_EQ(mo.gripLimitScale, 1.4f);
    EXPECT_EQ(mo.groundAttrPlusX, 1u);
    EXPECT_TRUE(mo.wallHitEnable);
    EXPECT_TRUE(mo.leanRelease);
    // A body has no hit check until setHitCheck gives it one, and hitMove has to cope with that.
    EXPECT_EQ(body->getHitCheck(), nullptr);

    const egData& e = body->getEgData();
    // Data set 1 is the ordinary record; the switching calls select 2 for demo, 3 for tutorial and
    // 4 for time attack.
    EXPECT_EQ(e.dataSet, 1);
    EXPECT_EQ(e.kind, 0);
    EXPECT_EQ(e.maxSpeed, r.max_speed3);
    EXPECT_EQ(body->getEngine().getTable(), r.engine_status);
    const brn::btData& bt = body->getBtData();
    EXPECT_EQ(bt.levelMax, r.bt_level);
    EXPECT_EQ(bt.pointMax, static_cast<float>(r.bt_max));
    EXPECT_EQ(bt.angleMin, r.anglemin_1);
    EXPECT_EQ(bt.tpoint[1], r.tpoint_2);
    EXPECT_EQ(bt.speed[0], r.speed_1);
    EXPECT_EQ(body->getCarDataVersion(), r.data_version);
    EXPECT_EQ(body->getHitData(), &r.hitData);
}

TEST_F(PlayerCarTest, ABikeTypeOutsideTheTablesCountsAsTheFirst)
{
    // Valid types run from 0 to 4. -1 lies just below and 5 just past the end, and both fall back
    // to 0, while 4 is kept as it is.
    for (const int bike : {-1, 5, 9}) {
        EXPECT_EQ(MakePlayerCar(nsCarData::CarStatusCarDataList[0], 0.0f, 0.0f, 0.0f, bike)->getBikeType(), 0) << bike;
    }
    EXPECT_EQ(MakePlayerCar(0.0f, 0.0f, 0.0f, 4)->getBikeType(), 4);
}

TEST_F(PlayerCarTest, TheLinePointIsTheNearestCentreLinePointTheFirstOfEqualOnes)
{
    EXPECT_EQ(MakePlayerCar(0.0f, 33.0f, 0.0f)->getMotion().linePoint, 0) << "no race set-up";
    // Kept in a local for the rest of the test: the bodies built below are not given it, yet find
    // their centre line through it.
    const auto setUp = MakeCentreLineSetUp(m_scene.root(), StraightCentreLine(0.0f, 0.0f, 10.0f, 20));
    struct Case {
        float z;
        int point;
    };
    // With points 10 apart, z = 33 is 3 from point 3 and 7 from point 4. At z = 25 points 2 and 3
    // are equally far and the lower one wins. Places beyond either end take the end point, 0 or
    // 19.
    for (const Case& c : {Case{33.0f, 3}, Case{25.0f, 2}, Case{-50.0f, 0}, Case{900.0f, 19}}) {
        EXPECT_EQ(MakePlayerCar(4.0f, c.z, 0.0f)->getMotion().linePoint, c.point) << c.z;
    }
}

TEST_F(PlayerCarTest, SwitchingTheCarStatusSwitchesTheRecordTheEngineTableAndTheWallReports)
{
    const RecordSet set;
    struct Case {
        // A pointer to the member function lets one loop run the three switches, with true to
        // enter the data and false to return to records[0].
        void (clPlayerCar::*change)(bool);
        int record;
        int dataSet;
        bool wallHitEnable;
    };
    const Case cases[] = {
        {&clPlayerCar::changeDemoData, 1, 2, false},
        {&clPlayerCar::changeTutorialData, 2, 3, true},
        {&clPlayerCar::changeTimeAttackData, 3, 4, false},
    };
    for (const Case& c : cases) {
        const auto body = set.body();
        egData third = body->getEgData();
        // Gear 2 exists in the tables of five and four gears but not in the one-gear time attack
        // table, which makes the gear check below tell them apart.
        third.gear = 2;
        body->setEgData(third);
        (*body.*c.change)(true);
        const clPlayerCar::stMotion& mo = body->getMotion();
        const _st_car_status_& r = *set.records[c.record];
        EXPECT_EQ(mo.status, &r) << c.record;
        EXPECT_EQ(mo.gripLimitBase, r.grip_limit);
        EXPECT_EQ(mo.gripKeep, r.grip_keep);
        EXPECT_EQ(mo.driftFactor, r.rool_drift);
        EXPECT_EQ(body->getBtData().levelMax, r.bt_level);
        EXPECT_EQ(body->getEgData().dataSet, c.dataSet);
        EXPECT_EQ(body->getEngine().getTable(), r.engine_status);
        // Demo and tutorial keep gear 2; time attack ends in gear 0, the one gear its record has.
        EXPECT_EQ(body->getEgData().gear, c.dataSet == 4 ? 0 : 2);
        // Wall reports go off for demo and time attack and stay on for the tutorial. Returning to
        // the ordinary data turns them on again.
        EXPECT_EQ(mo.wallHitEnable, c.wallHitEnable);

        (*body.*c.change)(false);
        EXPECT_EQ(mo.status, set.records[0]);
        EXPECT_EQ(mo.gripLimitBase, set.records[0]->grip_limit);
        EXPECT_EQ(body->getEgData().dataSet, 1);
        EXPECT_EQ(body->getEngine().getTable(), set.records[0]->engine_status);
        EXPECT_TRUE(mo.wallHitEnable);
    }
}

TEST_F(PlayerCarTest, OnlyCrashKindsOneToFiveStartTheProtectionCounter)
{
    struct Case {
        bool on;
        int kind;
        int timer;
    };
    // The flag and the counter are independent. Kind 3 starts the counter even with the flag off,
    // and kind 0 sets the flag without starting it.
    for (const Case& c : {Case{true, 0, 0}, Case{true, 1, 9999}, Case{true, 5, 9999}, Case{true, 6, 0},
                          Case{true, -1, 0}, Case{false, 3, 9999}, Case{false, 0, 0}}) {
        const auto body = MakePlayerCar(0.0f, 0.0f, 0.0f);
        body->setWipe(c.on, c.kind);
        EXPECT_EQ(body->getMotion().wipe, c.on) << c.kind;
        EXPECT_EQ(body->getMotion().wipeTimer, c.timer) << c.on << ' ' << c.kind;
        // checkWipe follows the counter and not the flag: with the flag on and kind 0 it still
        // answers false.
        EXPECT_EQ(body->checkWipe(), c.timer > 0);
    }
}

TEST_F(PlayerCarTest, ASecondWipeOutDoesNotClearTheBurningTurnAgain)
{
    const auto body = MakePlayerCar(0.0f, 0.0f, 0.0f);
    // Gives the body points and a dash to lose, so that a clear can be seen.
    const auto points = [&](int point) {
        brn::btData bt = body->getBtData();
        bt.point = point;
        bt.dash = 40.0f;
        body->setBtData(bt);
    };
    points(300);
    body->getSripStream().getState().level = 2;
    // Kind 0 turns the wipe flag on without starting the counter. As the flag was off before, this
    // call clears the points, the dash and the slipstream level.
    body->setWipe(true, 0);
    EXPECT_EQ(body->getBtData().point, 0);
    EXPECT_EQ(body->getBtData().dash, 0.0f);
    EXPECT_EQ(body->getSripStream().getState().level, 0);
    points(300);
    body->getSripStream().getState().level = 2;
    // The flag is still on from the first call, so the refilled points and level survive, even
    // though the kind is now a different one.
    body->setWipe(true, 2);
    EXPECT_EQ(body->getBtData().point, 300);
    EXPECT_EQ(body->getSripStream().getState().level, 2);
}

TEST_F(PlayerCarTest, TheSlipstreamTestNeedsALeaderInReachAndTheViewSpeed)
{
    struct Case {
        float leaderDx;
        float viewSpeed;
        bool tests;
    };
    // The reach is exclusive and the speed limit inclusive: a leader 1000 away on either side is
    // refused and one at 999.9 is tested, while a view speed of 150 passes and 149.99 does not.
    const Case cases[] = {
        {1000.0f, 200.0f, false}, {999.9f, 200.0f, true}, {-1000.0f, 200.0f, false},
        {500.0f, 149.99f, false}, {500.0f, 150.0f, true},
    };
    for (const Case& c : cases) {
        const auto body = MakePlayerCar(10.0f, 20.0f, 0.0f);
        motion(*body).viewSpeed = c.viewSpeed;
        // A marker. With eye direction and heading both 0 the test would write 0 here, so a
        // remaining 77 means that it did not run.
        motion(*body).sripAngle = 77.0f;
        body->set_SripstreamRange(-1.0f, 0.0f, 0.0f, {10.0f + c.leaderDx, 0.0f, 20.0f});
        EXPECT_EQ(body->getMotion().sripAngle != 77.0f, c.tests) << c.leaderDx << ' ' << c.viewSpeed;
    }
}

TEST_F(PlayerCarTest, TheSlipstreamLooksHalfwayBetweenTheEyeDirectionAndTheHeading)
{
    struct Case {
        float sideY;
        float eye;
        float heading;
        float angle;
    };
    // Half the turn from the eye direction to the heading is added to the eye direction when sideY
    // is 0 or less, and taken off when it is positive: 10 and 30 give 20 or 0. The turn goes the
    // short way, so 170 to -170 counts as 20 and gives 180. Results outside the half circle wrap:
    // 175 + 7.5 = 182.5 becomes -177.5, and -190 - 10 = -200 becomes 160.
    const Case cases[] = {
        {-1.0f, 10.0f, 30.0f, 20.0f},     {0.0f, 10.0f, 30.0f, 20.0f},      {1.0f, 10.0f, 30.0f, 0.0f},
        {1.0f, -190.0f, -170.0f, 160.0f}, {-1.0f, 170.0f, -170.0f, 180.0f}, {-1.0f, 175.0f, -170.0f, -177.5f},
    };
    for (const Case& c : cases) {
        const auto body = MakePlayerCar(0.0f, 0.0f, 0.0f);
        motion(*body).viewSpeed = 200.0f;
        body->set_SripstreamRange(c.sideY, c.eye, c.heading, {0.0f, 0.0f, 400.0f});
        EXPECT_FLOAT_EQ(body->getMotion().sripAngle, c.angle) << c.sideY << ' ' << c.eye << ' ' << c.heading;
    }
}

TEST_F(PlayerCarTest, TheRiderRecordCarriesTheMotionAndTheTwoBlocksAtTheirOffsets)
{
    const auto body = MakePlayerCar(10.0f, 20.0f, 0.0f);
    clPlayerCar::stMotion& mo = motion(*body);
    mo.aimDir = {0.0f, 0.0f, 1.0f};
    mo.crashFlag = true;
    mo.crashVector = {1.0f, 2.0f, 3.0f};
    mo.velocity = {4.0f, 5.0f, 6.0f};
    _battleplayer record;
    // Filled with a non-zero pattern so that bytes the call leaves unwritten are noticed, above
    // all the three after the crash flag.
    std::memset(&record, 0xcd, sizeof(record));
    body->getNetworkData(&record);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    // Reads by byte offset instead of by member, which pins the layout that sender and receiver
    // share. The copy avoids reading a float through a byte pointer.
    const auto floatAt = [&](std::size_t at) {
        float f = 0.0f;
        std::memcpy(&f, bytes + at, sizeof(f));
        return f;
    };
    // Offset 8 is the z of aimDir. The crash flag follows at 12, the crash vector ends at 24, the
    // position begins at 28, and 44 is the y of the velocity.
    EXPECT_EQ(floatAt(8), 1.0f);
    EXPECT_EQ(bytes[12], 1);
    // The flag takes four bytes in the record, and the other three have to be written as zero.
    EXPECT_EQ(bytes[13] | bytes[14] | bytes[15], 0);
    EXPECT_EQ(floatAt(24), 3.0f);
    EXPECT_EQ(floatAt(28), 10.0f);
    EXPECT_EQ(floatAt(32), GROUND);
    EXPECT_EQ(floatAt(44), 5.0f);
    uint8_t bt[nsBattlePlayer::BURNING_TURN_SIZE];
    // The expected bytes come from the same encoders, so this checks where the blocks lie, at 52
    // and 160, and not how they are encoded.
    nsBattlePlayer::EncodeBurningTurn(body->getBtData(), bt);
    EXPECT_EQ(std::memcmp(bytes + 52, bt, sizeof(bt)), 0);
    uint8_t eg[nsBattlePlayer::ENGINE_SIZE];
    nsBattlePlayer::EncodeEngine(body->getEgData(), eg);
    EXPECT_EQ(std::memcmp(bytes + 160, eg, sizeof(eg)), 0);
}

TEST_F(PlayerCarTest, AReceivedRecordMovesTheBodyAtOnceAndItsBlocksFromThe13thCall)
{
    const _battleplayer record = SenderRecord(333.0f, 321, 4321.0f);
    const auto receiver = MakePlayerCar(0.0f, 0.0f, 0.0f);
    // The position is taken over on the first call, but the burning-turn and engine blocks are
    // left alone for twelve calls, so points and rpm stay at 0 until the thirteenth.
    for (int call = 1; call <= 13; ++call) {
        receiver->updateNetwork(&record);
        const bool blocks = call >= 13;
        EXPECT_EQ(receiver->getMotion().position.x, 333.0f) << call;
        EXPECT_EQ(receiver->getBtData().point, blocks ? 321 : 0) << call;
        EXPECT_EQ(receiver->getEgData().rpm, blocks ? 4321.0f : 0.0f) << call;
    }
}

TEST_F(PlayerCarTest, AReceivedOrCopiedEngineBlockSelectsItsTableOnlyThroughTheEnginesChecks)
{
    struct Case {
        int gear;
        int gearCount;
        int kind;
        int dataSet;
        int wantGear;
        int wantDataSet;
    };
    // A gear outside the table leaves gear 0, as 99 and -3 show. An unknown data set such as 7 or
    // -1 leaves set 1 selected, and the gear sent with it is still taken if that table has it.
    const Case cases[] = {
        {99, 99, 9, 1, 0, 1},  // gear past the table: kept
        {-3, 6, 1, 2, 0, 2},   // the demo table
        {3, 1, 2, 4, 0, 4},    // time attack: gear 0
        {4, 6, 0, 7, 4, 1},    // an unknown set keeps the course table
        {5, 6, 0, -1, 5, 1},
    };
    for (const bool received : {true, false}) {
        for (const Case& c : cases) {
            // Bike type 1 gives the engine kind 1 to begin with, so a refused kind, 9 in the first
            // case, is seen to leave 1 and not 0.
            const auto body = MakePlayerCar(0.0f, 0.0f, 0.0f, 1);
            egData block = body->getEgData();
            block.gear = c.gear;
            block.gearCount = c.gearCount;
            block.kind = c.kind;
            block.dataSet = c.dataSet;
            if (received) {
                _battleplayer record{};
                // Fills the rest of the record with the body's own state, so that the engine block
                // encoded next is the one difference.
                body->getNetworkData(&record);
                nsBattlePlayer::EncodeEngine(block, record.engine);
                // Thirteen calls, because a receiver does not take the blocks over before the
                // thirteenth.
                for (int call = 0; call < 13; ++call) {
                    body->updateNetwork(&record);
                }
            } else {
                body->setEgData(block);
            }
            const egData& e = body->getEgData();
            const char* how = received ? "received" : "copied";
            EXPECT_EQ(e.dataSet, c.wantDataSet) << how << ' ' << c.dataSet;
            EXPECT_EQ(e.gear, c.wantGear) << how << ' ' << c.gear;
            EXPECT_GE(e.gear, 0);
            EXPECT_LT(e.gear, e.gearCount);
            EXPECT_EQ(e.kind, c.kind >= 0 && c.kind <= 4 ? c.kind : 1) << how;
            const _st_car_status_* tables[] = {
                nsCarData::CarStatusCarDataList[1], nsCarData::CarStatusCarDataListDemo[1],
                nsCarData::CarStatusCarDataListTutorial[1], nsCarData::CarStatusCarDataListTimeAttack[1]};
            EXPECT_EQ(body->getEngine().getTable(), tables[c.wantDataSet - 1]->engine_status) << how;
            // The gear count comes from the selected table and not from the block: the 99 sent in
            // the first case is dropped.
            EXPECT_EQ(e.gearCount, tables[c.wantDataSet - 1]->engine_num) << how;
        }
    }
}

TEST_F(PlayerCarTest, RestoringKeepsThePresentProtectionCounterAndWipeFlag)
{
    const auto body = MakePlayerCar(0.0f, 0.0f, 0.0f);
    body->setRPM(3000.0f);
    body->push();
    // The reference stays good across pop, which restores the values inside the same motion
    // object.
    clPlayerCar::stMotion& mo = motion(*body);
    mo.position.x = 99.0f;
    mo.heading = 45.0f;
    // This comes before the points are set to 600, because a first wipe-out clears the burning
    // turn. In the other order the points would be 0 even if pop did not restore them.
    body->setWipe(true, 1);
    body->setRPM(7000.0f);
    brn::btData bt = body->getBtData();
    bt.point = 600;
    body->setBtData(bt);
    body->pop();
    EXPECT_EQ(mo.position.x, 0.0f);
    EXPECT_EQ(mo.heading, 0.0f);
    EXPECT_EQ(body->getEgData().rpm, 3000.0f);
    EXPECT_EQ(body->getBtData().point, 0);
    // The counter and the flag were set after push and yet survive pop, unlike the position,
    // heading, rpm and points around them.
    EXPECT_EQ(mo.wipeTimer, 9999);
    EXPECT_TRUE(mo.wipe);
}

TEST_F(PlayerCarTest, RestoringOnTimeAttackDataHoldsGearZero)
{
    const auto body = MakePlayerCar(0.0f, 0.0f, 0.0f, 4);
    egData block = body->getEgData();
    block.gear = 3;
    body->setEgData(block);
    body->push();
    // Moves to the one-gear table after the save, so that pop has to bring back both the data set
    // and gear 3 from the saved block.
    body->changeTimeAttackData(true);
    body->pop();
    EXPECT_EQ(body->getEgData().dataSet, 1) << "the saved block's table comes back";
    EXPECT_EQ(body->getEgData().gear, 3);
    body->changeTimeAttackData(true);
    // This time the save is made on time attack data, where the switch has already put the gear to
    // 0, and restoring must not bring gear 3 back.
    body->push();
    body->pop();
    EXPECT_EQ(body->getEgData().gear, 0);
}

TEST_F(PlayerCarTest, HitMovementTakesThePushOfAHitElseTheCorrectionOfAnImpact)
{
    struct Case {
        bool hit;
        bool impact;
        float dx;
        float dz;
    };
    // A hit wins over an impact: with both flags set the body moves by pushOwn and revise is left
    // for later. With neither it stays where it is.
    for (const Case& c :
         {Case{true, true, 3.0f, 4.0f}, Case{false, true, -1.0f, 2.0f}, Case{false, false, 0.0f, 0.0f}}) {
        const auto body = MakePlayerCar(10.0f, 20.0f, 0.0f);
        body->hitMove();  // no hit check yet: nothing
        cchc::clCar_HitCheck check;
        body->setHitCheck(&check);
        cchc::clCar_HitCheck::stState& s = check.getState();
        s.hitFlag = c.hit;
        s.impactFlag = c.impact;
        // The height of 9 in both vectors must have no effect, as the body has to stay at GROUND.
        s.pushOwn = {3.0f, 9.0f, 4.0f};
        s.revise = {-1.0f, 9.0f, 2.0f};
        body->hitMove();
        const clPlayerCar::stMotion& mo = body->getMotion();
        EXPECT_EQ(mo.position.x, 10.0f + c.dx) << c.hit << c.impact;
        EXPECT_EQ(mo.position.y, GROUND);
        EXPECT_EQ(mo.position.z, 20.0f + c.dz);
        // The translations of the posture and draw matrices have to move along with the position.
        EXPECT_EQ(mo.postureMatrix.m[14], mo.position.z);
        EXPECT_EQ(mo.drawMatrix.m[12], mo.position.x);
        // The vector that was applied is set to zero, so a second call would not move the body by
        // it again. The one not used keeps its value.
        EXPECT_EQ(s.pushOwn.x, c.hit ? 0.0f : 3.0f);
        EXPECT_EQ(s.revise.x, !c.hit && c.impact ? 0.0f : -1.0f);
    }
}

TEST_F(PlayerCarTest, TheSpeedometerAddsTheLimitersJitterAndTakesOffTheBoostsShare)
{
    struct Case {
        int bike;
        float jitter;
        float boostScale;
        float boostForce;
        float shown;
    };
    // The velocity of 10 gives 36 km/h. Jitter is added up to 1 at most, so 2.7 shows 37. A boost
    // force of 5 takes off 10 for bike type 0 and 8 for type 3. At the same rate a force of 20
    // would take off 40, more than the 36 there is, and the speed is then shown in full.
    const Case cases[] = {
        {0, 0.0f, 0.0f, 0.0f, 36.0f},  {0, 0.5f, 0.0f, 0.0f, 36.5f}, {0, 2.7f, 0.0f, 0.0f, 37.0f},
        {0, 0.0f, 1.0f, 5.0f, 26.0f},  {3, 0.0f, 1.0f, 5.0f, 28.0f}, {0, 0.0f, 1.0f, 20.0f, 36.0f},
        {3, 0.0f, 1.5f, 20.0f, 36.0f},
    };
    for (const Case& c : cases) {
        const auto body = MakePlayerCar(0.0f, 0.0f, 0.0f, c.bike);
        clPlayerCar::stMotion& mo = motion(*body);
        mo.velocity = {0.0f, 0.0f, 10.0f};
        mo.speedJitter = c.jitter;
        mo.boostScale = c.boostScale;
        egData e = body->getEgData();
        e.boostForce = c.boostForce;
        body->setEgData(e);
        EXPECT_FLOAT_EQ(body->getDrawSpeedKM(), c.shown) << c.bike << ' ' << c.jitter << ' ' << c.boostForce;
        // The plain speed knows neither the jitter nor the boost's share.
        EXPECT_FLOAT_EQ(body->getSpeedKM(true), 36.0f);
    }
    const auto body = MakePlayerCar(0.0f, 0.0f, 0.0f);
    motion(*body).velocity = {6.0f, 0.0f, 8.0f};
    motion(*body).rubberMoveScale = 0.25f;
    // The scale is added after the conversion: a velocity of (6, 0, 8) has length 10, thus 36
    // km/h, plus 0.25.
    EXPECT_FLOAT_EQ(body->getRubberSpeedKM(), 36.25f);
}

TEST_F(PlayerCarTest, TheBurningTurnReadOutsShowItsBlock)
{
    const auto body = MakePlayerCar(0.0f, 0.0f, 0.0f);
    brn::btData bt = body->getBtData();
    bt.levelState = brn::BURNING_LEVEL_3;
    bt.leanBand = 2;
    bt.fired = 1;
    bt.dash = 37.9f;
    bt.point = 444;
    bt.fireWait = 7;
    bt.cameraZoom = 9.0f;
    bt.angleMin = 0.15f;
    body->setBtData(bt);
    EXPECT_EQ(body->getBurningTurnLevelState(), 3);
    EXPECT_EQ(body->getBurningTurnChargeLevel(), 2);
    EXPECT_TRUE(body->getBurningTurnStart());
    // The count and the dash read-out both come from the dash field and cut off its fraction, 37.9
    // giving 37.
    EXPECT_EQ(body->getBurningTurnCountState(), 37);
    EXPECT_EQ(body->getBurningTurnDash(), 37);
    EXPECT_EQ(body->getBurningTurnPoint(), 444);
    EXPECT_EQ(body->getBurningturnFireWait(), 7);
    EXPECT_EQ(body->getBurningtrunCameraZoom(), 9.0f);
    EXPECT_EQ(body->getBurningturnStartAngle(), 0.15f);
    // The wait count is the sum of two constants and does not depend on the block set above.
    EXPECT_EQ(body->getBurningturnWaitCount(), DEF_BT_FIRE_WAIT + DEF_BT_DASH_WAIT);
}

TEST_F(PlayerCarTest, TheSlipstreamRewardStartsALevelOneBoostUnlessAStrongerOneRuns)
{
    // Strength 2 is the one the reward itself gives, so an equal boost is started afresh and 3 is
    // left untouched.
    for (const float strength : {1.0f, 2.0f, 3.0f}) {
        const auto body = MakePlayerCar(0.0f, 0.0f, 0.0f);
        brn::btData bt = body->getBtData();
        bt.strength = strength;
        bt.judge = brn::BURNING_JUDGE_CHARGE;
        bt.dash = 30.0f;
        bt.fireWait = 5;
        body->setBtData(bt);
        body->sripStreameHitBurning();
        const brn::btData& after = body->getBtData();
        const bool granted = strength <= 2.0f;
        EXPECT_EQ(after.strength, granted ? 2.0f : strength) << strength;
        EXPECT_EQ(after.levelState, granted ? brn::BURNING_LEVEL_1 : brn::BURNING_LEVEL_NONE);
        EXPECT_EQ(after.fired, granted ? 1 : 0);
        // A granted reward also drops the charge under way: the judge goes back to idle, and the
        // dash and the fire wait go to 0.
        EXPECT_EQ(after.judge, granted ? brn::BURNING_JUDGE_IDLE : brn::BURNING_JUDGE_CHARGE);
        EXPECT_EQ(after.dash, granted ? 0.0f : 30.0f);
        EXPECT_EQ(after.fireWait, granted ? 0 : 5);
        EXPECT_EQ(after.targetSpeed, granted ? 50.0f : 0.0f);
    }
}

TEST_F(PlayerCarTest, ClearingTheRulesEmptiesTheirBoosts)
{
    const auto body = MakePlayerCar(0.0f, 0.0f, 0.0f);
    egData e = body->getEgData();
    e.driveBonus = 3.0f;
    e.boostTarget = 80.0f;
    body->setEgData(e);
    srps::clSripStream::stState& slip = body->getSripStream().getState();
    slip.level = 3;
    slip.accelTarget = 5.0f;
    body->clearSripStreame();
    EXPECT_EQ(slip.level, 0);
    EXPECT_EQ(slip.accelTarget, 0.0f);
    // Clearing the slipstream also takes its boost target out of the engine block, but leaves the
    // drive bonus, which goes with the burning turn below.
    EXPECT_EQ(body->getEgData().boostTarget, 0.0f);
    EXPECT_EQ(body->getEgData().driveBonus, 3.0f);
    brn::btData bt = body->getBtData();
    bt.point = 90;
    bt.dash = 10.0f;
    body->setBtData(bt);
    body->clearBurningTurn(2);
    EXPECT_EQ(body->getBtData().point, 0);
    EXPECT_EQ(body->getBtData().dash, 0.0f);
    EXPECT_EQ(body->getEgData().driveBonus, 0.0f);
}

TEST_F(PlayerCarTest, PosturesTakeTheHeadingOfTheirForwardAxis)
{
    const auto body = MakePlayerCar(10.0f, 20.0f, 0.0f);
    const clPlayerCar::stMotion& mo = body->getMotion();
    clMatrix m = nsRotation::AboutVertical(-120.0f);
    m.m[12] = 1.0f;
    m.m[13] = 2.0f;
    m.m[14] = 3.0f;
    body->setMatrix(&m);
    // The heading is worked back from the forward axis, hence the tolerance.
    EXPECT_NEAR(mo.heading, -120.0f, 1e-4f);
    EXPECT_EQ(mo.postureMatrix.m[12], 1.0f);
    EXPECT_EQ(mo.position.x, 10.0f) << "the position stays";

    body->setPosture(&m);
    EXPECT_EQ(mo.postureMatrix.m[12], 1.0f);

    clMatrix up = clMatrix::identity();
    // Elements 8 to 10 are the forward axis. Pointing straight up it has no x or z part to take an
    // angle from, and the heading, -120 until now, has to become 0.
    up.m[8] = 0.0f;
    up.m[9] = 1.0f;
    up.m[10] = 0.0f;
    up.m[12] = 7.0f;
    body->setPostureWithTranslate(&up);
    EXPECT_EQ(mo.heading, 0.0f) << "a forward axis straight up has no heading";
    // The old position moves into prevPosition before the matrix's translation becomes the new
    // one.
    EXPECT_EQ(mo.prevPosition.x, 10.0f);
    EXPECT_EQ(mo.position.x, 7.0f);

    const clMatrix drawn = nsRotation::AboutVertical(5.0f);
    body->setDrawMatrix(&drawn);
    EXPECT_EQ(mo.drawMatrix.m[8], drawn.m[8]);
    // Copies the posture into both other matrices, replacing the draw matrix set just before.
    body->execDrawFunc();
    EXPECT_EQ(std::memcmp(&mo.matrix, &mo.postureMatrix, sizeof(clMatrix)), 0);
    EXPECT_EQ(std::memcmp(&mo.drawMatrix, &mo.postureMatrix, sizeof(clMatrix)), 0);
}

TEST_F(PlayerCarTest, TheRarelyUsedOperationsDoWhatTheySay)
{
    const auto body = MakePlayerCar(10.0f, 20.0f, 0.0f);
    clPlayerCar::stMotion& mo = motion(*body);
    const clVector3d p = {1.0f, 2.0f, 3.0f};
    // With false the previous position stays behind, so the move counts as movement; with true
    // both are set to the new place.
    body->setTranslate(&p, false);
    EXPECT_EQ(mo.position.z, 3.0f);
    EXPECT_EQ(mo.prevPosition.z, 20.0f);
    EXPECT_EQ(mo.postureMatrix.m[13], 2.0f);
    body->setTranslate(&p, true);
    EXPECT_EQ(mo.prevPosition.z, 3.0f);

    const stVector3 force = {1.0f, 0.0f, 2.0f};
    body->addForce(&force);
    body->hit(0.5f, 1.0f, 0.0f);
    // This form and dispInfo leave the velocity as it is. The sums below are the force (1, 0, 2)
    // plus the first hit (0.5, 1, 0).
    body->hit(9.0f);
    body->dispInfo();
    EXPECT_EQ(mo.velocity.x, 1.5f);
    EXPECT_EQ(mo.velocity.y, 1.0f);
    EXPECT_EQ(mo.velocity.z, 2.0f);

    body->setRPM(50000.0f);
    EXPECT_EQ(body->getEgData().rpm, body->getEngine().getGearStatus().max_rpm);

    mo.suspension[2] = 0.7f;
    EXPECT_EQ(body->getSuspension(2), 0.7f);
    // Indices outside 0 to 3 give 0 instead of reading past the four wheels' values.
    EXPECT_EQ(body->getSuspension(-1), 0.0f);
    EXPECT_EQ(body->getSuspension(4), 0.0f);

    body->clearCrash();
    const _st_car_status_& r = *mo.status;
    EXPECT_EQ(mo.crashWallSpeed, r.crash_wall_speed2);
    EXPECT_EQ(mo.crashWallAngle, r.crash_wall_angle2);
    EXPECT_EQ(mo.crashCarSpeed, r.crash_other_car_speed2);
    EXPECT_EQ(mo.crashEnemySpeed, r.crash_enemy_speed2);

    mo.velocity = {0.0f, 0.0f, 10.0f};
    mo.rollForce = {0.0f, 0.0f, -4.0f};
    // A quarter turn takes +z to +x, and the velocity and roll force turn with the body: 10 along
    // z becomes 10 along x, and -4 likewise.
    body->rotateDirection(90.0f);
    EXPECT_EQ(mo.heading, 90.0f);
    EXPECT_NEAR(mo.velocity.x, 10.0f, 1e-5f);
    EXPECT_NEAR(mo.rollForce.x, -4.0f, 1e-5f);
    EXPECT_NEAR(mo.postureMatrix.m[8], 1.0f, 1e-6f);
    EXPECT_EQ(mo.postureMatrix.m[12], 1.0f) << "it turns in place";

    // Starting from the identity, the elements read below show the roll's own rotation.
    mo.postureMatrix = clMatrix::identity();
    // Even with zero arguments the body pitches by one radian about its right axis, which is why
    // element 0 stays 1.
    body->hitRoll(0.0f, 0.0f, 0.0f);
    EXPECT_NEAR(mo.postureMatrix.m[6], std::sin(1.0f), 1e-6f) << "the up axis turns towards forward";
    EXPECT_EQ(mo.postureMatrix.m[0], 1.0f);
}
