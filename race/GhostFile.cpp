/*
 * Turns a recorded run into the byte string of a ghost file and back. Encode writes header,
 * version, key count, keys and check value in one pass; clReader takes the same fields in the same
 * order, so readHead has to run before readKeys. Both sides form the check through AddCheck, which
 * keeps the written and the recomputed sums comparable.
 */
#include "race/GhostFile.h"

#include <algorithm>

namespace nsGhostFile {

namespace {

// Summed with wrap-around, as a 32-bit sum of a very long recording would.
uint32_t AddCheck(uint32_t sum, const stKeyData& key) { return sum + static_cast<uint32_t>(key.frame % 100); }

bool ReadKey(clByteReader& bytes, stKeyData& key)
{
    // Testing the whole size first means a cut-off key leaves `key` untouched instead of half
    // filled.
    if (bytes.remaining() < KEY_SIZE) {
        return false;
    }
    return bytes.read(key.frame) && bytes.read(key.steer) && bytes.read(key.accel) && bytes.read(key.brake) &&
           bytes.read(key.flag1) && bytes.read(key.flag2) && bytes.read(key.flag3);
}

}  // namespace

// Frames 99, 100 and 205 give 99 + 0 + 5 = 104.
int32_t CheckValue(const std::vector<stKeyData>& keys)
{
    uint32_t sum = 0;
    for (const stKeyData& key : keys) {
        sum = AddCheck(sum, key);
    }
    return static_cast<int32_t>(sum);
}

std::string Encode(const stHeader& header, int32_t version, const std::vector<stKeyData>& keys)
{
    clByteWriter out;
    out.write(header.bikeType);
    out.write(header.bikeColor);
    out.write(header.goalTime);
    out.write(version);
    out.write(static_cast<int32_t>(keys.size()));
    for (const stKeyData& key : keys) {
        out.write(key.frame);
        out.write(key.steer);
        out.write(key.accel);
        out.write(key.brake);
        out.write(key.flag1);
        out.write(key.flag2);
        out.write(key.flag3);
    }
    out.write(CheckValue(keys));
    return out.bytes();
}

bool clReader::readHead(stHeader& header, int32_t& version)
{
    return m_bytes.read(header.bikeType) && m_bytes.read(header.bikeColor) && m_bytes.read(header.goalTime) &&
           m_bytes.read(version);
}

bool clReader::readKeys(std::vector<stKeyData>& keys)
{
    int32_t count = 0;
    if (!m_bytes.read(count)) {
        return false;
    }
    // The division drops the four bytes of the trailing check value: with three keys left, 61 / 19
    // is 3.
    const std::size_t held = m_bytes.remaining() / KEY_SIZE;
    // A negative count becomes 0 and an oversized one is cut to what the payload holds, so a
    // damaged count cannot trigger a huge reservation.
    const std::size_t wanted = std::min(static_cast<std::size_t>(std::max(count, 0)), held);
    keys.reserve(keys.size() + wanted);
    uint32_t sum = 0;
    stKeyData key;
    for (std::size_t i = 0; i < wanted && ReadKey(m_bytes, key); ++i) {
        keys.push_back(key);
        sum = AddCheck(sum, key);
    }
    int32_t stored = 0;
    return m_bytes.read(stored) && static_cast<uint32_t>(stored) == sum;
}

}  // namespace nsGhostFile
