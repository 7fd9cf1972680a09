#pragma once

#include <memory>

#include "effect/clScreenEffect.h"

class clShader;

// The effect rates by slipstream level (0..3) and burning-turn level (0..4).
namespace nsBlur {
constexpr int STREAM_LEVELS = 4;
constexpr int DRIFT_LEVELS = 5;
extern const float StreamRate[STREAM_LEVELS];
extern const float DriftRate[DRIFT_LEVELS];
}  // namespace nsBlur

// The radial speed blur: the half-size copy of the previous frame smeared outward from
// a point a little below the middle of the screen, with a strength that eases toward a
// target of speed, slipstream and burning turn and never jumps down (a burning turn
// sets it up at once).
class clScreenEffect::clBlur {
public:
    enum emMode {
        MODE_SPEED = 0,
        MODE_STREAM = 1,
        MODE_DRIFT = 2,
    };
    static constexpr float EASE = 0.05f;
    static constexpr int STREAM_TIME = 6;
    // The speed (km/h) above which the blur begins.
    static constexpr float BLUR_SPEED = 100.0f;

    // Reads the rates of course 0.
    clBlur();
    ~clBlur();
    clBlur(const clBlur&) = delete;
    clBlur& operator=(const clBlur&) = delete;

    // The course's rates from the screen-effect script; a script that fails to load, or
    // a missing function, reads 0.
    void init(const clEffCourseType& course);
    void update();
    // Draws the blur over the bound target from `source`, the blur target's picture.
    void draw(const clFrameBufferObject& source);
    void setSpeedBlur(float value) { m_speed_blur = value; }
    void setSpeedBlur(float speed, float topSpeed);
    // Mode 0 or 1 takes the slipstream level (clamped to 0..3): mode 1 for six frames
    // while it is above 0, else mode 0.
    void setStreamBlur(int level);
    // A burning turn of level 1..4 for `time` frames; other levels change nothing.
    void setDriftBlur(int level, int time);
    void setRateForce(float value);
    void endBlur();

    float getStrength() const { return m_strength; }
    float getEffectRate() const { return m_effect_rate; }
    float getSpeedBlur() const { return m_speed_blur; }
    int getTimer() const { return m_timer; }
    int getMode() const { return m_mode; }
    float getSpeedRate() const { return m_speed_rate; }
    float getMaxRate() const { return m_max_rate; }
    float getRunRate() const { return m_run_rate; }

private:
    float target_();
    // One frame off a slipstream or burning-turn blur; back to mode 0 when it runs out.
    void countDown_();

    float m_strength = 0.0f;
    float m_effect_rate = 0.0f;
    float m_speed_blur = 0.0f;
    int m_timer = 0;
    int m_mode = MODE_SPEED;
    float m_speed_rate = 0.0f;
    float m_max_rate = 1.0f;
    float m_run_rate = 0.0f;
    std::unique_ptr<clShader> m_shader;
};
