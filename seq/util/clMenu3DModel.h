#pragma once

#include <memory>

#include "seq/util/menu_util.h"

class clEffectManager;
class clLineCamera;
class clMap;
class clScreenEffect;

// The 3D view of the ranking screen: a flight along the course's centre line (the line
// camera) over the course's scenery, with the course's effects and post effects. The
// effect manager and the screen effect are made here only when none exist, and only
// those made here are deleted with it.
class clMenu3DModel : public clMenu3DBase {
public:
    static constexpr const char* SCRIPT = "data/lua/menu/ranking.lua";

    clMenu3DModel();
    ~clMenu3DModel() override;

    // Builds the flight over course `course` (kept within 0..4). Main thread.
    void init(int course);
    // One frame of the flight: the camera moves, the view matrix follows, the scenery
    // animates.
    void update();
    // The course under the camera into the bound target.
    void draw();

    const clLineCamera* getCamera() const { return m_camera.get(); }
    bool madeEffects() const { return m_effect_manager != nullptr; }
    bool madeScreenEffect() const { return m_screen_effect != nullptr; }

private:
    std::unique_ptr<clEffectManager> m_effect_manager;
    std::unique_ptr<clScreenEffect> m_screen_effect;
    std::unique_ptr<clMap> m_map;
    std::unique_ptr<clLineCamera> m_camera;
};
