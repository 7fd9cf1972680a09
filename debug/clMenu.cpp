/*
 * Runs and draws a debug menu: a titled panel of items whose kind decides which fields count, how
 * keys act on them and how the row looks. The add methods build an item and pass it to append_.
 * update turns keys into a value change, a cursor move or a decision and may leave an event
 * pending, which the following update hands to event. draw paints the panel with GL but writes the
 * texts into the console grid, so they show only once the console itself is drawn.
 */
#include "debug/clMenu.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/draw/DebugDraw.h"
#include "common/draw/clConsole.h"
#include "common/gl/GLInclude.h"
#include "common/gl/ScreenSize.h"
#include "common/gl/glpack.h"
#include "debug/DebugKeys.h"

namespace {

constexpr clMenu::stMenuColor MENU_COLOR_GRAY = {192, 192, 192};
constexpr clMenu::stMenuColor MENU_COLOR_BLUE = {0, 0, 255};
constexpr clMenu::stMenuColor MENU_COLOR_BLACK = {0, 0, 0};
constexpr clMenu::stMenuColor MENU_COLOR_YELLOW = {255, 255, 0};
constexpr int SHADE_STEP = 64;

constexpr int DECIDE_BIT = nsDebugKeys::DECIDE;
constexpr int FAST_BIT = 0x40;
constexpr int VALUE2_DOWN_BIT = 0x4;
constexpr int VALUE2_UP_BIT = 0x1;
constexpr int CURSOR_UP_BIT = 0x10000000;
constexpr int CURSOR_DOWN_BIT = 0x20000000;
constexpr int VALUE_DOWN_BIT = 0x40000000;
// 0x80000000 does not fit a positive int, so the constant is negative; a mask test on it has to
// ask for non-zero, not for greater than 0.
constexpr int VALUE_UP_BIT = static_cast<int>(0x80000000u);
constexpr int TOGGLE_BITS = VALUE_DOWN_BIT | VALUE_UP_BIT;

constexpr int REPEAT_DELAY = 30;
constexpr int BLINK_FRAMES = 60;
constexpr int BLINK_ON_FRAMES = 30;
constexpr int VALUE_INTERVAL = 4;
constexpr int VALUE_INTERVAL_FAST = 1;
constexpr int CURSOR_INTERVAL = 6;
constexpr int CURSOR_INTERVAL_FAST = 3;

constexpr int SPIN_WIDTH = 306;
constexpr int SPIN_F_WIDTH = 322;
constexpr int TWO_SPIN_WIDTH = 308;

using nsDebugKeys::held;
using nsDebugKeys::pressed;

// The buffer is cleared first and at most TEXT_MAX characters are copied, so the last byte stays 0
// and a longer text is cut. A null source gives an empty text. Taking the array by reference keeps
// sizeof the whole buffer.
void CopyText(char (&to)[clMenu::TEXT_MAX + 1], const char* from)
{
    std::memset(to, 0, sizeof(to));
    if (from != nullptr) {
        std::strncpy(to, from, clMenu::TEXT_MAX);
    }
}

int TextWidth(const char* text) { return clMenu::CELL_W * static_cast<int>(std::strlen(text)); }

bool IsSelectable(int kind) { return kind != clMenu::KIND_LABEL && kind != clMenu::KIND_SEPARATOR; }

bool IsDecidable(int kind)
{
    return kind == clMenu::KIND_BUTTON || kind == clMenu::KIND_SPIN_BUTTON || kind == clMenu::KIND_TWO_SPIN_BUTTON;
}

bool IsSpin(int kind) { return kind == clMenu::KIND_SPIN || kind == clMenu::KIND_SPIN_BUTTON; }
bool IsSpinF(int kind) { return kind == clMenu::KIND_SPIN_F || kind == clMenu::KIND_SPIN_F_BUTTON; }
bool IsTwoSpin(int kind) { return kind == clMenu::KIND_TWO_SPIN || kind == clMenu::KIND_TWO_SPIN_BUTTON; }

// Above the top gives the bottom and below the bottom the top.
template <class tValue>
tValue Wrap(tValue value, tValue min, tValue max)
{
    if (value > max) {
        return min;
    }
    return value < min ? max : value;
}

// The sum is an int, clamped before it is narrowed: 192 + 64 = 256 becomes 255 instead of wrapping
// to 0, and 192 - 64 gives 128.
unsigned char Shade(unsigned char channel, int step) { return static_cast<unsigned char>(std::clamp(channel + step, 0, 255)); }

clMenu::stMenuColor Shaded(clMenu::stMenuColor colour, int step)
{
    return {Shade(colour.r, step), Shade(colour.g, step), Shade(colour.b, step)};
}

// Sets up flat, unlit, untextured drawing on top of the scene. draw later turns only the depth
// test and lighting back on; blending, alpha test and texturing stay off for whatever is drawn
// next.
void ApplyMaterial()
{
    const GLfloat white[] = {1.0f, 1.0f, 1.0f, 1.0f};
    const GLfloat ambient[] = {0.0f, 0.0f, 0.0f, 1.0f};
    const GLfloat emission[] = {0.0f, 0.0f, 0.0f, 0.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, white);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0.0f);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emission);
    glBlendFunc(GL_ONE, GL_ZERO);
    glShadeModel(GL_SMOOTH);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glpackUseProgram(0);
}

