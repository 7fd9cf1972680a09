#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "testmode/enTestModeId.h"

class clSpriteFont;
class clSpriteManager;
class clTestModeScreen;

// The frame of every operator test-mode screen. Once a frame it reads the operator's
// switches into four flags (SELECT with its auto-repeat, ENTER, SERVICE), runs the one
// screen it owns, keeps the text lines that screen queues and, when the screen asks for
// another id, replaces it; the new screen starts the frame after, so a switch shows one
// empty frame. The lines are plain sprite-font text, rebuilt by the screen every frame.
class clTestMode {
public:
    enum enTextFont { TEXT_FONT_0, TEXT_FONT_1, TEXT_FONT_2, TEXT_FONT_3, TEXT_FONT_4, TEXT_FONT_NUM };
    enum enTextColor { COLOR_WHITE, COLOR_RED, COLOR_GREEN, COLOR_GREY, COLOR_NUM };
    enum enTextJust { JUST_LEFT, JUST_CENTER, JUST_RIGHT };

    // One queued line; its text lives in the frame's pool until the next update.
    struct stDrawData {
        enTextFont font;
        const char* text;
        float x;
        float y;
        float red;
        float green;
        float blue;
        float alpha;
        enTextJust just;
    };

    static constexpr int DRAW_LINE_MAX = 128;
    static constexpr int TEXT_POOL_SIZE = 1024;
    static constexpr int TEXT_POOL_LIMIT = 1022;
    static constexpr int SPRITE_COUNT = 1024;
    static constexpr float FONT_SCALE = 1.5f;
    // A SELECT switch held acts on its first frame, 59 frames later, then every 20.
    static constexpr int REPEAT_FIRST = 60;
    static constexpr int REPEAT_STEP = 20;

    // Opens on the top menu; another id follows after the menu's first frame.
    explicit clTestMode(enTestModeId id);
    ~clTestMode();
    clTestMode(const clTestMode&) = delete;
    clTestMode& operator=(const clTestMode&) = delete;

    // One frame; false once the operator leaves the test mode: with the I/O board when
    // TEST is no longer held, with the joystick when TEST is pressed anew.
    bool update();
    // Draws the queued lines (main thread).
    void draw();

    // Queues a line; false (and nothing queued) when 128 lines are queued or the text
    // would take the pool past 1022 bytes.
    bool setDrawText(enTextFont font, const char* text, float x, float y, float red, float green, float blue,
                     float alpha, enTextJust just);
    bool setDrawText(enTextFont font, const char* text, float x, float y, enTextColor color,
                     enTextJust just = JUST_LEFT);
    bool setDrawText(enTextFont font, const char* text, float x, float y, enTextJust just);
    bool setDrawText(enTextFont font, const char* text, float x, float y);

    // The red, green and blue of a colour.
    static const std::array<float, 3>& getColor(enTextColor color);
    // The y of row `row` below `y` in lines of `font` at the frame's scale; rows below 1
    // and unknown fonts give `y`.
    static float getStringY(enTextFont font, float y, int row);

    int getLineCount() const { return m_line_count; }
    const stDrawData& getLine(int index) const { return m_lines[static_cast<std::size_t>(index)]; }
    // The screen in use; null for the frame after a switch or for an id with no screen.
    clTestModeScreen* getScreen() const { return m_screen.get(); }

    // Set to 0 by the top menu when it opens the bookkeeping pages, counted by them.
    int m_bookkeeping_step = 0;
    // This frame's operator input.
    bool m_select_up = false;
    bool m_select_down = false;
    bool m_enter = false;
    bool m_service = false;
    // The screen shown; a screen asks for another by writing it.
    enTestModeId m_request_id;
    // The screen shown before the current one.
    enTestModeId m_previous_id;

private:
    bool isLeaving_() const;
    void readInput_();

    std::unique_ptr<clSpriteManager> m_sprites;
    std::unique_ptr<clSpriteFont> m_font;
    std::array<stDrawData, DRAW_LINE_MAX> m_lines{};
    int m_line_count = 0;
    std::array<char, TEXT_POOL_SIZE> m_pool{};
    int m_pool_used = 0;
    int m_repeat = 0;
    std::unique_ptr<clTestModeScreen> m_screen;
};
