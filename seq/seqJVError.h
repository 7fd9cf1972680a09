#pragma once

#include <memory>

#include "common/seq/clFiber.h"

class clFiberManager;
class clSpriteFont;

// The I/O board error screen: the board no longer answers. It shows the error with the
// credits that were in the machine, takes the coin handling and the lamps into test mode
// (coins inserted now are not counted) and stays until the cabinet is restarted.
class clSeqJVErrorThread : public clFiber {
public:
    static constexpr int BLINK_PERIOD = 120;
    static constexpr int BLINK_SHOWN = 80;
    static constexpr int FONT_TYPE = 6;
    static constexpr int DATUM = 4;

    clSeqJVErrorThread();
    ~clSeqJVErrorThread() override;

    void run(void* arg);
    void yield();
    void draw() override;

    const clSpriteFont& getCredits() const { return *m_credits; }
    // Whether the error word is drawn this frame.
    bool isErrorShown() const { return m_blink < BLINK_SHOWN; }

private:
    int m_blink = 0;
    std::unique_ptr<clSpriteFont> m_caption;
    std::unique_ptr<clSpriteFont> m_error;
    std::unique_ptr<clSpriteFont> m_credits;
};

// The entry of sequence id 7; null when no slot is free.
clSeqJVErrorThread* seqJVError(clFiberManager& manager);