void SetColour(clMenu::stMenuColor colour) { glColor4ub(colour.r, colour.g, colour.b, 255); }

void DrawRect(int x, int y, int w, int h, clMenu::stMenuColor colour)
{
    SetColour(colour);
    glpackBegin(GL_QUADS);
    glVertex2i(x, y);
    glVertex2i(x, y + h);
    glVertex2i(x + w, y + h);
    glVertex2i(x + w, y);
    glEnd();
}

void DrawEdges(int x, int y, int w, int h, clMenu::stMenuColor topLeft, clMenu::stMenuColor bottomRight)
{
    glpackBegin(GL_LINES);
    SetColour(topLeft);
    glVertex2i(x, y + h);
    glVertex2i(x, y);
    glVertex2i(x, y);
    glVertex2i(x + w, y);
    SetColour(bottomRight);
    glVertex2i(x + w, y);
    glVertex2i(x + w, y + h);
    glVertex2i(x + w, y + h);
    glVertex2i(x, y + h);
    glEnd();
}

// Filled, then edged light above and left when raised, dark there when sunken.
void DrawRect3D(int x, int y, int w, int h, clMenu::stMenuColor colour, bool sunken)
{
    DrawRect(x, y, w, h, colour);
    const clMenu::stMenuColor light = Shaded(colour, SHADE_STEP);
    const clMenu::stMenuColor dark = Shaded(colour, -SHADE_STEP);
    DrawEdges(x, y, w, h, sunken ? dark : light, sunken ? light : dark);
}

// The text hook: the text of a row whose top is at (x, y) goes into the console grid at
// the column under x and the grid row whose middle lies nearest the panel row's, so that
// the grid, drawn, shows it within the panel row's height (the grid's rows are 12
// pixels, the panel's 13).
void PrintText(int x, int y, const char* text)
{
    const int cellW = SCREEN_W / clConsole::width;
    const int cellH = SCREEN_H / clConsole::height;
    // With the 13 and 12 pixel rows above, y = 26 gives (26 + 6) / 12 = 2, the grid row over
    // pixels 24 to 35. Passing the text through %s keeps a percent sign in a label from being read
    // as a format.
    clConsole::Print(clConsole::ALWAYS_PAGE, x / cellW, (y + clMenu::CELL_H / 2) / cellH, "%s", text);
}

}  // namespace

clMenu::clMenu(const char* title) { setTitle(title); }

clMenu::~clMenu() = default;

void clMenu::setTitle(const char* title)
{
    CopyText(m_title, title);
    resize_();
}

// Takes ownership and returns the item's index, which holds until an earlier item is erased. The
// first selectable item added gets the cursor: after a label and then a button it is 1. resize_
// has to follow the push, as it measures the stored items.
int clMenu::append_(std::unique_ptr<clMenuItem> item)
{
    const int index = getCount();
    if (m_cursor < 0 && IsSelectable(item->kind)) {
        m_cursor = index;
    }
    m_items.push_back(std::move(item));
    resize_();
    return index;
}

