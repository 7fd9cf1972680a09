/*
 * Answers ground and wall queries by plan-view lookup. A point is mapped to its grid cell, the
 * cell's triangles are tested for containment, and the chosen plane is solved for height. The
 * static queries and the colliders share the installed grid pointers. A collider alternates
 * between two samples, so the calls run in order: place it, move it with setPosition, test the
 * step with chkWall, then call stop, which works from the hit chkWall stored. chk2Point runs that
 * sequence on a temporary collider once the plane manager reports no hit.
 */
#include "race/coll/clGroundColl.h"

#include <algorithm>
#include <cmath>

#include "race/coll/clPlaneHitManager.h"

namespace {

// Within the box and on the inner side of all three edges; a point on an edge belongs to
// both triangles that share it.
bool Contains(const stGroundCollPlane& p, float x, float z)
{
    if (x < p.minX || x > p.maxX || z < p.minZ || z > p.maxZ) {
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        // The sign of this plan-view cross product tells the side, so the vertices must wind one
        // way. For an edge along +x from the origin, a point at z = 1 gives 1 and is outside,
        // while z = -1 gives -1 and passes.
        if ((z - p.vertex[i].z) * p.edge[i].x - (x - p.vertex[i].x) * p.edge[i].z > 0.0f) {
            return false;
        }
    }
    return true;
}

// The plane's height at (x, z) seen from height y: a vertical plane gives y itself.
float PlaneHeight(const stGroundCollPlane& p, float x, float y, float z)
{
    // A zero k drops the correction below, so a vertical plane returns y and nothing is divided by
    // zero.
    const float k = p.b != 0.0f ? 1.0f / p.b : 0.0f;
    // With b = 1, d = -5 and a = c = 0, a point at y = 8 gives 8 - (8 - 5) = 5.
    return y - (p.a * x + p.b * y + p.c * z + p.d) * k;
}

// List order decides between triangles that overlap in plan view, such as a bridge and the road
// below it; height plays no part. The result points into the grid's own storage.
stGroundCollPlane* FirstUnder(const stGroundColl& cell, float x, float z)
{
    for (int i = 0; i < cell.planeNum; ++i) {
        if (Contains(cell.plane[i], x, z)) {
            return &cell.plane[i];
        }
    }
    return nullptr;
}

// The first triangle of the grid under the point: its height (seen from the point's y),
// normal and surface bits.
bool GroundOf(const stGroundCollHeader* grid, const stVector3& point, float* height, stVector3* normal,
              unsigned long* attribute)
{
    if (grid == nullptr) {
        return false;
    }
    const stGroundColl* cell = FindGroundCell(*grid, point.x, point.z);
    const stGroundCollPlane* plane = cell != nullptr ? FirstUnder(*cell, point.x, point.z) : nullptr;
    if (plane == nullptr) {
        // Nothing has been written yet, which lets chkPoint2 pass the same outputs on to the
        // second grid.
        return false;
    }
    *height = PlaneHeight(*plane, point.x, point.y, point.z);
    if (normal != nullptr) {
        *normal = {plane->a, plane->b, plane->c};
    }
    if (attribute != nullptr) {
        *attribute = plane->attribute;
    }
    return true;
}

// The unit plan-view normal of a wall from (x1, z1) to (x2, z2): along (-(z2 - z1), 0,
// x2 - x1). For a triangle's wall edge that points out of the triangle.
stVector3 WallNormal(float x1, float z1, float x2, float z2)
{
    // A wall from (0, 0) to (4, 0) gives (0, 0, 1); swapping its ends flips the normal.
    const float nx = -(z2 - z1);
    const float nz = x2 - x1;
    const float length = std::sqrt(nx * nx + nz * nz);
    return length > 0.0f ? stVector3{nx / length, 0.0f, nz / length} : stVector3{0.0f, 0.0f, 0.0f};
}

}  // namespace

// Keeps the pointers without copying, so the grids must outlive their use here. Colliders also
// hold cell and triangle pointers into grid 0, so one placed before a change of grid needs init
// again before its next wall test.
void clGroundColl::setGround(stGroundCollHeader* grid0, stGroundCollHeader* grid1)
{
    sm_headlist[0] = grid0;
    sm_headlist[1] = grid1;
}

