#pragma once

#include <array>

#include "common/sprite/clSpriteEntry.h"
#include "testmode/clTestModeScreen.h"

class clSpriteManager;

// MONITOR TEST: ENTER on a pattern row shows that full-screen test image (a
// gradation, a crosshatch or a white field) alone, without text, until ENTER again
// brings the menu back with the cursor where it was. The screen only enters the image
// into a sprite list: the images are loaded on the main thread by the test mode's entry
// and stay resident until it ends (PatternImages).
class clTestModeMonitor final : public clTestModeScreen {
public:
    enum emRow { ROW_GRADATION, ROW_CROSSHATCH, ROW_WHITE, ROW_EXIT, PATTERN_NUM = ROW_EXIT };
    static constexpr int HIDDEN = -1;
    // The image of each pattern row.
    static constexpr std::array<int, PATTERN_NUM> PatternImages = {33, 6, 54};
    // The white field is stretched across the width of the screen.
    static constexpr float WHITE_SCALE_X = 1.5f;

    // Enters the patterns into `list`; without one, into the graphic frame's normal list.
    explicit clTestModeMonitor(clTestMode* owner, clSpriteManager* list = nullptr);
    void update() override;

    int getCursor() const { return m_cursor; }
    // The image shown, HIDDEN while the menu is.
    int getShown() const { return m_shown; }
    const clSpriteEntry& getPattern(int row) const { return m_patterns[static_cast<std::size_t>(row)]; }

private:
    void enter_();
    void drawMenu_() const;

    int m_cursor = ROW_EXIT;
    std::array<clSpriteEntry, PATTERN_NUM> m_patterns;
    clSpriteManager* m_list;
    int m_shown = HIDDEN;
};
