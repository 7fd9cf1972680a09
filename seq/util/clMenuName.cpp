/*
 * Shows a row of name letters with a light that follows the cursor. Each plate carries a letter
 * sprite as one of its parts, and that sprite carries the font text. A letter's state selects its
 * segment, and update moves appearing letters and the moving light on once their segments end. The
 * letters and the light both follow m_position, which move changes and appear and confirm read. A
 * move that really changes the position marks the row changed until the light has stopped moving.
 */
#include "seq/util/clMenuName.h"

#include <algorithm>

#include "seq/util/MenuSprite.h"

using namespace nsNameEntry;

namespace {

constexpr stMenuAnimRow LETTER_APPEAR = {ANM_ONCE, 1, 99};
constexpr stMenuAnimRow LETTER_CURRENT_ROW = {ANM_LOOP, 101, 59};
constexpr stMenuAnimRow LETTER_OTHER_ROW = {ANM_LOOP, 201, 59};
// This is the first frame of the reveal segment below, so a held letter goes into its reveal
// without a jump.
constexpr stMenuAnimRow LETTER_HELD_ROW = {ANM_HOLD, 301, 1};
constexpr stMenuAnimRow LETTER_REVEAL_ROW = {ANM_ONCE, 301, 99};
constexpr stMenuAnimRow LETTER_RECORD_ROW = {ANM_LOOP, 401, 59};

// The light's segments at position p: resting, moving on to p + 1, confirming.
stMenuAnimRow LightRest(int p) { return {ANM_LOOP, p * 200 + 1, 59}; }
// Each position owns 200 frames: position 2 rests from 401, confirms from 501 and moves on from
// 585. One stretch serves both directions, played in reverse for the way back.
stMenuAnimRow LightMove(int p, bool backward) { return {ANM_ONCE | (backward ? ANM_BACKWARD : 0), p * 200 + 185, 15}; }
stMenuAnimRow LightConfirm(int p) { return {ANM_ONCE, p * 200 + 101, 29}; }

}  // namespace

clMenuName::clMenuName()
{
    for (int position = 0; position < NAME_LENGTH; ++position) {
        stLetter& l = m_letters[static_cast<std::size_t>(position)];
        l.plate.setAnime(PLATE_ANIME, ANM_HOLD, position, 1, 1);
        // The plate gets the letter sprite's address and the letter the font's. setLetter later
        // changes only the font, so these objects must stay where they are.
        l.plate.setImageReplace(LETTER_PART, &l.letter);
        PlayFile(l.letter, LETTER_ANIME, MENU_HIDE_WHOLE);
        l.letter.setImageReplace(FONT_PART, &l.font);
        l.font.setFontType(FONT);
        l.font.setString(std::wstring(1, static_cast<wchar_t>(BLANK)));
        l.plate.loadSprite();
        l.letter.loadSprite();
    }
    PlayFile(m_light, LIGHT_ANIME, LightRest(0));
    m_light.loadSprite();
}

void clMenuName::setLetter(int position, char32_t c)
{
    m_letters[static_cast<std::size_t>(position)].font.setString(std::wstring(1, static_cast<wchar_t>(c)));
}

char32_t clMenuName::getChar(int position) const
{
    const std::wstring& text = m_letters[static_cast<std::size_t>(position)].font.getString();
    return text.empty() ? BLANK : static_cast<char32_t>(text[0]);
}

void clMenuName::setLetterState_(int position, int state)
{
    stLetter& l = m_letters[static_cast<std::size_t>(position)];
    l.state = state;
    switch (state) {
    // Both appearing states play the same segment; they differ only in the loop that update starts
    // afterwards.
    case LETTER_APPEAR_CURRENT:
    case LETTER_APPEAR_OTHER:
        PlayRow(l.letter, LETTER_APPEAR);
        break;
    case LETTER_CURRENT:
        PlayRow(l.letter, LETTER_CURRENT_ROW);
        break;
    case LETTER_OTHER:
        PlayRow(l.letter, LETTER_OTHER_ROW);
        break;
    case LETTER_HELD:
        PlayRow(l.letter, LETTER_HELD_ROW);
        break;
    case LETTER_RECORD_APPEAR:
        PlayRow(l.letter, LETTER_REVEAL_ROW);
        break;
    case LETTER_RECORD:
        PlayRow(l.letter, LETTER_RECORD_ROW);
        break;
    default:
        break;
    }
}

void clMenuName::appear()
{
    m_state = ROW_SHOWN;
    for (int position = 0; position < NAME_LENGTH; ++position) {
        setLetterState_(position, position == m_position ? LETTER_APPEAR_CURRENT : LETTER_APPEAR_OTHER);
    }
}

void clMenuName::hold()
{
    for (int position = 0; position < NAME_LENGTH; ++position) {
        setLetterState_(position, LETTER_HELD);
    }
}

void clMenuName::reveal()
{
    for (int position = 0; position < NAME_LENGTH; ++position) {
        setLetterState_(position, LETTER_RECORD_APPEAR);
    }
}

void clMenuName::settle()
{
    for (int position = 0; position < NAME_LENGTH; ++position) {
        setLetterState_(position, LETTER_RECORD);
    }
}

void clMenuName::move(int step)
{
    const int from = m_position;
    m_position = std::clamp(from + step, 0, NAME_LENGTH - 1);
    // At either end the clamp leaves the position as it was. Returning here keeps the letters and
    // the light from restarting: a step of +1 at position 4 does nothing.
    if (m_position == from) {
        return;
    }
    m_state = ROW_CHANGED;
    setLetterState_(from, LETTER_OTHER);
    setLetterState_(m_position, LETTER_CURRENT);
    m_light_state = LIGHT_MOVING;
    // The light's segment belongs to the lower of the two positions. Going from 1 to 2 plays the
    // frames from 385 forward, and going from 2 to 1 plays the same frames backward.
    PlayRow(m_light, step >= 1 ? LightMove(from, false) : LightMove(m_position, true));
}

void clMenuName::confirm()
{
    // update does not end this state; the light stays confirmed until the next move that changes
    // the position.
    m_light_state = LIGHT_CONFIRMED;
    PlayRow(m_light, LightConfirm(m_position));
}

void clMenuName::update()
{
    for (int position = 0; position < NAME_LENGTH; ++position) {
        const stLetter& l = m_letters[static_cast<std::size_t>(position)];
        if (!SegmentEnded(l.letter)) {
            continue;
        }
        if (l.state == LETTER_APPEAR_CURRENT) {
            setLetterState_(position, LETTER_CURRENT);
        } else if (l.state == LETTER_APPEAR_OTHER) {
            setLetterState_(position, LETTER_OTHER);
        }
    }
    if (m_light_state == LIGHT_MOVING && SegmentEnded(m_light)) {
        m_light_state = LIGHT_REST;
        PlayRow(m_light, LightRest(m_position));
    }
    // Tested after the light, so the row returns to shown in the same update that brings the light
    // to rest. A confirmation during a move ends the changed state too.
    if (m_state == ROW_CHANGED && m_light_state != LIGHT_MOVING) {
        m_state = ROW_SHOWN;
    }
    for (stLetter& l : m_letters) {
        // The plates are not stepped, since each holds a single frame.
        l.letter.update();
    }
    m_light.update();
}

void clMenuName::draw(bool light)
{
    for (stLetter& l : m_letters) {
        if (l.state != LETTER_HIDDEN) {
            l.plate.draw();
            l.letter.draw();
            l.font.draw();
        }
    }
    if (light) {
        m_light.draw();
    }
}
