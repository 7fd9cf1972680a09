/*
 * Draws one lamp and the streak behind it, worked out in window space. A draw projects the lamp's
 * position with the current matrices, draws the lamp, then unprojects points between the previous
 * and the new window position and draws the same model at each. The window position kept between
 * draws links the frames, so a moving camera stretches the streak as well.
 */
#include "effect/clCarBrakeTail.h"

#include <GL/glu.h>

#include <algorithm>

#include "common/draw/clDrawObject.h"
#include "common/gl/glpack.h"

using nsSystem::nsMath::clMatrix44f;

namespace {

// The current model-view and projection matrices and viewport, as the GLU projections
// take them.
struct stWindowSpace {
    GLdouble modelView[16];
    GLdouble projection[16];
    GLint viewport[4];

    stWindowSpace()
    {
        glpackGetDoublev(GL_MODELVIEW_MATRIX, modelView);
        glpackGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
    }
};

}  // namespace

clCarBrakeTail::clCarBrakeTail(clDrawObject& model, const clMatrix44f* follow) : m_model(model), m_follow(follow) {}

clCarBrakeTail::clCarBrakeTail(clDrawObject& model, const clMatrix44f& matrix) : m_model(model), m_matrix(matrix) {}

void clCarBrakeTail::draw(bool boost)
{
    m_last_draws = 0;
    if (!m_enable) {
        return;
    }
    // Stops at 10, so the count passes 1 just once and the first-call branch below cannot run
    // again.
    if (m_frame_count < COUNT_LIMIT) {
        ++m_frame_count;
    }
    const clMatrix44f& matrix = matrix_();
    double now[3];
    const bool onWindow = project_(matrix, now);
    // The first call notes the lamp's place, so that the first copies start there
    // rather than at the window's origin.
    if (m_frame_count == 1) {
        if (onWindow) {
            std::copy(now, now + 3, m_window);
        }
        return;
    }
    drawAt_(matrix);
    if (!onWindow) {
        return;
    }
    double previous[3];
    std::copy(m_window, m_window + 3, previous);
    std::copy(now, now + 3, m_window);
    drawCopies_(matrix, previous, now, boost ? BOOST_STEPS : STEPS);
}

// The lamp and its copies share one model, whose matrix is overwritten each time and not put back
// here.
void clCarBrakeTail::drawAt_(const clMatrix44f& matrix)
{
    *m_model.getMatrix() = matrix;
    m_model.draw(false, true, 0.0f, 0.0f);
    ++m_last_draws;
}

bool clCarBrakeTail::project_(const clMatrix44f& matrix, double* window) const
{
    const stWindowSpace space;
    return gluProject(matrix.m[12], matrix.m[13], matrix.m[14], space.modelView, space.projection, space.viewport,
                      &window[0], &window[1], &window[2]) == GL_TRUE;
}

void clCarBrakeTail::drawCopies_(const clMatrix44f& matrix, const double* from, const double* to, int steps)
{
    const stWindowSpace space;
    const double step = 1.0 / steps;
    // Rotation and scale stay this frame's; only the translation changes from copy to copy.
    clMatrix44f copy = matrix;
    // Both ends are left out: 3 steps give copies at 1/3 and 2/3 of the way.
    for (int i = 1; i < steps; ++i) {
        double f = i * step;
        // Turns the order round when the lamp came nearer, so that the copies run from the smaller
        // window depth to the larger.
        if (from[2] > to[2]) {
            f = 1.0 - f;
        }
        double world[3];
        if (gluUnProject(from[0] + (to[0] - from[0]) * f, from[1] + (to[1] - from[1]) * f,
                         from[2] + (to[2] - from[2]) * f, space.modelView, space.projection, space.viewport, &world[0],
                         &world[1], &world[2]) != GL_TRUE) {
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            copy.m[12 + k] = static_cast<float>(world[k]);
        }
        drawAt_(copy);
    }
}
