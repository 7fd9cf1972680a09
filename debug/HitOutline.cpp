/*
 * Works out where a vehicle's four hit corners lie in the world and draws them as a closed line,
 * and draws an obstacle's own outline under plain GL state. Draw takes its points from Corners, so
 * both always agree on the shape.
 */
#include "debug/HitOutline.h"

#include <GL/gl.h>

#include "common/draw/clConsole.h"
#include "common/gl/glpack.h"
#include "race/obs/clObstacle.h"

namespace nsHitOutline {

namespace {

constexpr std::array<stVector3, 4> DEFAULT_CORNERS = {stVector3{2.0f, 0.0f, 12.0f}, stVector3{-2.0f, 0.0f, 12.0f},
                                                      stVector3{-2.0f, 0.0f, -7.0f}, stVector3{2.0f, 0.0f, -7.0f}};

}  // namespace

std::array<stVector3, 4> Corners(const clMatrix& m, const cchc::stHitData* hit)
{
    std::array<stVector3, 4> corners{};
    for (int i = 0; i < 4; ++i) {
        const stVector3& c = hit != nullptr ? hit->corner[i] : DEFAULT_CORNERS[static_cast<std::size_t>(i)];
        // The matrix's y terms for the corner are left out, so a leaning vehicle keeps a level
        // outline. An identity matrix turns the first default corner into (2, 12, 12).
        corners[static_cast<std::size_t>(i)] = {m.m[12] + c.x * m.m[0] + c.y * m.m[4] + c.z * m.m[8], m.m[13] + LIFT,
                                                m.m[14] + c.x * m.m[2] + c.y * m.m[6] + c.z * m.m[10]};
    }
    return corners;
}

void Draw(const clMatrix& m, const cchc::stHitData* hit)
{
    glpackBegin(GL_LINE_LOOP);
    for (const stVector3& corner : Corners(m, hit)) {
        glColor3f(1.0f, 0.0f, 0.0f);
        glVertex3f(corner.x, corner.y, corner.z);
    }
    glEnd();
    clConsole::Print(8, 1, 14, "player height[%f]", static_cast<double>(m.m[13] + HEIGHT_OFFSET));
}

void DrawObstacle(const clObstacle& obstacle)
{
    // These two groups hold the enable flags and the current colour, so the pop brings back
    // texturing.
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glpackUseProgram(0);
    glDisable(GL_TEXTURE_2D);
    obstacle.drawDebug();
    glPopAttrib();
}

}  // namespace nsHitOutline
