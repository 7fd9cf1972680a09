#pragma once

#include "common/math/stVector3.h"

// True when segment a-b crosses segment c-d in plan view (x, z): c and d lie on
// different sides of the line through a and b, and a and b on different sides of the
// line through c and d (lying on a line is a side of its own).
bool isSegmentCross(const stVector3* a, const stVector3* b, const stVector3* c, const stVector3* d);

// Where segment a-b crosses segment c-d in plan view: true and the point, with y 0, in
// `out`. Segments that do not cross (as `isSegmentCross`) give false and (0, 0, 0).
// Crossing segments on parallel lines cannot occur in exact arithmetic; should rounding
// produce one, the range error "zero denominator" is reported and the answer is false
// with `out` untouched. Used by the vehicle hit check, the obstacles, the ambience and
// the course's centre line.
bool calcIntersection(const stVector3* a, const stVector3* b, const stVector3* c, const stVector3* d, stVector3* out);
