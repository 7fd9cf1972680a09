#pragma once

#include <string>
#include <vector>

#include "race/setup/LineFile.h"
#include "tools/LineConfig.h"

// The rival lines a developer records while riding: a trace is a chain of plan-view
// points at least the configured spacing apart, each with the speed ridden there, and a
// finished trace becomes one of the visit's lines. With the closure test a trace
// finishes only where the bike has come back beside one of its own segments (normally
// at the start of its next lap); a stop anywhere else within 500 units of the trace is
// refused and the tracing goes on.
//
// The lines are written, whole, to the course's rival line file (or the scratch file)
// only when the visit finished at least one: a visit without lines leaves the file that
// was there.
class clLineTracer {
public:
    // How near (squared) a stop must come to a point of the trace to finish on it.
    static constexpr float CLOSE_RANGE_SQUARED = 250000.0f;
    static constexpr const char* SCRATCH_FILE = "data/line/trace_enemyline.bin";
    static constexpr const char* TRACING_TEXT = "TRACING LINE.....";
    static constexpr const char* FAILED_TEXT = "FINISH TRACE FAILED!!";
    static constexpr const char* ERASE_TEXT = "ERASE SELECT";

    explicit clLineTracer(const stLineConfig& config);

    // The trace button at the bike's point: starts (or continues) a trace, or stops it.
    void toggle(const stLineFilePoint& at);
    // The cancel button: drops the trace being recorded, or else enters or leaves the
    // erase mode.
    void cancel();
    // A frame ridden while tracing: the point is kept when it lies farther than the
    // spacing from the last one.
    void ride(const stLineFilePoint& at);

    // In erase mode: the selection moved by `step`, wrapping below 0 to the last line;
    // the selected line erased, which leaves the erase mode.
    void select(int step);
    void erase();

    bool isTracing() const { return m_tracing; }
    bool isErasing() const { return m_selection >= 0; }
    int getSelection() const { return m_selection; }
    // The status line of the frame: empty while neither tracing nor erasing.
    std::string statusText() const;
    const std::vector<tLineFileLine>& getLines() const { return m_lines; }
    const tLineFileLine& getTrace() const { return m_trace; }

    // The file the lines go to: the course's rival line file with over-write on (none for
    // a course outside 0..4), else the scratch file.
    std::string path(int course) const;
    // Writes the finished lines; false when there are none or the file cannot be made
    // (the log then names the file).
    bool dump(int course) const;

private:
    void stop_(const stLineFilePoint& at);
    void finish_(const stLineFilePoint& at);
    bool closesAt_(const stLineFilePoint& at, std::size_t k) const;

    float m_spacing_squared;
    bool m_over_write;
    bool m_closure;
    bool m_tracing = false;
    bool m_trace_ok = true;
    int m_selection = -1;
    tLineFileLine m_trace;
    std::vector<tLineFileLine> m_lines;
};
