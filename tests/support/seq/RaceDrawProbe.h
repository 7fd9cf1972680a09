#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

// Follows a race's drawing while it lives: each step as a word, in draw order:
// "map <mask>", "obstacle <type>", "figure", "rival <index>", "bind <type> <colour>",
// "car <type> <colour>", "player", "lamps" (the course lamps), "flip", "fader", "hud",
// "cut-in"; the time attack's
// also "ghost view <slot>", "view race", "view player", "view demo", "frustum",
// "ghost pass", "ghost <slot>", "ghost over"; each effect hub drawn as
// "effect <mask> player", "effect <mask> ghost <slot>", "effect <mask> rival <index>" or
// "effect <mask> traffic <slot>"; the screen effect's draws as "screen <mask>" and its
// blur copy as "screen flip". Main thread only; one probe at a time.
class RaceDrawProbe {
public:
    RaceDrawProbe();
    ~RaceDrawProbe();
    RaceDrawProbe(const RaceDrawProbe&) = delete;
    RaceDrawProbe& operator=(const RaceDrawProbe&) = delete;

    // The steps since the last clear; each draw begins with its "map 2".
    const std::vector<std::string>& steps() const { return m_steps; }
    void clear() { m_steps.clear(); }
    // How many pool binds found a mesh.
    int boundMeshes() const { return m_bound; }
    // Called with each step's word as it is told, inside the drawing (GL state as the
    // race left it at that step).
    void setHook(std::function<void(const std::string&)> hook) { m_hook = std::move(hook); }

private:
    std::vector<std::string> m_steps;
    int m_bound = 0;
    std::function<void(const std::string&)> m_hook;
};

// Those of `steps` that begin with `word`.
std::vector<std::string> StepsOf(const std::vector<std::string>& steps, const std::string& word);

// The screen and vehicle passes of a drawn frame of a scene without a race (the attract
// film, the tutorial, the goal scenes), in order: the blur and its copy, the tyre marks,
// burning-turn glow and slipstream, the burst, then after the lamp trails the speed
// lines and the glow.
std::vector<std::string> SceneEffectSteps();
// Those passes without the ones named in `leftOut` (a scene's light mode).
std::vector<std::string> SceneEffectStepsWithout(const std::vector<std::string>& leftOut);
// The screen and vehicle passes among `steps`, in order.
std::vector<std::string> EffectPassesOf(const std::vector<std::string>& steps);
