#pragma once

#include <memory>

#include "common/seq/clFiber.h"

class clFiberManager;
class clSpriteAnime;

// The animation viewer: one sprite animation of the animation table at a time, looped,
// with its id, the frame shown and the frame count. The developer steps through the ids 1
// to 174 (wrapping), slows it to ten frames a frame and back, stops it to step through
// its frames by hand, moves it between the screen's top-left and bottom-right corners,
// switches the background between black and blue, and leaves with decide. An animation
// without frames holds frame 0 in step mode. The images of each animation chosen are
// loaded for as long as it is shown; the first one's only when something else loaded them.
class clSeqDebugDelganoFlashViewer final : public clFiber {
public:
    static constexpr int FIRST_ID = 1;
    static constexpr int LAST_ID = 174;
    static constexpr int SLOW_WAIT = 10;

    clSeqDebugDelganoFlashViewer();
    // Gives back the image references the viewer took.
    ~clSeqDebugDelganoFlashViewer() override;

    int getAnimeId() const { return m_anime_id; }
    int getFrameCounter() const { return m_frame; }
    int getWait() const { return m_wait; }
    bool isStepMode() const { return m_step_mode; }
    const clSpriteAnime& getAnime() const { return *m_anime; }

    void run(void* arg);
    void draw() override;
    // Follows the looped animation's frame for the read-out, then gives the turn back.
    void yield();

private:
    void stepFrames_(int step);
    void stepIds_(int step);
    void readKeys_();

    std::unique_ptr<clSpriteAnime> m_anime;
    int m_anime_id = FIRST_ID;
    int m_frame = 0;
    int m_countdown = 0;
    int m_wait = 1;
    bool m_step_mode = false;
    bool m_at_corner = false;
    bool m_blue = false;
    bool m_reload = false;
    // Whether the animation's images hold references this viewer took (the first
    // animation's are whoever loaded them).
    bool m_holds_images = false;
};

// Null when no slot is free.
clFiber* seqDebugDelganoFlashViewer(clFiberManager& manager);
