#pragma once

#include <memory>

#include "common/seq/clFiber.h"
#include "race/TutorialStart.h"

class clFiberManager;

// The how-to-play part of the attract loop, from TUTORIAL_START: nine scenes in which the
// naked bike, a player bike with full physics driven by the tutorial ghost's keys, rides
// in the bike scenes, while on the text pages between them the picture stands still on
// the last bike frame and a title and a text animation step through their pages. It
// fades in, plays the scenes and fades out with the bike riding on. The scene objects it
// finds (ghost manager, rider set-up, effects) stay; those it made it ends.
class clSeqTutorialThread : public clFiber {
public:
    static constexpr int TITLE_ANIME = 61;
    static constexpr int TEXT_ANIME = 62;
    static constexpr int COURSE = TUTORIAL_START.course;
    static constexpr int BIKE_TYPE = 0;
    static constexpr int FADE_FRAMES = 10;
    static constexpr int LAP_COUNT = 9;

    clSeqTutorialThread();
    ~clSeqTutorialThread() override;

    void run(void* arg);
    void yield(bool active);
    void updateBikes(bool effects);
    void draw() override;

    // The scene being played, whether the bike rides in it, and the frame counter the
    // ghost's keys are read by.
    int getScene() const;
    bool isRunning() const;
    int getKeyFrame() const;
    // The page step shown and whether the scene's page machine is done.
    int getStep() const;
    bool isPageDone() const;
    // The bike's position (x, z) and speed.
    float getBikeX() const;
    float getBikeZ() const;
    float getBikeSpeed() const;

private:
    void applyStep_();
    void playScene_(int scene);
    void printConsole_(int scene) const;

    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};

// Null when no sequence slot is free.
clFiber* seqTutorial(clFiberManager& manager);
