#pragma once

#include "effect/clScreenEffect.h"

namespace nsScreenEffect {
enum emLineLevel {
    LINE_OFF = 0,
    LINE_LEVEL_3 = 3,
    LINE_LEVEL_4 = 4,
};
}  // namespace nsScreenEffect

namespace nsLine {
constexpr int TEXTURES = 4;
extern const char* const TextureFile[TEXTURES];
}  // namespace nsLine

// The speed lines of a strong burning turn: a full-screen line texture that turns
// through four mirrorings, two frames each, fading in and out at 0.05 a frame; off at
// 80 km/h or less.
class clScreenEffect::clLine {
public:
    static constexpr int TIME = 40;
    static constexpr float FADE = 0.05f;
    static constexpr float MIN_SPEED = 80.0f;
    static constexpr int FRAMES = 8;

    // Loads the line textures; a texture that does not load draws empty.
    clLine();
    ~clLine();
    clLine(const clLine&) = delete;
    clLine& operator=(const clLine&) = delete;

    void update();
    void draw();
    void setSpeed(float speed) { m_speed = speed; }
    // Only levels 3 and 4 start the lines, for 40 frames.
    void setLevel(int level);
    void end() { m_level = nsScreenEffect::LINE_OFF; }

    int getLevel() const { return m_level; }
    int getTimer() const { return m_timer; }
    int getFrame() const { return m_frame; }
    float getAlpha() const { return m_alpha; }
    // The texture slot and the window (u, v, du, dv) the next draw shows.
    int getShownSlot() const;
    const float* getShownWindow() const;

private:
    int m_texture[nsLine::TEXTURES] = {-1, -1, -1, -1};
    int m_level = nsScreenEffect::LINE_OFF;
    int m_timer = 0;
    int m_frame = 0;
    float m_alpha = 0.0f;
    float m_speed = 0.0f;
};
