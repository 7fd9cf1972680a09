#pragma once
// A race frame timed part by part for the benches that draw races: the race's update,
// each pass of its drawing (seq/race/clRacePass.h), the drawing outside every pass, and
// the frame's end with the flip to the screen. GL is finished at each boundary, so a
// part's time is what it gave the driver to do as well as its own, and the frame is
// slower than one drawn straight through; the parts add up to it. Main thread only.

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>

#include "seq/race/clRacePass.h"

class RacePassTimes {
public:
    // The frame's parts besides the race's passes.
    enum enPart {
        PART_UPDATE = clRacePass::PASS_COUNT,
        PART_DRAW,  // the drawing outside every pass: the view, the cut-ins
        PART_SWAP,  // the frame's sprites, its end and the flip to the screen
        PART_COUNT
    };

    // Listens to the race's passes while it lives.
    RacePassTimes();
    ~RacePassTimes();
    RacePassTimes(const RacePassTimes&) = delete;
    RacePassTimes& operator=(const RacePassTimes&) = delete;

    // A part begins inside the current one, and the current one ends; time goes to the
    // innermost part begun.
    void begin(int part);
    void end();
    // One frame of `stage`: its updateFrame(), draw() and present() as the update, the
    // drawing and the swap.
    template <class tStage>
    void frame(tStage& stage)
    {
        begin(PART_UPDATE);
        stage.updateFrame();
        end();
        begin(PART_DRAW);
        stage.draw();
        end();
        begin(PART_SWAP);
        stage.present();
        end();
    }
    // Each part met: its mean a frame in ms, as the counter "<part> ms".
    void report(benchmark::State& state) const;

private:
    using tClock = std::chrono::steady_clock;
    static constexpr int DEPTH = 8;

    // GL finished, the time since the last boundary to the innermost part.
    void charge_();

    std::array<double, PART_COUNT> m_seconds{};
    std::array<bool, PART_COUNT> m_met{};
    std::array<int, DEPTH> m_open{};
    int m_depth = 0;
    tClock::time_point m_last;
};
