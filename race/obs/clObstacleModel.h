#pragma once

#include <memory>
#include <string>

#include "common/math/clMatrix44f.h"
#include "race/clEffectService.h"

class clDrawObject;
class clDrawPrimitives;

// The drawable model of one obstacle type (0..25). A single-mesh model draws through a
// bound primitive set, many obstacles per bind; any other through its draw object. The
// lit cone also feeds its glow model to the effect manager's light trails, while one is
// registered. A type outside 0..25 gives a model that draws nothing. Main thread only.
//
// A race draws, for each type in order: `bind`, `draw` for every enabled obstacle of the
// type, `unbind`.
class clObstacleModel {
public:
    // As the races draw the type, or as the developers' test scenes do: their full model
    // set in the frame's environment rather than lit as the course is, and no glow.
    enum emForm { FORM_RACE, FORM_TEST };

    explicit clObstacleModel(int type, emForm form = FORM_RACE);
    ~clObstacleModel();
    clObstacleModel(const clObstacleModel&) = delete;
    clObstacleModel& operator=(const clObstacleModel&) = delete;

    void bind();
    void unbind();
    void draw(const nsSystem::nsMath::clMatrix44f& m);
    void update();
    void setMatrix(const nsSystem::nsMath::clMatrix44f& m);

    bool isDrawObject() const { return m_use_object; }
    bool isBound() const { return m_bound; }
    bool hasLightTail() const { return m_tail != nullptr; }
    const std::string& getLightName() const { return m_light_name; }

private:
    std::unique_ptr<clDrawObject> m_object;
    std::unique_ptr<clDrawPrimitives> m_primitives;
    std::unique_ptr<clDrawPrimitives> m_light;
    std::string m_light_name;
    clEffectService::clTailPrimitives* m_tail = nullptr;  // the effect manager's
    bool m_use_object = false;
    bool m_bound = false;
};
