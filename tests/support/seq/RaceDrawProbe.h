#pragma once

#include <string>
#include <vector>

// Follows the single race's drawing while it lives: each step as a word, in draw order:
// "map <mask>", "obstacle <type>", "figure", "rival <index>", "bind <type> <colour>",
// "car <type> <colour>", "player", "flip", "fader", "hud", "cut-in". Main thread only; one probe
// at a time.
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

private:
    std::vector<std::string> m_steps;
    int m_bound = 0;
};

// Those of `steps` that begin with `word`.
std::vector<std::string> StepsOf(const std::vector<std::string>& steps, const std::string& word);
