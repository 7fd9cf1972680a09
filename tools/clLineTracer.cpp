/*
 * Builds lines from the points of a ridden bike, being idle, tracing or erasing. toggle() opens a
 * trace, ride() extends it, and stop_() hands it to finish_(), which moves it into m_lines; dump()
 * writes those lines. A selection of 0 or more means erasing, and toggle() does nothing then.
 * Distances are compared squared, in x and z only.
 */
#include "tools/clLineTracer.h"

#include "common/file/WholeFile.h"
#include "common/system/clLog.h"
#include "race/setup/nsSetUp.h"

namespace {

float DistanceSquared(const stLineFilePoint& a, const stLineFilePoint& b)
{
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// The plan-view dot product of (a - b) and (c - d).
float Dot(const stLineFilePoint& a, const stLineFilePoint& b, const stLineFilePoint& c, const stLineFilePoint& d)
{
    return (a.x - b.x) * (c.x - d.x) + (a.z - b.z) * (c.z - d.z);
}

}  // namespace

clLineTracer::clLineTracer(const stLineConfig& config)
    : m_spacing_squared(config.lineLength * config.lineLength),
      m_over_write(config.overWrite),
      m_closure(config.endJudge)
{
}

void clLineTracer::toggle(const stLineFilePoint& at)
{
    if (isErasing()) {
        return;
    }
    if (m_tracing) {
        stop_(at);
        return;
    }
    m_trace.push_back(at);
    m_tracing = true;
}

// With closure on, the first segment near enough that `at` projects onto finishes the trace. Only
// the last point's turn can switch tracing back on, so when that point is out of range tracing
// stays off, the points are kept, and the next toggle() adds to them.
void clLineTracer::stop_(const stLineFilePoint& at)
{
    m_tracing = false;
    if (!m_closure) {
        finish_(at);
        return;
    }
    for (std::size_t k = 1; k < m_trace.size(); ++k) {
        if (DistanceSquared(at, m_trace[k]) > CLOSE_RANGE_SQUARED) {
            continue;
        }
        if (closesAt_(at, k)) {
            finish_(at);
            return;
        }
        if (k == m_trace.size() - 1) {
            m_tracing = true;
            m_trace_ok = false;
        }
    }
}

// Whether `at` projects onto the segment from point k - 1 to point k.
bool clLineTracer::closesAt_(const stLineFilePoint& at, std::size_t k) const
{
    // With q at (0, 0) and p at (10, 0), a point at (4, 3) gives -60 and 40 and passes; one at
    // (12, 3) gives 20 first and fails.
    const stLineFilePoint& p = m_trace[k];
    const stLineFilePoint& q = m_trace[k - 1];
    return Dot(at, p, p, q) <= 0.0f && Dot(at, q, p, q) >= 0.0f;
}

void clLineTracer::finish_(const stLineFilePoint& at)
{
    m_trace.push_back(at);
    m_lines.push_back(std::move(m_trace));
    // A moved-from vector has no promised contents, so the clear makes the next trace start empty.
    m_trace.clear();
}

void clLineTracer::cancel()
{
    if (m_tracing) {
        m_trace.clear();
        m_tracing = false;
        return;
    }
    m_selection = isErasing() ? -1 : 0;
}

void clLineTracer::ride(const stLineFilePoint& at)
{
    if (!m_tracing || m_trace.empty()) {
        return;
    }
    // With a spacing of 10, a point 6 and 8 away gives 100, which is not above 100, so it is
    // dropped.
    if (DistanceSquared(m_trace.back(), at) > m_spacing_squared) {
        m_trace.push_back(at);
        m_trace_ok = true;
    }
}

void clLineTracer::select(int step)
{
    if (!isErasing()) {
        return;
    }
    m_selection += step;
    // With three lines, 0 stepped by -1 becomes 2, and 2 stepped by 1 becomes 0. With no lines the
    // result is 0, so erasing stays on.
    if (m_selection < 0) {
        m_selection = static_cast<int>(m_lines.size()) - 1;
    }
    if (m_selection < 0 || m_selection >= static_cast<int>(m_lines.size())) {
        m_selection = 0;
    }
}

void clLineTracer::erase()
{
    if (!isErasing() || m_lines.empty()) {
        return;
    }
    if (m_selection < static_cast<int>(m_lines.size())) {
        m_lines.erase(m_lines.begin() + m_selection);
    }
    m_selection = -1;
}

std::string clLineTracer::statusText() const
{
    if (isErasing()) {
        return ERASE_TEXT;
    }
    if (!m_tracing) {
        return {};
    }
    return m_trace_ok ? TRACING_TEXT : FAILED_TEXT;
}

std::string clLineTracer::path(int course) const
{
    if (!m_over_write) {
        return SCRATCH_FILE;
    }
    if (course < 0 || course >= clEffCourseType::NUM) {
        return {};
    }
    return std::string(nsSetUp::LINE_FOLDER) + nsSetUp::lineFilePath[course][nsSetUp::LINE_FILE_ENEMY];
}

bool clLineTracer::dump(int course) const
{
    const std::string file = path(course);
    if (m_lines.empty() || file.empty()) {
        return false;
    }
    if (!WriteWholeFile(file, EncodeLineFile(m_lines, true))) {
        Log() << "clLineTracer::dump - could not write " << file.c_str() << '\n';
        return false;
    }
    return true;
}
