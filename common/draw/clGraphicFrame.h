#pragma once

#include "common/gl/GLInclude.h"
#include "common/shader.h"
#include "common/system/teSingleton.h"

#include <memory>

class clFader;
class clFrameBufferObject;
class clSpriteManager;

// Turns one frame's drawing into the picture on the screen: the scene is drawn into
// the sequence buffer (half floats, read back as the next frame's environment),
// composed through the colour correction into the main-screen buffer (8 bits a
// channel, as the screen), the two sprite lists (the fader's sprite in the normal one)
// are drawn over it, and the result is copied onto the screen. An enlarged render
// target takes the whole frame while a high-resolution screenshot is drawn. Main
// thread only.
class clGraphicFrame {
public:
    static constexpr int NORMAL_SPRITES = 255;
    static constexpr int FRONT_SPRITES = 64;

    // The per-course colour correction of the 3D picture.
    class clScreenCorrection {
    public:
        static constexpr int ROWS = 6;
        static constexpr int ATTRACT_ROW = 5;
        static constexpr float OVERLAY_WHITE = 0.35f;
        static constexpr float OVERLAY_BLACK = -0.4f;

        struct stRow {
            float brightness;
            float contrast;
            float gamma;
        };

        // Reads the table from "data/lua/effect/screen_effect.lua"; neutral rows
        // stay when the script does not load.
        clScreenCorrection();

        // The race state the next corrected flip uses: attract play takes row 5,
        // otherwise the course's row.
        void setRaceState(bool attract, int course);
        int getRow() const;
        const stRow& getTableRow(int row) const { return m_table[row]; }
        // The contrast handed to the shader: × 1.1 when positive, × 0.6 when negative.
        static float shaderContrast(float contrast);
        // The colour the corrected picture is blended towards by its brightness (the
        // overlay's alpha is the blend's weight).
        static void overlayColour(float brightness, float colour[4]);

        // True when the current row changes nothing: no brightness, no contrast, gamma 1.
        bool isNeutral() const;
        // Binds the program with the row's values, the brightness overlay among them.
        void begin();
        void end();

    private:
        clShader m_shader;
        bool m_attract = false;
        int m_course = 0;
        stRow m_table[ROWS];
    };

    clGraphicFrame();
    ~clGraphicFrame();
    clGraphicFrame(const clGraphicFrame&) = delete;
    clGraphicFrame& operator=(const clGraphicFrame&) = delete;

    static clGraphicFrame* getInstance() { return teSingleton<clGraphicFrame>::getInstance(); }

    clFrameBufferObject* getBuffer() const { return m_sequence.get(); }
    clFrameBufferObject* getMainBuffer() const { return m_main.get(); }
    clFrameBufferObject* getScreenShotBuffer() const;
    clSpriteManager* getSpriteManager() const { return m_normal.get(); }
    clSpriteManager* getFrontSpriteManager() const { return m_front.get(); }
    clFader* getFader() const { return m_fader.get(); }
    clScreenCorrection* getScreenCorrection() const { return m_correction.get(); }
    bool isMainScreen() const { return m_main_screen; }
    bool isStopped() const { return m_stopped; }
    bool isScreenShotMode() const { return m_screen_shot_mode; }

    void stoppedBuffer(bool stopped) { m_stopped = stopped; }
    void setScreenShotMode(bool on);
    void bindSequence();
    void unbindSequence();
    void bindMainScreen();
    void unbindMainScreen();
    void flipSequence(bool correct);
    void flipMainScreen();
    void beginSprite();
    void endSprite();
    // Ends a drawn frame: the sprite lists are closed and drawn over the picture, then,
    // with `compose`, the picture (the main screen when one is bound, else the sequence
    // buffer) is composed onto the bound target, the screen's back buffer. The buffer
    // swap is the caller's.
    void endFrame(bool compose);
    void drawFader();
    GLuint getEnvironmentTexture() const;

private:
    void takeRaceState_();
    void drawFullScreen_(GLuint texture, int width, int height, clScreenCorrection* correction);
    void copyMainScreen_();
    GLuint copyScreenShot_();

    bool m_stopped = false;
    bool m_main_screen = false;
    bool m_screen_shot_mode = false;
    // Declared before the parts so that they go while the frame is still registered, the
    // screenshot target first and the sequence buffer last.
    teSingletonRegistration<clGraphicFrame> m_registration{this};
    std::unique_ptr<clFrameBufferObject> m_sequence;
    std::unique_ptr<clFrameBufferObject> m_main;
    std::unique_ptr<clSpriteManager> m_normal;
    std::unique_ptr<clSpriteManager> m_front;
    std::unique_ptr<clFader> m_fader;
    std::unique_ptr<clScreenCorrection> m_correction;
    std::unique_ptr<clFrameBufferObject> m_screen_shot;
    // A copy of the screenshot target's picture, so that its correction never reads
    // the texture it draws into.
    GLuint m_screen_shot_copy = 0;
};

// The grey-scale pass the attract scene draws its composed picture with.
class clMonotoneFilter {
public:
    clMonotoneFilter() : m_shader(SHADER_MONO) {}
    ~clMonotoneFilter() = default;
    clMonotoneFilter(const clMonotoneFilter&) = delete;
    clMonotoneFilter& operator=(const clMonotoneFilter&) = delete;

    // Draws `texture` in grey over the bound target while enabled; blending stays on.
    void draw(GLuint texture);

    bool m_enable = false;

private:
    clShader m_shader;
};
