#pragma once

#include <cstdint>

namespace nsRecordOrder {

// How far behind the record held for its seat a record may be and still count as late.
constexpr uint32_t LATE_FRAMES_MAX = 30;

// Whether a record stamped `arrived` is older than the one held for its seat, stamped
// `held`: behind it by no more than LATE_FRAMES_MAX. A count further behind is a count
// started over (a cabinet counts its frames from 0 again at each play and at each race's
// start), which is taken: a datagram comes late by milliseconds, while a cabinet starts
// its count over seconds apart.
inline bool IsLate(uint32_t held, uint32_t arrived) { return arrived < held && held - arrived <= LATE_FRAMES_MAX; }

}  // namespace nsRecordOrder
