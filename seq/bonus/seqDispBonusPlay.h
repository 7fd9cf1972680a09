#pragma once

#include <memory>

#include "common/seq/clFiber.h"

class clFiberManager;
class clSpriteFont;

// A placeholder bonus screen for the developer menus: one line of text over music 11
// until START.
class clSeqDispBonusPlayThread : public clFiber {
public:
    static constexpr int MUSIC = 11;

    clSeqDispBonusPlayThread();
    ~clSeqDispBonusPlayThread() override;

    void run(void* arg);
    void draw() override;

    const clSpriteFont& getText() const;

private:
    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};

// Null when no sequence slot is free.
clFiber* seqDispBonusPlay(clFiberManager& manager);
