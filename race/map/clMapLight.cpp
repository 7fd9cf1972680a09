#include "race/map/clMapLight.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <string>

#include "common/file/FileUtil.h"
#include "common/gl/clLightControl.h"
#include "common/gl/glpack.h"
#include "common/lua/clLuaObject.h"
#include "common/math/clMatrix44f.h"

namespace {

constexpr const char* COMMON_FILE = "data/lua/race/map_light_common.lua";
constexpr const char* ATTRACT_FILE = "data/lua/race/map_light_attract.lua";
constexpr std::array<const char*, clEffCourseType::NUM> COURSE_FILE{
    "data/lua/race/map_light_metro.lua",   "data/lua/race/map_light_mountain.lua", "data/lua/race/map_light_city.lua",
    "data/lua/race/map_light_coastal.lua", "data/lua/race/map_light_factory.lua",
};
// The lights that light the course at once.
constexpr int NEAR_MAX = 4;

// The number a script function returns; 0 when it is missing or fails.
float CallNumber(clLuaObject& lua, const char* name)
{
    const float value = lua.call("%s", name) ? static_cast<float>(lua.getResultNumber()) : 0.0f;
    lua.finish();
    return value;
}

float CallNumber(clLuaObject& lua, const char* name, int i)
{
    const float value = lua.call("%s%d", name, i) ? static_cast<float>(lua.getResultNumber()) : 0.0f;
    lua.finish();
    return value;
}

float CallNumber(clLuaObject& lua, const char* name, int i, int j)
{
    const float value = lua.call("%s%d%d", name, i, j) ? static_cast<float>(lua.getResultNumber()) : 0.0f;
    lua.finish();
    return value;
}

struct stNear {
    float distance;
    const clMapLight::stLight* light;
};

// The lights nearest (x, z) in plan view, nearest first, at most NEAR_MAX; of lights at
// exactly the same distance only the one listed first counts.
int FindNearest(const std::vector<clMapLight::stLight>& list, float x, float z, std::array<stNear, NEAR_MAX>& out)
{
    int n = 0;
    for (const clMapLight::stLight& light : list) {
        const float dx = light.pos[0] - x;
        const float dz = light.pos[2] - z;
        const float distance = std::sqrt(dz * dz + dx * dx);
        int k = 0;
        while (k < n && out[static_cast<std::size_t>(k)].distance < distance) {
            ++k;
        }
        if (k == NEAR_MAX || (k < n && out[static_cast<std::size_t>(k)].distance == distance)) {
            continue;
        }
        n = std::min(n + 1, NEAR_MAX);
        for (int i = n - 1; i > k; --i) {
            out[static_cast<std::size_t>(i)] = out[static_cast<std::size_t>(i - 1)];
        }
        out[static_cast<std::size_t>(k)] = {distance, &light};
    }
    return n;
}

void SetColour(float (&out)[4], float r, float g, float b)
{
    out[0] = r;
    out[1] = g;
    out[2] = b;
    out[3] = 1.0f;
}

}  // namespace

clMapLight::clMapLight(const clEffCourseType& course, bool attract) : m_course(course.getIndex()) { read_(attract); }

const char* clMapLight::getCourseFile(int course)
{
    return course >= 0 && course < clEffCourseType::NUM ? COURSE_FILE[static_cast<std::size_t>(course)] : nullptr;
}

void clMapLight::read_(bool attract)
{
    const char* file = attract ? ATTRACT_FILE : getCourseFile(m_course);
    if (file == nullptr) {
        return;
    }
    clLuaObject lua;
    lua.load(COMMON_FILE);
    lua.addOpen(file);
    if (lua.isFailed()) {
        return;
    }
    const int64_t size = LuaNumberToInteger(CallNumber(lua, "GetListSize"));
    m_list.assign(static_cast<std::size_t>(std::clamp<int64_t>(size, 0, LIST_MAX)), stLight{});
    for (int i = 0; i < 4; ++i) {
        m_ambient[i] = CallNumber(lua, "GetAmbient", i);
    }
    for (std::size_t i = 0; i < m_list.size(); ++i) {
        stLight& light = m_list[i];
        const int index = static_cast<int>(i);
        for (int j = 0; j < 3; ++j) {
            light.pos[j] = CallNumber(lua, "GetListPos", index, j);
            light.col[j] = CallNumber(lua, "GetListCol", index, j);
        }
        light.rate = CallNumber(lua, "GetListRate", index);
    }
}

void clMapLight::setup()
{
    clLightControl* control = clLightControl::getInstance();
    if (control == nullptr) {
        return;
    }
    nsSystem::nsMath::clMatrix44f view;
    glpackGetFloatv(GL_MODELVIEW_MATRIX, view.m);
    nsSystem::nsMath::clMatrix44f eye = nsSystem::nsMath::clMatrix44f::identity();
    view.inverse(&eye);
    std::array<stNear, NEAR_MAX> nearest{};
    const int n = FindNearest(m_list, eye.m[12], eye.m[14], nearest);

    control->selectGroup(LIGHT_GROUP_2);
    clLight(&slot)[LIGHT_MAX] = control->m_light[LIGHT_GROUP_2];
    bool(&on)[LIGHT_MAX] = control->m_light_switch[LIGHT_GROUP_2];
    const float scale = m_ambient[3];
    slot[0] = clLight{};
    SetColour(slot[0].ambient, m_ambient[0] * scale, m_ambient[1] * scale, m_ambient[2] * scale);
    on[0] = true;
    for (int k = 0; k < n; ++k) {
        const stLight& light = *nearest[static_cast<std::size_t>(k)].light;
        clLight record;
        if (k == 0) {
            SetColour(record.ambient, m_ambient[0] * scale, m_ambient[1] * scale, m_ambient[2] * scale);
        }
        SetColour(record.diffuse, light.col[0], light.col[1], light.col[2]);
        record.position[0] = light.pos[0];
        record.position[1] = light.pos[1];
        record.position[2] = light.pos[2];
        record.position[3] = 1.0f;
        record.linearAttenuation = 1.0f - (0.3f * light.rate + 0.7f);
        slot[k] = record;
        on[k] = true;
    }
    for (int k = std::max(n, 1); k < NEAR_MAX; ++k) {
        on[k] = false;
    }
    control->m_group_switch[LIGHT_GROUP_2] = true;
}

void clMapLight::save() const
{
    const char* file = getCourseFile(m_course);
    if (file == nullptr) {
        return;
    }
    // Single-precision values are widened before the stream's default six-digit form, so
    // 0.1 is written as 0.1.
    auto number = [](float value) { return static_cast<double>(value); };
    std::ostringstream text;
    text << "ambient = { " << number(m_ambient[0]) << ", " << number(m_ambient[1]) << ", " << number(m_ambient[2])
         << ", " << number(m_ambient[3]) << " }\n";
    text << "list = {\n";
    for (const stLight& light : m_list) {
        text << "  {\n";
        text << "    pos = { " << number(light.pos[0]) << ", " << number(light.pos[1]) << ", " << number(light.pos[2])
             << " },\n";
        text << "    col = { " << number(light.col[0]) << ", " << number(light.col[1]) << ", " << number(light.col[2])
             << " },\n";
        text << "    rate = " << number(light.rate) << "\n";
        text << "  },\n";
    }
    text << "}\n";
    // A cut in the middle of writing leaves the old script whole.
    const std::string path = file;
    const std::string temporary = path + ".tmp";
    const std::string content = text.str();
    if (!WriteWholeFile(temporary, content.data(), content.size(), true) || !Rename(temporary, path)) {
        Remove(temporary);
    }
}
