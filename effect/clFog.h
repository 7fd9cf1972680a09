#pragma once

#include <memory>

#include "race/clEffCourseType.h"

class clShader;

// Whether a course is drawn in fog and in which colour, read from the effect script
// when the effect manager is made. The manager picks its composite by the use flag and
// hands the colour to it; `draw` lays the fog over the screen by itself.
class clFog {
public:
    static constexpr const char* SCRIPT = "data/lua/effect/effect.lua";

    // A missing function, or a script that fails to load, reads 0: no fog, black.
    explicit clFog(const clEffCourseType& course);
    ~clFog();
    clFog(const clFog&) = delete;
    clFog& operator=(const clFog&) = delete;

    // The fog colour blended over the screen by the scene depth; nothing without fog.
    void draw();

    bool isUse() const { return m_use; }
    const float* getColor() const { return m_color; }

private:
    std::unique_ptr<clShader> m_shader;
    bool m_use = false;
    float m_color[3] = {};
};
