/*
 * Records a race's drawing as a list of words, for comparing with an expected order. The probe's
 * constructor installs a listener on the draw trace; each traced step is turned into a word,
 * appended to the list and then passed to the optional hook. The destructor removes the listener.
 * The free functions work on such lists alone: they pick out steps or give the pass order expected
 * of a scene.
 */
#include "tests/support/seq/RaceDrawProbe.h"

#include <algorithm>

#include "seq/race/RaceDrawTrace.h"

namespace {

// Whose effects a pass drew: the player's, a ghost slot's, a rival's or a traffic car's.
std::string EffectOwner(int b)
{
    // The number encodes the owner by range: negative is the player, 0 to 9 a ghost, 10 to 19 a
    // rival, 20 and up a traffic car. So 13 gives " rival 3" and 25 gives " traffic 5". The
    // leading space separates the owner from the mask before it.
    if (b < 0) {
        return " player";
    }
    if (b >= 20) {
        return " traffic " + std::to_string(b - 20);
    }
    return b >= 10 ? " rival " + std::to_string(b - 10) : " ghost " + std::to_string(b);
}

std::string Word(nsRaceDrawTrace::enStep step, int a, int b, int c)
{
    using namespace nsRaceDrawTrace;
    switch (step) {
    case STEP_MAP:
        return "map " + std::to_string(a);
    case STEP_OBSTACLE:
        return "obstacle " + std::to_string(a);
    case STEP_FIGURE:
        return "figure";
    case STEP_RIVAL:
        return "rival " + std::to_string(a);
    case STEP_TRAFFIC_BIND:
        return "bind " + std::to_string(a) + " " + std::to_string(b);
    case STEP_TRAFFIC:
        return "car " + std::to_string(b) + " " + std::to_string(c);
    case STEP_PLAYER:
        return "player";
    case STEP_FLIP:
        return "flip";
    case STEP_FADER:
        return "fader";
    case STEP_HUD:
        return "hud";
    case STEP_CUT_IN:
        return "cut-in";
    case STEP_GHOST_VIEW:
        return "ghost view " + std::to_string(a);
    case STEP_VIEW:
        return a == 0 ? "view race" : a == 1 ? "view player" : "view demo";
    case STEP_FRUSTUM:
        return "frustum";
    case STEP_GHOST_PASS:
        return "ghost pass";
    case STEP_GHOST:
        return "ghost " + std::to_string(a);
    case STEP_GHOST_OVER:
        return "ghost over";
    case STEP_EFFECT:
        return "effect " + std::to_string(a) + EffectOwner(b);
    case STEP_SCREEN_EFFECT:
        return a == FLIP_BLUR ? "screen flip" : "screen " + std::to_string(a);
    case STEP_VEHICLE_GLOW: {
        static const char* const Words[] = {"tyre marks", "burning glow", "slipstream"};
        // The step's first value indexes the table directly, so it must be 0, 1 or 2; a new kind
        // of glow needs its word added here.
        return Words[a];
    }
    case STEP_COURSE_LAMPS:
        return "lamps";
    }
    return "?";
}

}  // namespace

RaceDrawProbe::RaceDrawProbe()
{
    // The listener holds this probe's address, which is why the probe cannot be copied and why the
    // destructor must replace the listener before the object goes.
    nsRaceDrawTrace::SetListener([this](nsRaceDrawTrace::enStep step, int a, int b, int c) {
        m_steps.push_back(Word(step, a, b, c));
        // A bind's third value is left out of its word and counted here instead: nonzero means a
        // mesh was found. clear() does not reset this count.
        if (step == nsRaceDrawTrace::STEP_TRAFFIC_BIND && c != 0) {
            ++m_bound;
        }
        if (m_hook) {
            // The word is already in the list when the hook runs. The hook gets a reference into
            // that list, valid until the list changes.
            m_hook(m_steps.back());
        }
    });
}

RaceDrawProbe::~RaceDrawProbe() { nsRaceDrawTrace::SetListener({}); }

std::vector<std::string> StepsOf(const std::vector<std::string>& steps, const std::string& word)
{
    std::vector<std::string> found;
    for (const std::string& step : steps) {
        // This is a plain prefix match: "screen 2" also finds "screen 20", and "ghost" also finds
        // "ghost pass". An empty word finds every step.
        if (step.compare(0, word.size(), word) == 0) {
            found.push_back(step);
        }
    }
    return found;
}

std::vector<std::string> SceneEffectSteps()
{
    return {"screen 1", "screen flip", "tyre marks", "burning glow", "slipstream", "screen 2", "screen 20", "screen 8"};
}

std::vector<std::string> SceneEffectStepsWithout(const std::vector<std::string>& leftOut)
{
    std::vector<std::string> steps = SceneEffectSteps();
    std::erase_if(steps, [&leftOut](const std::string& step) {
        // Compares whole words, unlike StepsOf, so leaving out "screen 2" keeps "screen 20". A
        // name that is not among the passes has no effect.
        return std::find(leftOut.begin(), leftOut.end(), step) != leftOut.end();
    });
    return steps;
}

std::vector<std::string> EffectPassesOf(const std::vector<std::string>& steps)
{
    std::vector<std::string> passes;
    for (const std::string& step : steps) {
        if (step.starts_with("screen ") || step == "tyre marks" || step == "burning glow" || step == "slipstream") {
            passes.push_back(step);
        }
    }
    return passes;
}
