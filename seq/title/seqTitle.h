#pragma once

#include <memory>

#include "common/seq/clFiber.h"

class clFiberManager;

// The title of the attract loop: the current course drawn in real time under a
// recorded camera flight (the course's title camera track), the rights notice, the
// title logo and a 2D overlay over it, the START lamp lit and the title voice once.
// It fades in over 20 frames, shows the title for its time limit ("title", or
// "title_coin" for the credit title; every coin inserted restarts it at "title_coin"),
// waits at most 1,200 frames from the start of the title proper for files still loading,
// meets the linked cabinets (the sync title, with a battle state) and fades out over 20
// frames. It leaves the work space's race fields reset and nothing else.
//
// The camera track loops: each pass ends with a one-second fade to black that starts 61
// records before its end, and each pass after the first starts with a one-second fade
// from black. Without a track (no file, a count of 0, a cut-off file) the course is
// not drawn: the 2D of the title shows over black.
class clSeqTitleThread : public clFiber {
public:
    enum emArgID { ARG_TITLE = 0, ARG_SYNC = 1, ARG_CREDIT = 2 };

    static constexpr int NOTICE_ANIME = 170;
    static constexpr int LOGO_ANIME = 171;
    static constexpr int OVERLAY_ANIME = 169;
    static constexpr int FADE_FRAMES = 20;
    static constexpr float FADE_SECONDS = 0.33333334f;
    static constexpr int LOADING_ALLOWANCE = 1200;
    static constexpr int VOICE = 142;
    static constexpr int VOICE_FRAME = 30;
    static constexpr int START_LAMP = 0x80;
    static constexpr int TRACK_FADE_LEAD = 61;
    // The linked meeting's scene numbers.
    static constexpr int SCENE_TITLE = 1;
    static constexpr int SCENE_TITLE_MET = 2;
    static constexpr int SCENE_ATTRACT_END = 4;

    clSeqTitleThread();
    ~clSeqTitleThread() override;

    // `arg` points at the emArgID of the entry.
    void run(void* arg);
    void draw() override;

    // The camera record of this frame, its count, whether the track has wrapped, and
    // the scene fader's value (1 clear).
    int getPathFrame() const;
    int getPathCount() const;
    bool isFirstPass() const;
    float getSceneFade() const;

private:
    void sceneMain_(emArgID arg);
    void waitSync_();
    void updateScene_();
    void yield_();
    void frames_(int count);

    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};

// The attract loop's three titles; null when no sequence slot is free.
clFiber* seqTitle(clFiberManager& manager);
clFiber* seqSyncTitle(clFiberManager& manager);
clFiber* seqCreditTitle(clFiberManager& manager);