bool clGroundColl::chkPoint(const stVector3* point, float* height, stVector3* normal, unsigned long* attribute)
{
    return GroundOf(sm_headlist[0], *point, height, normal, attribute);
}

bool clGroundColl::chkPoint2(const stVector3* point, float* height, stVector3* normal)
{
    return GroundOf(sm_headlist[0], *point, height, normal, nullptr) ||
           GroundOf(sm_headlist[1], *point, height, normal, nullptr);
}

bool clGroundColl::chkPointHeightDifference(const stVector3* point, float allowance, float* height, stVector3* normal,
                                            unsigned long* attribute)
{
    const stGroundCollHeader* grid = sm_headlist[0];
    if (grid == nullptr) {
        return false;
    }
    *height = -100000.0f;
    const float x = point->x;
    const float raised = point->y + allowance;
    const float z = point->z;
    const stGroundColl* cell = FindGroundCell(*grid, x, z);
    if (cell == nullptr) {
        return false;
    }
    // Two candidates are tracked: the highest ground at or below the raised point, and the nearest
    // among the rest. With raised = 13 and grounds at 5, 12 and 20, the first two are accepted in
    // turn and 12 wins. With grounds at 20 and 30 alone, nothing is accepted and the fallback
    // gives 20.
    bool accepted = false;
    const stGroundCollPlane* fallback = nullptr;
    float fallbackHeight = 0.0f;
    float fallbackDistance = 1e12f;
    for (int i = 0; i < cell->planeNum; ++i) {
        const stGroundCollPlane& p = cell->plane[i];
        if (!Contains(p, x, z)) {
            continue;
        }
        const float h = PlaneHeight(p, x, raised, z);
        // Signed distance of the raised point from the plane, measured through vertex 0; for
        // ground, where b > 0, zero or more means the point is on or above it.
        const float side = p.a * (x - p.vertex[0].x) + p.b * (raised - p.vertex[0].y) + p.c * (z - p.vertex[0].z);
        if (side >= 0.0f && h >= *height) {
            accepted = true;
            *height = h;
            if (normal != nullptr) {
                *normal = {p.a, p.b, p.c};
            }
            if (attribute != nullptr) {
                *attribute = p.attribute;
            }
        } else if (std::fabs(raised - h) <= fallbackDistance) {
            // Ground below an already accepted height lands here too, harmlessly, since the
            // fallback is ignored once anything was accepted.
            fallback = &p;
            fallbackHeight = h;
            fallbackDistance = std::fabs(raised - h);
        }
    }
    if (accepted || fallback == nullptr) {
        return accepted;
    }
    *height = fallbackHeight;
    if (normal != nullptr) {
        *normal = {fallback->a, fallback->b, fallback->c};
    }
    if (attribute != nullptr) {
        *attribute = fallback->attribute;
    }
    return true;
}

// The grid's own walls are asked only for a step that leaves the ground: on the road the
// ground itself keeps a mover in. A grid-wall hit is where the stopped collider stands,
// back on the ground, not the crossing on the wall's line. Its ground height is searched
// from the end point's height, the mover's own level: on a bridge the stopped collider
// stands on whichever deck its cell lists first.
bool clGroundColl::chk2Point(const stVector3* from, const stVector3* to, stVector3* hit, stVector3* normal)
{
    if (const clPlaneHitManager* planes = clPlaneHitManager::getInstance()) {
        const stVector3 start = {from->x, from->y + 1.0f, from->z};
        const stVector3 end = {to->x, to->y + 1.0f, to->z};
        if (planes->chk(start, end, *hit, *normal)) {
            // The search sets hit->y to -100000 before it reads its point, so it needs this copy
            // to start from the hit's own height.
            const stVector3 at = *hit;
            chkPointHeightDifference(&at, 0.0f, &hit->y, nullptr, nullptr);
            return true;
        }
    }
    clGroundColl collider(from->x, from->y, from->z);
    // The order matters: setPosition places the second sample, chkWall tests the step between the
    // two, and stop uses the stored hit. Ground at the end point ends the query at once with no
    // wall reported.
    if (collider.setPosition(to->x, to->y, to->z) || !collider.chkWall() || !collider.stop()) {
        return false;
    }
    const stVector3 at = {collider.getPosX(), to->y, collider.getPosZ()};
    *normal = collider.m_wallNormal;
    *hit = at;
    chkPointHeightDifference(&at, 0.0f, &hit->y, nullptr, nullptr);
    return true;
}

