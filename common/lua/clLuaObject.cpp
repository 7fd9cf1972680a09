#include "common/lua/clLuaObject.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "common/system/clLog.h"

struct stLuaSandbox {
    size_t used = 0;
    // The memory limit holds while the script's code runs, inside a protected call. The
    // program's own reads afterwards (a global's name pushed as a string) are small and
    // must not fail: outside a protected call a failure would end the process.
    bool limited = false;
    long instructions_left = 0;
    std::chrono::steady_clock::time_point deadline;
};

namespace {

// The interpreter counts instructions to the hook in steps of this many.
constexpr int HOOK_STEP = 1000;

// Opens one library through a protected call, as a library opener expects to be run.
void OpenLibrary(lua_State* state, lua_CFunction opener)
{
    lua_pushcfunction(state, opener);
    if (lua_pcall(state, 0, 0, 0) != 0) {
        lua_pop(state, 1);
    }
}

// Refuses to grow the state past the memory limit while the script runs; shrinking and
// freeing always succeed, as the interpreter expects.
void* SandboxAlloc(void* userData, void* block, size_t oldSize, size_t newSize)
{
    auto* sandbox = static_cast<stLuaSandbox*>(userData);
    if (newSize == 0) {
        std::free(block);
        sandbox->used -= oldSize;
        return nullptr;
    }
    if (sandbox->limited && newSize > oldSize) {
        const size_t growth = newSize - oldSize;
        if (growth > clLuaObject::SAVE_MEMORY_LIMIT || sandbox->used + growth > clLuaObject::SAVE_MEMORY_LIMIT) {
            return nullptr;
        }
    }
    void* grown = std::realloc(block, newSize);
    if (grown != nullptr) {
        sandbox->used = sandbox->used - oldSize + newSize;
    }
    return grown;
}

void CountHook(lua_State* state, lua_Debug* /*unused*/)
{
    void* userData = nullptr;
    lua_getallocf(state, &userData);
    auto* sandbox = static_cast<stLuaSandbox*>(userData);
    sandbox->instructions_left -= HOOK_STEP;
    if (sandbox->instructions_left > 0 && std::chrono::steady_clock::now() < sandbox->deadline) {
        return;
    }
    // From now on every instruction fails, so that a pcall inside the script cannot
    // catch the error and carry on.
    sandbox->instructions_left = 0;
    lua_sethook(state, &CountHook, LUA_MASKCOUNT, 1);
    luaL_error(state, "save data ran past its limit");
}

// string.rep of an empty string loops in C as many times as asked, out of the hook's
// sight; its result is known without the loop.
int BoundedRep(lua_State* state)
{
    size_t length = 0;
    luaL_checklstring(state, 1, &length);
    if (length == 0 || luaL_checknumber(state, 2) < 1) {
        lua_pushliteral(state, "");
        return 1;
    }
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, 1);
    return 1;
}

void ClearField(lua_State* state, int table, const char* name)
{
    lua_pushnil(state);
    lua_setfield(state, table, name);
}

