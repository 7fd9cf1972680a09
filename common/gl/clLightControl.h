#pragma once

#include "common/system/teSingleton.h"

// One fixed-function GL light.
struct clLight {
    float ambient[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float diffuse[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float specular[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // In the coordinates of the modelview matrix current at setup; w = 0 for a direction.
    float position[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    float constantAttenuation = 1.0f;
    float linearAttenuation = 0.0f;
    float quadraticAttenuation = 0.0f;
};

enum enLightGroupID {
    LIGHT_GROUP_0 = 0,
    LIGHT_GROUP_1,
    LIGHT_GROUP_2,
    LIGHT_GROUP_MAX,
};

enum enLightID {
    LIGHT_0 = 0,
    LIGHT_1,
    LIGHT_2,
    LIGHT_3,
    LIGHT_4,
    LIGHT_5,
    LIGHT_6,
    LIGHT_7,
    LIGHT_MAX,
};

// The scene lights: three groups of eight GL lights, each light with its own switch
// and each group with a group switch. Scenes fill the records of a group directly,
// select it and call setup to hand it to GL. The sequence controller owns the one
// instance.
class clLightControl {
public:
    // All switches off, every light at its defaults; GL lights 0 to 7 and lighting are
    // disabled.
    clLightControl();
    ~clLightControl();
    clLightControl(const clLightControl&) = delete;
    clLightControl& operator=(const clLightControl&) = delete;

    static clLightControl* getInstance() { return teSingleton<clLightControl>::getInstance(); }

    // A group 0 to 2 becomes current; any other value is ignored.
    void selectGroup(int group);
    // Hands the current group to GL: each light switched on with its record, each one
    // switched off reset and disabled; lighting on when the group's switch is on and at
    // least one of its lights is.
    void setup();

    int m_group = LIGHT_GROUP_0;
    bool m_group_switch[LIGHT_GROUP_MAX] = {};
    bool m_light_switch[LIGHT_GROUP_MAX][LIGHT_MAX] = {};
    clLight m_light[LIGHT_GROUP_MAX][LIGHT_MAX];
private:
    teSingletonRegistration<clLightControl> m_registration{this};
};
