/*
 * Eases a view's projection towards a target with two chained steps: an easing rate moves towards
 * a value read from a script, and the projection then covers that share of its remaining distance.
 * The constructor reads the script settings. setBurningDash picks the target and the level but
 * leaves the view alone; update does the easing and hands the result to the view.
 */
#include "race/camera/clRaceCamera.h"

#include "common/lua/clLuaObject.h"

namespace {

// The easing rate itself eases towards its aim by this share a frame.
constexpr float RATE_EASING = 0.1f;

// A script function of integer arguments, its number result; 0 when it does not run.
float CallNumber(clLuaObject& lua, const char* format, const char* function, int a, int b = 0)
{
    lua.call(format, function, a, b);
    const auto value = static_cast<float>(lua.getResultNumber());
    lua.finish();
    return value;
}

}  // namespace

clRaceCamera::clRaceCamera(int x, int y, int width, int height, float projection, float zNear, float zFar, int)
    : m_view(x, y, width, height, projection, zNear, zFar),
      m_current(projection),
      m_base(projection),
      m_target(projection)
{
    readSettings_();
}

void clRaceCamera::readSettings_()
{
    clLuaObject lua;
    lua.load(SCRIPT);
    if (lua.isError()) {
        return;
    }
    for (int set = 0; set < SET_NUM; ++set) {
        m_start_change_rate[set] = CallNumber(lua, "%s%d", "GetProjStartChangeRate", set);
        m_finish_change_rate[set] = CallNumber(lua, "%s%d", "GetProjFinishChangeRate", set);
        for (int level = 0; level < BURNING_LEVEL_NUM; ++level) {
            // The script gets levels 0 to 2, while setBurningDash takes 1 to 3 and subtracts 1 to
            // index this table.
            m_burning_proj[set][level] = CallNumber(lua, "%s%d%d", "GetBurningDashProj", level, set);
        }
    }
}

void clRaceCamera::setBurningDash(bool start, int count, int level)
{
    m_burning_count = count;
    if (count == 0) {
        // While this is called every frame with count 0, each update starts from rate 0 and so
        // eases by a tenth of the finish rate.
        m_rate = 0.0f;
        m_burning_level = -1;
        m_target = m_base;
    }
    if (!start) {
        return;
    }
    m_target = level >= 1 && level <= BURNING_LEVEL_NUM ? m_base + m_burning_proj[USED_SET][level - 1] : m_base;
    m_rate = m_start_change_rate[USED_SET];
    m_burning_level = level;
}

void clRaceCamera::update()
{
    if (m_view.m_projection != m_current) {
        setProjection(m_view.m_projection);
    }
    const float aim = m_burning_level >= 0 ? m_start_change_rate[USED_SET] : m_finish_change_rate[USED_SET];
    // The rate moves first, so the projection uses the new one: from 0 towards 1 it goes 0.1, then
    // 0.19.
    m_rate += (aim - m_rate) * RATE_EASING;
    m_current += (m_target - m_current) * m_rate;
    m_view.setProjection(m_current);
}

void clRaceCamera::setProjection(float projection)
{
    m_current = projection;
    m_base = projection;
    m_target = projection;
    m_view.setProjection(projection);
}
