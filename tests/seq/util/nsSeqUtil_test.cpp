/*
 * Checks the rival scale and the bike lights of nsSeqUtil, neither of which needs a window here.
 * The scale settings stay in nsSeqUtil after Init, so each scale test calls InitWith before asking
 * for a scale; otherwise it would see what an earlier test loaded. The scale is 1 up to a base
 * length, then grows as 1 + (distance - base) / length until it reaches the maximum of the bike
 * type. The light test passes its values in directly and reads no script.
 */
#include "seq/util/nsSeqUtil.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/common/TempFolder.h"
#include "tests/support/race/RaceConfigScriptWriter.h"

using nsSystem::nsMath::clMatrix44f;

namespace {

// A rival at (x, y, z).
clMatrix44f At(float x, float y, float z)
{
    // Elements 12 to 14 hold the translation, as in OpenGL's column-major layout.
    clMatrix44f m = clMatrix44f::identity();
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

// Reads the rival scale settings in a working folder holding `config`, or no script;
// returns what was printed.
std::string InitWith(const std::optional<stRaceConfigFixture>& config)
{
    // The folder must outlive Init, which reads the script from the working directory. It is gone
    // on return, but the settings read from it remain.
    TempWorkDir work;
    if (config) {
        WriteRaceConfigScript(work.path(), *config);
    }
    testing::internal::CaptureStdout();
    nsSeqUtil::Init();
    return testing::internal::GetCapturedStdout();
}

struct ScaleCase {
    int bike;
    float distance;
    float scale;
};

// The rival lies `distance` from the reference point, diagonally in plan view and far
// below it, so that only the plan-view distance counts.
void ExpectScales(std::initializer_list<ScaleCase> cases)
{
    const stVector3 point{-300.0f, 5000.0f, 200.0f};
    for (const ScaleCase& c : cases) {
        // 0.6 and 0.8 are the legs of a right triangle with hypotenuse 1: a distance of 100 gives
        // offsets of 60 and 80. The height gap of 5700 would raise the scale at once if it
        // counted.
        const clMatrix44f rival = At(point.x + c.distance * 0.6f, -700.0f, point.z - c.distance * 0.8f);
        // The tolerance absorbs the rounding of the offsets and of the division.
        EXPECT_NEAR(nsSeqUtil::GetEnemyScale(c.bike, rival, point), c.scale, 1e-4f)
            << "bike " << c.bike << " at " << c.distance;
    }
}

TEST(SeqUtilEnemyScale, WithoutTheScriptTheDefaultsHold)
{
    const std::string out = InitWith(std::nullopt);
    EXPECT_NE(out.find("clLuaObject::load is failed - data/lua/race/race_config.lua\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Lua Open Error!! seq/util/seq_util 82\n"), std::string::npos) << out;
    // The defaults are base 100, length 1300 and maximum 3: at 750 the scale is 1 + 650 / 1300 =
    // 1.5, and at 2700 it just reaches 3.
    ExpectScales({{0, 0.0f, 1.0f},
                  {0, 100.0f, 1.0f},
                  {1, 750.0f, 1.5f},
                  {2, 1400.0f, 2.0f},
                  {3, 2700.0f, 3.0f},
                  {4, 9000.0f, 3.0f},
                  {4, 400.0f, 1.0f + 300.0f / 1300.0f}});
}

TEST(SeqUtilEnemyScale, TheScriptsLengthsAndEachBikeTypesMaximumHold)
{
    stRaceConfigFixture config;
    config.enemyScaleBaseLength = 200.0f;
    config.enemyScaleLength = 100.0f;
    config.enemyScaleMax = {5.0f, 2.0f, 3.5f, 4.0f, 0.5f};
    EXPECT_EQ(InitWith(config), "");
    // With base 200 and length 100, a distance of 400 gives 1 + 200 / 100 = 3, which type 1 cuts
    // to 2. At 900 the formula gives 8, cut to 5 for type 0. At 450 it gives 3.5, exactly type 2's
    // maximum and below type 3's.
    ExpectScales({{0, 200.0f, 1.0f},
                  {0, 400.0f, 3.0f},
                  {0, 900.0f, 5.0f},
                  {1, 400.0f, 2.0f},
                  {2, 450.0f, 3.5f},
                  {3, 450.0f, 3.5f},
                  {4, 900.0f, 1.0f},   // a maximum below 1 still gives 1
                  {-1, 900.0f, 5.0f},  // outside 0..4: type 0's maximum
                  {5, 900.0f, 5.0f}});
    // A later read without the script goes back to the defaults.
    InitWith(std::nullopt);
    ExpectScales({{0, 400.0f, 1.0f + 300.0f / 1300.0f}});
}

TEST(SeqUtilEnemyScale, AScriptWithoutTheScaleLengthGivesOneUpToTheBaseAndTheMaximumBeyond)
{
    stRaceConfigFixture config;
    config.enemyScaleLength = 0.0f;
    InitWith(config);
    // A length of 0 leaves no ramp to divide by: 100 still gives 1 and 101 already gives the full
    // 3.
    ExpectScales({{0, 50.0f, 1.0f}, {0, 100.0f, 1.0f}, {0, 101.0f, 3.0f}});
}

TEST(SeqUtilEnemyScale, TheScaleMatrixScalesTheThreeAxes)
{
    InitWith(std::nullopt);
    // 1400 along x from the origin gives 1 + 1300 / 1300 = 2 with the defaults.
    const clMatrix44f m = nsSeqUtil::GetEnemyScaleMatrix(0, At(1400.0f, 0.0f, 0.0f), {0.0f, 0.0f, 0.0f});
    for (int i = 0; i < 16; ++i) {
        // Only the diagonal is filled, with the last element kept at 1. Elements 12 to 14 are 0,
        // so the rival's position does not enter the matrix.
        const float expected = i == 15 ? 1.0f : (i == 0 || i == 5 || i == 10 ? 2.0f : 0.0f);
        EXPECT_FLOAT_EQ(m.m[i], expected) << i;
    }
}

TEST(SeqUtilBikeLights, TheLightsFollowTheBikeFifteenAboveIt)
{
    struct Case {
        const char* bike;
        bool player;
        float brightness;
        float grey;
    };
    // A player's grey is 0.35 times the brightness, so 0.5 gives 0.175. A rival's is a fixed 0.5,
    // and its brightness entry is not used.
    for (const Case& c : {Case{"rival", false, 0.0f, 0.5f}, Case{"player", true, 1.0f, 0.35f},
                          Case{"dim player", true, 0.5f, 0.175f}}) {
        clLight light;
        // These two fields are markers that the light functions must leave alone.
        light.ambient[0] = 0.75f;
        light.quadraticAttenuation = 0.25f;
        const clMatrix44f bike = At(10.0f, 20.0f, 30.0f);
        if (c.player) {
            nsSeqUtil::GetPlayerLight(&light, bike, c.brightness);
        } else {
            nsSeqUtil::GetEnemyLight(&light, bike);
        }
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(light.diffuse[i], c.grey) << c.bike;
        }
        EXPECT_EQ(light.diffuse[3], 1.0f) << c.bike;
        EXPECT_EQ(light.position[0], 10.0f) << c.bike;
        EXPECT_EQ(light.position[1], 35.0f) << c.bike;
        EXPECT_EQ(light.position[2], 30.0f) << c.bike;
        EXPECT_EQ(light.position[3], 1.0f) << c.bike;
        EXPECT_EQ(light.ambient[0], 0.75f) << c.bike << ": the rest is left";
        EXPECT_EQ(light.quadraticAttenuation, 0.25f) << c.bike;
    }
    // A null light must be accepted; there is nothing to compare, so returning at all is the
    // check.
    nsSeqUtil::GetEnemyLight(nullptr, At(0.0f, 0.0f, 0.0f));
    nsSeqUtil::GetPlayerLight(nullptr, At(0.0f, 0.0f, 0.0f), 1.0f);
}

}  // namespace
