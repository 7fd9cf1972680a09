#pragma once

#include <memory>

#include "common/seq/clFiber.h"

class clFiberManager;
class clSpriteFont;

// The notice page the race test menu shows: a title and eleven lines of text in font 6,
// centred on the screen's middle, with the remaining whole seconds of the "notice" time
// counting down at the lower right; faded in and out over 10 frames each.
class clSeqNoticeThread : public clFiber {
public:
    static constexpr int TEXT_NUM = 13;
    static constexpr int COUNT_KEY = 12;

    clSeqNoticeThread();
    ~clSeqNoticeThread() override;

    void run(void* arg);
    void yield();
    void draw() override;

    // The text sprite of key 0..12.
    const clSpriteFont& getText(int key);

private:
    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};

// Null when no sequence slot is free.
clFiber* seqNotice(clFiberManager& manager);
