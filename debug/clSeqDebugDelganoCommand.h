#pragma once

#include <memory>

#include "common/seq/clFiber.h"

class clConsoleStartCount;
class clFiberManager;

// "D-Command": the race's start countdown, started at once on an otherwise empty
// screen; button 8 goes back to the menu at any moment.
class clSeqDebugDelganoCommand final : public clFiber {
public:
    clSeqDebugDelganoCommand();
    ~clSeqDebugDelganoCommand() override;

    const clConsoleStartCount& getCount() const { return *m_count; }

    void run(void* arg);
    void draw() override;
    void yield();

private:
    std::unique_ptr<clConsoleStartCount> m_count;
};

// Null when no slot is free.
clFiber* seqDebugDelganoCommand(clFiberManager& manager);
