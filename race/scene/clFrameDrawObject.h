#pragma once

#include <memory>

#include "common/math/clMatrix44f.h"

class clDrawMotion;
class clDrawObject;

// The traffic-guard figure that stands at certain road obstacles: a body model and an
// arm whose waving motion loops. Its owner (a race sequence, the demo race) calls update
// once per frame and, while drawing, sets the matrix and draws it once for every shown
// obstacle that carries it. Models that do not load are skipped.
class clFrameDrawObject {
public:
    static constexpr float FRAME_STEP = 0.5f;

    clFrameDrawObject();
    virtual ~clFrameDrawObject();
    clFrameDrawObject(const clFrameDrawObject&) = delete;
    clFrameDrawObject& operator=(const clFrameDrawObject&) = delete;

    // One step of the wave; past its last frame it starts again in the same update.
    virtual void update();
    // Body, then arm, inside the owner's 3D drawing.
    virtual void draw();
    // The world matrix of body and arm.
    void setMatrix(const nsSystem::nsMath::clMatrix44f& matrix);

    const clDrawMotion* getMotion() const { return m_motion.get(); }

protected:
    static bool isLoaded_(const clDrawObject& model);
    void drawModels_();

    std::unique_ptr<clDrawObject> m_body;
    std::unique_ptr<clDrawObject> m_arm;
    std::unique_ptr<clDrawMotion> m_motion;
    float m_step = FRAME_STEP;
};
