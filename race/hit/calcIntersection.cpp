/*
 * Decides in plan view whether two segments cross, and where. The signs from Side settle the yes
 * or no first, and only then does calcIntersection divide to find the point.
 */
#include "race/hit/calcIntersection.h"

#include "common/system/RangeError.h"

namespace {

// On which side of the line through q and p the point r lies: -1, 0 or +1.
int Side(const stVector3& p, const stVector3& q, const stVector3& r)
{
    const float cross = (r.z - q.z) * (p.x - q.x) - (r.x - q.x) * (p.z - q.z);
    return (cross > 0.0f) - (cross < 0.0f);
}

}  // namespace

bool isSegmentCross(const stVector3* a, const stVector3* b, const stVector3* c, const stVector3* d)
{
    return Side(*a, *b, *c) != Side(*a, *b, *d) && Side(*c, *d, *a) != Side(*c, *d, *b);
}

bool calcIntersection(const stVector3* a, const stVector3* b, const stVector3* c, const stVector3* d, stVector3* out)
{
    if (!isSegmentCross(a, b, c, d)) {
        *out = {0.0f, 0.0f, 0.0f};
        return false;
    }
    const float den = (b->x - a->x) * (d->z - c->z) - (b->z - a->z) * (d->x - c->x);
    if (den == 0.0f) {
        error("zero denominator", "calcIntersection", 0);
        return false;
    }
    // Fraction of the way from a to b: with (x, z) points a (0, 0), b (10, 0), c (4, -1) and d (4,
    // 1) it is 8 / 20 = 0.4, so x is 4.
    const float t = ((c->x - a->x) * (d->z - c->z) - (c->z - a->z) * (d->x - c->x)) / den;
    *out = {a->x + t * (b->x - a->x), 0.0f, a->z + t * (b->z - a->z)};
    return true;
}
