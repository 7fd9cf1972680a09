#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/math/stVector3.h"
#include "common/seq/clFiber.h"

class clEnemy;
class clFiberManager;
class clRatioSweep;
class clRivalPace;

// The developers' line replay: every CPU rival of the work space's course races on its
// lines while the developer may ride along, and one rival ("FOCUS_ENEMY" of
// "data/lua/cpu/line_config.lua") is measured: it rides its first lap at the base-speed
// ratio "START_RATIO", each lap it completes is listed with the ratio it rode at and its
// time, and the ratio grows by "DELTA_RATIO" (clRatioSweep). The camera circles the
// focused rival (0x1 steps round it); 0x800 freezes the rivals, 0x400 slows them to a
// step every 31 frames, 0x20 drives the developer's bike in reverse, 0x2 shows the
// focused rival's debug drawing, 0x100 leaves. Nothing is written.
//
// A focused index at or past the rival count focuses rival 0; a negative one keeps the
// camera on the developer's bike and measures rival 0. Without rivals nothing is measured
// and nothing is shown of one. The course set-up's rivals beyond the lap table's room
// (RIVAL_MAX) are not raced.
//
// Built and destroyed on the main thread, which also draws; `run` on the fiber's thread.
// The scene ends only the process-wide objects it made.
class clSeqLineTraceReplay : public clFiber {
public:
    static constexpr int CAMERA_BIT = 0x1;
    static constexpr int DEBUG_BIT = 0x2;
    static constexpr int SLOW_BIT = 0x400;
    static constexpr int FREEZE_BIT = 0x800;

    clSeqLineTraceReplay();
    ~clSeqLineTraceReplay() override;

    void run(void*);
    void draw() override;

    int getRivalCount() const;
    // The measured rival, −1 without rivals.
    int getFocus() const;
    const clRatioSweep& getSweep() const;
    const clRivalPace& getPace() const;
    // The live read-out of the measured rival.
    const std::string& getLiveText() const;
    // How many frames the rivals have stepped.
    int getRivalSteps() const;
    // Rival `rival`, 0 .. getRivalCount() - 1.
    clEnemy& getRival(int rival);
    // Where the obstacles stand now, in index order.
    std::vector<stVector3> getObstaclePlaces() const;

private:
    struct stPimpl;

    void buildRivals_(int asked);
    void keys_();
    void updateEnemy();
    void hitReviseEnemy();
    void sweep_();
    void yield();
    void setupCamera_();
    void drawRivals_();

    std::unique_ptr<stPimpl> m_pimpl;
};

// The line replay in a free slot, entered into the draw list; null when no slot is free.
clFiber* seqLineTraceReplay(clFiberManager& manager);
