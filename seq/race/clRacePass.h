#pragma once

#include <functional>

// One pass of a race picture, from its construction to the end of its scope. Each pass
// is told to one listener as it begins and as it ends (a bench that times the passes,
// with GL finished at each); a pass that begins inside another is told in between, so a
// listener that charges the time to the innermost pass adds up to the whole drawing. The
// effect passes can be switched off together, for a picture of the course, the vehicles
// and the HUD alone; their steps then draw nothing. By default every pass is drawn and
// nothing is told. Main thread only.
class clRacePass {
public:
    // The passes, in the order a race draws them.
    enum enPass {
        PASS_COURSE,         // the course's opaque objects and road
        PASS_SHADOW_MAPS,    // this frame's shadow maps
        PASS_LIGHT_MAPS,     // the road again into the head-light, shadow and neon maps
        PASS_LIGHT_FLIPS,    // those maps laid over the picture
        PASS_OBSTACLES,      // the obstacles and safety figures
        PASS_BLUR,           // the speed blur over the picture
        PASS_MAP_DEPTH,      // the map-depth copy
        PASS_VEHICLES,       // the rivals and the traffic
        PASS_BLUR_COPY,      // the picture copied for the next frame's blur
        PASS_VEHICLE_GLOWS,  // the tyre marks, burning-turn glow and slipstream
        PASS_DASH,           // the burning-turn burst
        PASS_PLAYER,         // the player's bike
        PASS_GHOSTS,         // the time attack's ghosts and their overlay
        PASS_TRANSLUCENT,    // the course's translucent objects and light walls
        PASS_COURSE_LAMPS,   // the course lamps
        PASS_HUBS_FIRST,     // the vehicles' effect hubs, first pass
        PASS_COMPOSITE,      // the half-depth copy and the lamp trails' composite
        PASS_LINES,          // the speed lines
        PASS_GLOW,           // the glow: bright pass, filters and tone map
        PASS_HUBS_SECOND,    // the vehicles' effect hubs, second pass
        PASS_PRESENT,        // the picture flipped onto the screen, the fader and the HUD
        PASS_COUNT
    };
    using tListener = std::function<void(enPass pass, bool begins)>;

    explicit clRacePass(enPass pass);
    ~clRacePass();
    clRacePass(const clRacePass&) = delete;
    clRacePass& operator=(const clRacePass&) = delete;

    // False for an effect pass while the effects are off.
    bool drawn() const;

    // Replaces the listener; an empty one ends the telling.
    static void setListener(tListener listener);
    static void setEffectsOff(bool off);

private:
    enPass m_pass;
};
