#pragma once

#include <memory>
#include <string>

#include "seq/race/clSeqRaceSingleThread.h"

class clFiberManager;

// The debug battle of the race test menu, for tuning the CPU rivals: the single race on
// the menu's course and bike class against the course's rivals (rival 0 the boss), its
// laps counted to 99 so that it runs until the developer leaves it with button 8 (a
// fade-out of 20 frames). Traffic slots are built, but the generator never fills them.
//
// Around the race: the scene opens on the boss's chase view, button 3 steps the view to
// the next rival and after the last to the player's bike camera; button 2 steps a
// read-out line of one rival's speed, rubber band and distance to the player (none, 0,
// 1, ..., last, none) while the player's camera is shown, and otherwise goes back to it;
// the HUD shows only with neither. Button 5 rides in reverse (kept from one run to the
// next in the process); button 11 freezes the rivals, button 10 steps them every 31st
// frame; button 0 steps the player's bike, and with it the collision pass, every 31st
// frame; button 1 draws the followed rival's lines and the traffic's generation points.
//
// Like the race it ends only what it made: the debug logger it made when the program
// had none, never the program's.
class clSeqDebugOrbistenBattle final : public clSeqRaceSingleThread {
public:
    // A slowed bike counts this many frames between two steps: one step every 31st frame.
    static constexpr int SLOW_FRAMES = 30;

    clSeqDebugOrbistenBattle();
    ~clSeqDebugOrbistenBattle() override;

    void run(void*);
    void draw() override;

    // The rival whose chase view is shown, −1 for the player's bike camera. Each
    // construction opens on the boss, or on the player's camera when there are no rivals.
    static int getTarget();
    // The rival of the read-out line (−1 none), and the line.
    int getReadoutTarget() const;
    const std::string& getReadout() const;
    // The collision passes run so far.
    int getHitPasses() const;

protected:
    stVector3 setChaseView() override;

private:
    struct stDebug;
    void keys_();
    bool stepPlayer_();
    void stepRivals_();
    void showReadout_();
    void viewKeys_();
    void leave_();

    std::unique_ptr<stDebug> m_debug;
};

// The "Debug Battle" row's scene; null when no slot is free.
clFiber* seqDebugOrbistenBattle(clFiberManager& manager);
