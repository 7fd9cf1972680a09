/*
 * Decodes the courses' binary collision files into ground grids and wall lists, and refuses a file
 * whose offsets, counts or end records do not fit. getGround and getWall load through one slot per
 * course on the first ask. The decoders check a range before a clFieldReader walks it, copy the
 * records into vectors, and turn the file's byte offsets into pointers into those vectors. The
 * pointers hold until forget frees the slots.
 */
#include "race/coll/CourseGridFiles.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "common/file/FileUtil.h"
#include "common/system/clLog.h"
#include "race/coll/clGroundColl.h"

static_assert(std::endian::native == std::endian::little, "grid fields are read as little-endian");

namespace nsCourseGrid {

const char* const GROUND_FILE[COURSE_NUM] = {
    "data/coll/cgrd_michi.bin",  "data/coll/cgrd_yukiyama.bin", "data/coll/cgrd_honmachi.bin",
    "data/coll/cgrd_wangan.bin", "data/coll/cgrd_factory.bin",
};
// A null entry marks a course without a wall list; getWall answers null for it without logging a
// failure.
const char* const WALL_FILE[COURSE_NUM] = {
    nullptr, nullptr, nullptr, "data/coll/cgrdw_wangan_data.bin", "data/coll/cgrdw_factory_data.bin",
};

namespace {

// What the cells of every grid without triangles or walls point at.
stGroundCollPlane l_no_planes[1] = {};
stGroundCollWall l_no_walls[1] = {};

// Reads fields from a range of the bytes whose end has been checked.
class clFieldReader {
public:
    // Checks nothing itself: the caller must have shown that all the fields it will read lie
    // inside the bytes.
    clFieldReader(std::span<const std::uint8_t> bytes, std::uint64_t at) : m_at(bytes.data() + at) {}

