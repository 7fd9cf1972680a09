#pragma once

#include <memory>
#include <string>

#include "common/seq/clFiber.h"

class clFiberManager;
class clSpriteFont;

// The screen a linked cabinet shows once before its first attract loop, so that
// cabinets switched on one after another find each other: it puts the link on this
// cabinet's seat and lists the four seats with their addresses ("MINE", "LINK" or
// nothing), counting down the "network_check" time. Every cabinet that comes on line
// starts the count again; all four on line end it at once. It decides nothing.
//
// Without the link or the operator's settings the list stays empty and the error text
// shows instead; the screen then simply counts its time out, so a cabinet started
// without the link still reaches its attract loop.
class clSeqNetworkCheckThread : public clFiber {
public:
    static constexpr int TITLE_KEY = 0;
    static constexpr int SEATS_KEY = 1;
    static constexpr int SPARE_KEY = 2;
    static constexpr int ERROR_KEY = 3;
    static constexpr int COUNT_KEY = 4;

    clSeqNetworkCheckThread();
    ~clSeqNetworkCheckThread() override;

    void setError(std::string text);
    void run(void* arg);
    void yield();
    void draw() override;

    const clSpriteFont& getText(int key);
    float getRemainingTime() const;

private:
    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};

// Null when no sequence slot is free.
clFiber* seqNetworkCheck(clFiberManager& manager);