// Takes out of a save-data state what could run code it did not parse as text, or do
// unbounded work where the instruction hook does not reach: the chunk loaders and
// string.dump, newproxy (whose finalisers run with hooks off), pattern matching (which
// backtracks without limit inside C).
void FenceSaveState(lua_State* state)
{
    for (const char* name : {"loadstring", "load", "dofile", "loadfile", "newproxy"}) {
        ClearField(state, LUA_GLOBALSINDEX, name);
    }
    lua_getglobal(state, "string");
    if (lua_istable(state, -1)) {
        const int library = lua_gettop(state);
        for (const char* name : {"dump", "find", "match", "gmatch", "gsub"}) {
            ClearField(state, library, name);
        }
        lua_getfield(state, -1, "rep");
        lua_pushcclosure(state, &BoundedRep, 1);
        lua_setfield(state, -2, "rep");
    }
    lua_pop(state, 1);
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

clLuaObject::clLuaObject(emLibSet libraries) : m_libraries(libraries) { openState_(); }

clLuaObject::~clLuaObject()
{
    if (m_state != nullptr) {
        lua_close(m_state);
    }
}

void clLuaObject::openState_()
{
    if (m_libraries == LIBSET_ALL) {
        m_state = luaL_newstate();
    } else {
        m_sandbox = std::make_unique<stLuaSandbox>();
        m_state = lua_newstate(&SandboxAlloc, m_sandbox.get());
    }
    if (m_state == nullptr) {
        return;
    }
    // Opening the base library directly leaves its two tables on the stack; they stay
    // there for the object's life and are what an empty call result reads as.
    luaopen_base(m_state);
    if (m_libraries == LIBSET_ALL) {
        luaL_openlibs(m_state);
    } else {
        OpenLibrary(m_state, luaopen_table);
        OpenLibrary(m_state, luaopen_string);
        OpenLibrary(m_state, luaopen_math);
        FenceSaveState(m_state);
    }
}

void clLuaObject::reset()
{
    if (m_state != nullptr) {
        lua_close(m_state);
        m_state = nullptr;
    }
    m_sandbox.reset();
    m_loaded = false;
    m_failed = false;
    m_chunk_failed = false;
    m_pending_name = nullptr;
    openState_();
}

int clLuaObject::loadText_(const char* text)
{
    // Precompiled chunks are not verified by the interpreter: a save gives text only.
    if (m_sandbox != nullptr && text[0] == LUA_SIGNATURE[0]) {
        lua_pushliteral(m_state, "precompiled chunk refused");
        return LUA_ERRSYNTAX;
    }
    return luaL_loadstring(m_state, text);
}

int clLuaObject::loadFile_(const char* path)
{
    if (m_sandbox == nullptr) {
        return luaL_loadfile(m_state, path);
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        lua_pushliteral(m_state, "cannot open file");
        return LUA_ERRFILE;
    }
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return loadText_(text.c_str());
}

int clLuaObject::protectedCall_(int arguments, int results)
{
    if (m_sandbox == nullptr) {
        return lua_pcall(m_state, arguments, results, 0);
    }
    m_sandbox->instructions_left = SAVE_INSTRUCTION_LIMIT;
    m_sandbox->deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(SAVE_SECONDS_LIMIT));
    lua_sethook(m_state, &CountHook, LUA_MASKCOUNT, HOOK_STEP);
    m_sandbox->limited = true;
    const int status = lua_pcall(m_state, arguments, results, 0);
    m_sandbox->limited = false;
    return status;
}

bool clLuaObject::runChunk_(int loadStatus)
{
    if (loadStatus == 0) {
        loadStatus = protectedCall_(0, LUA_MULTRET);
    }
    m_failed = loadStatus != 0;
    return !m_failed;
}

void clLuaObject::report_(const char* what, const char* subject)
{
    Log() << "clLuaObject::" << what << " is failed - " << subject << '\n';
}

void clLuaObject::failChunk_(const char* what, const char* subject)
{
    m_failed = true;
    m_chunk_failed = true;
    report_(what, subject);
}

void clLuaObject::load(const char* path)
{
    if (m_loaded) {
        return;
    }
    m_loaded = true;
    if (m_state == nullptr || path == nullptr || !runChunk_(loadFile_(path))) {
        failChunk_("load", path);
    }
}

void clLuaObject::string(const char* text)
{
    if (m_loaded) {
        return;
    }
    m_loaded = true;
    if (m_state == nullptr || text == nullptr || !runChunk_(loadText_(text))) {
        failChunk_("string", text);
    }
}

bool clLuaObject::addOpen(const char* path)
{
    if (!m_loaded) {
        return false;
    }
    if (m_state == nullptr || path == nullptr || !runChunk_(loadFile_(path))) {
        failChunk_("addOpen", path);
    }
    return true;
}

void clLuaObject::addString(const char* text)
{
    if (!m_loaded) {
        return;
    }
    if (m_state == nullptr || text == nullptr || !runChunk_(loadText_(text))) {
        failChunk_("addString", text);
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
    if (protectedCall_(m_pending_argc, 1) != 0) {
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
