#pragma once

#include <string>

#include "common/seq/clFiber.h"
#include "common/sprite/clSpriteFont.h"
#include "race/sound/clBikeSoundManager.h"

class clFiberManager;

// The obstacle sound tuning scene of the race test menu: it replays the selected
// obstacle-hit slot's sound once per loop period, lets the stick choose the slot (up,
// down) and change its period (left, right; a period at 0 stays there), and when it ends
// writes the eight periods to "data/lua/obs_sound_data.lua", which every new bike sound
// manager of the game reads. Button 8 ends it a frame later and the menu goes on.
//
// The file is replaced whole (a temporary file renamed over it), so a stop at any moment
// leaves the old periods or the new; when the periods could not be read at the start
// nothing is written, so that zeros never replace the stored periods.
class clSeqObstacleSoundTest final : public clFiber {
public:
    static constexpr int SLOT_NUM = clBikeSoundManager::OBS_SOUND_NUM;
    static constexpr const char* DATA_FILE = "data/lua/obs_sound_data.lua";

    clSeqObstacleSoundTest();
    ~clSeqObstacleSoundTest() override;

    // The file's text for `frames`: "loopFrame = {", a line "  <frames>," a slot, "}".
    static std::string fileText(const int (&frames)[SLOT_NUM]);

    int getSlot() const { return m_slot; }
    int getLoopFrames(int slot) const { return m_loop_frames[slot]; }
    std::string getReadout() const;

    void run(void*);
    void draw() override;

private:
    void showReadout_();

    clSpriteFont m_title;
    clSpriteFont m_readout;
    int m_loop_frames[SLOT_NUM] = {};
    int m_counters[SLOT_NUM] = {};
    int m_slot = 0;
    bool m_read = false;
};

// The scene as a child of the race test menu; null when no slot is free.
clFiber* seqObstacleSoundTest(clFiberManager& manager);