int clGroundColl::createWall()
{
    clPlaneHitManager* planes = clPlaneHitManager::getInstance();
    if (planes == nullptr) {
        return -1;
    }
    if (sm_headlist[0] == nullptr) {
        return 0;
    }
    int added = 0;
    // The walk ends at the first record with both pointers null, not at a cell count. Empty cells
    // must therefore keep non-null pointers, or the cells after them would be skipped.
    for (const stGroundColl* cell = sm_headlist[0]->cell; cell->plane != nullptr || cell->wall != nullptr; ++cell) {
        for (int i = 0; i < cell->planeNum; ++i) {
            const stGroundCollPlane& p = cell->plane[i];
            // Bit 31 is the sign bit, so a negative value means it is set.
            if (static_cast<int32_t>(p.attribute) < 0) {
                clPlaneHitManager::stPlane wall = {{p.vertex[0], p.vertex[1], p.vertex[2], {0.0f, 0.0f, 0.0f}}, 3};
                added += planes->addPlane(wall);
            }
        }
    }
    return added;
}

clGroundColl::clGroundColl(float x, float y, float z) { init(x, y, z); }

void clGroundColl::init(float x, float y, float z)
{
    // Sample 1 has no cell or triangle and shares x and z with sample 0, so chkWall finds nothing
    // until setPosition makes a real step.
    m_sample[1] = {nullptr, nullptr, {x, y, z}, false};
    m_current = 0;
    chkGround_(m_sample[0], x, y, z);
}

bool clGroundColl::setPosition(float x, float y, float z)
{
    // Flipping the index turns the current sample into the previous one without copying; the older
    // sample is then overwritten.
    m_current = 1 - m_current;
    return chkGround_(m_sample[m_current], x, y, z);
}

bool clGroundColl::chkWall()
{
    const stSample& previous = m_sample[1 - m_current];
    const stSample& current = m_sample[m_current];
    const stLine step = {previous.pos.x, previous.pos.z, current.pos.x, current.pos.z};
    // Short-circuiting keeps the first crossing found in this order, so a later test cannot
    // overwrite the stored hit and normal.
    return chkPlaneWall_(previous.plane, step) || chkBlockWall_(previous.cell, step) ||
           chkPlaneWall_(current.plane, step) || chkBlockWall_(current.cell, step);
}

bool clGroundColl::stop()
{
    stSample& current = m_sample[m_current];
    const stSample& previous = m_sample[1 - m_current];
    const float ux = previous.pos.x - current.pos.x;
    const float uz = previous.pos.z - current.pos.z;
    const float length = std::sqrt(ux * ux + uz * uz);
    // Guards the divisions below; the negated form also rejects a NaN length.
    if (!(length > 0.0f)) {
        return false;
    }
    // For a step from x = 0 to x = 10 that hits at x = 6, the unit vector back is -1 and the
    // collider is put at x = 4.
    const float x = m_wallHitPos.x + 2.0f * (ux / length);
    const float z = m_wallHitPos.z + 2.0f * (uz / length);
    // chkGround_ resets the sample it fills, but it takes the coordinates by value, so
    // current.pos.y survives the reset.
    if (!chkGround_(current, x, current.pos.y, z)) {
        chkGround_(current, previous.pos.x, previous.pos.y, previous.pos.z);
    }
    return current.onGround;
}

unsigned long clGroundColl::getGrdAtrb() const
{
    const stGroundCollPlane* plane = current_().plane;
    return plane != nullptr ? plane->attribute : 0;
}

