#pragma once

#include <memory>

#include "common/seq/clFiber.h"

class clFiberManager;

// The attract scenes played over and over for viewing them: the twelve scripted scenes
// on the work space's course with the keyframed bikes and their rider motions, the
// traffic cars, the scene cameras, the course's lamps, effects and shadows, the attract
// obstacle map's obstacles in the scenes that ask for them, the rivals' message cut-ins
// the scenes call for, the picture in grey while a scene plays its own cut-in, and the
// opening tune from the 20th frame. After scene 11 the picture fades out, every scene
// rewinds and the list starts again. No HUD, no player bike, nothing of the link.
//
// Keys: button 5 slows the scenes to a step every 36 frames (or back), button 2 pauses
// them (and ends the slow motion), button 8 ends the scene without any sequence switch.
// Nothing in the program starts it; a developer calls its factory. The process-wide
// objects it found stay for their owner; those it made it ends.
class clSeqAttractTest final : public clFiber {
public:
    static constexpr int SLOW_FRAMES = 36;

    clSeqAttractTest();
    ~clSeqAttractTest() override;

    void run(void*);
    void draw() override;

    // The current scene and its frame.
    int getSceneNo() const;
    int getSceneFrame() const;
    bool isPaused() const;
    bool isSlowMotion() const;

private:
    struct stPimpl;

    void update();
    void poseBike_(int index);
    void rewind_();
    void yield();
    void updateObstacle();

    std::unique_ptr<stPimpl> m_pimpl;
};

// The scene in a free slot, entered into the draw list; null when no slot is free.
clFiber* seqAttractTest(clFiberManager& manager);
