/*
 * Runs a list menu that starts one viewer or screen at a time as a child fiber and waits for it to
 * end. The work is split in two: run() moves the cursor and raises m_start_request, and draw()
 * answers by creating the child and lowering the flag. The two share m_cursor, m_hidden and
 * m_child. Menu input is on only while the list is steered, so the presses a child reacts to do
 * not move this cursor.
 */
#include "debug/clSeqDebugDelganoRoot.h"

#include <string>

#include "common/draw/clGraphicFrame.h"
#include "common/io/clMenuInput.h"
#include "common/seq/clFiberManager.h"
#include "common/seq/clSeqControl.h"
#include "common/sprite/clFader.h"
#include "common/sprite/clSpriteFont.h"
#include "common/sprite/clSpriteManager.h"
#include "race/clWorkSpace.h"

namespace {

constexpr int SPRITE_CAPACITY = 1024;
constexpr float LIST_X = 100.0f;
constexpr float LIST_Y = 80.0f;
constexpr float ARROW_X = 60.0f;
constexpr float ROW_HEIGHT = 16.0f;
constexpr int ARROW_ROW_OFFSET = 5;  // the list's first line is level with row 5 of 16 pixels

constexpr unsigned long DOWN_BIT = 0x40;
constexpr unsigned long UP_BIT = 0x80;
constexpr unsigned long DECIDE_BIT = 0x2;

void ClearFade()
{
    clGraphicFrame* frame = clGraphicFrame::getInstance();
    if (frame != nullptr && frame->getFader() != nullptr) {
        frame->getFader()->setFade(1.0f, 1.0f, 0.0f, true);
    }
}

clMenuInput* MenuInput() { return clMenuInput::getInstance(); }

bool Pressed(unsigned long bit) { return MenuInput() != nullptr && MenuInput()->chkSW(bit); }

void EnableMenuInput(bool on)
{
    if (MenuInput() != nullptr) {
        MenuInput()->setEnable(on);
    }
}

std::string ListText(const stDelganoRow* rows)
{
    std::string text;
    for (int row = 0; row < DELGANO_ROW_NUM; ++row) {
        text += rows[row].label;
        text += '\n';
    }
    return text;
}

}  // namespace

clSeqDebugDelganoRoot::clSeqDebugDelganoRoot()
{
    // Sampled before create(), because afterwards an instance made here could not be told from one
    // that already existed; the destructor destroys only the former.
    m_made_menu_input = clMenuInput::getInstance() == nullptr;
    clMenuInput::create();
    EnableMenuInput(false);
    if (clWorkSpace* work = clWorkSpace::getInstance()) {
        work->initPlay();
    }
    m_sprites = std::make_unique<clSpriteManager>(SPRITE_CAPACITY);
    m_list = std::make_unique<clSpriteFont>(m_sprites.get());
    m_list->setFontType(FONT_16);
    m_list->setPosition(LIST_X, LIST_Y);
    m_list->setString(ListText(m_rows));
    m_arrow = std::make_unique<clSpriteFont>(m_sprites.get());
    m_arrow->setFontType(FONT_11);
    m_arrow->setString(std::string("->"));
    placeCursor_();
}

clSeqDebugDelganoRoot::~clSeqDebugDelganoRoot()
{
    // The texts go first because they were built with a pointer to the sprite list.
    m_arrow.reset();
    m_list.reset();
    m_sprites.reset();
    if (m_made_menu_input) {
        clMenuInput::destroy();
    }
}

void clSeqDebugDelganoRoot::yield()
{
    m_list->update();
    m_arrow->update();
    clFiber::yield();
}

// Row 0 gives (0 + 5) * 16 = 80, which is LIST_Y; row 3 gives 128.
void clSeqDebugDelganoRoot::placeCursor_() { m_arrow->setPosition(ARROW_X, (m_cursor + ARROW_ROW_OFFSET) * ROW_HEIGHT); }

void clSeqDebugDelganoRoot::run(void* manager)
{
    m_manager = static_cast<clFiberManager*>(manager);
    // Built again because setRows() may have replaced the table after the constructor made its
    // text.
    m_list->setString(ListText(m_rows));
    for (;;) {
        m_hidden = false;
        EnableMenuInput(true);
        for (;;) {
            // Down and up in the same turn cancel out. The sum stays in a plain int so that it can
            // leave the range before the wrap: up from row 0 gives -1 and lands on the last row,
            // down from the last row lands on 0.
            int cursor = m_cursor + (Pressed(DOWN_BIT) ? 1 : 0) - (Pressed(UP_BIT) ? 1 : 0);
            cursor += MenuInput() != nullptr ? MenuInput()->getMoveCursor() : 0;
            m_cursor = cursor > DELGANO_ROW_NUM - 1 ? 0 : (cursor < 0 ? DELGANO_ROW_NUM - 1 : cursor);
            placeCursor_();
            if (Pressed(DECIDE_BIT)) {
                break;
            }
            yield();
        }
        EnableMenuInput(false);
        const stDelganoRow& row = m_rows[m_cursor];
        // A row with neither creator is the exit row; returning ends the menu's fiber.
        if (row.create == nullptr && row.createWith == nullptr) {
            ClearFade();
            if (clSeqControl* control = clSeqControl::getInstance()) {
                control->change(SEQ_ID_TOP);
            }
            return;
        }
        m_start_request = true;
        m_hidden = true;
        // Only draw() lowers the flag, so this loop lasts until the child has been requested from
        // its creator.
        while (m_start_request) {
            yield();
        }
        // A row that started nothing (no slot free) goes back to the list.
        while (m_manager->isAlive(m_child)) {
            yield();
        }
        for (int i = 0; i < CHILD_SETTLE_FRAMES; ++i) {
            yield();
        }
        m_child = nullptr;
        ClearFade();
    }
}

void clSeqDebugDelganoRoot::startChild_()
{
    m_start_request = false;
    const stDelganoRow& row = m_rows[m_cursor];
    // A row's plain creator wins over the one with an argument. The result is null when no slot
    // was free.
    m_child = row.create != nullptr ? row.create(*m_manager) : row.createWith(*m_manager, row.argument);
}

void clSeqDebugDelganoRoot::draw()
{
    m_sprites->begin();
    if (m_start_request) {
        startChild_();
    }
    if (!m_hidden) {
        m_list->draw();
        m_arrow->draw();
    }
    m_sprites->end();
    m_sprites->draw();
}

clSeqDebugDelganoRoot* seqDebugDelgano(clFiberManager& manager)
{
    clSeqDebugDelganoRoot* menu = nullptr;
    if (!manager.createFiber(&menu, &manager)) {
        return nullptr;
    }
    // run() relies on draw() to start a child, so the menu needs its place in the draw list as
    // well as its fiber slot.
    manager.appendDrawList(menu);
    return menu;
}
