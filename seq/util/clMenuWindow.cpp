/*
 * Builds the letter board from the name entry tables and keeps one cursor on it, held as row,
 * column and button; m_button decides whether a cell or a button is meant. Each cursor move takes
 * the focus off the old element, changes the position and focuses the new one. Elements carry a
 * state that selects their animation segment, and update() turns the two appearing states into
 * their lasting ones when the segment ends. The cursor has to be placed before open(), which picks
 * the element that appears focused.
 */
#include "seq/util/clMenuWindow.h"

#include "seq/util/MenuSprite.h"

using namespace nsNameEntry;

namespace {

constexpr stMenuAnimRow FRAME_APPEAR = {ANM_ONCE, 1, 99};
constexpr stMenuAnimRow FRAME_OPEN = {ANM_LOOP, 101, 59};

// The second modulo is needed because % keeps the sign in C++: wrap(-1, 6) is (-1 + 6) % 6 = 5.
// `size` must be positive.
int wrap(int value, int size) { return (value % size + size) % size; }

}  // namespace

clMenuWindow::clMenuWindow()
{
    PlayFile(m_frame, FRAME_ANIME, MENU_HIDE_WHOLE);
    m_frame.loadSprite();
    for (int row = 0; row < BUTTON_ROW; ++row) {
        for (int column = 0; column < COLUMNS; ++column) {
            const int number = FontAnimList[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
            // A negative number marks a gap in the grid, which gets no cell.
            if (number < 0) {
                continue;
            }
            stCell& cell = m_cells[static_cast<std::size_t>(number)];
            cell.number = number;
            cell.column = column;
            cell.row = row;
            // The cell number serves twice: as the index into m_cells and as the frame at which
            // the plate is held.
            cell.plate.setAnime(PLATE_ANIME, ANM_HOLD, number, 1, 1);
            cell.plate.setPosition(PLATE_OFFSET_X, 0.0f);
            cell.plate.setImageReplace(LETTER_PART, &cell.letter);
            cell.letter.setAnime(LETTER_ANIME, ANM_HIDE_AT_END, 0, 0, 1);
            for (int k = 0; k < 2; ++k) {
                cell.fonts[k].setFontType(FONTS[k]);
                cell.letter.setImageReplace(FONT_PARTS[k], &cell.fonts[k]);
            }
            cell.plate.loadSprite();
            cell.letter.loadSprite();
        }
    }
    showRowZero_();
    for (int row = 1; row < BUTTON_ROW; ++row) {
        for (stCell& cell : m_cells) {
            if (cell.row == row) {
                cell.character = FontList[static_cast<std::size_t>(row)][static_cast<std::size_t>(cell.column)];
                for (clSpriteFont& font : cell.fonts) {
                    font.setString(std::wstring(1, static_cast<wchar_t>(cell.character)));
                }
            }
        }
    }
    // All buttons play the same file, so each one empties the parts of the other five and shows
    // only its own.
    for (int button = 0; button < BUTTON_NUM; ++button) {
        clSpriteAnime& anime = m_buttons[static_cast<std::size_t>(button)].anime;
        PlayFile(anime, BUTTON_ANIME, nsButton::HIDDEN);
        for (int other = 0; other < BUTTON_NUM; ++other) {
            if (other != button) {
                EmptyParts(anime, nsWindow::ExtBaseReplaceID[other]);
            }
        }
        anime.loadSprite();
    }
    startOnEnd();
}

// Only the characters of row 0 depend on the case. m_upper must already hold the new case when
// this runs.
void clMenuWindow::showRowZero_()
{
    const std::u32string_view row = m_upper ? FontList[0] : FontLowerList;
    for (stCell& cell : m_cells) {
        if (cell.row == 0) {
            cell.character = row[static_cast<std::size_t>(cell.column)];
            for (clSpriteFont& font : cell.fonts) {
                font.setString(std::wstring(1, static_cast<wchar_t>(cell.character)));
            }
        }
    }
}

void clMenuWindow::startOnFirstCell()
{
    m_row = 0;
    m_column = m_remembered = 0;
    m_button = NO_BUTTON;
}

void clMenuWindow::startOnEnd()
{
    m_row = BUTTON_ROW;
    m_column = m_remembered = COLUMNS - 1;
    m_button = BUTTON_END;
}

void clMenuWindow::open()
{
    m_state = WINDOW_APPEAR;
    PlayRow(m_frame, FRAME_APPEAR);
    // Everything is set to appear first, then the element under the cursor is overridden with the
    // focused variant.
    for (stCell& cell : m_cells) {
        setCellState_(cell, ELEMENT_APPEAR);
    }
    for (int button = 0; button < BUTTON_NUM; ++button) {
        setButtonState_(button, isHidden_(button) ? ELEMENT_HIDDEN : ELEMENT_APPEAR);
    }
    if (m_button != NO_BUTTON) {
        setButtonState_(m_button, ELEMENT_FOCUS_APPEAR);
    } else {
        setCellState_(m_cells[static_cast<std::size_t>(currentCell_())], ELEMENT_FOCUS_APPEAR);
    }
}

// Gaps read as BLANK, so the cursor code skips them with the same test as a cell that holds the
// blank character.
char32_t clMenuWindow::charAt_(int row, int column) const
{
    const int number = FontAnimList[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    return number < 0 ? BLANK : m_cells[static_cast<std::size_t>(number)].character;
}

int clMenuWindow::currentCell_() const
{
    return m_button != NO_BUTTON ? -1
                                 : FontAnimList[static_cast<std::size_t>(m_row)][static_cast<std::size_t>(m_column)];
}

char32_t clMenuWindow::getCursorChar() const { return m_button != NO_BUTTON ? BLANK : charAt_(m_row, m_column); }

// A button takes precedence over the cell position, since m_row and m_column keep values while the
// cursor is on a button. On a gap nothing changes.
void clMenuWindow::focus_(bool on)
{
    if (m_button != NO_BUTTON) {
        setButtonState_(m_button, on ? ELEMENT_FOCUSED : ELEMENT_NORMAL);
    } else if (const int cell = currentCell_(); cell >= 0) {
        setCellState_(m_cells[static_cast<std::size_t>(cell)], on ? ELEMENT_FOCUSED : ELEMENT_NORMAL);
    }
}

void clMenuWindow::unfocus() { focus_(false); }

void clMenuWindow::move(int step)
{
    focus_(false);
    if (m_button != NO_BUTTON) {
        stepAlongButtons_(step);
    } else {
        stepAlongRow_(step);
    }
    // Sideways steps renew the remembered column; moveRow() leaves it alone, so going through rows
    // with gaps does not lose it.
    m_remembered = m_column;
    focus_(true);
}

// Running off either end of a row continues in the next or previous one, and blanks are passed by
// calling itself with the same step. Stepping right from the last column gives column 0 one row
// down.
void clMenuWindow::stepAlongRow_(int step)
{
    const int column = m_column + step;
    m_column = wrap(column, COLUMNS);
    if (column != m_column) {
        m_row = wrap(m_row + step, ROWS);
    }
    if (m_row == BUTTON_ROW) {
        // The button row is entered at its near end: from the left at the case button now shown,
        // from the right at END.
        m_button = step > 0 ? visibleCaseButton() : BUTTON_END;
        return;
    }
    if (charAt_(m_row, m_column) == BLANK) {
        stepAlongRow_(step);
    }
}

// Steps to the neighbouring button, or leaves the row when the step passes either end.
void clMenuWindow::stepAlongButtons_(int step)
{
    int button = m_button + step;
    bool wrapped = button < 0 || button >= BUTTON_NUM;
    button = wrap(button, BUTTON_NUM);
    // The hidden case button is stepped over, which can itself run off the row: in upper case,
    // going left from BUTTON_LOWER (1) meets the hidden 0, then -1, and so leaves for the row
    // above.
    if (!wrapped && isHidden_(button)) {
        button += step;
        wrapped = button < 0 || button >= BUTTON_NUM;
        button = wrap(button, BUTTON_NUM);
    }
    if (!wrapped) {
        m_button = button;
        // The column follows the button, so a later row change starts from beneath it.
        m_column = ExtFontPos[button].home;
        return;
    }
    m_row = wrap(m_row + step, ROWS);
    m_button = NO_BUTTON;
    m_column = step > 0 ? 0 : COLUMNS - 1;
    // The corner cell just entered may be a gap, so the cursor goes on in the same direction to a
    // filled one.
    skipBlanks_(step);
}

void clMenuWindow::skipBlanks_(int step)
{
    if (charAt_(m_row, m_column) == BLANK) {
        stepAlongRow_(step);
    }
}

// On the button row the button whose column range holds m_column is taken. On a letter row the
// remembered column is preferred, then the present one.
void clMenuWindow::moveRow(int step)
{
    focus_(false);
    m_row = wrap(m_row + step, ROWS);
    m_button = NO_BUTTON;
    if (m_row == BUTTON_ROW) {
        for (int button = 0; button < BUTTON_NUM; ++button) {
            if (!isHidden_(button) && m_column >= ExtFontPos[button].first && m_column <= ExtFontPos[button].last) {
                m_button = button;
            }
        }
    } else if (charAt_(m_row, m_remembered) != BLANK) {
        m_column = m_remembered;
    } else if (charAt_(m_row, m_column) == BLANK) {
        // With both columns blank, the cursor goes to the middle of its group of three: column 8
        // gives 8 / 3 * 3 + 1 = 7.
        m_column = m_column / 3 * 3 + 1;
    }
    focus_(true);
}

void clMenuWindow::setEndCursor()
{
    focus_(false);
    m_row = BUTTON_ROW;
    m_button = BUTTON_END;
    m_column = m_remembered = ExtFontPos[BUTTON_END].home;
    focus_(true);
}

void clMenuWindow::setUpper(bool upper)
{
    if (upper == m_upper) {
        return;
    }
    // Has to be read before m_upper changes, because visibleCaseButton() depends on it.
    const bool onCase = m_button == visibleCaseButton();
    m_upper = upper;
    showRowZero_();
    setButtonState_(upper ? BUTTON_UPPER : BUTTON_LOWER, ELEMENT_HIDDEN);
    if (onCase) {
        m_button = visibleCaseButton();
        setButtonState_(m_button, ELEMENT_FOCUSED);
    } else {
        setButtonState_(visibleCaseButton(), ELEMENT_NORMAL);
    }
}

// Restarts the letter's segment for the state. ELEMENT_HIDDEN has no segment here and is only
// recorded, whereas setButtonState_() plays a hidden row for it.
void clMenuWindow::setCellState_(stCell& cell, int state)
{
    cell.state = state;
    switch (state) {
    case ELEMENT_APPEAR:
        PlayRow(cell.letter, nsCell::APPEAR);
        break;
    case ELEMENT_NORMAL:
        PlayRow(cell.letter, nsCell::NORMAL);
        break;
    case ELEMENT_FOCUS_APPEAR:
        PlayRow(cell.letter, nsCell::FOCUS_APPEAR);
        break;
    case ELEMENT_FOCUSED:
        PlayRow(cell.letter, nsCell::FOCUSED);
        break;
    default:
        break;
    }
}

void clMenuWindow::setButtonState_(int button, int state)
{
    stButton& b = m_buttons[static_cast<std::size_t>(button)];
    b.state = state;
    switch (state) {
    case ELEMENT_APPEAR:
        PlayRow(b.anime, nsButton::APPEAR);
        break;
    case ELEMENT_NORMAL:
        PlayRow(b.anime, nsButton::NORMAL);
        break;
    case ELEMENT_FOCUS_APPEAR:
        PlayRow(b.anime, nsButton::FOCUS_APPEAR);
        break;
    case ELEMENT_FOCUSED:
        PlayRow(b.anime, nsButton::FOCUSED);
        break;
    default:
        PlayRow(b.anime, nsButton::HIDDEN);
        break;
    }
}

void clMenuWindow::update()
{
    // The end is tested before the step, so the new segment takes its first step in the same
    // frame. The same order holds for cells and buttons below.
    if (m_state == WINDOW_APPEAR && SegmentEnded(m_frame)) {
        m_state = WINDOW_OPEN;
        PlayRow(m_frame, FRAME_OPEN);
    }
    m_frame.update();
    for (stCell& cell : m_cells) {
        if (cell.state == ELEMENT_APPEAR && SegmentEnded(cell.letter)) {
            setCellState_(cell, ELEMENT_NORMAL);
        } else if (cell.state == ELEMENT_FOCUS_APPEAR && SegmentEnded(cell.letter)) {
            setCellState_(cell, ELEMENT_FOCUSED);
        }
        cell.letter.update();
    }
    for (int button = 0; button < BUTTON_NUM; ++button) {
        stButton& b = m_buttons[static_cast<std::size_t>(button)];
        if (b.state == ELEMENT_APPEAR && SegmentEnded(b.anime)) {
            setButtonState_(button, ELEMENT_NORMAL);
        } else if (b.state == ELEMENT_FOCUS_APPEAR && SegmentEnded(b.anime)) {
            setButtonState_(button, ELEMENT_FOCUSED);
        }
        b.anime.update();
    }
}

void clMenuWindow::draw()
{
    if (m_state == WINDOW_HIDDEN) {
        return;
    }
    m_frame.draw();
    // The plate carries the letter as a replaced part and the letter carries the fonts, so the
    // carriers are drawn first. fonts[0] comes last and lies over fonts[1].
    for (stCell& cell : m_cells) {
        cell.plate.draw();
        cell.letter.draw();
        cell.fonts[1].draw();
        cell.fonts[0].draw();
    }
    for (stButton& b : m_buttons) {
        if (b.state != ELEMENT_HIDDEN) {
            b.anime.draw();
        }
    }
}
