/*
 * Tests a movement in the x/z plane against the gap lines of the current course. The check walks
 * the segments that the lookup by course returns, and that lookup fills a cache shared by all
 * callers from the course's file. A table fixed at compile time names each file and its segment
 * count, and decides which courses are read at all.
 */
#include "race/clGap.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "common/file/FileUtil.h"
#include "common/model/FileView.h"
#include "common/system/clLog.h"
#include "race/clEffCourseType.h"
#include "race/clLap.h"
#include "race/clWorkSpace.h"

namespace {

struct stGapTable {
    const char* fileName;
    int count;
};

// By course; the snow and town courses have none.
constexpr std::array<stGapTable, clEffCourseType::NUM> gap_list = {{
    {"data/coll/gap_highway.bin", 7},
    {nullptr, 0},
    {nullptr, 0},
    {"data/coll/gap_wangan.bin", 21},
    {"data/coll/gap_factory.bin", 38},
}};

constexpr std::size_t SEGMENT_SIZE = 16;

// An empty optional means not read yet; one holding an empty vector means the read failed, which
// stops a retry on every check.
std::array<std::optional<std::vector<stLineSegment>>, clEffCourseType::NUM> l_segments;

bool IsCourse(int course) { return course >= 0 && course < clEffCourseType::NUM; }

std::vector<stLineSegment> Read(const stGapTable& table)
{
    std::string bytes;
    // The exact size keeps the reads below inside the buffer: 7 segments need 7 * 16 = 112 bytes.
    if (!ReadWholeFile(table.fileName, bytes) || bytes.size() != SEGMENT_SIZE * static_cast<std::size_t>(table.count)) {
        Log() << "gap file error - " << table.fileName << '\n';
        return {};
    }
    std::vector<stLineSegment> segments(static_cast<std::size_t>(table.count));
    const char* at = bytes.data();
    for (stLineSegment& segment : segments) {
        segment = {nsFileView::ReadF32(at), nsFileView::ReadF32(at + 4), nsFileView::ReadF32(at + 8),
                   nsFileView::ReadF32(at + 12)};
        at += SEGMENT_SIZE;
    }
    return segments;
}

}  // namespace

bool clGap::check(float x0, float z0, float x1, float z1)
{
    for (const stLineSegment& gap : getSegments(clWorkSpace::getCurrentCourse())) {
        if (clLap::checkLineCross(gap.x1, gap.z1, gap.x2, gap.z2, x0, z0, x1, z1)) {
            return true;
        }
    }
    return false;
}

const char* clGap::getFileName(int course)
{
    return IsCourse(course) ? gap_list[static_cast<std::size_t>(course)].fileName : nullptr;
}

int clGap::getCount(int course) { return IsCourse(course) ? gap_list[static_cast<std::size_t>(course)].count : 0; }

std::span<const stLineSegment> clGap::getSegments(int course)
{
    // The count is also 0 for a course out of range, so this guards the index below.
    if (getCount(course) == 0) {
        return {};
    }
    const auto index = static_cast<std::size_t>(course);
    std::optional<std::vector<stLineSegment>>& segments = l_segments[index];
    if (!segments) {
        segments = Read(gap_list[index]);
    }
    return *segments;
}

// Destroys the cached vectors, so spans obtained earlier must not be used afterwards.
void clGap::forget() { l_segments = {}; }
