#pragma once

#include <array>
#include <memory>

#include "common/gl/GLInclude.h"
#include "common/math/clMatrix44f.h"

class clCarBrakeTail;
class clDrawObject;
class clFrameBufferObject;
class clShader;

// The streaks of the player's tail lamps. Each drawn frame the tails draw their lamps
// with copies in between into a target of their own, and last frame's streaks come back
// slightly widened, shifted and faded: they stretch with the speed, drift against the
// steering and lengthen in a boost. The effect manager owns it and lays the streaks over
// the picture; it owns its tails, their owner keeps the lamp models and matrices alive.
//
// The race sets the speed and the boost each frame, the effect manager the steering and
// lean. Without the shader table it keeps its tails and values but draws nothing. Main
// thread only.
class clCarBrakeTailManager {
public:
    static constexpr int TAIL_MAX = 5;
    static constexpr int BIKE_TYPES = 5;

    // How the streaks of a bike type flow: the feedback's fade (`maxRate` at 150 km/h
    // and above, `minRate` at a standstill, times `upright` for an upright bike up to 1
    // at a lean of `leanSpan`), the scroll with the speed (`speedScroll`), in a boost
    // (`boostScroll`) and from a lean of `leanLimit` on, and the drift against the
    // steering from `steerSpeed` km/h on (`steerShift`).
    struct stTailParam {
        float maxRate;
        float minRate;
        float upright;
        float leanSpan;
        float leanLimit;
        float speedScroll;
        float boostScroll;
        float steerSpeed;
        float steerShift;
    };
    static const stTailParam TailParam[BIKE_TYPES];
    // The scroll from a lean of `leanLimit` on, when not boosting.
    static constexpr float LEAN_SCROLL = 0.0005f;
    static constexpr float SPEED_SPAN = 150.0f;
    static constexpr float ALPHA_CUT = 0.05f;

    // How last frame's streaks come back: faded by `rate`, shifted by (u, v) in the
    // texture, over a quad from `left` to `right` across the target.
    struct stFeedback {
        float rate;
        float u;
        float v;
        float left;
        float right;
    };
    static stFeedback Feedback(const stTailParam& param, float speed, float roll, float steer, bool boost);

    // `depth`: the half-size depth target whose two depth textures the streaks are
    // tested against (the effect manager's); may be null.
    explicit clCarBrakeTailManager(const clFrameBufferObject* depth);
    // The scene's manager: the effect manager's, while there is one.
    static clCarBrakeTailManager* ofScene();
    virtual ~clCarBrakeTailManager();
    clCarBrakeTailManager(const clCarBrakeTailManager&) = delete;
    clCarBrakeTailManager& operator=(const clCarBrakeTailManager&) = delete;

    // A tail in the first free slot following `*matrix`, or at a copy of `matrix`; null
    // when all five are taken.
    clCarBrakeTail* createTail(clDrawObject& model, const nsSystem::nsMath::clMatrix44f* matrix);
    clCarBrakeTail* createTail(clDrawObject& model, const nsSystem::nsMath::clMatrix44f& matrix);
    // Deletes a tail whose owner goes before the manager and frees its slot.
    void removeTail(const clCarBrakeTail* tail);
    const clCarBrakeTail* getTail(int slot) const { return m_tails[static_cast<std::size_t>(slot)].get(); }

    virtual void setPlayerSteer(float steer) { m_steer = steer; }
    virtual void setPlayerRoll(float roll) { m_roll = roll; }
    void setSpeed(float speed) { m_speed = speed; }
    void setBoost(bool boost) { m_boost = boost; }
    // The pass, with the scene camera's matrices current.
    virtual void drawTail();
    virtual GLuint getTexture() const;
    // The streaks added over the bound target; `draw` is the pass and then this.
    void drawScreen();
    void draw();

    // The feedback of the last pass and the texture it read (0 before any pass).
    const stFeedback& getLastFeedback() const { return m_last_feedback; }
    GLuint getLastRead() const { return m_last_read; }

private:
    clCarBrakeTail* place_(std::unique_ptr<clCarBrakeTail> tail);
    void drawFeedback_();

    std::array<std::unique_ptr<clCarBrakeTail>, TAIL_MAX> m_tails;
    std::unique_ptr<clFrameBufferObject> m_target;
    float m_speed = 0.0f;
    float m_steer = 0.0f;
    float m_roll = 0.0f;
    bool m_boost = false;
    std::unique_ptr<clShader> m_shader;
    stFeedback m_last_feedback{};
    GLuint m_last_read = 0;
};
