#pragma once

#include "common/seq/clFiber.h"
#include "common/sprite/clSpriteFont.h"

class clFiberManager;

// The sound test of the race test menu: a title, "SoundTest", over keys that play the
// bike's dash (button 1) and collision (button 3) sounds at a position the steering moves,
// place the brake sound (button 2), switch the drift loop (button 0) and reset the level
// and position (button 7); the throttle drives the drift loop's volume factor (0 to 4,
// 0.01 a frame at full throttle). The raw controls, the level and the position are on
// page 8 of the developers' console. Button 8 switches the program to the top menu.
class clSeqDebugOrbistenSound final : public clFiber {
public:
    static constexpr float LEVEL_MAX = 4.0f;

    // Starts the drift loop.
    clSeqDebugOrbistenSound();
    // Stops the drift loop.
    ~clSeqDebugOrbistenSound() override;

    float getLevel() const { return m_level; }
    float getPosition() const { return m_position; }

    void run(void*);
    void draw() override;

private:
    void readOut_() const;
    void keys_();

    clSpriteFont m_title;
    float m_level = 0.0f;
    float m_position = 0.0f;
    bool m_loop_off = true;
};

// The scene as a child of the race test menu; null when no slot is free.
clFiber* seqDebugOrbistenSound(clFiberManager& manager);
