/*
 * Splits a frame's wall time among nested parts. The pass listener and frame() both drive begin()
 * and end(), which keep a stack of open parts; at each boundary the time since the last one goes
 * to the part on top, so an outer part is not charged for its inner ones.
 */
#include "bench/RacePassTimes.h"

#include <cstdlib>
#include <string>

#include "common/gl/GLInclude.h"

namespace {

// The counters' names, in the order of the passes and then of the other parts.
constexpr const char* PART_NAMES[RacePassTimes::PART_COUNT] = {
    "course",    "shadow maps", "light maps",      "light flips",   "obstacles",      "blur",
    "map depth", "vehicles",    "blur copy",       "vehicle glows", "dash",           "player",
    "ghosts",    "translucent", "course lamps",    "hubs first",    "composite",      "lines",
    "glow",      "hubs second", "present and HUD", "update",        "draw elsewhere", "swap",
};

}  // namespace

RacePassTimes::RacePassTimes() : m_last(tClock::now())
{
    clRacePass::setListener([this](clRacePass::enPass pass, bool begins) {
        if (begins) {
            begin(pass);
        } else {
            end();
        }
    });
}

// The listener holds `this`, so it must be removed before the object goes.
RacePassTimes::~RacePassTimes() { clRacePass::setListener({}); }

void RacePassTimes::begin(int part)
{
    if (m_depth == DEPTH) {
        std::abort();
    }
    // Charged before the push, so that the time up to here goes to the enclosing part.
    charge_();
    m_open[static_cast<std::size_t>(m_depth++)] = part;
    m_met[static_cast<std::size_t>(part)] = true;
}

void RacePassTimes::end()
{
    charge_();
    --m_depth;
}

void RacePassTimes::charge_()
{
    glFinish();
    const tClock::time_point now = tClock::now();
    // With no part open, as between frames, the time is dropped, but `m_last` still moves on.
    if (m_depth > 0) {
        const int part = m_open[static_cast<std::size_t>(m_depth - 1)];
        m_seconds[static_cast<std::size_t>(part)] += std::chrono::duration<double>(now - m_last).count();
    }
    m_last = now;
}

void RacePassTimes::report(benchmark::State& state) const
{
    constexpr double MS = 1000.0;
    for (std::size_t part = 0; part < m_seconds.size(); ++part) {
        if (m_met[part]) {
            state.counters[std::string(PART_NAMES[part]) + " ms"] =
                benchmark::Counter(m_seconds[part] * MS, benchmark::Counter::kAvgIterations);
        }
    }
}
