#include "common/lua/clLuaObject.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "common/system/clLog.h"

namespace {

// Opens one library through a protected call, as a library opener expects to be run.
void OpenLibrary(lua_State* state, lua_CFunction opener)
{
    lua_pushcfunction(state, opener);
    if (lua_pcall(state, 0, 0, 0) != 0) {
        lua_pop(state, 1);
    }
}

}  // namespace

int64_t LuaNumberToInteger(double value)
{
    // 2^63: the first value that no longer fits.
    const double Limit = 9223372036854775808.0;
    if (std::isnan(value) || value >= Limit || value < -Limit) {
        return 0;
    }
    return static_cast<int64_t>(value);
}

clLuaObject::clLuaObject(emLibSet libraries) : m_state(luaL_newstate())
{
    if (m_state == nullptr) {
        return;
    }
    // Opening the base library directly leaves its two tables on the stack; they stay
    // there for the object's life and are what an empty call result reads as.
    luaopen_base(m_state);
    if (libraries == LIBSET_ALL) {
        luaL_openlibs(m_state);
    } else {
        OpenLibrary(m_state, luaopen_table);
        OpenLibrary(m_state, luaopen_string);
        OpenLibrary(m_state, luaopen_math);
    }
}

clLuaObject::~clLuaObject()
{
    if (m_state != nullptr) {
        lua_close(m_state);
    }
}

bool clLuaObject::runChunk_(int loadStatus)
{
    if (loadStatus == 0) {
        loadStatus = lua_pcall(m_state, 0, LUA_MULTRET, 0);
    }
    m_failed = loadStatus != 0;
    return !m_failed;
}

void clLuaObject::report_(const char* what, const char* subject)
{
    Log() << "clLuaObject::" << what << " is failed - " << subject << '\n';
}

void clLuaObject::load(const char* path)
{
    if (m_loaded) {
        return;
    }
    m_loaded = true;
    if (m_state == nullptr || path == nullptr || !runChunk_(luaL_loadfile(m_state, path))) {
        m_failed = true;
        report_("load", path);
    }
}

void clLuaObject::string(const char* text)
{
    if (m_loaded) {
        return;
    }
    m_loaded = true;
    if (m_state == nullptr || text == nullptr || !runChunk_(luaL_loadstring(m_state, text))) {
        m_failed = true;
        report_("string", text);
    }
}

bool clLuaObject::addOpen(const char* path)
{
    if (!m_loaded) {
        return false;
    }
    if (m_state == nullptr || path == nullptr || !runChunk_(luaL_loadfile(m_state, path))) {
        m_failed = true;
        report_("addOpen", path);
    }
    return true;
}

void clLuaObject::addString(const char* text)
{
    if (!m_loaded) {
        return;
    }
    if (m_state == nullptr || text == nullptr || !runChunk_(luaL_loadstring(m_state, text))) {
        m_failed = true;
        report_("addString", text);
    }
}

// Globals are read raw: a script that gives the globals table a metatable cannot raise
// an error outside a protected call.
void clLuaObject::pushGlobal_(const char* name, const char* field)
{
    lua_pushstring(m_state, name);
    lua_rawget(m_state, LUA_GLOBALSINDEX);
    if (field == nullptr) {
        return;
    }
    if (lua_type(m_state, -1) == LUA_TTABLE) {
        lua_pushstring(m_state, field);
        lua_rawget(m_state, -2);
        lua_remove(m_state, -2);
    } else {
        lua_pop(m_state, 1);
        lua_pushnil(m_state);
    }
}

template <>
float clLuaObject::get<float>(const char* name, const char* field)
{
    if (m_state == nullptr || name == nullptr) {
        return 0.0f;
    }
    pushGlobal_(name, field);
    const double value = lua_tonumber(m_state, -1);
    lua_pop(m_state, 1);
    return static_cast<float>(value);
}

template <>
bool clLuaObject::get<bool>(const char* name, const char* field)
{
    if (m_state == nullptr || name == nullptr) {
        return false;
    }
    pushGlobal_(name, field);
    const double value = lua_tonumber(m_state, -1);
    lua_pop(m_state, 1);
    return value != 0.0;
}

