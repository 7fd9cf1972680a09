/*
 * Runs nsSeqUtil::SetupRaceLighting against a race config script in a temporary working folder and
 * checks what it leaves in the light control. The call takes only the course number, so the
 * control made in SetUp has to exist before it. SetUp first turns on the switches and marks the
 * lights, setUpLighting then writes the script if asked and returns what was printed, and the test
 * reads m_lights afterwards. Expected colours are worked out with FixtureLightValue for the same
 * course, so they are not typed in here.
 */
#include "seq/util/nsSeqUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/common/GLTestContext.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/RaceConfigScriptWriter.h"

namespace {

// Used both as the course handed to the set-up and as the course the expected values are worked
// out for; the two must agree.
constexpr int COURSE = 3;

void ExpectColour(const float (&colour)[4], enRaceConfigLight kind, const char* what)
{
    for (int i = 0; i < 4; ++i) {
        // The expected value is cast to float first, so the exact comparison is between two
        // floats.
        EXPECT_EQ(colour[i], static_cast<float>(FixtureLightValue(kind, COURSE, i))) << what << " " << i;
    }
}

void ExpectZero(const float (&colour)[4], const char* what)
{
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(colour[i], 0.0f) << what << " " << i;
    }
}

// A light set in a working folder, with every switch on and a marker in every light, so
// that what the lighting set-up leaves alone shows.
class RaceLightingTest : public GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        m_lights = std::make_unique<clLightControl>();
        for (int group = 0; group < LIGHT_GROUP_MAX; ++group) {
            m_lights->m_group_switch[group] = true;
            for (int light = 0; light < LIGHT_MAX; ++light) {
                // untouched() looks for exactly this pair, switch on and 0.5 in specular[3]; a
                // change to the marker has to be made in both places.
                m_lights->m_light_switch[group][light] = true;
                m_lights->m_light[group][light].specular[3] = 0.5f;
            }
        }
    }
    void TearDown() override { m_lights.reset(); }

    std::string setUpLighting(const stRaceConfigFixture* config)
    {
        // With a null config nothing is written, and the set-up reads whatever the working folder
        // already holds. The failing-script test relies on this.
        if (config != nullptr) {
            WriteRaceConfigScript(m_work.path(), *config);
        }
        // The capture has to begin before the call and is ended by GetCapturedStdout, so the
        // returned text holds only what the set-up printed.
        testing::internal::CaptureStdout();
        nsSeqUtil::SetupRaceLighting(COURSE);
        return testing::internal::GetCapturedStdout();
    }
    bool untouched(int group, int light) const
    {
        // 0.5 is exact in binary, so comparing with == is reliable here.
        return m_lights->m_light_switch[group][light] && m_lights->m_light[group][light].specular[3] == 0.5f;
    }

    TempWorkDir m_work;
    std::unique_ptr<clLightControl> m_lights;
};

TEST_F(RaceLightingTest, GroupZeroTakesTheMapColoursAndGroupOneTheCharacterColours)
{
    const stRaceConfigFixture config;
    // An empty string means that the script loaded without a message.
    EXPECT_EQ(setUpLighting(&config), "");
    const clLight& map = m_lights->m_light[LIGHT_GROUP_0][LIGHT_0];
    ExpectColour(map.ambient, LIGHT_MAP_AMBIENT, "map ambient");
    ExpectColour(map.diffuse, LIGHT_MAP_DIFFUSE, "map diffuse");
    ExpectColour(map.specular, LIGHT_MAP_SPECULAR, "map specular");
    EXPECT_EQ(map.position[0], 0.0f);
    EXPECT_EQ(map.position[1], 1000.0f);
    EXPECT_EQ(map.position[2], 0.0f);
    EXPECT_EQ(map.position[3], 1.0f);
    EXPECT_EQ(map.constantAttenuation, 1.0f);
    EXPECT_EQ(map.linearAttenuation, 0.0f);
    EXPECT_EQ(map.quadraticAttenuation, 0.0f);
    EXPECT_TRUE(m_lights->m_group_switch[LIGHT_GROUP_0]);
    EXPECT_TRUE(m_lights->m_light_switch[LIGHT_GROUP_0][LIGHT_0]);

    // Lights 0 to 3 of group 1 share diffuse, specular, height and attenuation; only light 0 has
    // an ambient colour, and the other three must have been set to zero.
    for (int i = LIGHT_0; i <= LIGHT_3; ++i) {
        const clLight& character = m_lights->m_light[LIGHT_GROUP_1][i];
        if (i == LIGHT_0) {
            ExpectColour(character.ambient, LIGHT_CHARACTER_AMBIENT, "character ambient");
        } else {
            ExpectZero(character.ambient, "lights 1..3 ambient");
        }
        ExpectColour(character.diffuse, LIGHT_MAP_DIFFUSE, "character diffuse is the map's");
        ExpectColour(character.specular, LIGHT_CHARACTER_SPECULAR, "character specular");
        EXPECT_EQ(character.position[1], 1000.0f);
        // Components 0, 1 and 2 of the attenuation entry are the constant, linear and quadratic
        // factors, in that order.
        const float expected[3] = {static_cast<float>(FixtureLightValue(LIGHT_CHARACTER_ATTENUATION, COURSE, 0)),
                                   static_cast<float>(FixtureLightValue(LIGHT_CHARACTER_ATTENUATION, COURSE, 1)),
                                   static_cast<float>(FixtureLightValue(LIGHT_CHARACTER_ATTENUATION, COURSE, 2))};
        EXPECT_EQ(character.constantAttenuation, expected[0]) << i;
        EXPECT_EQ(character.linearAttenuation, expected[1]) << i;
        EXPECT_EQ(character.quadraticAttenuation, expected[2]) << i;
        EXPECT_TRUE(m_lights->m_light_switch[LIGHT_GROUP_1][i]) << i;
    }
    EXPECT_TRUE(m_lights->m_group_switch[LIGHT_GROUP_1]);
    // The other lights and group 2 are left as they were.
    for (int i = LIGHT_1; i < LIGHT_MAX; ++i) {
        // Starts at light 1 because light 0 of this group was given the map colours above.
        EXPECT_TRUE(untouched(LIGHT_GROUP_0, i)) << i;
        EXPECT_TRUE(untouched(LIGHT_GROUP_2, i)) << i;
    }
    // Lights 0 to 3 were written above, so in this group the marker can only survive from light 4
    // on.
    for (int i = LIGHT_4; i < LIGHT_MAX; ++i) {
        EXPECT_TRUE(untouched(LIGHT_GROUP_1, i)) << i;
    }
    EXPECT_TRUE(m_lights->m_group_switch[LIGHT_GROUP_2]);
}

