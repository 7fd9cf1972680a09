#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "race/coll/GroundGrid.h"
#include "race/coll/clPlaneHitManager.h"

// The courses' ground grids and extra wall lists, read from their files under
// "data/coll/" on first use through checked reads and kept for the run. A missing or
// damaged file is reported once and gives null.
//
// A grid file ("data/coll/cgrd_<name>.bin") holds the grid's records as the collision
// code reads them, little-endian, with 32-bit byte offsets from the start of the file
// where the records hold pointers:
//   header (44 bytes) at offset 0: int32 cells along x, int32 cells along z, float32 cell
//     width, cell depth, min x, min z, max x, max z, x offset, z offset, uint32 offset of
//     the cell list;
//   cell list: cells x × cells z cells (16 bytes each: uint32 offset of the cell's
//     triangles, int32 their count, uint32 offset of its walls, int32 their count), in
//     the order x + z × cells x, then one cell of 16 zero bytes;
//   triangles (112 bytes each) and walls (32 bytes each) in two pools.
// The files this program's tools write put the cell list right after the header, then
// every cell's triangles in cell order, then every cell's walls in cell order; a cell
// without triangles or walls names the start of the pool with count 0. The reader takes
// any placement in which every run lies within the file and the runs of one pool share
// one record grid (their offsets differ by whole records), so that each stored record is
// decoded once whatever the cells claim.
//
// A wall list file ("data/coll/cgrdw_<name>_data.bin"): header (8 bytes) at offset 0:
// uint32 offset of the planes, int32 plane count; at that offset the planes (52 bytes
// each: four vertices of float32 x, y, z, then int32 vertex count 1..4), followed by one
// plane of 48 zero bytes and count 3 that the count excludes.
namespace nsCourseGrid {

constexpr int COURSE_NUM = 5;
constexpr std::size_t HEADER_SIZE = 44;
constexpr std::size_t CELL_SIZE = 16;
constexpr std::size_t PLANE_SIZE = 112;
constexpr std::size_t WALL_SIZE = 32;
constexpr std::size_t WALL_HEADER_SIZE = 8;
constexpr std::size_t WALL_PLANE_SIZE = 52;

// The grid file of each course, and its wall list file (null for courses without one).
extern const char* const GROUND_FILE[COURSE_NUM];
extern const char* const WALL_FILE[COURSE_NUM];

// A decoded grid: the header the collision code reads and the storage its pointers lead
// into. Not copyable, since a copy's header would lead into the original.
class clGroundGridData {
public:
    clGroundGridData() = default;
    clGroundGridData(const clGroundGridData&) = delete;
    clGroundGridData& operator=(const clGroundGridData&) = delete;

    stGroundCollHeader* getHeader() { return &m_header; }

private:
    friend std::unique_ptr<clGroundGridData> decodeGround(std::span<const std::uint8_t> bytes);
    stGroundCollHeader m_header{};
    std::vector<stGroundColl> m_cell;
    std::vector<stGroundCollPlane> m_plane;
    std::vector<stGroundCollWall> m_wall;
};

// A decoded wall list: its header and planes (the trailing all-zero one included).
class clWallListData {
public:
    clWallListData() = default;
    clWallListData(const clWallListData&) = delete;
    clWallListData& operator=(const clWallListData&) = delete;

    clPlaneHitManager::stPlaneHeader* getHeader() { return &m_header; }

private:
    friend std::unique_ptr<clWallListData> decodeWall(std::span<const std::uint8_t> bytes);
    clPlaneHitManager::stPlaneHeader m_header{};
    std::vector<clPlaneHitManager::stPlane> m_plane;
};

// The file's bytes as a grid or wall list; null when any count, offset or index lies
// outside the bytes, a count is negative, the cell list's end cell is not all zero, a
// cell size is not positive, or a plane's vertex count is outside 1..4.
std::unique_ptr<clGroundGridData> decodeGround(std::span<const std::uint8_t> bytes);
std::unique_ptr<clWallListData> decodeWall(std::span<const std::uint8_t> bytes);

// The course's grid or wall list, read on the first call for the course and kept for
// the run; null for a course outside 0..4, for a file that is missing or damaged
// (reported through the log on the first call) and, for the wall list, for the courses
// without one (not reported).
stGroundCollHeader* getGround(int course);
clPlaneHitManager::stPlaneHeader* getWall(int course);
// Ends the run's hold on what was read: every course reads its files again at its next
// use (and reports a bad one again), so that a run started later in the same process,
// in another folder, sees its own files. The collision code's grids are uninstalled
// first, since they would lead into the dropped data.
void forget();

}  // namespace nsCourseGrid
