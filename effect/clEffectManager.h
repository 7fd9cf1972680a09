#pragma once

#include "common/system/teSingleton.h"
#include "race/clEffCourseType.h"

// The race's particle and light effects of one course: a scene that shows the course
// makes it when none exists and draws its effects after the course, over a copy of the
// depth buffer. This is the part of it the menu scenes use.
class clEffectManager {
public:
    static clEffectManager* getInstance() { return teSingleton<clEffectManager>::getInstance(); }

    // The effects of `course`; `menu`: the set of a menu scene rather than a race.
    clEffectManager(const clEffCourseType& course, bool menu);
    ~clEffectManager();
    clEffectManager(const clEffectManager&) = delete;
    clEffectManager& operator=(const clEffectManager&) = delete;

    // Copies the depth of the picture drawn so far for the effects to test against.
    void copyDepth();
    // Draws the live effects.
    void draw();

    const clEffCourseType& getCourse() const { return m_course; }
    bool isMenu() const { return m_menu; }

private:
    clEffCourseType m_course;
    bool m_menu;
    teSingletonRegistration<clEffectManager> m_registration{this};
};
