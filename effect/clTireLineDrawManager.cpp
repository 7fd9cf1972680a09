/*
 * Keeps a list of the bikes' tyre ribbons and draws them together with one texture and one
 * blending state. It does not own the ribbons, so each must be removed before it is destroyed.
 */
#include "effect/clTireLineDrawManager.h"

#include <algorithm>

#include "common/gl/clMMTEXCTRL.h"
#include "common/gl/glpack.h"
#include "effect/clTireLineObject.h"

clTireLineDrawManager::clTireLineDrawManager()
{
    m_lines.reserve(TIRE_LINE_MAX);
    m_texture = clMMTEXCTRL::setTexture(TEXTURE_DIR, TextureName, false);
}

clTireLineDrawManager::~clTireLineDrawManager()
{
    if (m_texture >= 0) {
        clMMTEXCTRL::releaseTexture(m_texture);
    }
}

void clTireLineDrawManager::addTireLine(clTireLineObject* line)
{
    // Beyond the limit a ribbon is ignored and simply not drawn.
    if (static_cast<int>(m_lines.size()) < TIRE_LINE_MAX) {
        m_lines.push_back(line);
    }
}

void clTireLineDrawManager::removeTireLine(const clTireLineObject* line)
{
    // Removing a ribbon that was never added changes nothing.
    m_lines.erase(std::remove(m_lines.begin(), m_lines.end(), line), m_lines.end());
}

void clTireLineDrawManager::draw()
{
    glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glpackDepthFunc(GL_LEQUAL);
    // Marks are tested against the scene's depth but do not write it, so overlapping ones blend.
    // Writes are turned back on at the end.
    glpackDepthMask(GL_FALSE);
    glEnable(GL_ALPHA_TEST);
    // Skips fully transparent fragments.
    glAlphaFunc(GL_NOTEQUAL, 0.0f);
    glEnable(GL_CULL_FACE);
    glpackCullFace(GL_FRONT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glpackActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glpackBindTexture(GL_TEXTURE_2D, m_texture >= 0 ? mm_control_texture[m_texture].texture : 0);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    for (const clTireLineObject* line : m_lines) {
        line->draw();
    }
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    glpackDepthMask(GL_TRUE);
}
