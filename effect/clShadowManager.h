#pragma once

#include "common/system/teSingleton.h"

class clShader;

// The shadow maps of a scene's vehicles. One per scene, made by the scene and reached
// through its singleton pointer; the effect manager projects the maps onto the road.
class clShadowManager {
public:
    static clShadowManager* getInstance() { return teSingleton<clShadowManager>::getInstance(); }

    virtual ~clShadowManager() = default;

    // How many shadow maps are projected at once.
    virtual void setLightNum(int count) = 0;
    // The shadow maps on `unit` and their projectors, for the road pass.
    virtual void bindMap3rd(clShader* shader, int unit) = 0;
};
