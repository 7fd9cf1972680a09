#pragma once

#include <memory>

#include "common/seq/clFiber.h"

class clFiberManager;

// The credits after the ending: a background whose picture changes each time its
// animation has played (pictures 331..340, then the player's bike's, then none), an
// overlay that fades out from the roll's 1600th frame, and the roll itself, started two
// seconds in. At the roll's end the ending's music fades out over 90 updates; 90
// frames later the screen fades to black and the music stops. A roll animation that
// could not be read counts as ended at once, so that the cabinet never waits for it.
class clSeqStaffRollThread : public clFiber {
public:
    static constexpr int OVERLAY_ANIME = 165;
    static constexpr int ROLL_ANIME = 166;
    static constexpr int BACKGROUND_ANIME = 167;
    static constexpr int ReplaceImageID[10] = {331, 332, 333, 334, 335, 336, 337, 338, 339, 340};
    static constexpr int ReplaceBikeImageID[5] = {341, 344, 343, 345, 342};
    static constexpr int StaffRollImageID[8] = {693, 694, 695, 696, 697, 698, 699, 700};
    static constexpr int ROLL_START_FRAME = 120;
    static constexpr int OVERLAY_FADE_FRAME = 1600;
    static constexpr int END_FRAMES = 90;
    static constexpr int FADE_FRAMES = 10;

    clSeqStaffRollThread();
    ~clSeqStaffRollThread() override;

    void run(void* arg);
    void draw() override;

    int getBackgroundIndex() const;
    int getBackgroundPicture() const;
    float getOverlayAlpha() const;

private:
    void yield_();

    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};

// Null when no sequence slot is free.
clFiber* seqStaffRoll(clFiberManager& manager);
