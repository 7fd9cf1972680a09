/*
 * Reads a light set through the functions of a Lua script, hands the nearest lights to the shared
 * light control and can write the set back as Lua text. The constructor runs read_, which fills
 * the list and the ambient and records whether every call answered; save consults that record
 * before it replaces a script. setup only reads the list, so an edit made in place shows at the
 * next call. It takes the eye from the GL modelview, so the camera's view must be loaded before it
 * is called.
 */
#include "race/map/clMapLight.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>

#include "common/file/WholeFile.h"
#include "common/gl/clLightControl.h"
#include "common/gl/glpack.h"
#include "common/lua/clLuaObject.h"
#include "common/math/clMatrix44f.h"
#include "common/system/clLog.h"

namespace {

constexpr const char* COMMON_FILE = "data/lua/race/map_light_common.lua";
constexpr const char* ATTRACT_FILE = "data/lua/race/map_light_attract.lua";
constexpr std::array<const char*, clEffCourseType::NUM> COURSE_FILE{
    "data/lua/race/map_light_metro.lua",   "data/lua/race/map_light_mountain.lua", "data/lua/race/map_light_city.lua",
    "data/lua/race/map_light_coastal.lua", "data/lua/race/map_light_factory.lua",
};
// The lights that light the course at once.
constexpr int NEAR_MAX = 4;

// What the script function `name` answers for the arguments `format` pushes after the
// name ("%s", "%s%d" or "%s%d%d", taking i and j in turn); 0, and `answered` cleared,
// when it is missing or fails.
float CallNumber(clLuaObject& lua, bool& answered, const char* format, const char* name, int i = 0, int j = 0)
{
    const bool ran = lua.call(format, name, i, j);
    // The flag is only ever cleared, so one failed call among many still shows after the last one.
    answered = answered && ran;
    const float value = ran ? static_cast<float>(lua.getResultNumber()) : 0.0f;
    lua.finish();
    return value;
}

// Whether something lies at `path`, or whether that cannot be told.
bool MayExist(const char* path)
{
    std::error_code error;
    // With an error code the call reports failure instead of throwing; its type is then not
    // not_found, so a path that cannot be examined counts as existing. The link itself is
    // examined, so a dangling link counts too.
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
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
        // Insertion into a sorted array: k becomes the first place whose distance is not smaller.
        // Distances 5, 3, 9, 4, 7 give 5; then 3 5; then 3 5 9; then 3 4 5 9; then 3 4 5 7, where
        // 7 goes in at place 3 and pushes out the 9.
        while (k < n && out[static_cast<std::size_t>(k)].distance < distance) {
            ++k;
        }
        if (k == NEAR_MAX || (k < n && out[static_cast<std::size_t>(k)].distance == distance)) {
            continue;
        }
        n = std::min(n + 1, NEAR_MAX);
        // The shift runs from the back so that no entry is overwritten before it has been copied;
        // with a full array the farthest one drops out.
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
    // Leaving here keeps the list empty, the ambient at its default and m_read_whole false.
    if (lua.isFailed()) {
        return;
    }
    bool answered = true;
    const int64_t size = LuaNumberToInteger(CallNumber(lua, answered, "%s", "GetListSize"));
    // Clamped while still signed: a negative size gives an empty list instead of wrapping to a
    // huge count in the cast.
    m_list.assign(static_cast<std::size_t>(std::clamp<int64_t>(size, 0, LIST_MAX)), stLight{});
    for (int i = 0; i < 4; ++i) {
        m_ambient[i] = CallNumber(lua, answered, "%s%d", "GetAmbient", i);
    }
    for (std::size_t i = 0; i < m_list.size(); ++i) {
        stLight& light = m_list[i];
        const int index = static_cast<int>(i);
        for (int j = 0; j < 3; ++j) {
            light.pos[j] = CallNumber(lua, answered, "%s%d%d", "GetListPos", index, j);
            light.col[j] = CallNumber(lua, answered, "%s%d%d", "GetListCol", index, j);
        }
        light.rate = CallNumber(lua, answered, "%s%d", "GetListRate", index);
    }
    m_read_whole = answered;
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
    // The inverse of the modelview carries the eye's world position in elements 12 to 14; height
    // plays no part in the search, so only 12 and 14 are passed on.
    view.inverse(&eye);
    std::array<stNear, NEAR_MAX> nearest{};
    const int n = FindNearest(m_list, eye.m[12], eye.m[14], nearest);

    control->selectGroup(LIGHT_GROUP_2);
    clLight(&slot)[LIGHT_MAX] = control->m_light[LIGHT_GROUP_2];
    bool(&on)[LIGHT_MAX] = control->m_light_switch[LIGHT_GROUP_2];
    const float scale = m_ambient[3];
    // Slot 0 gets the ambient even when no light was found, so a set with an empty list still has
    // its ambient. Otherwise the nearest light replaces this record and has to bring the ambient
    // along; given to all four lights it would be added up four times.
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
        // This equals 0.3 * (1 - rate): rate 1 gives 0, rate 0.5 gives 0.15 and rate 0 gives 0.3.
        // A rate above 1 would make it negative.
        record.linearAttenuation = 1.0f - (0.3f * light.rate + 0.7f);
        slot[k] = record;
        on[k] = true;
    }
    // Switches off slots left on by an earlier call that found more lights. Starting at 1 or
    // higher keeps slot 0, the ambient's slot, on.
    for (int k = std::max(n, 1); k < NEAR_MAX; ++k) {
        on[k] = false;
    }
    control->m_group_switch[LIGHT_GROUP_2] = true;
}

bool clMapLight::save() const
{
    const char* file = getCourseFile(m_course);
    if (file == nullptr) {
        return false;
    }
    if (!m_read_whole && MayExist(file)) {
        Log() << "clMapLight::save - the light set was not read whole, so " << file << " is kept as it is\n";
        return false;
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
    if (!WriteWholeFile(file, text.str())) {
        Log() << "clMapLight::save - could not write " << file << '\n';
        return false;
    }
    return true;
}
