/*
 * Checks how groups of light records are carried into OpenGL's fixed-function lighting. A test
 * edits records and switches directly, calls setup to send the selected group to GL, and then
 * queries the GL state. Edits do not show in GL until setup runs.
 */
#include "common/gl/clLightControl.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "common/gl/glpack.h"
#include "tests/support/common/GLTestContext.h"

namespace {

class LightControlTest : public GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        // Lighting and one light are turned on before the control is created, so that its
        // constructor has something to turn off.
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT3);
        m_lights = std::make_unique<clLightControl>();
    }

    std::unique_ptr<clLightControl> m_lights;
};

std::array<float, 4> LightVector(GLenum light, GLenum pname)
{
    std::array<float, 4> v{};
    glGetLightfv(light, pname, v.data());
    return v;
}

}  // namespace

TEST_F(LightControlTest, CreationDisablesEveryLightAndLighting)
{
    EXPECT_EQ(clLightControl::getInstance(), m_lights.get());
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT3));
    EXPECT_EQ(m_lights->m_group, 0);
    EXPECT_FLOAT_EQ(m_lights->m_light[2][7].position[2], 1.0f);
    EXPECT_FLOAT_EQ(m_lights->m_light[2][7].constantAttenuation, 1.0f);
    m_lights.reset();
    EXPECT_EQ(clLightControl::getInstance(), nullptr);
}

TEST_F(LightControlTest, GroupSelectionIgnoresValuesOutsideTheGroups)
{
    // Groups run from 0 to 2. A number outside that range keeps the last valid choice, so 2
    // survives both 3 and -1.
    m_lights->selectGroup(2);
    m_lights->selectGroup(3);
    m_lights->selectGroup(-1);
    EXPECT_EQ(m_lights->m_group, 2);
}

TEST_F(LightControlTest, LightingFollowsTheGroupSwitchAndItsLights)
{
    struct stCase {
        const char* name;
        bool groupOn;
        bool lightOn;
        bool lighting;
    };
    const stCase cases[] = {
        {"group and light on", true, true, true},
        {"group off", false, true, false},
        {"no light on", true, false, false},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_lights->selectGroup(1);
        m_lights->m_group_switch[1] = c.groupOn;
        m_lights->m_light_switch[1][2] = c.lightOn;
        m_lights->setup();
        // GL_LIGHTING needs both switches, but a light follows its own switch alone: with the
        // group off, GL_LIGHT2 is still enabled.
        EXPECT_EQ(glIsEnabled(GL_LIGHTING), c.lighting);
        EXPECT_EQ(glIsEnabled(GL_LIGHT2), c.lightOn);
    }
}

TEST_F(LightControlTest, SwitchedOnLightTakesItsRecordAndOffLightsAreReset)
{
    clLight& light = m_lights->m_light[0][1];
    light.diffuse[0] = 0.5f;
    light.specular[1] = 0.25f;
    light.linearAttenuation = 0.125f;
    m_lights->m_light[0][2].diffuse[0] = 0.9f;  // written, but switched off
    m_lights->m_light_switch[0][1] = true;
    m_lights->m_group_switch[0] = true;
    m_lights->setup();
    EXPECT_FLOAT_EQ(LightVector(GL_LIGHT1, GL_DIFFUSE)[0], 0.5f);
    EXPECT_FLOAT_EQ(LightVector(GL_LIGHT1, GL_SPECULAR)[1], 0.25f);
    float linear = 0.0f;
    glGetLightfv(GL_LIGHT1, GL_LINEAR_ATTENUATION, &linear);
    EXPECT_FLOAT_EQ(linear, 0.125f);

    // The 0.9 in the record does not reach GL, since a light that is off gets reset values. These
    // differ by light: ambient is white for light 0 and black for light 4.
    EXPECT_FLOAT_EQ(LightVector(GL_LIGHT2, GL_DIFFUSE)[0], 0.0f);
    EXPECT_FALSE(glIsEnabled(GL_LIGHT2));
    EXPECT_EQ(LightVector(GL_LIGHT0, GL_AMBIENT), (std::array<float, 4>{1, 1, 1, 1}));
    EXPECT_EQ(LightVector(GL_LIGHT4, GL_AMBIENT), (std::array<float, 4>{0, 0, 0, 1}));
    EXPECT_EQ(LightVector(GL_LIGHT4, GL_POSITION), (std::array<float, 4>{0, 0, 1, 0}));
}

TEST_F(LightControlTest, PositionIsTransformedByTheStackAtSetup)
{
    clLight& light = m_lights->m_light[0][0];
    light.position[0] = 1.0f;
    light.position[1] = 2.0f;
    light.position[2] = 3.0f;
    light.position[3] = 1.0f;
    m_lights->m_light_switch[0][0] = true;
    glpackMatrixMode(GL_MODELVIEW);
    glpackLoadIdentity();
    glpackTranslatef(10.0f, 0.0f, 0.0f);
    // GL multiplies a light position by the modelview matrix current when it is set, so the matrix
    // must be in place before setup. With w = 1 the translation applies, and x becomes 1 + 10 =
    // 11.
    m_lights->setup();
    EXPECT_EQ(LightVector(GL_LIGHT0, GL_POSITION), (std::array<float, 4>{11, 2, 3, 1}));
}