namespace {

std::unique_ptr<clMenu::clMenuItem> NewItem(int kind, const char* label, int id)
{
    auto item = std::make_unique<clMenu::clMenuItem>();
    item->kind = kind;
    CopyText(item->label, label);
    item->id = id;
    return item;
}

std::unique_ptr<clMenu::clMenuItem> NewSpin(int kind, const char* label, int id, int min, int max, int value)
{
    auto item = NewItem(kind, label, id);
    item->min = min;
    item->max = max;
    item->value = value;
    return item;
}

// The six values are min, max and value of the first number, then of the second; the callers'
// braces rely on this order.
std::unique_ptr<clMenu::clMenuItem> NewTwoSpin(int kind, const char* label, int id, const int (&values)[6])
{
    auto item = NewSpin(kind, label, id, values[0], values[1], values[2]);
    item->min2 = values[3];
    item->max2 = values[4];
    item->value2 = values[5];
    return item;
}

}  // namespace

int clMenu::addSwitch(const char* label, int id, bool on)
{
    auto item = NewItem(KIND_SWITCH, label, id);
    item->value = on ? 1 : 0;
    return append_(std::move(item));
}

int clMenu::addSpin(const char* label, int id, int min, int max, int value)
{
    return append_(NewSpin(KIND_SPIN, label, id, min, max, value));
}

int clMenu::addSpinF(const char* label, int id, float min, float max, float step, float value)
{
    auto item = NewItem(KIND_SPIN_F, label, id);
    item->minF = min;
    item->maxF = max;
    item->stepF = step;
    item->valueF = value;
    return append_(std::move(item));
}

int clMenu::addTwoSpin(const char* label, int id, int min1, int max1, int value1, int min2, int max2, int value2)
{
    return append_(NewTwoSpin(KIND_TWO_SPIN, label, id, {min1, max1, value1, min2, max2, value2}));
}

int clMenu::addButton(const char* label, int id) { return append_(NewItem(KIND_BUTTON, label, id)); }

int clMenu::addSpinButton(const char* label, int id, int min, int max, int value)
{
    return append_(NewSpin(KIND_SPIN_BUTTON, label, id, min, max, value));
}

int clMenu::addTwoSpinButton(const char* label, int id, int min1, int max1, int value1, int min2, int max2,
                             int value2)
{
    return append_(NewTwoSpin(KIND_TWO_SPIN_BUTTON, label, id, {min1, max1, value1, min2, max2, value2}));
}

// Only the pointer to the names is stored and rowText_ reads through it later, so the array and
// its strings have to outlive the item.
int clMenu::addList(const char* label, int id, int count, const char* const* names, int index)
{
    auto item = NewItem(KIND_LIST, label, id);
    item->count = count;
    item->names = names;
    item->value = index;
    return append_(std::move(item));
}

// Labels and separators share id 0, and getId also returns 0 for a bad index, so an item that must
// be told apart needs another id.
int clMenu::addLabel(const char* label) { return append_(NewItem(KIND_LABEL, label, 0)); }

int clMenu::addSeparater() { return append_(NewItem(KIND_SEPARATOR, nullptr, 0)); }

// Removes the first item with the id; later items move down one index. The cursor and the scroll
// position keep their numbers, so the cursor may then stand on another item or past the end, where
// hasCursor_ turns false.
void clMenu::erase(int id)
{
    auto found = std::find_if(m_items.begin(), m_items.end(), [id](const auto& item) { return item->id == id; });
    if (found == m_items.end()) {
        return;
    }
    m_items.erase(found);
    resize_();
}

// An index out of range or on a label or separator changes nothing. The list scrolls just enough:
// a cursor above the window becomes its first row, one below it its last.
void clMenu::setCursor(int index)
{
    const clMenuItem* item = itemAt_(index);
    if (item == nullptr || !IsSelectable(item->kind)) {
        return;
    }
    m_cursor = index;
    if (m_cursor < m_top) {
        m_top = m_cursor;
    } else if (m_cursor > m_top + ROWS_SHOWN - 1) {
        m_top = m_cursor - (ROWS_SHOWN - 1);
    }
}

