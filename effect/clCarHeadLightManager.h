#pragma once

#include "common/math/clMatrix44f.h"

class clFrameBufferObject;
class clShader;

// The head lights of a scene's bikes, projected onto the road in the effect manager's
// light-map pass and laid over the picture. The effect manager owns it.
class clCarHeadLightManager {
public:
    virtual ~clCarHeadLightManager() = default;

    // How many lights are projected at once, 0..9.
    virtual void setLightNum(int count) = 0;
    // The road pass: the projector texture on `unit`, then the lights chosen for
    // `model` (identity for the road) with their projections; false when none shine.
    virtual void bindMap2nd(clShader* shader, int unit) = 0;
    virtual bool setDrawMatrix(const nsSystem::nsMath::clMatrix44f& model, bool roadPass, clShader* shader) = 0;
    virtual void unbindMap2nd(clFrameBufferObject* target) = 0;
    // Whether a vehicle drawn at `model` stands in some light's beam.
    virtual bool isArea(const nsSystem::nsMath::clMatrix44f& model) const = 0;
};
