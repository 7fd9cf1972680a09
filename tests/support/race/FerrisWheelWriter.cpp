/*
 * Builds the ferris wheel's pattern bytes and design script text in memory and writes them under a
 * root folder. Building and writing are separate calls, so a test can change the content in
 * between or write its own. WriteTreeFerrisWheel joins them and has to give both files the same
 * wheel.
 */
#include "tests/support/race/FerrisWheelWriter.h"

#include <sstream>

#include "tests/support/common/SaveDataWriter.h"

namespace {

constexpr const char* PATTERN_PATH = "data/other/ferris_wheel.bin";

}  // namespace

std::vector<char> FerrisPatternBytes(int frames, int directions, int lamps, const tFerrisLamp& lamp)
{
    // The frame count goes low byte first: 300 becomes 0x2C, 0x01. Spokes and lamps have one byte
    // each, so they must stay within 255.
    std::vector<char> bytes{static_cast<char>(frames & 0xFF), static_cast<char>((frames >> 8) & 0xFF),
                            static_cast<char>(directions), static_cast<char>(lamps)};
    for (int f = 0; f < frames; ++f) {
        for (int d = 0; d < directions; ++d) {
            for (int l = 0; l < lamps; ++l) {
                // Lamp (f, d, l) lands at byte 4 + (f * directions + d) * lamps + l.
                bytes.push_back(static_cast<char>(lamp(f, d, l)));
            }
        }
    }
    return bytes;
}

std::filesystem::path FerrisPatternPath(const std::filesystem::path& root) { return root / PATTERN_PATH; }

void WriteFerrisPattern(const std::filesystem::path& root, const std::vector<char>& bytes)
{
    WriteDataFile(root.string(), PATTERN_PATH, std::string(bytes.begin(), bytes.end()));
}

std::string FerrisScriptText(int directions, int lamps, int frames, const std::string& colour, const std::string& on)
{
    std::ostringstream text;
    text << "DIRECTION = " << directions << "\nLENGTH = " << lamps << "\n"
         << "function GetMaxFrame() return " << frames << " end\n"
         << "function GetColor(f, d, l) return " << colour << " end\n"
         << "function GetDispFlag(f, d, l) return " << on << " end\n";
    return text.str();
}

void WriteFerrisScript(const std::filesystem::path& root, const std::string& text)
{
    WriteDataFile(root.string(), "data/lua/effect/ferris_wheel.lua", text);
}

void WriteTreeFerrisWheel(const std::filesystem::path& root)
{
    // 0x81 is lit in colour 1 and 0x83 lit in colour 3; the file comes to 4 + 2 * 8 * 16 = 260
    // bytes.
    WriteFerrisPattern(root, FerrisPatternBytes(2, 8, 16, [](int f, int, int) { return f == 0 ? 0x81 : 0x83; }));
    // Lua counts frames from 1, so f == 1 here is frame 0 of the pattern.
    WriteFerrisScript(root, FerrisScriptText(8, 16, 2, "f == 1 and 1 or 3", "1"));
}
