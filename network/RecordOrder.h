#pragma once

#include <cstdint>
#include <cstring>

// The order of one seat's records. Every record's header carries the sender's frame
// count (bytes 4 to 7) and, in its second byte, the epoch of that count: a cabinet starts
// its count over at each play and each race's start, and steps its epoch each time. A
// record of the epoch held, or of the epoch before, that is not newer than the record
// held is late (a datagram delayed, sent twice or held back behind a newer one) and is
// not taken; any other is. So a count that started over is told from a late record by
// what the sender states, however far back its count went. A seat's order starts afresh
// when the link loses it: a cabinet switched off and on again starts at epoch 0.
namespace nsRecordOrder {

struct stStamp {
    uint8_t epoch = 0;
    uint32_t frame = 0;
};

// The stamp in a record's header.
inline stStamp StampOf(const void* record)
{
    stStamp stamp;
    const auto* bytes = static_cast<const unsigned char*>(record);
    stamp.epoch = bytes[1];
    std::memcpy(&stamp.frame, bytes + 4, sizeof(stamp.frame));
    return stamp;
}

// Whether a record stamped `arrived` is older than the one held, stamped `held`.
inline bool IsLate(const stStamp& held, const stStamp& arrived)
{
    if (arrived.epoch == held.epoch) {
        return arrived.frame < held.frame;
    }
    return static_cast<uint8_t>(held.epoch - arrived.epoch) == 1;
}

// Whether a record stamped `arrived` was sent before one stamped `mark` by the same
// sender, however many starts of its count lie between the two. While the link counts
// a seat its epoch only goes on, so an epoch up to half their range behind the mark's is
// earlier: a record held on the way across a play and a race is still told as such,
// where IsLate, which must take a count started over whatever its frames, is not.
inline bool IsBefore(const stStamp& mark, const stStamp& arrived)
{
    constexpr uint8_t HALF_THE_EPOCHS = 128;
    if (arrived.epoch == mark.epoch) {
        return arrived.frame < mark.frame;
    }
    return static_cast<uint8_t>(mark.epoch - arrived.epoch) < HALF_THE_EPOCHS;
}

// The newest record of one kind a seat sent, as far as this cabinet heard.
class clSeatOrder {
public:
    // Whether a record stamped `arrived` is taken: the first one heard, then every one
    // that is not late behind the newest; it becomes the newest.
    bool take(const stStamp& arrived)
    {
        if (m_heard && IsLate(m_newest, arrived)) {
            return false;
        }
        m_heard = true;
        m_newest = arrived;
        return true;
    }
    // Whether a record stamped `arrived` was sent before the newest heard (IsBefore);
    // false while nothing was heard.
    bool isBefore(const stStamp& arrived) const { return m_heard && IsBefore(m_newest, arrived); }
    // Nothing heard: the next record is taken whatever its stamp.
    void forget() { m_heard = false; }

private:
    bool m_heard = false;
    stStamp m_newest;
};

}  // namespace nsRecordOrder
