// The developer drawings of the set-up's lines, in the current view.
#include "race/setup/clCPUSetUp.h"

#include <algorithm>

#include "common/gl/glpack.h"
#include "race/coll/clGroundColl.h"
#include "race/setup/nsSetUp.h"

namespace {

struct stColour {
    float r, g, b;
};

constexpr stColour RED = {1.0f, 0.0f, 0.0f};
constexpr stColour YELLOW = {1.0f, 1.0f, 0.0f};
constexpr stColour MAGENTA = {1.0f, 0.0f, 1.0f};
constexpr stColour BLUE = {0.0f, 0.0f, 1.0f};
// Racing lines by their place in the set; later ones cyan.
constexpr stColour LINE_COLOUR[] = {RED, {0.0f, 1.0f, 0.0f}, BLUE, {0.0f, 1.0f, 1.0f}};
constexpr float LINE_LIFT = 10.0f;
constexpr float NORMAL_LENGTH = 10.0f;

// Lines of one colour and width, unlit and untextured; EndLines puts back the state
// they changed.
void BeginLines(GLenum mode, const stColour& colour, float width)
{
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glLineWidth(width);
    glColor4f(colour.r, colour.g, colour.b, 1.0f);
    glpackBegin(mode);
}

void EndLines()
{
    glEnd();
    glPopAttrib();
}

void DrawStrip(const stCenterLine& line, const stColour& colour, float width)
{
    BeginLines(GL_LINE_STRIP, colour, width);
    for (const stVector3& point : line.point) {
        glVertex3f(point.x, point.y, point.z);
    }
    EndLines();
}

// Each line of a set as a strip above its points; lines a and b wide, line b yellow.
void DrawLineSet(const std::vector<stCPULine>& set, int a, int b)
{
    for (int i = 0; i < static_cast<int>(set.size()); ++i) {
        const stColour& colour = i == b ? YELLOW : LINE_COLOUR[std::min(i, 3)];
        BeginLines(GL_LINE_STRIP, colour, i == a || i == b ? 5.0f : 1.0f);
        for (const stCPULinePoint& point : set[i].point) {
            glVertex3f(point.pos.x, point.pos.y + LINE_LIFT, point.pos.z);
        }
        EndLines();
    }
}

// A stroke along the ground's normal under each point of the set.
void DrawGroundNormals(const std::vector<stCPULine>& set)
{
    BeginLines(GL_LINES, BLUE, 1.0f);
    for (const stCPULine& line : set) {
        for (const stCPULinePoint& point : line.point) {
            float height = 0.0f;
            stVector3 normal = {0.0f, 0.0f, 0.0f};
            if (clGroundColl::chkPoint(&point.pos, &height, &normal, nullptr)) {
                glVertex3f(point.pos.x, height, point.pos.z);
                glVertex3f(point.pos.x + normal.x * NORMAL_LENGTH, height + normal.y * NORMAL_LENGTH,
                           point.pos.z + normal.z * NORMAL_LENGTH);
            }
        }
    }
    EndLines();
}

}  // namespace

void clCPUSetUp::drawCPULine(bool rivals, bool normals, int a, int b) const
{
    const std::vector<stCPULine>& set = getCPULineData(rivals);
    if (normals) {
        DrawGroundNormals(set);
    } else {
        DrawLineSet(set, a, b);
    }
}

void clCPUSetUp::drawGoalDemoLine() const { DrawLineSet(m_goal_demo_line, -1, -1); }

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