clMenu::clMenuItem* clMenu::itemAt_(int index) const
{
    return index >= 0 && index < getCount() ? m_items[index].get() : nullptr;
}

int clMenu::getId(int index) const
{
    const clMenuItem* item = itemAt_(index);
    return item != nullptr ? item->id : 0;
}

int clMenu::getValue(int index) const
{
    const clMenuItem* item = itemAt_(index);
    if (item == nullptr) {
        return 0;
    }
    const int kind = item->kind;
    const bool hasValue = kind == KIND_SWITCH || IsSpin(kind) || IsTwoSpin(kind) || kind == KIND_LIST;
    return hasValue ? item->value : 0;
}

int clMenu::getValue2(int index) const
{
    const clMenuItem* item = itemAt_(index);
    return item != nullptr && IsTwoSpin(item->kind) ? item->value2 : 0;
}

float clMenu::getValueF(int index) const
{
    const clMenuItem* item = itemAt_(index);
    return item != nullptr && IsSpinF(item->kind) ? item->valueF : 0.0f;
}

// The value is stored without a range check and raises no event. In a spin, one outside the range
// is brought back by Wrap at the next key step: 50 in a range of 0 to 10 becomes 0 either way.
void clMenu::setValue(int index, int value)
{
    clMenuItem* item = itemAt_(index);
    if (item == nullptr) {
        return;
    }
    const int kind = item->kind;
    if (kind == KIND_SWITCH || IsSpin(kind) || IsTwoSpin(kind) || kind == KIND_LIST) {
        item->value = value;
    }
}

void clMenu::setValueF(int index, float value)
{
    clMenuItem* item = itemAt_(index);
    if (item != nullptr && item->kind == KIND_SPIN_F) {
        item->valueF = value;
    }
}

// The width takes in all items, also those scrolled out of view, so scrolling does not change the
// panel; the height counts at most ROWS_SHOWN rows. With 13 pixel rows and three of them shown it
// is 13 + 39 + 8 = 60.
void clMenu::resize_()
{
    int width = TextWidth(m_title) + 2;
    int height = CELL_H;
    for (int i = 0; i < getCount(); ++i) {
        const clMenuItem& item = *m_items[i];
        if (i < ROWS_SHOWN) {
            height += CELL_H;
        }
        if (IsSpin(item.kind)) {
            width = std::max(width, SPIN_WIDTH);
        } else if (IsSpinF(item.kind)) {
            width = std::max(width, SPIN_F_WIDTH);
        } else if (IsTwoSpin(item.kind)) {
            width = std::max(width, TWO_SPIN_WIDTH);
        } else if (item.kind != KIND_SEPARATOR) {
            width = std::max(width, TextWidth(item.label) + 2);
        }
    }
    m_height = height + 8;
    m_width = width + 4;
}

// True when the key is new, again after REPEAT_DELAY calls, then once per interval. With interval
// 4 a key held from call 0 fires at 30, when the count drops to 26, then at 34 and 38. One key and
// one count serve the whole menu, so a call with another key starts over.
bool clMenu::checkRepeat(int key, int interval)
{
    if (key != m_repeat_key) {
        m_repeat_key = key;
        m_repeat_count = 0;
        return true;
    }
    m_repeat_count += 1;
    if (m_repeat_count < REPEAT_DELAY) {
        return false;
    }
    m_repeat_count = REPEAT_DELAY - interval;
    return true;
}

bool clMenu::hasCursor_() const
{
    const clMenuItem* item = itemAt_(m_cursor);
    return item != nullptr;
}

void clMenu::event(enEvent, int, int) {}

