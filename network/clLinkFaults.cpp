/*
 * Counts dropped packets per kind and seat and thins out their log lines. A fault either writes
 * its line at once or is folded into the slot of its kind and seat, and a later flush writes what
 * was folded. Both use the slots without a lock, so they must stay on one thread; only the counts
 * are atomic.
 */
#include "network/clLinkFaults.h"

#include "common/system/clClock.h"
#include "common/system/clLog.h"

namespace {

// Where the unknown-packet line says it comes from.
constexpr const char* UNKNOWN_SOURCE = " .network/reciver-285";

}  // namespace

clLinkFaults::clLinkFaults(clClockSource& clock) : m_clock(clock) {}

void clLinkFaults::note(emKind kind, int seat, int detail)
{
    if (kind < 0 || kind >= KIND_NUM || seat < 0 || seat >= SEAT_NUM) {
        return;
    }
    m_counts[kind][seat] += 1;
    if (kind == HANDED_OVER) {
        return;
    }
    stLine& line = m_lines[kind][seat];
    const double now = m_clock.now();
    // Once something is folded, a later fault joins it even when the second is over, or the folded
    // number would be lost in the reset below. Faults at 0.0, 0.3 and 0.5 s write one line at once
    // and fold two.
    if (!line.written || (line.folded == 0 && now - line.at >= LINE_SECONDS)) {
        write_(kind, seat, detail, 0);
        line = stLine{true, now, 0, detail};
        return;
    }
    line.folded += 1;
    line.detail = detail;
}

long clLinkFaults::count(emKind kind) const
{
    long total = 0;
    for (const std::atomic<long>& seat : m_counts[kind]) {
        total += seat;
    }
    return total;
}

void clLinkFaults::flush()
{
    const double now = m_clock.now();
    for (int kind = 0; kind < KIND_NUM; ++kind) {
        for (int seat = 0; seat < SEAT_NUM; ++seat) {
            stLine& line = m_lines[kind][seat];
            if (line.folded > 0 && now - line.at >= LINE_SECONDS) {
                // The line itself stands for one fault, so two folded ones give " and 1 more". The
                // new time makes the next fault wait a full second again.
                write_(static_cast<emKind>(kind), seat, line.detail, line.folded - 1);
                line.at = now;
                line.folded = 0;
            }
        }
    }
}

void clLinkFaults::write_(emKind kind, int seat, int detail, long more)
{
    switch (kind) {
    case BUFFER_OVER:
        Log() << "buffer over:" << seat;
        break;
    case UNKNOWN_ID:
        Log() << "recive error code : " << detail << UNKNOWN_SOURCE;
        break;
    case BAD_CHECKSUM:
        Log() << "check sum error:" << seat;
        break;
    case WRONG_SEAT:
        Log() << "seat error:" << seat;
        break;
    case WRONG_ROLE:
        Log() << "role error:" << seat;
        break;
    case REFUSED:
        Log() << "record refused:" << seat;
        break;
    case UNCONNECTED:
        Log() << "not connected:" << seat;
        break;
    case HANDED_OVER:
    case KIND_NUM:
        break;
    }
    if (more > 0) {
        Log() << " and " << static_cast<int>(more) << " more";
    }
    Log() << '\n';
}
