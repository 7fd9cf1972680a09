#pragma once

#include "common/system/teSingleton.h"

// The post effects laid over a drawn 3D picture of a course: the motion blur, fed by a
// copy of the screen taken between the opaque and the translucent passes, and the
// high-dynamic-range glow. This is the part of it the menu scenes use.
class clScreenEffect {
public:
    static constexpr int HDR_MENU = 8;

    static clScreenEffect* getInstance() { return teSingleton<clScreenEffect>::getInstance(); }

    clScreenEffect() = default;
    ~clScreenEffect() = default;
    clScreenEffect(const clScreenEffect&) = delete;
    clScreenEffect& operator=(const clScreenEffect&) = delete;

    // Takes the course's settings (0..4).
    void init(int course);
    // Copies the screen drawn so far for the blur.
    void flipBlur();
    // Lays the glow of kind `kind` over the picture.
    void drawHDR(int kind);

    int getCourse() const { return m_course; }
    int getBlurCopies() const { return m_blur_copies; }

private:
    int m_course = 0;
    int m_blur_copies = 0;
    teSingletonRegistration<clScreenEffect> m_registration{this};
};
