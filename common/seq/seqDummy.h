#pragma once

#include <string>

#include "common/seq/clFiber.h"

class clFiberManager;

// The placeholder for a screen that is not built yet: it shows its name, fades in,
// waits for START and fades out again.
class clSeqDummyThread : public clFiber {
public:
    static constexpr int SETTLE_FRAMES = 20;

    void run(void* arg);
    void setText(const std::string& text) { m_text = text; }
    const std::string& getText() const { return m_text; }

private:
    std::string m_text;
};

// Starts a placeholder showing `text` and appends it to the draw list.
void seqDummy(clFiberManager& manager, const std::string& text);