    std::int32_t i32() { return next_<std::int32_t>(); }
    std::uint32_t u32() { return next_<std::uint32_t>(); }
    float f32() { return next_<float>(); }
    stVector3 vector()
    {
        stVector3 v;
        v.x = f32();
        v.y = f32();
        v.z = f32();
        return v;
    }

private:
    template <class T>
    T next_()
    {
        T value;
        // A copy, not a pointer cast, because a field may start at an address that is not aligned
        // for its type.
        std::memcpy(&value, m_at, sizeof(T));
        m_at += sizeof(T);
        return value;
    }
    const std::uint8_t* m_at;
};

bool Fits(std::span<const std::uint8_t> bytes, std::uint64_t offset, std::uint64_t count, std::uint64_t size)
{
    // Dividing the space left, instead of multiplying the count, cannot overflow, and the first
    // test keeps the subtraction from wrapping. With 100 bytes, offset 40 and size 16, 60 / 16 =
    // 3, so three records fit and four do not.
    return offset <= bytes.size() && count <= (bytes.size() - offset) / size;
}

bool AllZero(std::span<const std::uint8_t> bytes, std::uint64_t offset, std::size_t length)
{
    return std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                       bytes.begin() + static_cast<std::ptrdiff_t>(offset + length),
                       [](std::uint8_t b) { return b == 0; });
}

// One cell's two runs as the file gives them.
struct stCellRuns {
    std::uint32_t planeAt;
    std::int32_t planeNum;
    std::uint32_t wallAt;
    std::int32_t wallNum;
};

// The record grid that all non-empty runs of one pool share: from the lowest start to
// the highest end. Empty when no run is non-empty; nothing when a run leaves the file
// or leaves the grid.
struct stPool {
    std::uint64_t begin = 0;
    std::uint64_t count = 0;
};

std::optional<stPool> FindPool(std::span<const std::uint8_t> bytes, const std::vector<stCellRuns>& runs,
                               std::uint32_t stCellRuns::*runAt, std::int32_t stCellRuns::*runNum, std::uint64_t size)
{
    // Starts at the largest offset a run can have, so the first non-empty run always replaces it.
    std::uint64_t begin = bytes.size();
    std::uint64_t end = 0;
    for (const stCellRuns& r : runs) {
        const std::int32_t num = r.*runNum;
        // The sign is tested before the cast, which would turn -1 into a huge count. An empty run
        // passes too, provided its offset is not beyond the end of the bytes.
        if (num < 0 || !Fits(bytes, r.*runAt, static_cast<std::uint64_t>(num), size)) {
            return std::nullopt;
        }
        if (num > 0) {
            begin = std::min<std::uint64_t>(begin, r.*runAt);
            end = std::max<std::uint64_t>(end, r.*runAt + static_cast<std::uint64_t>(num) * size);
        }
    }
    // A non-empty run ends above 0, so an end of 0 means there was none.
    if (end == 0) {
        return stPool{};
    }
    for (const stCellRuns& r : runs) {
        // Each run must start a whole number of records after the lowest one. With 32-byte records
        // from 100, a run at 164 is record 2 and one at 150 refuses the file.
        if (r.*runNum > 0 && (r.*runAt - begin) % size != 0) {
            return std::nullopt;
        }
    }
    // Divides evenly, as every run starts on the record grid. Gaps count as records: runs of two
    // at 100 and one at 196 give (228 - 100) / 32 = 4, including the record at 164 that neither
    // run covers.
    return stPool{begin, (end - begin) / size};
}

// The reads follow the order of the fields in the file, and each one moves the reader on, so two
// swapped lines would mix up the values.
stGroundCollPlane ReadPlane(clFieldReader in)
{
    stGroundCollPlane p;
    p.minX = in.f32();
    p.minZ = in.f32();
    p.maxX = in.f32();
    p.maxZ = in.f32();
    for (stVector3& v : p.vertex) {
        v = in.vector();
    }
    for (stVector3& e : p.edge) {
        e = in.vector();
    }
    p.wallEdges = in.u32();
    p.attribute = in.u32();
    p.a = in.f32();
    p.b = in.f32();
    p.c = in.f32();
    p.d = in.f32();
    return p;
}

stGroundCollWall ReadWall(clFieldReader in)
{
    stGroundCollWall w;
    w.minX = in.f32();
    w.minZ = in.f32();
    w.maxX = in.f32();
    w.maxZ = in.f32();
    w.x1 = in.f32();
    w.z1 = in.f32();
    w.x2 = in.f32();
    w.z2 = in.f32();
    return w;
}

clPlaneHitManager::stPlane ReadWallPlane(clFieldReader in)
{
    clPlaneHitManager::stPlane p;
    for (stVector3& v : p.vertex) {
        v = in.vector();
    }
    p.vertexNum = in.i32();
    return p;
}

bool ValidCellSize(float size) { return std::isfinite(size) && size > 0.0f; }

// The header's fields into `h`, then the runs of its cells; nothing when the grid has no
// cells, a cell size is not positive, the cell list leaves the bytes or its end cell is
// not all zero.
std::optional<std::vector<stCellRuns>> ReadCells(std::span<const std::uint8_t> bytes, stGroundCollHeader& h)
{
    if (bytes.size() < HEADER_SIZE) {
        return std::nullopt;
    }
    clFieldReader header(bytes, 0);
    h.cellsX = header.i32();
    h.cellsZ = header.i32();
    h.cellWidth = header.f32();
    h.cellDepth = header.f32();
    h.minX = header.f32();
    h.minZ = header.f32();
    h.maxX = header.f32();
    h.maxZ = header.f32();
    h.offsetX = header.f32();
    h.offsetZ = header.f32();
    const std::uint32_t cellAt = header.u32();
    if (h.cellsX <= 0 || h.cellsZ <= 0 || !ValidCellSize(h.cellWidth) || !ValidCellSize(h.cellDepth)) {
        return std::nullopt;
    }
    // Both factors are known to be positive here, and the product needs 64 bits: 70000 x 70000 is
    // already past the 32-bit range.
    const std::uint64_t cellNum = static_cast<std::uint64_t>(h.cellsX) * static_cast<std::uint64_t>(h.cellsZ);
    // The extra cell is the end cell. Passing this test also bounds the allocation below by the
    // size of the file.
    if (!Fits(bytes, cellAt, cellNum + 1, CELL_SIZE) || !AllZero(bytes, cellAt + cellNum * CELL_SIZE, CELL_SIZE)) {
        return std::nullopt;
    }
    std::vector<stCellRuns> runs(cellNum);
    clFieldReader cells(bytes, cellAt);
    for (stCellRuns& r : runs) {
        r.planeAt = cells.u32();
        r.planeNum = cells.i32();
        r.wallAt = cells.u32();
        r.wallNum = cells.i32();
    }
    return runs;
}

template <class tRead>
auto ReadPool(std::span<const std::uint8_t> bytes, const stPool& pool, std::uint64_t size, tRead read)
{
    // The call inside decltype is never run; it only names the record type.
    std::vector<decltype(read(clFieldReader(bytes, 0)))> records;
    records.reserve(pool.count);
    for (std::uint64_t i = 0; i < pool.count; ++i) {
        // Every record gets a reader at its own offset, so the stride is the record size and not
        // the number of bytes that read consumes.
        records.push_back(read(clFieldReader(bytes, pool.begin + i * size)));
    }
    return records;
}

bool ReadFile(const char* path, std::vector<std::uint8_t>& bytes)
{
    std::string content;
    if (!ReadWholeFile(path, content)) {
        return false;
    }
    // Converting char to an unsigned byte keeps the bit pattern, also where char is signed: -1
    // becomes 255.
    bytes.assign(content.begin(), content.end());
    return true;
}

// The decoded data of one file, loaded on the first ask.
template <class tData>
struct stSlot {
    // Set with null data, it means that the load failed.
    bool tried = false;
    std::unique_ptr<tData> data;
};

template <class tData, class tDecode>
tData* Load(stSlot<tData>& slot, const char* path, tDecode decode)
{
    if (!slot.tried) {
        // Set before the read, so a missing or damaged file is tried and logged once, not on every
        // ask.
        slot.tried = true;
        std::vector<std::uint8_t> bytes;
        if (ReadFile(path, bytes)) {
            slot.data = decode(bytes);
        }
        if (slot.data == nullptr) {
            Log() << "collision file is missing or damaged - " << path << '\n';
        }
    }
    return slot.data.get();
}

// What each course's files gave, for the run (see `forget`).
std::array<stSlot<clGroundGridData>, COURSE_NUM> l_grids;
std::array<stSlot<clWallListData>, COURSE_NUM> l_lists;

}  // namespace

