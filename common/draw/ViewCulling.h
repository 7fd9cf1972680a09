#pragma once

// Whether a bounding sphere at `centre` (in the space of the current modelview matrix)
// of radius `radius` may be seen by the active view. The radius grows with the largest
// scale of the modelview's axes; a matrix that scales every axis to 0 shows nothing.
// Without an active view nothing is culled.
bool ModelviewSphereVisible(const float* centre, float radius);