// The frame that delivers an event reads the input too: a held key keeps its repeat
// timing whether or not the last step changed a value.
void clMenu::update()
{
    // The event is cleared before the call, so it is delivered once; this happens even while the
    // menu is hidden or inactive.
    if (m_pending_event != EVENT_NONE) {
        const auto kind = static_cast<enEvent>(m_pending_event);
        m_pending_event = EVENT_NONE;
        if (hasCursor_()) {
            event(kind, m_cursor, getId(m_cursor));
        }
    }
    // The cursor is checked again because handling the event may have erased items, and m_items is
    // indexed with it next.
    if (!m_visible || !m_active || !hasCursor_()) {
        return;
    }
    clMenuItem& item = *m_items[m_cursor];
    if (pressed(DECIDE_BIT) && IsDecidable(item.kind)) {
        m_blink = 0;
        m_pending_event = EVENT_DECIDED;
        return;
    }
    const bool fast = held(FAST_BIT);
    // Set by the value keys below and read by moveCursor_, so the values have to be updated before
    // the cursor.
    m_key_held = false;
    updateValues_(item, fast ? VALUE_INTERVAL_FAST : VALUE_INTERVAL);
    const bool moved = moveCursor_(fast ? CURSOR_INTERVAL_FAST : CURSOR_INTERVAL);
    if (!moved) {
        m_blink = (m_blink + 1) % BLINK_FRAMES;
        return;
    }
    m_blink = 0;
    if (m_cursor < m_top) {
        m_top = m_cursor;
    } else if (m_cursor > m_top + ROWS_SHOWN - 1) {
        m_top = m_cursor - (ROWS_SHOWN - 1);
    }
}

// Gives -1, 0 or 1; down wins when both are held. m_key_held is set even on frames without a step,
// otherwise moveCursor_ would clear the repeat and the held key would fire every frame.
int clMenu::heldStep_(int downBit, int downKey, int upBit, int upKey, int interval)
{
    if (held(downBit)) {
        m_key_held = true;
        return checkRepeat(downKey, interval) ? -1 : 0;
    }
    if (held(upBit)) {
        m_key_held = true;
        return checkRepeat(upKey, interval) ? 1 : 0;
    }
    return 0;
}

void clMenu::updateValues_(clMenuItem& item, int interval)
{
    const int kind = item.kind;
    if (kind == KIND_SWITCH) {
        // A switch acts on the press alone, with no repeat, so holding a key does not flicker it.
        if (pressed(TOGGLE_BITS)) {
            item.value = item.value != 0 ? 0 : 1;
            m_pending_event = EVENT_CHANGED;
            m_key_held = true;
        }
        return;
    }
    const bool intValue = IsSpin(kind) || IsTwoSpin(kind) || kind == KIND_LIST;
    if (!intValue && !IsSpinF(kind)) {
        return;
    }
    const int step = heldStep_(VALUE_DOWN_BIT, REPEAT_VALUE_DOWN, VALUE_UP_BIT, REPEAT_VALUE_UP, interval);
    if (IsSpinF(kind)) {
        const float before = item.valueF;
        // Wrap jumps to the far end and does not carry the remainder: 0.9 + 0.3 in a range of 0 to
        // 1 gives 0.
        if (step != 0 && item.stepF != 0.0f) {
            item.valueF = Wrap(item.valueF + static_cast<float>(step) * item.stepF, item.minF, item.maxF);
        }
        m_pending_event = item.valueF != before ? EVENT_CHANGED : m_pending_event;
        return;
    }
    const int before = item.value;
    // A list has no range of its own: its values are the indices 0 to count - 1.
    const int min = kind == KIND_LIST ? 0 : item.min;
    const int max = kind == KIND_LIST ? item.count - 1 : item.max;
    item.value = step != 0 ? Wrap(item.value + step, min, max) : item.value;
    bool changed = item.value != before;
    if (IsTwoSpin(kind)) {
        const int before2 = item.value2;
        const int step2 = heldStep_(VALUE2_DOWN_BIT, REPEAT_VALUE2_DOWN, VALUE2_UP_BIT, REPEAT_VALUE2_UP, interval);
        item.value2 = step2 != 0 ? Wrap(item.value2 + step2, item.min2, item.max2) : item.value2;
        changed = changed || item.value2 != before2;
    }
    if (changed) {
        m_pending_event = EVENT_CHANGED;
    }
}