std::unique_ptr<clGroundGridData> decodeGround(std::span<const std::uint8_t> bytes)
{
    auto grid = std::make_unique<clGroundGridData>();
    const std::optional<std::vector<stCellRuns>> runs = ReadCells(bytes, grid->m_header);
    if (!runs) {
        return nullptr;
    }
    const std::optional<stPool> planes =
        FindPool(bytes, *runs, &stCellRuns::planeAt, &stCellRuns::planeNum, PLANE_SIZE);
    const std::optional<stPool> walls = FindPool(bytes, *runs, &stCellRuns::wallAt, &stCellRuns::wallNum, WALL_SIZE);
    if (!planes || !walls) {
        return nullptr;
    }
    // Both pools must be complete before the loop takes addresses in them, since a vector that
    // grows moves its records.
    grid->m_plane = ReadPool(bytes, *planes, PLANE_SIZE, ReadPlane);
    grid->m_wall = ReadPool(bytes, *walls, WALL_SIZE, ReadWall);
    grid->m_cell.reserve(runs->size() + 1);
    for (const stCellRuns& r : *runs) {
        stGroundColl cell;
        // Turns the byte offset into a record index; FindPool has shown that it divides evenly. A
        // cell without triangles gets a valid pointer with a count of 0, and its offset in the
        // file is not used.
        cell.plane = r.planeNum > 0 ? &grid->m_plane[(r.planeAt - planes->begin) / PLANE_SIZE] : l_no_planes;
        cell.planeNum = r.planeNum;
        cell.wall = r.wallNum > 0 ? &grid->m_wall[(r.wallAt - walls->begin) / WALL_SIZE] : l_no_walls;
        cell.wallNum = r.wallNum;
        grid->m_cell.push_back(cell);
    }
    // Stands for the file's end cell and, unlike an empty cell, has null pointers.
    grid->m_cell.push_back(stGroundColl{nullptr, 0, nullptr, 0});
    // Taken after the last push_back, so the header points at the final storage.
    grid->m_header.cell = grid->m_cell.data();
    return grid;
}

