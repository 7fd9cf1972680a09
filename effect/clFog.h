#pragma once

#include <memory>

#include "race/clEffCourseType.h"

class clShader;

// Whether a course is drawn in fog, in which colour and how deep, read when the effect
// manager is made. The manager picks its composite by the use flag and hands the colour
// and the depth to it; `draw` lays the fog over the screen by itself.
class clFog {
public:
    static constexpr const char* SCRIPT = "data/lua/effect/effect.lua";
    // How far from the eye the fog is whole on a course whose road runs to the view's own
    // far clip (a road clip of 0).
    static constexpr float DEFAULT_RANGE = 5000.0f;

    // A missing function, or a script that fails to load, reads 0: no fog, black. The
    // fog is whole at the course's road clip, where its road stops being drawn.
    explicit clFog(const clEffCourseType& course);
    ~clFog();
    clFog(const clFog&) = delete;
    clFog& operator=(const clFog&) = delete;

    // The fog colour blended over the screen by the scene depth; nothing without fog.
    void draw();
    // What a pass over the picture needs to lay the fog by eye distance, into the bound
    // `shader`'s slots: the current projection's depth terms (its elements 10 and 14),
    // which turn a stored depth back into the distance from the eye, and the range.
    void setDepthUniforms(clShader& shader, int depthTermsSlot, int rangeSlot) const;

    bool isUse() const { return m_use; }
    const float* getColor() const { return m_color; }
    // The eye distance at which the fog is whole; none nearer the eye.
    float getRange() const { return m_range; }

private:
    std::unique_ptr<clShader> m_shader;
    bool m_use = false;
    float m_color[3] = {};
    float m_range = DEFAULT_RANGE;
};