TEST_F(RaceLightingTest, WithoutMapLightingGroupZeroIsOffWhileItsLightHoldsTheMapColours)
{
    stRaceConfigFixture config;
    config.useMapLighting = 0.0f;
    setUpLighting(&config);
    // SetUp turned both switches on, so false here shows that the call itself turned them off.
    EXPECT_FALSE(m_lights->m_group_switch[LIGHT_GROUP_0]);
    EXPECT_FALSE(m_lights->m_light_switch[LIGHT_GROUP_0][LIGHT_0]);
    // The colours are written even though the group is off, so switching it on later would show
    // the map light.
    ExpectColour(m_lights->m_light[LIGHT_GROUP_0][LIGHT_0].diffuse, LIGHT_MAP_DIFFUSE, "map diffuse");
    EXPECT_TRUE(m_lights->m_group_switch[LIGHT_GROUP_1]);
}

TEST_F(RaceLightingTest, TheCurrentGroupIsKeptWhenItIsAGroupAndElseGroupOneStays)
{
    const stRaceConfigFixture config;
    struct Case {
        int before;
        int after;
    };
    // Groups 0, 1 and 2 are kept, while 3 and -1 lie outside them and become 1. The light control
    // is shared by the five passes, so m_group is set anew before each call.
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 1}, Case{-1, 1}}) {
        m_lights->m_group = c.before;
        setUpLighting(&config);
        EXPECT_EQ(m_lights->m_group, c.after) << c.before;
    }
}

// A script that is missing or does not run.
TEST_F(RaceLightingTest, AFailingScriptIsReportedAndChangesNoLight)
{
    // Group 2 current and group 1 off are chosen so that a set-up that selected or switched on
    // group 1 before noticing the failure would show in the byte comparison.
    m_lights->m_group = 2;
    m_lights->m_group_switch[LIGHT_GROUP_1] = false;
    // The snapshot covers the whole object, padding included. That works because it is compared
    // with the same object later, not with a second one.
    std::vector<char> before(sizeof(clLightControl));
    std::memcpy(before.data(), static_cast<const void*>(m_lights.get()), before.size());
    for (const char* script : {"", "this is not lua ("}) {
        // The pass that writes no file has to come first, since a script once written stays in the
        // folder for the rest of the test.
        if (*script != '\0') {
            WriteDataFile(m_work.path().string(), "data/lua/race/race_config.lua", script);
        }
        const std::string out = setUpLighting(nullptr);
        EXPECT_NE(out.find("clLuaObject::load is failed - data/lua/race/race_config.lua\n"), std::string::npos) << out;
        // The message is matched as a whole, number included, so rewording it in the set-up breaks
        // this test.
        EXPECT_NE(out.find("Lua Open Error!! seq/util/seq_util 106\n"), std::string::npos) << out;
        EXPECT_EQ(std::memcmp(before.data(), static_cast<const void*>(m_lights.get()), before.size()), 0) << script;
    }
}

}  // namespace
