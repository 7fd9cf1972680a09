/*
 * Tests the record that carries the riders' state to the console's elements. It covers the
 * defaults, the setup calls that must change nothing, and the conversion of the displayed rpm from
 * float to int. The refusal cases fill a record with marks, make one call and compare it with a
 * copy taken before, field by field.
 */
#include "race_console/stConsoleUpdateParam.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <tuple>

#include "race/clPlayerBike.h"
#include "tests/support/common/CabinetDataWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/DataTree.h"
#include "tests/support/race/PlayerBikeProbe.h"
#include "tests/support/race/RaceCameraScriptWriter.h"

namespace {

// Compares field by field, so padding between the fields cannot cause a false difference. A field
// added to the record must be added here too, or a change to it goes unnoticed.
bool SameBytes(const stConsoleUpdateParam& a, const stConsoleUpdateParam& b)
{
    const auto scalars = [](const stConsoleUpdateParam& p) {
        // The tuple holds copies of the fields, which lets one comparison cover them all.
        return std::tuple(p.burningTurnLevel, p.burningTurnPoint, p.burningTurnCount, p.burningTurnDash,
                          p.useBurningTurn, p.burningTurnStart, p.burningTurnStartAngle, p.burningTurnWaitCount,
                          p.burningTurnFireWait, p.slipStreamLevel, p.gear, p.drawSpeed, p.drawRPM, p.steer,
                          p.wallHit);
    };
    if (std::memcmp(a.posture.m, b.posture.m, sizeof(a.posture.m)) != 0 || scalars(a) != scalars(b)) {
        return false;
    }
    for (int i = 0; i < stConsoleUpdateParam::OTHER_PLAYER_COUNT; ++i) {
        if (a.otherPlayer[i].burningTurnCount != b.otherPlayer[i].burningTurnCount ||
            a.otherPlayer[i].burningTurnLevel != b.otherPlayer[i].burningTurnLevel) {
            return false;
        }
    }
    return true;
}

// Gives every other rider values that differ from the defaults and from its neighbours', so a
// cleared or misplaced entry shows. Rider 3 gets 4 and 7.
stConsoleUpdateParam Marked()
{
    stConsoleUpdateParam param;
    for (int i = 0; i < stConsoleUpdateParam::OTHER_PLAYER_COUNT; ++i) {
        param.otherPlayer[i] = {i + 1, 2 * i + 1};
    }
    param.gear = 4;
    param.drawSpeed = 123.0f;
    return param;
}

TEST(ConsoleUpdateParamTest, AFreshRecordHoldsTheDefaults)
{
    // Default construction alone must set these values, since a console may be updated before any
    // rider is set up.
    const stConsoleUpdateParam param;
    EXPECT_FLOAT_EQ(param.burningTurnStartAngle, 0.4f);
    EXPECT_EQ(param.burningTurnWaitCount, 60);
    EXPECT_EQ(param.gear, 1);
    EXPECT_EQ(param.slipStreamLevel, 0);
    EXPECT_EQ(param.drawRPM, 0);
    EXPECT_FALSE(param.useBurningTurn);
    EXPECT_FALSE(param.wallHit);
    for (float value : param.posture.m) {
        EXPECT_EQ(value, 0.0f);
    }
    for (const stConsoleOtherParam& other : param.otherPlayer) {
        EXPECT_EQ(other.burningTurnCount, 0);
        EXPECT_EQ(other.burningTurnLevel, 0);
    }
}

TEST(ConsoleUpdateParamTest, RefusedRidersLeaveTheRecordUnchanged)
{
    struct stCase {
        const char* name;
        std::function<void(stConsoleUpdateParam&)> call;
    };
    // The casts on the null pointers choose the overload, as a bare nullptr would fit all three.
    // Index 3 is a valid one, so there only the null rider can be the reason for refusal.
    const stCase cases[] = {
        {"null player", [](stConsoleUpdateParam& p) { p.setupPlayer(nullptr); }},
        {"null other bike", [](stConsoleUpdateParam& p) { p.setupOtherPlayer(3, static_cast<const clPlayerBike*>(nullptr)); }},
        {"null rival", [](stConsoleUpdateParam& p) { p.setupOtherPlayer(3, static_cast<const clEnemy*>(nullptr)); }},
        {"null ghost", [](stConsoleUpdateParam& p) { p.setupOtherPlayer(3, static_cast<const clGhostBike*>(nullptr)); }},
        // The index is refused before the rider is looked at, so any address serves.
        {"index 9", [](stConsoleUpdateParam& p) { p.setupOtherPlayer(9, reinterpret_cast<const clPlayerBike*>(&p)); }},
        {"index -1", [](stConsoleUpdateParam& p) { p.setupOtherPlayer(-1, reinterpret_cast<const clEnemy*>(&p)); }},
        {"index -1 ghost", [](stConsoleUpdateParam& p) { p.setupOtherPlayer(-1, reinterpret_cast<const clGhostBike*>(&p)); }},
    };
    for (const stCase& c : cases) {
        stConsoleUpdateParam param = Marked();
        // The copy is taken after marking and before the call, so any write by the call shows up
        // as a difference.
        const stConsoleUpdateParam before = param;
        c.call(param);
        EXPECT_TRUE(SameBytes(param, before)) << c.name;
    }
    // On an unmarked record a null player must also leave the defaults as they were.
    stConsoleUpdateParam fresh;
    fresh.setupPlayer(nullptr);
    EXPECT_TRUE(SameBytes(fresh, stConsoleUpdateParam{}));
}

// The meters take the displayed rpm as an int. A design sheet's engine may make it any
// size (its curves' rpm, the displayed rpm's steps): beyond an int's range it reaches them
// at the range's end, the largest int a float holds.
TEST(ConsoleUpdateParamTest, TheDisplayedRpmReachesTheMetersWithinAnIntsRange)
{
    const TempWorkDir work;
    // The steering and camera scripts are written before the bike is constructed.
    WriteHandleScript(work.path().string(), 0.0f, 0.0f, 0.0f, 0.0f, TREE_STEERING_CURVE);
    WriteRaceCameraScript(work.path());
    clPlayerBike bike(0.0f, 0.0f, 0.0f, 0);
    clPlayerBikeProbe probe(bike);
    struct stCase {
        float rpm;
        int shown;
    };
    // The fraction is cut off, not rounded: 12000.5 gives 12000. Floats just below 2147483648 lie
    // 128 apart, so the largest that fits an int is 2147483520. Converting a larger float directly
    // would be undefined behaviour in C++.
    for (const stCase& c :
         {stCase{12000.5f, 12000}, stCase{3.0e9f, 2147483520}, stCase{std::numeric_limits<float>::max(), 2147483520}}) {
        // The probe sets the displayed rpm directly, so the test needs no engine run to reach such
        // values.
        probe.setDrawRPM2(c.rpm);
        // A new record for each case keeps an earlier rpm from passing as this one's.
        stConsoleUpdateParam param;
        param.setupPlayer(&bike);
        EXPECT_EQ(param.drawRPM, c.shown) << c.rpm;
    }
}

}  // namespace
