#pragma once

#include <array>
#include <memory>

#include "common/gl/ScreenSize.h"
#include "seq/util/menu_util.h"

class clDrawObject;

// The course select's preview: the model of the course under the cursor turning about
// its vertical axis, seen from that course's own camera, lit by light group 1. Its
// scene comes from "data/lua/menu/course_select_course.lua" (with the menu's common
// script). The turn goes on through course changes; a new course's camera takes over
// at once. Main thread, but for `update`, which the screen's thread runs while the main
// thread waits.
class clMenu3DCourse : public clMenu3DBase {
public:
    static constexpr const char* LuaFile = "data/lua/menu/course_select_course.lua";
    static constexpr const char* ModelFile[5] = {"cs.bin", "ym.bin", "hm.bin", "wg.bin", "fc.bin"};

    clMenu3DCourse();
    ~clMenu3DCourse() override;

    // Course `course` (0..4) becomes current and the view is aimed at it.
    void setCourse(int course);
    // One frame of the turn and of the current model's material animation.
    void update();
    // Draws the current model into the bound target, in a viewport of the drawing size.
    void draw();
    // The part of the drawing size the current model can cover in this frame's turn.
    stMenu3DRegion getRegion();

    int getCourse() const { return m_course; }
    float getAngle() const { return m_angle; }
    float getSpeed() const { return m_speed; }

    int m_width = DRAW_SCREEN_W;
    int m_height = DRAW_SCREEN_H;

private:
    void readScript_();
    // Pushes both matrices and sets up the view on them.
    void setupView_();
    // Turns the current model as this frame's angle and its script say.
    void turnModel_();

    int m_course = 0;
    float m_angle = 0.0f;
    float m_speed = 0.0f;
    std::array<std::unique_ptr<clDrawObject>, 5> m_models;
    std::array<stMenu3DBox, 5> m_boxes;
    float m_rotate[5][3] = {};
    float m_eye[5][3] = {};
    float m_target[5][3] = {};
};
