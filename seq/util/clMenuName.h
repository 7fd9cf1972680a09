#pragma once

#include <array>

#include "common/sprite/clSpriteAnime.h"
#include "common/sprite/clSpriteFont.h"
#include "seq/util/NameEntryTables.h"

// A row of five name letters on plates: the entry row under the name cursor (its light
// moves along the row) and, with the same build, the row showing a stored record's name.
class clMenuName {
public:
    static constexpr int PLATE_ANIME = 108;
    static constexpr int LETTER_ANIME = 105;
    static constexpr int LIGHT_ANIME = 106;
    static constexpr int LETTER_PART = 266;
    static constexpr int FONT_PART = 283;
    static constexpr int FONT = 8;

    enum emRowState { ROW_HIDDEN = 0, ROW_SHOWN = 1, ROW_CHANGED = 2 };
    enum emLetterState {
        LETTER_HIDDEN = 0,
        LETTER_APPEAR_CURRENT = 1,
        LETTER_APPEAR_OTHER = 2,
        LETTER_CURRENT = 3,
        LETTER_OTHER = 5,
        LETTER_HELD = 6,
        LETTER_RECORD_APPEAR = 7,
        LETTER_RECORD = 8,
    };
    enum emLightState { LIGHT_REST = 1, LIGHT_MOVING = 2, LIGHT_CONFIRMED = 4 };

    struct stLetter {
        int state = LETTER_HIDDEN;
        clSpriteAnime plate;
        clSpriteAnime letter;
        clSpriteFont font;
    };

    // Five blank letters, the cursor and its light resting at position 0.
    clMenuName();

    // Letter `position` shows `c`.
    void setLetter(int position, char32_t c);
    // The entry row appears, the letter under the cursor as the current one.
    void appear();
    // The record row: letters held at the first frame of their reveal / revealed /
    // looping as a shown record.
    void hold();
    void reveal();
    void settle();
    // Moves the cursor by `step`, kept within the row.
    void move(int step);
    // The cursor's light plays its confirmation at the cursor.
    void confirm();
    void setState(int state) { m_state = state; }

    int getPosition() const { return m_position; }
    int getState() const { return m_state; }
    int getLightState() const { return m_light_state; }
    const stLetter& getLetter(int position) const { return m_letters[static_cast<std::size_t>(position)]; }
    char32_t getChar(int position) const;

    void update();
    // The letters whose state is not hidden; with `light`, the cursor light after them.
    void draw(bool light);

private:
    void setLetterState_(int position, int state);

    int m_position = 0;
    int m_state = ROW_HIDDEN;
    int m_light_state = LIGHT_REST;
    std::array<stLetter, nsNameEntry::NAME_LENGTH> m_letters;
    clSpriteAnime m_light;
};
