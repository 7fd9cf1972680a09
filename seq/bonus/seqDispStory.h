#pragma once

#include <memory>

#include "common/seq/clFiber.h"

class clFiberManager;
class clSpriteAnime;

// The story picture of the player's bike, for the developer menus: it comes in, stays
// for up to 10 seconds or until START (with its one-shot), goes out and leaves its last
// picture held on the screen for the screen after it to release.
class clSeqDispStoryThread : public clFiber {
public:
    enum emState {
        STATE_ENTRANCE = 0,
        STATE_LOOP = 1,
        STATE_EXIT = 2,
        STATE_DONE = 3,
    };
    static constexpr int ANIME = 160;
    static constexpr int START_SOUND = 128;
    static constexpr float SHOW_SECONDS = 10.0f;
    static constexpr int BG_PART = 432;
    static constexpr int TEXT_PART = 405;
    static constexpr int ReplaceBGID[5] = {434, 436, 433, 432, 435};
    static constexpr int ReplaceFontID[5] = {407, 409, 406, 405, 408};

    clSeqDispStoryThread();
    ~clSeqDispStoryThread() override;

    void run(void* arg);
    void yield();
    void draw() override;

    int getState() const;
    const clSpriteAnime& getAnime() const;

private:
    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};

// Null when no sequence slot is free.
clFiber* seqDispStory(clFiberManager& manager);
