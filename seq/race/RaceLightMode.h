#pragma once

// What a 3D picture leaves out while the configuration's "LIGHT_MODE" is on. Each scene
// names its own set of passes: the races drop their costliest glows, the battle nearly
// every effect pass, the goal scenes and the ending little more than the glow, the
// tutorial nothing. The shared draw steps ask here before each pass they could leave
// out, so that every scene follows the one rule.
namespace nsRaceLightMode {

enum enPass : unsigned {
    PASS_SHADOW_MAP = 1u << 0,    // the frame's shadow maps
    PASS_LIGHT_MAPS = 1u << 1,    // the road's light maps and their flips over the picture
    PASS_BLUR = 1u << 2,          // the blur over the picture and its copy after the bikes
    PASS_MAP_DEPTH = 1u << 3,     // the scenery's depth copy
    PASS_TIRE_LINES = 1u << 4,    // the tyre marks
    PASS_BURNING_TURN = 1u << 5,  // the burning-turn glow
    PASS_SLIP_STREAM = 1u << 6,   // the slipstream
    PASS_DASH = 1u << 7,          // the burning-turn burst
    PASS_COURSE_LAMPS = 1u << 8,  // the course lamps
    PASS_TRAILS = 1u << 9,        // the half-size depth copy and the lamp trails' composite
    PASS_SPEED_LINES = 1u << 10,  // the speed lines
    PASS_HDR = 1u << 11,          // the glow and tone mapping
};

// The single race, the time attack and the demo race.
constexpr unsigned RACE = PASS_TIRE_LINES | PASS_BURNING_TURN | PASS_DASH | PASS_HDR;
// The linked battle: all its effect passes; the scenery and the vehicles' own effects stay.
constexpr unsigned BATTLE = PASS_SHADOW_MAP | PASS_LIGHT_MAPS | PASS_BLUR | PASS_MAP_DEPTH | PASS_TIRE_LINES |
                            PASS_BURNING_TURN | PASS_SLIP_STREAM | PASS_DASH | PASS_COURSE_LAMPS | PASS_TRAILS |
                            PASS_SPEED_LINES | PASS_HDR;
// The attract film: the burning-turn glow and the slipstream stay.
constexpr unsigned ATTRACT = PASS_TIRE_LINES | PASS_DASH | PASS_HDR;
// The goal scenes after a single race.
constexpr unsigned GOAL = PASS_TIRE_LINES | PASS_HDR;
// The ending and the one-bike goal scenes.
constexpr unsigned GLOW_ONLY = PASS_HDR;
// The tutorial shows the race as it is.
constexpr unsigned NOTHING = 0;

// Whether a scene that leaves out `cuts` in light mode draws `pass` in this frame.
bool Draws(unsigned cuts, enPass pass);

}  // namespace nsRaceLightMode
