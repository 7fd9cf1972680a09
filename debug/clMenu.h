#pragma once

#include <memory>
#include <string>
#include <vector>

// The developer screens' widget list: a titled panel of up to 20 visible rows (switches,
// integer, float and two-value spins, buttons, lists, labels and separators) with a
// blinking cursor moved by the stick, values stepped by the stick and two buttons, and
// key repeat. The owner calls `update` once a frame on its sequence thread and `draw`
// from its own draw on the main thread; what the developer did reaches it one frame
// later through `event`, with the cursor's index and that item's id.
//
// The panel is plain GL quads and lines in screen pixels (1360 x 768, y downwards). Its
// texts (title, labels, values) go into the developers' console grid, on the page that
// is always written and drawn, at the cells nearest their places in the panel (8 x
// 13-pixel cells, labels from x + 2 of their row): the frame loop draws them over the
// panel with the console's font.
class clMenu {
public:
    enum enEvent {
        EVENT_NONE = 0,
        EVENT_DECIDED = 1,
        EVENT_CHANGED = 2,
    };
    enum emKind {
        KIND_SWITCH = 0,
        KIND_SPIN = 1,
        KIND_SPIN_F = 2,
        KIND_TWO_SPIN = 3,
        KIND_BUTTON = 4,
        KIND_SPIN_BUTTON = 5,
        KIND_SPIN_F_BUTTON = 6,
        KIND_TWO_SPIN_BUTTON = 7,
        KIND_LIST = 8,
        KIND_LABEL = 9,
        KIND_SEPARATOR = 10,
    };
    static constexpr int TEXT_MAX = 32;
    static constexpr int ROWS_SHOWN = 20;
    static constexpr int CELL_W = 8;
    static constexpr int CELL_H = 13;
    static constexpr int TITLE_H = 17;  // from the panel's top to its first row

    struct stMenuColor {
        unsigned char r, g, b;
    };

    // One row. The kind decides which of the value fields mean anything.
    struct clMenuItem {
        int kind = KIND_LABEL;
        char label[TEXT_MAX + 1] = {};
        int id = 0;
        int min = 0, max = 0, value = 0;
        int min2 = 0, max2 = 0, value2 = 0;
        float minF = 0.0f, maxF = 0.0f, stepF = 0.0f, valueF = 0.0f;
        int count = 0;
        const char* const* names = nullptr;  // the list's names, kept, not copied
    };

    explicit clMenu(const char* title);
    virtual ~clMenu();
    clMenu(const clMenu&) = delete;
    clMenu& operator=(const clMenu&) = delete;

    // At most 32 characters; null is empty.
    void setTitle(const char* title);

    // Each appends one item and returns its index; the first selectable item added takes
    // the cursor.
    int addSwitch(const char* label, int id, bool on);
    int addSpin(const char* label, int id, int min, int max, int value);
    int addSpinF(const char* label, int id, float min, float max, float step, float value);
    int addTwoSpin(const char* label, int id, int min1, int max1, int value1, int min2, int max2, int value2);
    int addButton(const char* label, int id);
    int addSpinButton(const char* label, int id, int min, int max, int value);
    int addTwoSpinButton(const char* label, int id, int min1, int max1, int value1, int min2, int max2,
                         int value2);
    int addList(const char* label, int id, int count, const char* const* names, int index);
    int addLabel(const char* label);
    int addSeparater();

    // Deletes the first item with that id. Cursor and top stay where they were: the owner
    // sets the cursor again; until then a cursor past the items takes no input.
    void erase(int id);
    // Ignored outside the items or on a label or separator; scrolls the cursor into view.
    void setCursor(int index);

    // 0 (0.0) outside the items or for a kind without that value.
    int getId(int index) const;
    int getValue(int index) const;
    int getValue2(int index) const;
    float getValueF(int index) const;
    // Not held to the limits, no event; other kinds and bad indexes are left alone.
    void setValue(int index, int value);
    void setValueF(int index, float value);

    int getCount() const { return static_cast<int>(m_items.size()); }
    int getCursor() const { return m_cursor; }
    int getTop() const { return m_top; }
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    const char* getTitle() const { return m_title; }

    // One frame: delivers the pending event, then reads the input.
    void update();
    // The panel; nothing while not visible. Main thread.
    void draw();
    virtual void event(enEvent kind, int index, int id);

    // Whether a held `key` fires this frame: at once, again 30 frames later, then every
    // `interval` frames.
    bool checkRepeat(int key, int interval);

    int m_x = 0;
    int m_y = 0;
    bool m_visible = true;
    bool m_active = true;
    // Set by update, delivered at the next; an owner may read it right after update.
    int m_pending_event = EVENT_NONE;

private:
    enum emRepeatKey {
        REPEAT_NONE = 0,
        REPEAT_VALUE_DOWN = 1,
        REPEAT_VALUE_UP = 2,
        REPEAT_CURSOR_UP = 3,
        REPEAT_CURSOR_DOWN = 4,
        REPEAT_VALUE2_DOWN = 5,
        REPEAT_VALUE2_UP = 6,
    };

    int append_(std::unique_ptr<clMenuItem> item);
    void resize_();
    clMenuItem* itemAt_(int index) const;
    bool hasCursor_() const;
    // The step of a held pair of keys on one value: -1, 0 or +1; notes a key held.
    int heldStep_(int downBit, int downKey, int upBit, int upKey, int interval);
    void updateValues_(clMenuItem& item, int interval);
    bool moveCursor_(int interval);
    void drawRow_(const clMenuItem& item, int index, int rowTop) const;
    static std::string rowText_(const clMenuItem& item);

    char m_title[TEXT_MAX + 1] = {};
    int m_width = 0;
    int m_height = 0;
    std::vector<std::unique_ptr<clMenuItem>> m_items;
    int m_cursor = -1;
    int m_top = 0;
    int m_blink = 0;
    int m_repeat_key = REPEAT_NONE;
    int m_repeat_count = 0;
    bool m_key_held = false;
};
