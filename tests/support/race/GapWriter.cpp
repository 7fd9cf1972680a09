/*
 * Makes synthetic gap segments for each course and writes them as headerless runs of floats.
 * SyntheticGaps takes the number of segments from clGap, since the file itself carries no count,
 * and WriteGapFile asks the same table for the file name. ScopedGapFiles ties the files to the
 * table's cached state by making it forget what it read at both ends of its life.
 */
#include "tests/support/race/GapWriter.h"

#include <cstring>

#include "race/clEffCourseType.h"
#include "race/clGap.h"
#include "tests/support/common/DdsWriter.h"

namespace {

void PutF32(std::vector<unsigned char>& bytes, float value)
{
    unsigned char le[4];
    std::memcpy(le, &value, sizeof le);
    bytes.insert(bytes.end(), le, le + sizeof le);
}

constexpr stLineSegment HIGHWAY_GAP = {-1812.356f, 3655.373f, -1970.191f, 3778.697f};
constexpr int FACTORY_ROW = 34;

// `count` copies of `first`, each 400 units further along z than the last.
std::vector<stLineSegment> Beside(stLineSegment first, int count)
{
    std::vector<stLineSegment> segments;
    // A count of zero or less gives an empty list.
    for (int i = 0; i < count; ++i) {
        const float dz = 400.0f * static_cast<float>(i);
        segments.push_back({first.x1, first.z1 + dz, first.x2, first.z2 + dz});
    }
    return segments;
}

std::vector<stLineSegment> FactoryGaps(int count)
{
    std::vector<stLineSegment> segments;
    const float first = 1997.05f;
    const float last = -2305.901f;
    for (int i = 0; i < FACTORY_ROW; ++i) {
        // 34 segments span 33 steps, hence the - 1: x falls by about 130.39 each time, from
        // 1997.05 to 1866.66 and so on, until i = 33 lands on `last`.
        const float x = first + (last - first) * static_cast<float>(i) / static_cast<float>(FACTORY_ROW - 1);
        segments.push_back({x, -3538.0f, x, -3438.0f});
    }
    // Fills up to `count`, which has to be at least FACTORY_ROW for the total to match.
    for (const stLineSegment& extra : Beside({3000.0f, 0.0f, 3100.0f, 0.0f}, count - FACTORY_ROW)) {
        segments.push_back(extra);
    }
    return segments;
}

}  // namespace

std::vector<unsigned char> BuildGapFile(const std::vector<stLineSegment>& segments)
{
    std::vector<unsigned char> bytes;
    for (const stLineSegment& segment : segments) {
        for (float value : {segment.x1, segment.z1, segment.x2, segment.z2}) {
            PutF32(bytes, value);
        }
    }
    return bytes;
}

std::vector<stLineSegment> SyntheticGaps(int course)
{
    const int count = clGap::getCount(course);
    switch (course) {
    case 0:
        // The first lies 400 units before the known one, which comes second.
        return Beside({HIGHWAY_GAP.x1, HIGHWAY_GAP.z1 - 400.0f, HIGHWAY_GAP.x2, HIGHWAY_GAP.z2 - 400.0f}, count);
    case 4:
        return FactoryGaps(count);
    default:
        return Beside({18000.0f, 1000.0f, 18100.0f, 1000.0f}, count);
    }
}

std::string WriteGapFile(const std::string& root, int course, const std::vector<stLineSegment>& segments)
{
    return WriteFixtureFile(root, clGap::getFileName(course), BuildGapFile(segments));
}

void WriteGapFiles(const std::string& root)
{
    for (int course = 0; course < clEffCourseType::NUM; ++course) {
        // A course without gaps has no file name and is skipped.
        if (clGap::getFileName(course) != nullptr) {
            WriteGapFile(root, course, SyntheticGaps(course));
        }
    }
}

ScopedGapFiles::ScopedGapFiles(const std::string& root)
{
    // The files are written before the table forgets, so its next read finds them.
    WriteGapFiles(root);
    clGap::forget();
}

// Only the table's state is dropped; the files stay on disk.
ScopedGapFiles::~ScopedGapFiles() { clGap::forget(); }
