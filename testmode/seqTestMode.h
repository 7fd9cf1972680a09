#pragma once

#include <memory>

#include "common/seq/clFiber.h"
#include "common/seq/enSeqId.h"

class clFiberManager;
class clTestMode;

// The operator test mode as a sequence: one fiber that runs the test-mode frame once a
// frame until the operator leaves (or the I/O board fails while it runs), then saves
// the four settings files, takes the coin counter out of test mode and switches back to
// the game (or to the I/O error screen). The game comes back through a fresh game flow,
// which reads the prices and free play set here.
class clSeqTestMode final : public clFiber {
public:
    clSeqTestMode();
    // Drops the frame, the music, the credits and the pattern images, and saves the
    // bookkeeping. Main thread.
    ~clSeqTestMode() override;

    // Gives the fiber its frame; before its first turn, on the main thread.
    void setTestMode(std::unique_ptr<clTestMode> testMode);
    // Loads the monitor test's pattern images, which stay resident until the fiber is
    // destroyed: the fiber itself makes no GL call. Main thread.
    void loadPatterns();
    clTestMode* getTestMode() const { return m_test_mode.get(); }
    // Whether the I/O board had already failed when the frame loop started: that error
    // is the running game's, so it leaves the test mode to the operator; only an error
    // first reported later ends it for the I/O error screen. Before the first turn.
    void setBoardErrorAtLoopStart(bool failed);
    // The sequence the fiber switched to when it ended: the game, or the I/O error
    // screen when the board failed while the test mode ran.
    enSeqId getNextSeq() const { return m_next; }

    void run(void* arg);
    void draw() override;

private:
    std::unique_ptr<clTestMode> m_test_mode;
    enSeqId m_next = SEQ_ID_MAIN;
    bool m_board_error_at_loop_start = false;
    bool m_patterns_loaded = false;
};

// The entry of sequence 6: silences the game, puts the coins, lamps and the linked
// battle state into their test state, clears the boot's backup and clock errors and
// starts the test mode on the top menu, or on I/F INITIALIZE while SERVICE is held.
// Null when no slot is free.
clSeqTestMode* seqTestMode(clFiberManager& manager);
