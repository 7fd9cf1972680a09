// The developer drawings of the set-up's lines, in the current view.
#include "race/setup/clCPUSetUp.h"

#include "common/gl/glpack.h"
#include "race/setup/nsSetUp.h"

namespace {

struct stColour {
    float r, g, b;
};

constexpr stColour RED = {1.0f, 0.0f, 0.0f};
constexpr stColour YELLOW = {1.0f, 1.0f, 0.0f};
constexpr stColour MAGENTA = {1.0f, 0.0f, 1.0f};

void BeginLines(GLenum mode, const stColour& colour, float width)
{
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glLineWidth(width);
    glColor4f(colour.r, colour.g, colour.b, 1.0f);
    glpackBegin(mode);
}

void EndLines()
{
    glEnd();
    glLineWidth(1.0f);
}

void DrawStrip(const stCenterLine& line, const stColour& colour, float width)
{
    BeginLines(GL_LINE_STRIP, colour, width);
    for (const stVector3& point : line.point) {
        glVertex3f(point.x, point.y, point.z);
    }
    EndLines();
}

}  // namespace

void clCPUSetUp::drawCenterLine() const
{
    DrawStrip(m_center_line, YELLOW, 5.0f);
    if (!m_center_line.point.empty()) {
        drawCube(m_center_line.point.front());
        drawCube(m_center_line.point.back());
    }
    drawGoalLine(0.0f);
    DrawStrip(m_second_line, MAGENTA, 1.0f);
}

void clCPUSetUp::drawReviseLine() const
{
    for (const stCenterLine& line : m_revise_line) {
        DrawStrip(line, RED, 1.0f);
    }
}

void clCPUSetUp::drawGoalLine(float y) const
{
    const float* goal = nsSetUp::goal_line_list[m_course];
    BeginLines(GL_LINES, RED, 1.0f);
    glVertex3f(goal[0], y, goal[1]);
    glVertex3f(goal[2], y, goal[3]);
    EndLines();
}

void clCPUSetUp::drawCube(const stVector3& at) const
{
    BeginLines(GL_LINE_LOOP, RED, 1.0f);
    for (const stVector3& offset : nsSetUp::cube) {
        glVertex3f(at.x + offset.x, at.y + offset.y, at.z + offset.z);
    }
    EndLines();
}
