#pragma once

#include <cstdint>
#include <string>

// Writers of the demo-play records "data/playdemo/playdemo_sy.bin" ...
// "playdemo_fc.bin", one per course, at the very paths the program reads below `root`.

// A record's fields; the name is written into its 64 bytes as given (cut at 64, padded
// with NULs), so that a fixture can fill all 64 without a terminator.
struct stPlayDemoFixture {
    int32_t mode = 0;
    int32_t course = 0;
    int32_t startFrame = 0;
    int32_t endFrame = 1680;
    std::string ghostName;
};

// The record's 80 bytes: int32 mode, course, start frame, end frame, the name's 64 bytes.
std::string PlayDemoRecord(const stPlayDemoFixture& record);

// The record file of entry `file` (0..4, the course order sy, ym, hm, wg, fc); `bytes`
// as given, so that a fixture can cut it short.
void WritePlayDemoFile(const std::string& root, int file, const std::string& bytes);
void WritePlayDemo(const std::string& root, int file, const stPlayDemoFixture& record);
// "data/playdemo/" + the file name of entry `file`.
std::string PlayDemoPath(int file);

// The five records of a demo-play tree: entry i single race on course i, its window from
// frame 120 × (i + 1), its ghost "gh_playdemo_" + course code + ".bin".
void WritePlayDemos(const std::string& root);
