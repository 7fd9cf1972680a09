#pragma once

#include <string>

#include "network/BattleRecords.h"

// A record as the link sends it: its bytes with the checksum sealed in.
template <class T>
std::string SealedPacket(T record)
{
    std::string bytes(reinterpret_cast<const char*>(&record), sizeof(record));
    nsBattleRecord::Seal(bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}
