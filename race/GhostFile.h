#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/util/ByteStream.h"

// One recorded input key of a ghost: from `frame` on (counted from 0 at the recording's
// first frame) the rider's steering, throttle, brake and three button flags are these,
// until the next key.
struct stKeyData {
    int32_t frame = 0;
    float steer = 0.0f;
    float accel = 0.0f;
    float brake = 0.0f;
    uint8_t flag1 = 0;
    uint8_t flag2 = 0;
    uint8_t flag3 = 0;
};

// The ghost file, the payload of a mirrored save file:
//   int32 bike type | int32 bike colour | float32 goal time | int32 car-status version |
//   int32 key count N | N keys of 19 bytes (int32 frame, float32 steering, throttle and
//   brake, three flag bytes) | int32 check value, the sum of (frame mod 100) over the keys
namespace nsGhostFile {

constexpr std::size_t KEY_SIZE = 19;

struct stHeader {
    int32_t bikeType = 0;
    int32_t bikeColor = 0;
    float goalTime = 0.0f;
};

int32_t CheckValue(const std::vector<stKeyData>& keys);

std::string Encode(const stHeader& header, int32_t version, const std::vector<stKeyData>& keys);

// Reads a file in two steps, so that its keys are taken only once its header and
// version were accepted. The payload must outlive the reader.
class clReader {
public:
    explicit clReader(std::string_view payload) : m_bytes(payload) {}

    // False when the file is shorter than its header and version (`header` may then be
    // partly written).
    bool readHead(stHeader& header, int32_t& version);
    // Appends the keys the file holds, up to its key count and as long as whole keys are
    // left; true when the stored check value is there and equals the one of the keys read.
    bool readKeys(std::vector<stKeyData>& keys);

private:
    clByteReader m_bytes;
};

}  // namespace nsGhostFile
