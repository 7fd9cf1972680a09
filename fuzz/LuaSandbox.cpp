// Every Lua state of a fuzz target gets a memory cap and an instruction budget, and
// the libraries of a full state are only those that cannot touch the machine: an input
// is free to say anything, and must neither run forever, nor take all memory, nor reach
// io, os, package or debug. These replace the Lua library's own luaL_newstate and
// luaL_openlibs for the whole target.

#include <cstdlib>
#include <initializer_list>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace {

constexpr std::size_t MEMORY_CAP = 64u << 20;
constexpr int HOOK_EVERY = 1000;
constexpr int INSTRUCTION_CAP = 2000000;

std::size_t l_used = 0;
int l_instructions = 0;

void* Allocate(void*, void* block, std::size_t oldSize, std::size_t newSize)
{
    if (block == nullptr) {
        oldSize = 0;
    }
    if (newSize == 0) {
        std::free(block);
        l_used -= oldSize;
        return nullptr;
    }
    if (newSize > oldSize && l_used + (newSize - oldSize) > MEMORY_CAP) {
        return nullptr;
    }
    void* grown = std::realloc(block, newSize);
    if (grown != nullptr) {
        l_used = l_used - oldSize + newSize;
    }
    return grown;
}

void CountInstructions(lua_State* state, lua_Debug*)
{
    l_instructions += HOOK_EVERY;
    if (l_instructions > INSTRUCTION_CAP) {
        luaL_error(state, "fuzz instruction budget spent");
    }
}

int Panic(lua_State*)
{
    std::abort();
}

}  // namespace

extern "C" lua_State* luaL_newstate(void)
{
    lua_State* state = lua_newstate(Allocate, nullptr);
    if (state != nullptr) {
        l_instructions = 0;
        lua_atpanic(state, Panic);
        lua_sethook(state, CountInstructions, LUA_MASKCOUNT, HOOK_EVERY);
    }
    return state;
}

extern "C" void luaL_openlibs(lua_State* state)
{
    const luaL_Reg libraries[] = {
        {"", luaopen_base},
        {LUA_TABLIBNAME, luaopen_table},
        {LUA_STRLIBNAME, luaopen_string},
        {LUA_MATHLIBNAME, luaopen_math},
    };
    for (const luaL_Reg& library : libraries) {
        lua_pushcfunction(state, library.func);
        lua_pushstring(state, library.name);
        lua_call(state, 1, 0);
    }
    // Files are not the input's to choose either.
    for (const char* name : {"dofile", "loadfile"}) {
        lua_pushnil(state);
        lua_setglobal(state, name);
    }
}
