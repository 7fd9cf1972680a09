#pragma once

#include <memory>

#include "common/system/teSingleton.h"
#include "race/clEffCourseType.h"

class clFrameBufferObject;

// The full-screen effects laid over a scene's 3D picture, each switched by one bit of
// the effect mask: the radial speed blur, fed by a half-size copy of the picture taken
// once a frame; the burning-turn burst; the speed lines; the glow and tone mapping; a
// white level that nothing shows. One per scene: the scene makes it on the main thread,
// feeds it from the player's bike, updates it once a frame and draws single bits at
// fixed points of its drawing order. Without the shader and render-target tables (a
// test without GL) the parts keep their state and draw nothing.
class clScreenEffect {
public:
    class clBlur;
    class clDash;
    class clLine;
    class clWhite;
    class clHDR;

    enum emEffectID {
        ID_BLUR = 0x01,
        ID_DASH = 0x02,
        ID_LINE = 0x04,
        ID_HDR = 0x08,
        ID_WHITE = 0x10,
        ID_ALL = 0x1f,
    };
    // The mask the menu scenes draw their glow with.
    static constexpr int HDR_MENU = ID_HDR;
    static constexpr const char* SCRIPT = "data/lua/effect/screen_effect.lua";

    static clScreenEffect* getInstance() { return teSingleton<clScreenEffect>::getInstance(); }

    // Reads the rates of course 0 (normal set); `init` then takes the scene's course.
    clScreenEffect();
    ~clScreenEffect();
    clScreenEffect(const clScreenEffect&) = delete;
    clScreenEffect& operator=(const clScreenEffect&) = delete;

    // The course's blur rates and glow values; the attract scene reads the glow's
    // attract set. May be called again.
    void init(const clEffCourseType& course, bool attract = false);
    void update(int mask);
    void draw(int mask);
    // The glow of the menu scenes, which draw no other bit.
    void drawHDR(int mask) { draw(mask & ID_HDR); }
    // Copies the picture drawn so far, at half size, into the blur target.
    void flipBlur();
    clFrameBufferObject* getBlurBuffer() const { return m_blur_target.get(); }

    void setSpeed(float speed);
    void setSpeedBlur(float speed, float topSpeed);
    void setSpeedBlur(float value);
    // Slipstream level 0..3; ignored while a burning turn holds the lock.
    void setStream(int level);
    // The burning turn's state; the charge level takes no part.
    void setDrift(int chargeLevel, int level, int count, bool start);
    void setDriftForce(int level);
    // The blur starts at `value` and then eases toward the speed blur.
    void setBlurForce(float value);
    void endBlur();
    void setContrast(float contrast);
    float getContrast() const;
    void drawDebugHDR();

    int getCourse() const { return m_course.getIndex(); }
    int getBlurCopies() const { return m_blur_copies; }
    int getLock() const { return m_lock; }
    clBlur& getBlur() const { return *m_blur; }
    clDash& getDash() const { return *m_dash; }
    clLine& getLine() const { return *m_line; }
    clHDR& getHDR() const { return *m_hdr; }
    clWhite& getWhite() const { return *m_white; }

private:
    teSingletonRegistration<clScreenEffect> m_registration{this};
    std::unique_ptr<clFrameBufferObject> m_blur_target;
    std::unique_ptr<clBlur> m_blur;
    std::unique_ptr<clDash> m_dash;
    std::unique_ptr<clLine> m_line;
    std::unique_ptr<clHDR> m_hdr;
    std::unique_ptr<clWhite> m_white;
    int m_lock = 0;
    clEffCourseType m_course;
    int m_blur_copies = 0;
};
