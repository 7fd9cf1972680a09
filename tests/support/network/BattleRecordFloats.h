#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

// Where every float of the battle records that a receiver bounds lies: its byte offset
// from the record's start and a name for messages ("player.engine+16"), the rider's
// burning-turn and engine blocks and the rivals' snapshots included. A test puts a value
// into each in turn. The engine's floats that a receiver takes at any finite value
// (nsBattleLimits::FINITE_MAX: its rpm, displayed rpm with its steps, least displayed rpm
// and rev-up, and its brake force) are not among them.
struct stRecordFloat {
    std::size_t offset;
    std::string name;
};

std::vector<stRecordFloat> FloatsOfDataRecord();
std::vector<stRecordFloat> FloatsOfMasterRecord();
// The one float of the menu server and menu master records: their timer.
stRecordFloat TimerOfMenuServer();
stRecordFloat TimerOfMenuMaster();

template <class T>
void PutFloat(T& record, std::size_t offset, float value)
{
    std::memcpy(reinterpret_cast<char*>(&record) + offset, &value, sizeof(value));
}