bool clMenu::moveCursor_(int interval)
{
    int step = 0;
    if (held(CURSOR_UP_BIT)) {
        step = checkRepeat(REPEAT_CURSOR_UP, interval) ? -1 : 0;
    } else if (held(CURSOR_DOWN_BIT)) {
        step = checkRepeat(REPEAT_CURSOR_DOWN, interval) ? 1 : 0;
    } else if (!m_key_held) {
        // No value or cursor key is held, so the next press of the same key counts as new and acts
        // at once.
        m_repeat_key = REPEAT_NONE;
        m_repeat_count = 0;
    }
    if (step == 0) {
        return false;
    }
    // Passes over labels and separators; a menu left without a selectable item (after
    // erase) keeps its cursor.
    const int count = getCount();
    // Adding count keeps the sum from going negative: from 0 a step of -1 among 5 items gives 4.
    // The last try comes back to the starting item, so a lone selectable item counts as a move and
    // only restarts the blink.
    int index = m_cursor;
    for (int tries = 0; tries < count; ++tries) {
        index = (index + step + count) % count;
        if (IsSelectable(m_items[index]->kind)) {
            m_cursor = index;
            return true;
        }
    }
    return false;
}

void clMenu::draw()
{
    if (!m_visible) {
        return;
    }
    ApplyMaterial();
    PushScreenPixels();
    DrawRect3D(m_x, m_y, m_width, m_height, MENU_COLOR_GRAY, false);
    DrawRect(m_x + 2, m_y + 2, m_width - 4, CELL_H, m_active ? MENU_COLOR_BLUE : MENU_COLOR_GRAY);
    PrintText(m_x + 2, m_y + 2, m_title);
    for (int r = 0; r < ROWS_SHOWN && m_top + r < getCount(); ++r) {
        drawRow_(*m_items[m_top + r], m_top + r, m_y + TITLE_H + CELL_H * r);
    }
    PopScreenPixels();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
}

void clMenu::drawRow_(const clMenuItem& item, int index, int rowTop) const
{
    if (item.kind == KIND_SEPARATOR) {
        DrawRect3D(m_x + 4, rowTop + 6, m_width - 8, 2, MENU_COLOR_GRAY, true);
        return;
    }
    if (item.kind == KIND_LABEL) {
        PrintText(m_x + 2, rowTop, item.label);
        return;
    }
    // The decision stays pending from the update that saw the key until the next one, so the
    // button is yellow for the draws in between.
    const bool decided = item.kind == KIND_BUTTON && m_pending_event == EVENT_DECIDED;
    if (index == m_cursor && (decided || m_blink < BLINK_ON_FRAMES)) {
        DrawRect(m_x + 2, rowTop, TextWidth(item.label) + 2, CELL_H, decided ? MENU_COLOR_YELLOW : MENU_COLOR_BLACK);
    }
    PrintText(m_x + 2, rowTop, rowText_(item).c_str());
}

// The label, then each value one cell after it.
std::string clMenu::rowText_(const clMenuItem& item)
{
    // Stays empty for a button, and for a list whose index is out of range or whose names are
    // null, so only the label shows. A text too long for the buffer is cut.
    char value[TEXT_MAX + 1] = {};
    const int kind = item.kind;
    if (kind == KIND_SWITCH) {
        std::snprintf(value, sizeof(value), " %s", item.value != 0 ? "ON" : "OFF");
    } else if (IsTwoSpin(kind)) {
        std::snprintf(value, sizeof(value), " %d %d", item.value, item.value2);
    } else if (IsSpin(kind)) {
        std::snprintf(value, sizeof(value), " %d", item.value);
    } else if (IsSpinF(kind)) {
        std::snprintf(value, sizeof(value), " %0.2f", static_cast<double>(item.valueF));
    } else if (kind == KIND_LIST && item.value >= 0 && item.value < item.count && item.names != nullptr) {
        std::snprintf(value, sizeof(value), " %s", item.names[item.value]);
    }
    return std::string(item.label) + value;
}
