#pragma once

#include "common/sprite/clSpriteAnime.h"
#include "seq/util/MenuTables.h"

// The panel under a menu screen that shows how to work it: six items (frame, shift,
// steering, button, brake, skip) playing the same file, each showing only its own
// group of image parts. After a start delay the items appear and settle; steering
// plays the steering item's left or right segment, a button press flashes the button
// item, and the decision sends them all away.
class clMenuInformation {
public:
    static constexpr int START_DELAY = 30;

    enum emItem { ITEM_FRAME = 0, ITEM_SHIFT, ITEM_HANDLE, ITEM_BUTTON, ITEM_BRAKE, ITEM_SKIP };
    enum emState {
        STATE_WAITING = 0,
        STATE_APPEARING = 1,
        STATE_STEADY = 2,
        STATE_SETTLING = 3,
        STATE_STEERING = 4,
        STATE_PRESSED = 5,
        STATE_GONE = 6,
        STATE_LEAVING = 7,
    };
    enum emRow {
        ROW_APPEAR = 1,
        ROW_STEADY = 2,
        ROW_SETTLE = 3,
        ROW_LEFT = 10,
        ROW_RIGHT = 11,
        ROW_LEAVE = 12,
        ROW_GONE = 13,
    };

    // Layout 0..3 picks the file and the block of segments; the items wait `delay`
    // frames before they appear. Loads the file's pictures.
    void setup(int layout, int delay = START_DELAY);
    // The items still waiting appear `delay` frames from now.
    void setDelay(int delay) { m_delay = delay; }
    // The cursor moved (−1 left, +1 right): the steering item plays that side.
    void steer(int move);
    // true: every item leaves; false: the button item flashes and returns to steady.
    void select(bool all);
    // An item enters `state` and plays segment `row` (a button item flashing its press).
    void setItem(int item, int state, int row) { setState_(item, state, row); }
    // Part `part` of an item shows `image`.
    void setImageReplace(int item, int part, int image) { m_items[item].setImageReplace(part, image); }
    // The items draw into `manager` (null: the frame's normal list).
    void setSpriteManager(clSpriteManager* manager);
    // Every item's opacity, 0 (unseen) to 256 (as drawn); the items keep running.
    void setAlpha(int alpha);
    // Starts segment `row` on an item without changing its state.
    void setAnime_(int item, int row);
    // One frame of the items' states, then their sprites step.
    void update();
    void draw();

    int getState(int item) const { return m_state[item]; }
    int getRow(int item) const { return m_row[item]; }
    int getDelay() const { return m_delay; }
    int getAlpha() const { return m_alpha; }
    const clSpriteAnime& getItem(int item) const { return m_items[item]; }

private:
    void setState_(int item, int state, int row);
    void updateItem_(int item);

    int m_layout = 0;
    int m_delay = 0;
    int m_alpha = 256;
    int m_state[nsMenuInformation::ITEM_NUM] = {};
    int m_row[nsMenuInformation::ITEM_NUM] = {};
    clSpriteAnime m_items[nsMenuInformation::ITEM_NUM];
};
