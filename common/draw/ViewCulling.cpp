/*
 * Carries a bounding sphere through the current modelview matrix and asks the active view whether
 * its frustum holds it.
 */
#include "common/draw/ViewCulling.h"

#include <algorithm>
#include <cmath>

#include "common/gl/clMMVIEW.h"
#include "common/gl/glpack.h"

bool ModelviewSphereVisible(const float* centre, float radius)
{
    float m[16];
    glpackGetFloatv(GL_MODELVIEW_MATRIX, m);
    _stmmvector3d c{m[0] * centre[0] + m[4] * centre[1] + m[8] * centre[2] + m[12],
                    m[1] * centre[0] + m[5] * centre[1] + m[9] * centre[2] + m[13],
                    m[2] * centre[0] + m[6] * centre[1] + m[10] * centre[2] + m[14]};
    float s2 = 0.0f;
    // Squared column lengths are compared, so one square root is enough: columns of length 1, 2
    // and 3 give s2 = 9 and triple the radius.
    for (int column = 0; column < 3; ++column) {
        const float* a = &m[column * 4];
        s2 = std::max(s2, a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    }
    if (s2 == 0.0f) {
        return false;
    }
    return clMMVIEW::active == nullptr || clMMVIEW::active->chkFrustum(c, std::sqrt(s2) * radius);
}
