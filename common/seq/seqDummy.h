#pragma once

#include <memory>
#include <string>

#include "common/seq/clFiber.h"

class clFiberManager;
class clSpriteFont;

// The placeholder for a screen that is not built yet: it shows its name, fades in,
// waits for START and fades out again.
class clSeqDummyThread : public clFiber {
public:
    static constexpr int SETTLE_FRAMES = 20;
    static constexpr float FADE_SECONDS = 0.33333334f;
    static constexpr float TEXT_X = 680.0f;
    static constexpr float TEXT_Y = 384.0f;

    clSeqDummyThread();
    ~clSeqDummyThread() override;

    void run(void* arg);
    void draw() override;
    // Updates the text, then gives the turn back.
    void yield();
    // Sets the text shown; before the sequence's first turn or on its own thread.
    void setText(const std::string& text);
    const std::string& getText() const { return m_text; }
    const clSpriteFont& getFont() const { return *m_font; }

private:
    std::string m_text;
    std::unique_ptr<clSpriteFont> m_font;
};

// Starts a placeholder showing `text` and appends it to the draw list.
void seqDummy(clFiberManager& manager, const std::string& text);
