#pragma once

#include "testmode/clTestMode.h"

// The question before an initialisation and its progress, beside the row that asks it
// (RANKING INITIALIZE, BACKUP MEMORY INITIALIZE). It keeps its state in the screen's
// cursor-mode field: asking (NO chosen at first), running until the work ends, then done,
// which shows "COMPLETE!" only when every write of the work succeeded and "FAILED!"
// otherwise, so an operator never reads a failed write as done.
class clTestModeConfirm {
public:
    enum emMode { MODE_EDIT = 0, MODE_CURSOR = 1, MODE_ASK = 2, MODE_RUNNING = 3, MODE_DONE = 4 };

    explicit clTestModeConfirm(int& mode) : m_mode(mode) {}

    bool isAsking() const { return m_mode == MODE_ASK; }
    bool isRunning() const { return m_mode == MODE_RUNNING; }
    bool isYes() const { return m_yes; }
    void ask()
    {
        m_mode = MODE_ASK;
        m_yes = false;
    }
    void swap() { m_yes = !m_yes; }
    // ENTER on the question: true when YES was chosen (the work then runs); NO goes back
    // to the cursor.
    bool decide()
    {
        m_mode = m_yes ? MODE_RUNNING : MODE_CURSOR;
        return m_yes;
    }
    // The work has ended; `succeeded` when every write of it did.
    void finish(bool succeeded)
    {
        m_mode = MODE_DONE;
        m_succeeded = succeeded;
    }
    // Queues the answer beside the row at `y`, the next row `step` below it.
    void draw(clTestMode& owner, float x, float y, float step, bool blinkOn) const;

private:
    int& m_mode;
    bool m_yes = false;
    bool m_succeeded = true;
};
