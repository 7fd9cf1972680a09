// The line maker's player step and its drawing, with the lines over the road.
#include <GL/gl.h>

#include "common/gl/glpack.h"
#include "race/coll/clGroundColl.h"
#include "tools/LineMakePimpl.h"
#include "tools/RideScene.h"

namespace {

using namespace nsRaceSteps;

constexpr float LINE_WIDTH = 5.0f;
constexpr float LINE_LIFT = 10.0f;

struct stColour {
    float r, g, b;
};
constexpr stColour WHITE = {1.0f, 1.0f, 1.0f};
constexpr stColour YELLOW = {1.0f, 1.0f, 0.0f};
// Finished lines by their place; later ones cyan.
constexpr stColour LINE_COLOUR[] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 1.0f}};

// A strip of the line's points lifted above the ground under them, unlit and untextured.
void DrawStrip(const tLineFileLine& line, const stColour& colour)
{
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glLineWidth(LINE_WIDTH);
    glColor4f(colour.r, colour.g, colour.b, 1.0f);
    glpackBegin(GL_LINE_STRIP);
    for (const stLineFilePoint& point : line) {
        const stVector3 at = {point.x, 0.0f, point.z};
        float height = 0.0f;
        stVector3 normal{};
        clGroundColl::chkPoint2(&at, &height, &normal);
        glVertex3f(point.x, height + LINE_LIFT, point.z);
    }
    glEnd();
    glPopAttrib();
}

}  // namespace

void clSeqLineMake::updatePlayer(float steer, float accel, float brake, bool a, bool b, bool c)
{
    nsRideScene::StepRider(*m_pimpl, *m_pimpl->effector, {steer, accel, brake, a, b, c});
}

void clSeqLineMake::draw()
{
    stPimpl& p = *m_pimpl;
    nsRideScene::stDrawHooks hooks;
    hooks.afterPlayer = [this] { drawLine(); };
    nsRideScene::Draw(p, *p.effector, hooks);
}

// Every finished line (the one selected for erasing white), then the trace in yellow.
void clSeqLineMake::drawLine()
{
    const clLineTracer& tracer = *m_pimpl->tracer;
    const std::vector<tLineFileLine>& lines = tracer.getLines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const bool selected = static_cast<int>(i) == tracer.getSelection();
        DrawStrip(lines[i], selected ? WHITE : LINE_COLOUR[std::min<std::size_t>(i, 3)]);
    }
    DrawStrip(tracer.getTrace(), YELLOW);
}
