/*
 * Each update turns the tyre's matrix into two edge points, gives both the same t and strength,
 * and appends them to the ring, which draw walks from the oldest vertex on. The last pair and a
 * running t offset carry over between calls, so updates must come in the order of the movement.
 */
#include "effect/clTireLineObject.h"

#include <algorithm>
#include <cmath>

#include "common/gl/glpack.h"
#include "common/lua/clLuaObject.h"
#include "effect/clCarHeadLightManager.h"

using nsSystem::nsMath::clMatrix44f;

namespace {

constexpr float RAD_TO_DEG = 57.29578f;
// How far a leaning rival's mark moves out at a full lean, before the rate.
constexpr float MAX_SHIFT = 2.0f;
constexpr unsigned long MARKED_GROUND = 0x8 | 0x10;
constexpr float MARKED_T = 0.5f;
constexpr float PLAIN_T = 0.75f;

}  // namespace

int clTireLineObject::ScriptMaximum()
{
    clLuaObject lua;
    lua.load(clCarHeadLightManager::SCRIPT);
    if (lua.isFailed()) {
        return DEFAULT_MAX;
    }
    return std::max(lua.get<int>("TIRE_LINE_LIST_MAX"), LEAST_MAX);
}

clTireLineObject::clTireLineObject(float halfWidth) : clTireLineObject(halfWidth, ScriptMaximum()) {}

clTireLineObject::clTireLineObject(float halfWidth, int maximum)
    : m_half_width(halfWidth), m_maximum(std::max(maximum, LEAST_MAX))
{
    // Sized from the clamped maximum, because ringIndex_ takes its modulo by that same value.
    m_ring.resize(static_cast<size_t>(m_maximum));
}

void clTireLineObject::update(const clMatrix44f& bike, const clMatrix44f& tyre, float strength,
                              unsigned long groundAttribute, bool noShift, float rate)
{
    const float* w = bike.m;
    const float* t = tyre.m;
    float cx = t[12];
    const float cy = t[13];
    float cz = t[14];
    if (!noShift) {
        // Measures how far the bike's second axis stands above the horizontal: 45 degrees gives 45
        // / 90 * 2 = 1 unit of shift, times the rate. The lower bound keeps an upright bike from
        // dividing by zero.
        const float flat = std::max(std::sqrt(w[4] * w[4] + w[6] * w[6]), 0.001f);
        const float elevation = std::atan(w[5] / flat) * RAD_TO_DEG;
        float shift = (90.0f - elevation) / 90.0f * MAX_SHIFT * rate;
        if (w[8] * w[6] - w[10] * w[4] < 0.0f) {
            shift = -shift;
        }
        cx += shift * t[0];
        cz += shift * t[2];
    }
    const float hw = m_half_width;
    const float p[6] = {cx - hw * t[0], cy, cz - hw * t[2], cx + hw * t[0], cy, cz + hw * t[2]};
    if (m_count > 2) {
        const float dx = (p[0] - m_last[0]) + (p[3] - m_last[3]);
        const float dy = (p[1] - m_last[1]) + (p[4] - m_last[4]);
        const float dz = (p[2] - m_last[2]) + (p[5] - m_last[5]);
        m_run += std::sqrt(dx * dx + dy * dy + dz * dz) / 2.0f / RUN_LENGTH;
        // Keeps the offset below a quarter, so t stays inside the band chosen by the ground: 1.44
        // units of travel add 0.3, which wraps to 0.05.
        m_run -= std::trunc(4.0f * m_run) / 4.0f;
    }
    std::copy(p, p + 6, m_last);
    const float v = m_run + ((groundAttribute & MARKED_GROUND) != 0 ? MARKED_T : PLAIN_T);
    append_({p[0], p[1], p[2], 1.0f, v, strength});
    append_({p[3], p[4], p[5], 0.0f, v, strength});
    // Runs after both appends, since a full ring has by then dropped its old transparent pair.
    for (int i = 0; i < 2 && i < m_count; ++i) {
        m_ring[ringIndex_(i)].alpha = 0.0f;
    }
}

void clTireLineObject::append_(const stVertex& vertex)
{
    if (m_count == m_maximum) {
        // The start moves before the write: with 50 vertices from slot 0 it becomes 1, and the new
        // vertex lands in slot (1 + 49) % 50 = 0, just freed.
        m_oldest = ringIndex_(1);
        --m_count;
    }
    m_ring[ringIndex_(m_count)] = vertex;
    ++m_count;
}

void clTireLineObject::draw() const
{
    if (m_count <= 2) {
        return;
    }
    glpackBegin(GL_TRIANGLE_STRIP);
    for (int i = 0; i < m_count; ++i) {
        const stVertex& v = getVertex(i);
        glColor4f(1.0f, 1.0f, 1.0f, v.alpha);
        glTexCoord2f(v.s, v.t);
        glVertex3f(v.x, v.y, v.z);
    }
    glEnd();
}
