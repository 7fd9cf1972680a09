#pragma once

#include "testmode/clTestModeConfirm.h"
#include "testmode/clTestModeScreen.h"

// One of the six bookkeeping pages (ids 11 to 16): the operator's statistics as the
// bookkeeping keeps them, read anew every frame. Page 11 shows the times and the play,
// continue, coin and service counts, page 12 the plays by mode and by linked players;
// pages 13 to 16 (versus requests, transmissions, continues, finishing positions, bike
// and course choices, each count with its share) open from page 12 only after the
// operator has turned the first two pages over twenty times since choosing BOOKKEEPING
// in the menu. Every page offers NEXT, EXIT and BOOKKEEPING INITIALIZE, which asks
// first and says "COMPLETE!" only when the factory copy was written and read back,
// "FAILED!" otherwise.
class clTestModeBookKeeping final : public clTestModeScreen {
public:
    enum emRow { ROW_NEXT, ROW_INITIALIZE, ROW_EXIT, ROW_NUM };
    // The NEXT presses after which page 12 leads on to page 13.
    static constexpr int PAGES_SECOND_SET = 20;

    // `id` is one of the six page ids.
    clTestModeBookKeeping(clTestMode* owner, enTestModeId id);
    void update() override;

    int getCursor() const { return m_cursor; }

private:
    void enter_();
    enTestModeId nextPage_() const;
    void drawPage_() const;

    int m_cursor = ROW_EXIT;
    clTestModeConfirm m_confirm{m_cursor_mode};
};