std::unique_ptr<clWallListData> decodeWall(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < WALL_HEADER_SIZE) {
        return nullptr;
    }
    clFieldReader header(bytes, 0);
    const std::uint32_t planeAt = header.u32();
    const std::int32_t num = header.i32();
    // The count is widened before 1 is added for the end record, so the largest 32-bit count does
    // not overflow.
    if (num < 0 || !Fits(bytes, planeAt, static_cast<std::uint64_t>(num) + 1, WALL_PLANE_SIZE)) {
        return nullptr;
    }
    auto list = std::make_unique<clWallListData>();
    list->m_plane.reserve(static_cast<std::size_t>(num) + 1);
    for (std::int32_t i = 0; i < num; ++i) {
        const clPlaneHitManager::stPlane plane =
            ReadWallPlane(clFieldReader(bytes, planeAt + static_cast<std::uint64_t>(i) * WALL_PLANE_SIZE));
        // One plane with a vertex count outside 1..4 refuses the whole list.
        if (plane.vertexNum < 1 || plane.vertexNum > 4) {
            return nullptr;
        }
        list->m_plane.push_back(plane);
    }
    const std::uint64_t endAt = planeAt + static_cast<std::uint64_t>(num) * WALL_PLANE_SIZE;
    const clPlaneHitManager::stPlane end = ReadWallPlane(clFieldReader(bytes, endAt));
    // The end record must be zero apart from its last four bytes and must have a vertex count of
    // 3.
    if (!AllZero(bytes, endAt, WALL_PLANE_SIZE - 4) || end.vertexNum != 3) {
        return nullptr;
    }
    list->m_plane.push_back(end);
    list->m_header.plane = list->m_plane.data();
    // The end record is stored but not counted: a file with 10 planes gives num 10 and 11 entries.
    list->m_header.num = num;
    return list;
}

stGroundCollHeader* getGround(int course)
{
    if (course < 0 || course >= COURSE_NUM) {
        return nullptr;
    }
    clGroundGridData* grid = Load(l_grids[course], GROUND_FILE[course], decodeGround);
    return grid != nullptr ? grid->getHeader() : nullptr;
}

clPlaneHitManager::stPlaneHeader* getWall(int course)
{
    // The null path is caught here, before Load would try to open it and log it.
    if (course < 0 || course >= COURSE_NUM || WALL_FILE[course] == nullptr) {
        return nullptr;
    }
    clWallListData* list = Load(l_lists[course], WALL_FILE[course], decodeWall);
    return list != nullptr ? list->getHeader() : nullptr;
}

void forget()
{
    // Comes first because clGroundColl may still refer to a grid that the next line frees. Headers
    // handed out earlier by getGround and getWall are dangling afterwards and must be asked for
    // again.
    clGroundColl::setGround(nullptr, nullptr);
    // Empty slots also clear the tried flags, so the next ask reads the files again.
    l_grids = {};
    l_lists = {};
}

}  // namespace nsCourseGrid
