#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "common/lua/clLuaObject.h"

// One-result calls of a data script's functions with whole-number arguments, for the
// readers that ask a script for a family of values (per course, per entry, ...).

// The result as a number; 0 when the script or the function is missing or fails.
template <class... tInt>
double CallNumber(clLuaObject& lua, const char* function, tInt... args)
{
    static constexpr const char* FORMAT[] = {"%s", "%s%d", "%s%d%d", "%s%d%d%d"};
    const double value =
        lua.call(FORMAT[sizeof...(args)], function, static_cast<int>(args)...) ? lua.getResultNumber() : 0.0;
    lua.finish();
    return value;
}

template <class... tInt>
float CallFloat(clLuaObject& lua, const char* function, tInt... args)
{
    return static_cast<float>(CallNumber(lua, function, args...));
}

// Truncated towards zero, held within the range of int.
template <class... tInt>
int CallInt(clLuaObject& lua, const char* function, tInt... args)
{
    return static_cast<int>(
        std::clamp<int64_t>(LuaNumberToInteger(CallNumber(lua, function, args...)), INT_MIN, INT_MAX));
}

// The result as text; `fallback` when it is neither a string nor a number, or the
// function is missing or fails.
template <class... tInt>
std::string CallText(clLuaObject& lua, const char* function, const char* fallback, tInt... args)
{
    static constexpr const char* FORMAT[] = {"%s", "%s%d", "%s%d%d", "%s%d%d%d"};
    const char* text =
        lua.call(FORMAT[sizeof...(args)], function, static_cast<int>(args)...) ? lua.getResultText() : nullptr;
    std::string value = text != nullptr ? text : fallback;
    lua.finish();
    return value;
}