bool clGroundColl::chkLineCross_(const stLine& step, const stLine& wall, stVector3& hit)
{
    if ((step.x1 == step.x2 && step.z1 == step.z2) || (wall.x1 == wall.x2 && wall.z1 == wall.z2)) {
        return false;
    }
    const float d1x = step.x2 - step.x1;
    const float d1z = step.z2 - step.z1;
    const float d2x = wall.x2 - wall.x1;
    const float d2z = wall.z2 - wall.z1;
    const float denominator = d1x * d2z - d2x * d1z;
    // Parallel segments count as not crossing, even when they lie on the same line.
    if (denominator == 0.0f) {
        return false;
    }
    // t and u are the positions along step and wall, both still multiplied by the denominator. For
    // a step (0, 0) to (4, 0) and a wall (1, -1) to (1, 1), the denominator is 8, t is 2 and u is
    // 4, so the hit is at x = 4 * 2 / 8 = 1.
    const float t = d2x * (step.z1 - wall.z1) - d2z * (step.x1 - wall.x1);
    const float u = d1x * (step.z1 - wall.z1) - d1z * (step.x1 - wall.x1);
    // A negative denominator reverses the range checks. The ends are included, so touching an end
    // point is a crossing.
    const bool crosses = denominator > 0.0f ? (t >= 0.0f && t <= denominator && u >= 0.0f && u <= denominator)
                                            : (t <= 0.0f && t >= denominator && u <= 0.0f && u >= denominator);
    if (!crosses) {
        return false;
    }
    // hit.y is left as it was; callers use x and z.
    hit.x = step.x1 + d1x * t / denominator;
    hit.z = step.z1 + d1z * t / denominator;
    return true;
}

bool clGroundColl::chkPlaneWall_(const stGroundCollPlane* plane, const stLine& step)
{
    if (plane == nullptr || plane->wallEdges == 0) {
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        if ((plane->wallEdges & (1u << i)) == 0) {
            continue;
        }
        const stVector3& a = plane->vertex[i];
        // The modulo closes the triangle: edge 2 runs from vertex 2 back to vertex 0.
        const stVector3& b = plane->vertex[(i + 1) % 3];
        if (chkLineCross_(step, stLine{a.x, a.z, b.x, b.z}, m_wallHitPos)) {
            m_wallNormal = WallNormal(a.x, a.z, b.x, b.z);
            return true;
        }
    }
    return false;
}

bool clGroundColl::chkBlockWall_(const stGroundColl* cell, const stLine& step)
{
    if (cell == nullptr || cell->wallNum <= 0) {
        return false;
    }
    const float minX = std::min(step.x1, step.x2);
    const float maxX = std::max(step.x1, step.x2);
    const float minZ = std::min(step.z1, step.z2);
    const float maxZ = std::max(step.z1, step.z2);
    for (int i = 0; i < cell->wallNum; ++i) {
        const stGroundCollWall& w = cell->wall[i];
        // Cheap box rejection before the crossing test. The comparisons include equality, since a
        // wall parallel to an axis has a box of zero width.
        if (w.maxZ >= minZ && w.minZ <= maxZ && w.maxX >= minX && w.minX <= maxX &&
            chkLineCross_(step, stLine{w.x1, w.z1, w.x2, w.z2}, m_wallHitPos)) {
            m_wallNormal = WallNormal(w.x1, w.z1, w.x2, w.z2);
            return true;
        }
    }
    return false;
}

// Clears the sample's cell and triangle, then finds them; on ground the position takes
// the plane's height (seen from y). Without a grid the sample is off the grid.
bool clGroundColl::chkGround_(stSample& sample, float x, float y, float z)
{
    // Resetting first keeps a reused sample from carrying its old cell, triangle or ground flag
    // when a lookup below finds nothing.
    sample = {nullptr, nullptr, {x, y, z}, false};
    if (sm_headlist[0] != nullptr) {
        sample.cell = FindGroundCell(*sm_headlist[0], x, z);
    }
    if (sample.cell != nullptr) {
        sample.plane = FirstUnder(*sample.cell, x, z);
    }
    if (sample.plane != nullptr) {
        sample.pos.y = PlaneHeight(*sample.plane, x, y, z);
        sample.onGround = true;
    }
    return sample.onGround;
}
