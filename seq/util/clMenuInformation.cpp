/*
 * Runs six items as separate state machines that share one start delay and one layout. setup must
 * come first, because the layout it stores selects the segments. Each update counts the delay
 * down, lets every item react to the end of its segment, then steps its sprite. Items go from
 * waiting through appearing and settling to steady; steering and pressing lead back there, and
 * leaving ends in gone.
 */
#include "seq/util/clMenuInformation.h"

#include "seq/util/MenuSprite.h"

using namespace nsMenuInformation;

void clMenuInformation::setup(int layout, int delay)
{
    m_layout = layout;
    m_delay = delay;
    for (int item = 0; item < ITEM_NUM; ++item) {
        clSpriteAnime& sprite = m_items[item];
        PlayFile(sprite, AnimeID[layout], MENU_HIDE_WHOLE);
        sprite.loadSprite();
        for (int other = 0; other < ITEM_NUM; ++other) {
            if (other != item) {
                EmptyParts(sprite, ReplaceTable[other]);
            }
        }
        // The item's own parts are restored last, so emptying the other groups cannot hide them.
        RestoreParts(sprite, ReplaceTable[item]);
        m_state[item] = STATE_WAITING;
        m_row[item] = 0;
    }
}

void clMenuInformation::setSpriteManager(clSpriteManager* manager)
{
    for (clSpriteAnime& item : m_items) {
        item.setSpriteManager(manager);
    }
}

void clMenuInformation::setAlpha(int alpha)
{
    m_alpha = alpha;
    for (clSpriteAnime& item : m_items) {
        item.setColorTransform(256, 256, 256, alpha, 0, 0, 0, 0);
    }
}

// A move of 0 counts as right.
void clMenuInformation::steer(int move) { setState_(ITEM_HANDLE, STATE_STEERING, move < 0 ? ROW_LEFT : ROW_RIGHT); }

void clMenuInformation::select(bool all)
{
    if (!all) {
        setState_(ITEM_BUTTON, STATE_PRESSED, ROW_LEAVE);
        return;
    }
    for (int item = 0; item < ITEM_NUM; ++item) {
        setState_(item, STATE_LEAVING, ROW_LEAVE);
    }
}

void clMenuInformation::setAnime_(int item, int row)
{
    m_row[item] = row;
    PlayRow(m_items[item], AnimData[m_layout][row]);
}

void clMenuInformation::setState_(int item, int state, int row)
{
    m_state[item] = state;
    setAnime_(item, row);
}

void clMenuInformation::update()
{
    // The count drops before the items look at it: a delay of 30 makes them appear on the 30th
    // update, a delay of 0 on the first.
    if (m_delay > 0) {
        m_delay -= 1;
    }
    for (int item = 0; item < ITEM_NUM; ++item) {
        updateItem_(item);
        m_items[item].update();
    }
}

void clMenuInformation::updateItem_(int item)
{
    const bool ended = m_items[item].isBound();
    switch (m_state[item]) {
    case STATE_WAITING:
        if (m_delay == 0) {
            setState_(item, STATE_APPEARING, ROW_APPEAR);
        }
        break;
    case STATE_APPEARING:
        if (ended) {
            setState_(item, STATE_SETTLING, ROW_SETTLE);
        }
        break;
    case STATE_SETTLING:
    case STATE_PRESSED:
        if (ended) {
            setState_(item, STATE_STEADY, ROW_STEADY);
        }
        break;
    case STATE_STEERING:
        if (ended) {
            // The row remembers which side was steered: left returns straight to steady, right
            // plays the settling segment first.
            const bool left = m_row[item] == ROW_LEFT;
            setState_(item, left ? STATE_STEADY : STATE_SETTLING, left ? ROW_STEADY : ROW_SETTLE);
        }
        break;
    case STATE_LEAVING:
        if (ended) {
            setState_(item, STATE_GONE, ROW_GONE);
        }
        break;
    // Steady and gone have no exit of their own; an item stays there until a call from outside
    // changes it.
    default:
        break;
    }
}

void clMenuInformation::draw()
{
    for (clSpriteAnime& item : m_items) {
        item.draw();
    }
}
