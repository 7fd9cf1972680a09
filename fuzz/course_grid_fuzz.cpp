// Course grid and wall list files: the same bytes decoded as both. A grid that passes is
// installed and asked what the movers ask, at every stored vertex and between them, so
// that any record the decoder let through is read; a wall list that passes becomes a
// plane manager, and the grid's marked triangles join it.

#include <cstddef>
#include <cstdint>
#include <span>

#include "race/coll/CourseGridFiles.h"
#include "race/coll/clGroundColl.h"
#include "race/coll/clPlaneHitManager.h"

namespace {

volatile float l_sink = 0.0f;

// At most this many triangles of a cell are used as query points, so that a large input
// stays quick.
constexpr int QUERIED_PER_CELL = 4;

void Ask(const stVector3& from, const stVector3& to)
{
    float height = 0.0f;
    stVector3 normal = {};
    unsigned long attribute = 0;
    clGroundColl::chkPoint(&from, &height, &normal, &attribute);
    clGroundColl::chkPoint2(&to, &height, &normal);
    clGroundColl::chkPointHeightDifference(&from, 10.0f, &height, &normal, &attribute);
    stVector3 hit = {};
    clGroundColl::chk2Point(&from, &to, &hit, &normal);
    l_sink = l_sink + height + hit.x + normal.y + static_cast<float>(attribute);
}

void AskGrid(const stGroundCollHeader& grid)
{
    for (const stGroundColl* cell = grid.cell; cell->plane != nullptr; ++cell) {
        for (int i = 0; i < cell->planeNum && i < QUERIED_PER_CELL; ++i) {
            const stGroundCollPlane& p = cell->plane[i];
            Ask(p.vertex[0], p.vertex[1]);
            Ask({(p.minX + p.maxX) * 0.5f, p.vertex[2].y, (p.minZ + p.maxZ) * 0.5f}, p.vertex[2]);
        }
        for (int i = 0; i < cell->wallNum && i < QUERIED_PER_CELL; ++i) {
            const stGroundCollWall& w = cell->wall[i];
            Ask({w.x1, 0.0f, w.z1}, {w.x2, 0.0f, w.z2});
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    const auto grid = nsCourseGrid::decodeGround(bytes);
    const auto walls = nsCourseGrid::decodeWall(bytes);
    clGroundColl::setGround(grid != nullptr ? grid->getHeader() : nullptr, nullptr);
    if (walls != nullptr) {
        clPlaneHitManager::create(*walls->getHeader(), 4);
        clGroundColl::createWall();
        const clPlaneHitManager::stPlaneHeader& list = *walls->getHeader();
        for (int i = 0; i < list.num; ++i) {
            Ask(list.plane[i].vertex[0], list.plane[(i + 1) % list.num].vertex[1]);
        }
    }
    if (grid != nullptr) {
        AskGrid(*grid->getHeader());
    }
    clPlaneHitManager::destroy();
    clGroundColl::setGround(nullptr, nullptr);
    return 0;
}
