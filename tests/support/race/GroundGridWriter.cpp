/*
 * Builds the binary ground grid and wall list files from plain triangles and wall segments. Layout
 * finds the bounds, sizes the grid, and has Prepare or PrepareWall complete each record before
 * Bucket copies it into the cells its box touches. BuildGroundGrid then writes header, cell table,
 * planes and walls in that order, with offsets worked out beforehand from the record sizes in
 * nsCourseGrid, so the write functions must emit exactly those sizes. The helpers at the end make
 * small fixtures such as a flat square, a ramp or a bridge.
 */
#include "tests/support/race/GroundGridWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>

#include "race/coll/CourseGridFiles.h"
#include "race/coll/GroundGrid.h"
#include "tests/support/common/DdsWriter.h"

namespace {

// Appends values in the host's byte order to a vector it refers to but does not own. The vector
// must outlive the writer, and bytes inserted into it directly fall in sequence with those written
// here.
class clByteWriter {
public:
    explicit clByteWriter(std::vector<uint8_t>& out) : m_out(out) {}
    void i32(int32_t value) { put_(value); }
    void u32(uint32_t value) { put_(value); }
    void f32(float value) { put_(value); }
    void vector(const stVector3& v)
    {
        f32(v.x);
        f32(v.y);
        f32(v.z);
    }

private:
    template <class T>
    void put_(T value)
    {
        uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        m_out.insert(m_out.end(), bytes, bytes + sizeof(T));
    }
    std::vector<uint8_t>& m_out;
};

struct stBounds {
    float minX, minZ, maxX, maxZ;
};

// The first point replaces the zero box, so that the origin is not drawn into the bounds; `first`
// is cleared for the calls that follow.
void Widen(stBounds& b, float x, float z, bool& first)
{
    if (first) {
        b = {x, z, x, z};
        first = false;
    }
    b = {std::min(b.minX, x), std::min(b.minZ, z), std::max(b.maxX, x), std::max(b.maxZ, z)};
}

stBounds GridBounds(const stGridFixture& fixture)
{
    stBounds b = {0.0f, 0.0f, 0.0f, 0.0f};
    bool first = true;
    for (const stGridTriangle& t : fixture.triangles) {
        for (const stVector3& v : t.vertex) {
            Widen(b, v.x, v.z, first);
        }
    }
    // Walls count only when there are no triangles. With neither, the box stays at zero and the
    // grid becomes a single cell.
    if (fixture.triangles.empty()) {
        for (const stGridWall& w : fixture.walls) {
            Widen(b, w.x1, w.z1, first);
            Widen(b, w.x2, w.z2, first);
        }
    }
    return b;
}

// Widens to double before subtracting, so that edges and normals are rounded to float only once,
// at the end.
std::array<double, 3> Diff(const stVector3& a, const stVector3& b)
{
    return {double{a.x} - b.x, double{a.y} - b.y, double{a.z} - b.z};
}

double Length(const std::array<double, 3>& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

stVector3 UnitFloat(const std::array<double, 3>& v)
{
    const double length = Length(v);
    // Two coinciding vertices give a zero direction instead of a division by zero.
    if (length == 0.0) {
        return {0.0f, 0.0f, 0.0f};
    }
    return {static_cast<float>(v[0] / length), static_cast<float>(v[1] / length), static_cast<float>(v[2] / length)};
}

// The triangle wound so that its inside lies on the non-positive side of every edge, with
// its box, unit edge directions and plane (normal up where it is not vertical).
stGroundCollPlane Prepare(const stGridTriangle& t)
{
    stGroundCollPlane p{};
    p.vertex[0] = t.vertex[0];
    p.vertex[1] = t.vertex[1];
    p.vertex[2] = t.vertex[2];
    p.wallEdges = t.wallEdges;
    const std::array<double, 3> e1 = Diff(p.vertex[1], p.vertex[0]);
    const std::array<double, 3> e2 = Diff(p.vertex[2], p.vertex[0]);
    // This is the plan-view cross product of two edges. For (0,0), (1,0), (1,1) in x, z it is 1,
    // so vertices 1 and 2 swap; the edges and the normal below are taken from the new order, and
    // the normal then points up.
    if (e1[0] * e2[2] - e1[2] * e2[0] > 0.0) {
        // Edges 0 and 2 swap places and run the other way; edge 1 stays.
        std::swap(p.vertex[1], p.vertex[2]);
        // The wall bits follow their edges: bit 0 moves to bit 2 and bit 2 to bit 0, so a mask of
        // 3 (edges 0 and 1) becomes 6 (edges 2 and 1).
        p.wallEdges = (t.wallEdges & 2u) | ((t.wallEdges & 1u) << 2) | ((t.wallEdges & 4u) >> 2);
    }
    p.attribute = t.attribute;
    p.minX = std::min({p.vertex[0].x, p.vertex[1].x, p.vertex[2].x});
    p.maxX = std::max({p.vertex[0].x, p.vertex[1].x, p.vertex[2].x});
    p.minZ = std::min({p.vertex[0].z, p.vertex[1].z, p.vertex[2].z});
    p.maxZ = std::max({p.vertex[0].z, p.vertex[1].z, p.vertex[2].z});
    for (int k = 0; k < 3; ++k) {
        p.edge[k] = UnitFloat(Diff(p.vertex[(k + 1) % 3], p.vertex[k]));
    }
    const std::array<double, 3> a = Diff(p.vertex[1], p.vertex[0]);
    const std::array<double, 3> b = Diff(p.vertex[2], p.vertex[0]);
    std::array<double, 3> n = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const double length = Length(n) * (n[1] < 0.0 ? -1.0 : 1.0);
    // A triangle without area has no normal, so a, b, c and d stay zero.
    if (length != 0.0) {
        n = {n[0] / length, n[1] / length, n[2] / length};
    }
    p.a = static_cast<float>(n[0]);
    p.b = static_cast<float>(n[1]);
    p.c = static_cast<float>(n[2]);
    // Chosen so that a*x + b*y + c*z + d is 0 on the plane: a flat triangle at height 5 has normal
    // (0, 1, 0) and d = -5.
    p.d = static_cast<float>(-(n[0] * p.vertex[0].x + n[1] * p.vertex[0].y + n[2] * p.vertex[0].z));
    return p;
}

// The box is sorted, but the end points keep the order the fixture gave them.
stGroundCollWall PrepareWall(const stGridWall& w)
{
    return {
        std::min(w.x1, w.x2), std::min(w.z1, w.z2), std::max(w.x1, w.x2), std::max(w.z1, w.z2), w.x1, w.z1, w.x2, w.z2};
}

// The cells [first, last] along one axis that a box from `low` to `high` touches, mapped
// as the lookup maps points; first > last when it misses the grid.
std::pair<int, int> CellSpan(float low, float high, float offset, float size, int cells)
{
    const float first = (low + offset) / size;
    const float last = (high + offset) / size;
    // Conversion to int cuts towards zero, so positions between -1 and 0 still map to cell 0; a
    // box misses on the low side only from -1 down. The pair {1, 0} makes the caller's loop run no
    // times.
    if (last <= -1.0f || first >= static_cast<float>(cells)) {
        return {1, 0};
    }
    // With offset 0 and size 200, a box from 150 to 450 gives 0.75 and 2.25, so cells 0 to 2. What
    // reaches beyond the grid is clamped to its border cells.
    return {first > -1.0f ? static_cast<int>(first) : 0, std::min(static_cast<int>(last), cells - 1)};
}

struct stGridLayout {
    stGroundCollHeader header;
    std::vector<std::vector<stGroundCollPlane>> planes;  // per cell
    std::vector<std::vector<stGroundCollWall>> walls;    // per cell
};

// `cells` selects the planes or the walls of the layout. The record is copied into each touched
// cell, in row order x + z * cellsX, so one that spans several cells appears several times in the
// file.
template <class tRecord>
void Bucket(stGridLayout& grid, const tRecord& r, std::vector<std::vector<tRecord>> stGridLayout::*cells)
{
    const stGroundCollHeader& h = grid.header;
    const auto [x0, x1] = CellSpan(r.minX, r.maxX, h.offsetX, h.cellWidth, h.cellsX);
    const auto [z0, z1] = CellSpan(r.minZ, r.maxZ, h.offsetZ, h.cellDepth, h.cellsZ);
    for (int z = z0; z <= z1; ++z) {
        for (int x = x0; x <= x1; ++x) {
            (grid.*cells)[static_cast<std::size_t>(x + z * h.cellsX)].push_back(r);
        }
    }
}

stGridLayout Layout(const stGridFixture& fixture)
{
    const stBounds b = GridBounds(fixture);
    stGridLayout grid;
    stGroundCollHeader& h = grid.header;
    // The extra cell takes in points on the far border: a span of 400 with cell size 200 gives 3
    // cells, and x = maxX falls in cell 2. The cell size must be above zero.
    h.cellsX = static_cast<int>(std::floor((double{b.maxX} - b.minX) / fixture.cellSize)) + 1;
    h.cellsZ = static_cast<int>(std::floor((double{b.maxZ} - b.minZ) / fixture.cellSize)) + 1;
    h.cellWidth = h.cellDepth = fixture.cellSize;
    h.minX = b.minX;
    h.minZ = b.minZ;
    h.maxX = b.maxX;
    h.maxZ = b.maxZ;
    // Adding the offset to a coordinate moves the grid's low corner to zero, which is what
    // CellSpan relies on.
    h.offsetX = -b.minX;
    h.offsetZ = -b.minZ;
    // The pointer has no place in a file; BuildGroundGrid writes the cell table's offset instead.
    h.cell = nullptr;
    const std::size_t cells = static_cast<std::size_t>(h.cellsX) * static_cast<std::size_t>(h.cellsZ);
    grid.planes.resize(cells);
    grid.walls.resize(cells);
    for (const stGridTriangle& t : fixture.triangles) {
        Bucket(grid, Prepare(t), &stGridLayout::planes);
    }
    // Walls do not widen a grid that has triangles, so a wall wholly outside it may end up in no
    // cell.
    for (const stGridWall& w : fixture.walls) {
        Bucket(grid, PrepareWall(w), &stGridLayout::walls);
    }
    return grid;
}

// Writes 112 bytes: 4 floats of box, 9 of vertices, 9 of edges, two 32-bit masks and 4 plane
// floats. The total must equal PLANE_SIZE, or the offsets in the cell table point into the wrong
// records.
void WritePlane(clByteWriter& out, const stGroundCollPlane& p)
{
    for (float f : {p.minX, p.minZ, p.maxX, p.maxZ}) {
        out.f32(f);
    }
    for (const stVector3& v : p.vertex) {
        out.vector(v);
    }
    for (const stVector3& e : p.edge) {
        out.vector(e);
    }
    out.u32(p.wallEdges);
    out.u32(p.attribute);
    for (float f : {p.a, p.b, p.c, p.d}) {
        out.f32(f);
    }
}

// Eight floats, 32 bytes, which must equal WALL_SIZE for the same reason.
void WriteWall(clByteWriter& out, const stGroundCollWall& w)
{
    for (float f : {w.minX, w.minZ, w.maxX, w.maxZ, w.x1, w.z1, w.x2, w.z2}) {
        out.f32(f);
    }
}

}  // namespace

std::vector<uint8_t> BuildGroundGrid(const stGridFixture& fixture)
{
    const stGridLayout grid = Layout(fixture);
    const stGroundCollHeader& h = grid.header;
    // Counts the copies in the cells, not the fixture's triangles, because each copy takes up room
    // before the walls.
    std::size_t planeCount = 0;
    for (const auto& cell : grid.planes) {
        planeCount += cell.size();
    }
    const uint32_t cellAt = nsCourseGrid::HEADER_SIZE;
    // Offsets count from the start of the file. The + 1 leaves room for the zeroed record that
    // closes the cell table.
    const uint32_t planeBase = cellAt + static_cast<uint32_t>((grid.planes.size() + 1) * nsCourseGrid::CELL_SIZE);
    const uint32_t wallBase = planeBase + static_cast<uint32_t>(planeCount * nsCourseGrid::PLANE_SIZE);
    std::vector<uint8_t> bytes;
    clByteWriter out(bytes);
    out.i32(h.cellsX);
    out.i32(h.cellsZ);
    for (float f : {h.cellWidth, h.cellDepth, h.minX, h.minZ, h.maxX, h.maxZ, h.offsetX, h.offsetZ}) {
        out.f32(f);
    }
    out.u32(cellAt);
    uint32_t planeAt = planeBase;
    uint32_t wallAt = wallBase;
    for (std::size_t i = 0; i < grid.planes.size(); ++i) {
        // An empty cell points to the start of the list with a count of 0. Cells holding 2, 0 and
        // 1 planes get planeBase, planeBase and planeBase + 2 * PLANE_SIZE.
        out.u32(grid.planes[i].empty() ? planeBase : planeAt);
        out.i32(static_cast<int32_t>(grid.planes[i].size()));
        out.u32(grid.walls[i].empty() ? wallBase : wallAt);
        out.i32(static_cast<int32_t>(grid.walls[i].size()));
        planeAt += static_cast<uint32_t>(grid.planes[i].size() * nsCourseGrid::PLANE_SIZE);
        wallAt += static_cast<uint32_t>(grid.walls[i].size() * nsCourseGrid::WALL_SIZE);
    }
    // The closing cell record, all zeros, goes in before the planes; without it they would start
    // CELL_SIZE bytes ahead of planeBase.
    bytes.insert(bytes.end(), nsCourseGrid::CELL_SIZE, 0);
    // Planes and then walls follow in the same cell order as the table above, which is what makes
    // its running offsets correct.
    for (const auto& cell : grid.planes) {
        for (const stGroundCollPlane& p : cell) {
            WritePlane(out, p);
        }
    }
    for (const auto& cell : grid.walls) {
        for (const stGroundCollWall& w : cell) {
            WriteWall(out, w);
        }
    }
    return bytes;
}

std::vector<uint8_t> BuildWallList(const std::vector<clPlaneHitManager::stPlane>& planes)
{
    std::vector<uint8_t> bytes;
    clByteWriter out(bytes);
    // The header holds the offset of the first plane and the number of planes.
    out.u32(nsCourseGrid::WALL_HEADER_SIZE);
    out.i32(static_cast<int32_t>(planes.size()));
    for (const clPlaneHitManager::stPlane& p : planes) {
        for (const stVector3& v : p.vertex) {
            out.vector(v);
        }
        out.i32(p.vertexNum);
    }
    // One more record closes the list, zero but for a vertex count of 3 in its last four bytes.
    // The header's count does not include it.
    bytes.insert(bytes.end(), nsCourseGrid::WALL_PLANE_SIZE - 4, 0);
    out.i32(3);
    return bytes;
}

void WriteGroundGrid(const std::filesystem::path& root, int course, const stGridFixture& fixture)
{
    // `course` indexes the file name table directly, so it must be a valid course number.
    WriteFixtureFile(root.string(), nsCourseGrid::GROUND_FILE[course], BuildGroundGrid(fixture));
}

void WriteWallList(const std::filesystem::path& root, int course, const std::vector<clPlaneHitManager::stPlane>& planes)
{
    WriteFixtureFile(root.string(), nsCourseGrid::WALL_FILE[course], BuildWallList(planes));
}

void AddQuad(stGridFixture& fixture, float x0, float z0, float x1, float z1, float y00, float y10, float y01, float y11,
             uint32_t attribute)
{
    const stVector3 c00 = {x0, y00, z0};
    const stVector3 c10 = {x1, y10, z0};
    const stVector3 c01 = {x0, y01, z1};
    const stVector3 c11 = {x1, y11, z1};
    // Both halves start at c00 and wind the same way; no edge is marked as a wall.
    fixture.triangles.push_back({{c00, c10, c11}, attribute, 0});
    fixture.triangles.push_back({{c00, c11, c01}, attribute, 0});
}

stGridFixture FlatGrid(float x0, float z0, float x1, float z1, float y)
{
    stGridFixture fixture;
    AddQuad(fixture, x0, z0, x1, z1, y, y, y, y);
    return fixture;
}

stGridFixture RampGrid(float x0, float z0, float x1, float z1, float y0, float y1)
{
    stGridFixture fixture;
    // The heights alternate because AddQuad takes both corners at z0 first, then both at z1.
    AddQuad(fixture, x0, z0, x1, z1, y0, y1, y0, y1);
    return fixture;
}

stGridFixture TwoDeckGrid(float x0, float z0, float x1, float z1, float lower, float upper)
{
    stGridFixture fixture;
    // Cells keep the order of insertion, so the lower road precedes the upper deck in each cell
    // they share.
    AddQuad(fixture, x0, z0, x1, z1, lower, lower, lower, lower);
    AddQuad(fixture, x0, z0, x1, z1, upper, upper, upper, upper);
    return fixture;
}

std::vector<clPlaneHitManager::stPlane> UprightWall(float x0, float z0, float x1, float z1, float y0, float y1)
{
    const stVector3 bottom0 = {x0, y0, z0};
    const stVector3 bottom1 = {x1, y0, z1};
    const stVector3 top0 = {x0, y1, z0};
    const stVector3 top1 = {x1, y1, z1};
    // Fills the fourth vertex slot, which a plane of 3 vertices leaves unused.
    const stVector3 none = {0.0f, 0.0f, 0.0f};
    // Both triangles wind the same way and so face the same side: a wall from (0, 0) to (10, 0)
    // with y1 above y0 faces +z.
    return {{{bottom0, bottom1, top0, none}, 3}, {{bottom1, top1, top0, none}, 3}};
}
