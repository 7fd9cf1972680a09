#pragma once

#include <memory>

#include "common/seq/clFiber.h"

class clFiberManager;

// The game-over screen at the end of a credit: the game-over tune, played once, under
// an animated title on a looping background. Entered from a dark screen it fades in;
// entered from a visible one, the last picture's cover (image 868) fades away over
// one second instead. START leaves it at once; otherwise it ends with the tune or
// after 539 frames of waiting. It writes no result.
class clSeqGameOverThread : public clFiber {
public:
    static constexpr int BACKGROUND_ANIME = 99;
    static constexpr int TITLE_ANIME = 100;
    static constexpr int COVER_IMAGE = 868;
    static constexpr int TUNE = 7;
    static constexpr int VOICE = 164;
    static constexpr int VOICE_COUNT = 10;
    static constexpr int END_COUNT = 540;
    static constexpr int COVER_FRAMES = 60;
    static constexpr float FADE_SECONDS = 0.16666667f;
    static constexpr int FADE_FRAMES = 10;

    enum emTitleState { TITLE_OPENING = 1, TITLE_LOOP = 2 };

    clSeqGameOverThread();
    ~clSeqGameOverThread() override;

    void run(void* arg);
    void yield();
    void draw() override;

    float getCover() const;
    int getTitleState() const;

private:
    // Shows the screen over the picture it was entered on.
    void open_();
    // Waits for START, the tune's end or the last frame.
    void wait_();
    void frames_(int count);

    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};

// Null when no sequence slot is free.
clSeqGameOverThread* seqGameOver(clFiberManager& manager);
