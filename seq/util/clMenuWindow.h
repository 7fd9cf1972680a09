#pragma once

#include <array>

#include "common/sprite/clSpriteAnime.h"
#include "common/sprite/clSpriteFont.h"
#include "seq/util/NameEntryTables.h"

// The letter board of the name entry: 58 letter cells on three rows and six buttons on
// the fourth (case switch, erase, name cursor left and right, END), with one cursor on
// either a cell or a button. Steering moves the cursor along a ring that runs through
// all rows; the shift buttons change rows and return to the column the cursor last
// settled on. The element under the cursor is focused, the one it left goes back to
// normal. Only the case button that switches to the other case is shown and reachable.
class clMenuWindow {
public:
    static constexpr int FRAME_ANIME = 111;
    static constexpr int PLATE_ANIME = 109;
    static constexpr int LETTER_ANIME = 110;
    static constexpr int BUTTON_ANIME = 112;
    static constexpr int LETTER_PART = 266;
    static constexpr int FONT_PARTS[2] = {430, 926};
    static constexpr int FONTS[2] = {10, 9};
    static constexpr float PLATE_OFFSET_X = 14.0f;

    enum emButton { BUTTON_UPPER = 0, BUTTON_LOWER, BUTTON_ERASE, BUTTON_LEFT, BUTTON_RIGHT, BUTTON_END };
    // No button: the cursor is on a letter cell.
    static constexpr int NO_BUTTON = -1;
    enum emElementState { ELEMENT_HIDDEN = 0, ELEMENT_APPEAR, ELEMENT_NORMAL, ELEMENT_FOCUS_APPEAR, ELEMENT_FOCUSED };
    enum emWindowState { WINDOW_HIDDEN = 0, WINDOW_APPEAR, WINDOW_OPEN };

    struct stCell {
        int number = 0;
        int column = 0;
        int row = 0;
        char32_t character = nsNameEntry::BLANK;
        int state = ELEMENT_HIDDEN;
        clSpriteAnime plate;
        clSpriteAnime letter;
        clSpriteFont fonts[2];
    };
    struct stButton {
        int state = ELEMENT_HIDDEN;
        clSpriteAnime anime;
    };

    // The board hidden, in upper case, the cursor on END; every sprite set up.
    clMenuWindow();

    // Puts the cursor on the first cell (Ａ) or on END, without a picture change.
    void startOnFirstCell();
    void startOnEnd();
    // The board appears: every cell and button, the element under the cursor focused,
    // the case button of the current case hidden.
    void open();
    // One step along the ring (−1 left, +1 right) / one row (−1 up, +1 down).
    void move(int step);
    void moveRow(int step);
    // Unfocuses the current element and focuses END.
    void setEndCursor();
    // Unfocuses the current element (the time ran out).
    void unfocus();
    // Switches row 0 to upper or lower case; a cursor on the case button moves to the
    // one now shown.
    void setUpper(bool upper);

    // The character of the cell under the cursor; the blank on a button.
    char32_t getCursorChar() const;
    int getRow() const { return m_row; }
    int getColumn() const { return m_column; }
    int getRemembered() const { return m_remembered; }
    int getButton() const { return m_button; }
    bool isUpper() const { return m_upper; }
    int getState() const { return m_state; }
    const stCell& getCell(int number) const { return m_cells[static_cast<std::size_t>(number)]; }
    const stButton& getButton(int button) const { return m_buttons[static_cast<std::size_t>(button)]; }
    // The case button shown in the current case.
    int visibleCaseButton() const { return m_upper ? BUTTON_LOWER : BUTTON_UPPER; }

    void update();
    void draw();

private:
    char32_t charAt_(int row, int column) const;
    bool isHidden_(int button) const { return button == (m_upper ? BUTTON_UPPER : BUTTON_LOWER); }
    // The element under the cursor: −1 when none.
    int currentCell_() const;
    void focus_(bool on);
    void stepAlongRow_(int step);
    void stepAlongButtons_(int step);
    void skipBlanks_(int step);
    void setCellState_(stCell& cell, int state);
    void setButtonState_(int button, int state);
    void showRowZero_();

    int m_state = WINDOW_HIDDEN;
    int m_column = 0;
    int m_row = 0;
    int m_remembered = 0;
    int m_button = NO_BUTTON;
    bool m_upper = true;
    clSpriteAnime m_frame;
    std::array<stCell, nsNameEntry::CELL_NUM> m_cells;
    std::array<stButton, nsNameEntry::BUTTON_NUM> m_buttons;
};
