/*
 * Packs demo-play records into fixed-size bytes and writes them to files named by course code;
 * Codes supplies both the record's file name and the ghost's, so its order is the course order.
 */
#include "tests/support/race/PlayDemoWriter.h"

#include <cstring>

#include "tests/support/common/SaveDataWriter.h"

namespace {

const char* const Codes[5] = {"sy", "ym", "hm", "wg", "fc"};

void Append(std::string& bytes, int32_t value)
{
    char raw[sizeof value];
    // Copies the integer in the host's own byte order.
    std::memcpy(raw, &value, sizeof value);
    bytes.append(raw, sizeof value);
}

}  // namespace

std::string PlayDemoRecord(const stPlayDemoFixture& record)
{
    std::string bytes;
    Append(bytes, record.mode);
    Append(bytes, record.course);
    Append(bytes, record.startFrame);
    Append(bytes, record.endFrame);
    // The cut and the padding together keep the record at 16 + 64 = 80 bytes for a name of any
    // length.
    std::string name = record.ghostName.substr(0, 64);
    name.resize(64, '\0');
    return bytes + name;
}

std::string PlayDemoPath(int file) { return std::string("data/playdemo/playdemo_") + Codes[file] + ".bin"; }

void WritePlayDemoFile(const std::string& root, int file, const std::string& bytes)
{
    WriteDataFile(root, PlayDemoPath(file), bytes);
}

void WritePlayDemo(const std::string& root, int file, const stPlayDemoFixture& record)
{
    WritePlayDemoFile(root, file, PlayDemoRecord(record));
}

void WritePlayDemos(const std::string& root)
{
    for (int i = 0; i < 5; ++i) {
        // Each window is 1680 frames long: entry 0 runs from 120 to 1800, entry 4 from 600 to
        // 2280.
        const int32_t start = 120 * (i + 1);
        WritePlayDemo(root, i, {0, i, start, start + 1680, std::string("gh_playdemo_") + Codes[i] + ".bin"});
    }
}
