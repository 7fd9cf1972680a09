#pragma once

#include <memory>

#include "common/seq/clFiber.h"

class clFiberManager;
class clSpriteFont;

// A placeholder between linked battle races, for the developer menus: two lines of
// text while this cabinet waits for every cabinet of its field to reach it (scene 21).
// The wait lasts at most WAIT_FRAMES; without a battle state there is no one to wait
// for and the screen only fades in and out.
class clSeqDispBonusThread : public clFiber {
public:
    static constexpr int SCENE_SHOWN = 20;
    static constexpr int SCENE_WAITING = 21;
    static constexpr int FADE_FRAMES = 20;
    static constexpr int WAIT_FRAMES = 600;

    clSeqDispBonusThread();
    ~clSeqDispBonusThread() override;

    void run(void* arg);
    void yield();
    void draw() override;

    // Until the field's cabinets all report SCENE_WAITING, at most WAIT_FRAMES.
    void waitBattle();
    // Nothing yet: the bonus itself is not made.
    void runDispBonus() {}
    const clSpriteFont& getText(int key);

private:
    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};

// Null when no sequence slot is free.
clFiber* seqDispBonus(clFiberManager& manager);
