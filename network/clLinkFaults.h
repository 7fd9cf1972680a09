#pragma once

#include <array>
#include <atomic>

class clClockSource;

// The link's count of what it drops: datagrams without room in a seat's receive area,
// packets of no known kind or with a wrong checksum, records naming another seat than
// the one they came from, server or master records from a seat that does not hold that
// role, records the battle state refused; and apart from those, server or master records
// from a seat the link does not count connected yet, which are no fault of the sender: a
// cabinet that starts after another hears it before its own link is up. A peer gone
// wrong or a flood can bring thousands of these a second, so each kind and seat writes at
// most one line a second: the first of a quiet spell at once, the rest folded into one
// line once the second is over ("buffer over:1 and 211 more"). Lines go to the log.
//
// Records of a role being handed over (a seat that still serves, or serves already, as
// the cabinets' counts of who is connected differ for a moment; a master whose line-up
// holds this cabinet while it still gathers) are dropped as those of a seat without the
// role, but are no fault: they are counted and write no line.
//
// `note` and `flush` run on the network thread; the counts may be read anywhere.
class clLinkFaults {
public:
    enum emKind {
        BUFFER_OVER,  // "buffer over:" and the seat
        UNKNOWN_ID,   // "recive error code : " and the packet's first byte
        BAD_CHECKSUM,
        WRONG_SEAT,
        WRONG_ROLE,  // "role error:" and the seat
        REFUSED,
        UNCONNECTED,  // "not connected:" and the seat
        HANDED_OVER,  // no line
        KIND_NUM,
    };
    static constexpr int SEAT_NUM = 4;
    static constexpr double LINE_SECONDS = 1.0;

    explicit clLinkFaults(clClockSource& clock);

    // One more fault of `kind` from seat 0..3; `detail` is what its line names besides the
    // seat (the first byte of an unknown packet).
    void note(emKind kind, int seat, int detail = 0);
    // Writes the folded lines whose second is over.
    void flush();
    // Faults of `kind` noted since construction, from every seat or from one.
    long count(emKind kind) const;
    long count(emKind kind, int seat) const { return m_counts[kind][seat]; }

private:
    struct stLine {
        bool written = false;
        double at = 0.0;  // when its last line was written
        long folded = 0;  // noted since, not written
        int detail = 0;
    };

    void write_(emKind kind, int seat, int detail, long more);

    clClockSource& m_clock;
    std::array<std::array<stLine, SEAT_NUM>, KIND_NUM> m_lines{};
    std::array<std::array<std::atomic<long>, SEAT_NUM>, KIND_NUM> m_counts{};
};