template <>
int clLuaObject::get<int>(const char* name, const char* field)
{
    if (m_state == nullptr || name == nullptr) {
        return 0;
    }
    pushGlobal_(name, field);
    const double value = lua_tonumber(m_state, -1);
    lua_pop(m_state, 1);
    return static_cast<int32_t>(static_cast<uint32_t>(LuaNumberToInteger(value)));
}

template <>
const char* clLuaObject::get<const char*>(const char* name, const char* field)
{
    m_text[0] = '\0';
    if (m_state == nullptr || name == nullptr) {
        return m_text;
    }
    pushGlobal_(name, field);
    size_t length = 0;
    const char* text = lua_isstring(m_state, -1) ? lua_tolstring(m_state, -1, &length) : nullptr;
    if (text != nullptr) {
        length = std::min(length, sizeof(m_text) - 1);
        std::memcpy(m_text, text, length);
        m_text[length] = '\0';
    }
    lua_pop(m_state, 1);
    return m_text;
}

bool clLuaObject::getNumber(const char* name, double& out)
{
    if (m_state == nullptr || name == nullptr) {
        return false;
    }
    pushGlobal_(name, nullptr);
    const bool numeric = lua_isnumber(m_state, -1) != 0;
    if (numeric) {
        out = lua_tonumber(m_state, -1);
    }
    lua_pop(m_state, 1);
    return numeric;
}

bool clLuaObject::call(const char* format, ...)
{
    if (format == nullptr) {
        return false;
    }
    va_list args;
    va_start(args, format);
    bool named = false;
    bool calling = false;
    for (const char* letter = format; *letter != '\0'; ++letter) {
        if (*letter != 's' && *letter != 'd' && *letter != 'f') {
            continue;
        }
        if (!named) {
            if (*letter != 's') {
                va_end(args);
                return false;
            }
            named = true;
            const char* name = va_arg(args, const char*);
            if (name != nullptr && m_state != nullptr && m_loaded && !m_failed && m_pending_name == nullptr) {
                m_pending_top = lua_gettop(m_state);
                pushGlobal_(name, nullptr);
                if (lua_type(m_state, -1) == LUA_TFUNCTION) {
                    m_pending_name = name;
                    m_pending_argc = 0;
                    calling = true;
                } else {
                    lua_pop(m_state, 1);
                }
            }
        } else if (*letter == 's') {
            const char* text = va_arg(args, const char*);
            if (calling && text != nullptr) {
                lua_pushstring(m_state, text);
                ++m_pending_argc;
            }
        } else if (*letter == 'd') {
            const int number = va_arg(args, int);
            if (calling) {
                lua_pushnumber(m_state, number);
                ++m_pending_argc;
            }
        } else {
            const float number = static_cast<float>(va_arg(args, double));
            if (calling) {
                lua_pushnumber(m_state, number);
                ++m_pending_argc;
            }
        }
    }
    va_end(args);
    if (!calling) {
        return false;
    }
    if (lua_pcall(m_state, m_pending_argc, 1, 0) != 0) {
        // The error is reported like a failed load; the stack is left as before the call.
        lua_pop(m_state, 1);
        m_failed = true;
        report_("call", m_pending_name);
        m_pending_name = nullptr;
        return false;
    }
    return true;
}

bool clLuaObject::finish()
{
    if (m_pending_name == nullptr) {
        return true;
    }
    if (!m_loaded || m_failed) {
        return false;
    }
    m_pending_name = nullptr;
    lua_pop(m_state, 1);
    return lua_gettop(m_state) == m_pending_top;
}

double clLuaObject::getResultNumber() const
{
    if (m_state == nullptr || lua_gettop(m_state) == 0) {
        return 0.0;
    }
    return lua_tonumber(m_state, -1);
}

const char* clLuaObject::getResultText() const
{
    if (m_state == nullptr || lua_gettop(m_state) == 0) {
        return nullptr;
    }
    return lua_tolstring(m_state, -1, nullptr);
}
