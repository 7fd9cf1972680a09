#pragma once

#include <memory>

#include "common/seq/clFiber.h"
#include "common/util/teBound.h"
#include "debug/DelganoMenuData.h"

class clFiberManager;
class clSpriteFont;
class clSpriteManager;

// The screen and viewer menu, sequence 9: a list of the developer viewers and of the
// game's own screens, one of which the developer starts by itself as a child; the list is
// hidden while the child runs and shown again, the fade cleared, two frames after it
// ended. "exit" goes back to the top menu. The menu draws through a sprite list of its
// own, and steers with the game's menu input.
//
// A child's images come and go with their reference counts: the menu releases none of
// them itself, so an image the running game still holds stays loaded across any number
// of children.
class clSeqDebugDelganoRoot final : public clFiber {
public:
    static constexpr int CHILD_SETTLE_FRAMES = 2;

    clSeqDebugDelganoRoot();
    // Deletes the menu input when this menu made it.
    ~clSeqDebugDelganoRoot() override;

    // The rows shown and started (the game's own table unless set); before the first turn.
    void setRows(const stDelganoRow* rows) { m_rows = rows; }
    int getCursor() const { return m_cursor; }
    bool isHidden() const { return m_hidden; }
    const clSpriteManager* getSpriteList() const { return m_sprites.get(); }
    clFiber* getChild() const { return m_child; }

    void run(void* manager);
    void draw() override;
    void yield();

private:
    // The row's screen started as the child, on the main thread.
    void startChild_();
    void placeCursor_();

    const stDelganoRow* m_rows = MenuData;
    std::unique_ptr<clSpriteManager> m_sprites;
    std::unique_ptr<clSpriteFont> m_list;
    std::unique_ptr<clSpriteFont> m_arrow;
    bool m_hidden = false;
    bool m_start_request = false;
    bool m_made_menu_input = false;
    teBound<int, 0, DELGANO_ROW_NUM - 1, 0> m_cursor;
    clFiberManager* m_manager = nullptr;
    clFiber* m_child = nullptr;
};

// The entry of sequence 9: the menu's run argument is the fiber manager, which starts its
// children. Null when no slot is free.
clSeqDebugDelganoRoot* seqDebugDelgano(clFiberManager& manager);
