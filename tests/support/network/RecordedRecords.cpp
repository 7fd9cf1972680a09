/*
 * Turns each rider snapshot of a play into one race record, in the play's order, filling in the
 * fields after the reset.
 */
#include "tests/support/network/RecordedRecords.h"

std::vector<_battledata> RecordedDataRecords(const stRecordedBattlePlay& play, int seat)
{
    std::vector<_battledata> records;
    for (const stRecordedRider& rider : play.riders) {
        _battledata& record = records.emplace_back();
        clearBATTLEdata(&record);
        // The size already counts this record, so the first gets frame 1.
        record.frame = static_cast<uint32_t>(records.size());
        record.setSeat(seat);
        record.player = rider.player;
        record.linePoint = rider.linePoint;
        record.lap = static_cast<uint8_t>(rider.lap);
        record.trackLap = static_cast<uint8_t>(rider.trackLap);
    }
    return records;
}
