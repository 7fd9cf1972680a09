/*
 * Makes course lines as point lists and writes them as line files, the slot alone deciding whether
 * each point's speed goes into the file.
 */
#include "tests/support/race/LineFileWriter.h"

#include <cmath>

#include "race/setup/nsSetUp.h"
#include "tests/support/audio/WavWriter.h"

std::vector<uint8_t> BuildLineFile(const std::vector<tLineFileLine>& lines, bool withSpeed)
{
    const std::string bytes = EncodeLineFile(lines, withSpeed);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

bool LineSlotHasSpeed(int slot)
{
    return slot == nsSetUp::LINE_FILE_ENEMY || slot == nsSetUp::LINE_FILE_EVASIVE ||
           slot == nsSetUp::LINE_FILE_BONUS_ENEMY;
}

void WriteLineFile(const std::filesystem::path& root, int course, int slot, const std::vector<tLineFileLine>& lines)
{
    WriteBytes(root / nsSetUp::LINE_FOLDER / nsSetUp::lineFilePath[course][slot],
               BuildLineFile(lines, LineSlotHasSpeed(slot)));
}

tLineFileLine CircleLine(float centreX, float centreZ, float radius, int count, float startAngle, float speed)
{
    tLineFileLine line;
    for (int i = 0; i < count; ++i) {
        // Dividing by count, not count - 1, stops the last point one step short of the first, so
        // the loop closes without a duplicate: four points from angle 0 lie at 0, 90, 180 and 270
        // degrees.
        const double angle = startAngle + 2.0 * M_PI * i / count;
        line.push_back({static_cast<float>(centreX + radius * std::cos(angle)),
                        static_cast<float>(centreZ + radius * std::sin(angle)), speed});
    }
    return line;
}

tLineFileLine StraightLine(float x0, float z0, float x1, float z1, int count, float speed)
{
    tLineFileLine line;
    for (int i = 0; i < count; ++i) {
        // Both ends are included: five points give t = 0, 0.25, 0.5, 0.75 and 1. A single point
        // would divide by zero, so it takes t = 0 and sits at the start.
        const float t = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.0f;
        line.push_back({x0 + t * (x1 - x0), z0 + t * (z1 - z0), speed});
    }
    return line;
}
