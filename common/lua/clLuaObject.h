#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

struct lua_State;
struct stLuaSandbox;

// One Lua state for the time of one read: the reader creates the object, runs one
// script file or text in it, reads globals by name or calls global script functions,
// and lets the object go, which closes the state. Every chunk and every call runs
// protected: a script error sets the failed flag and is reported, the process goes on.
class clLuaObject {
public:
    // The libraries a state opens. Save files (operator settings, bookkeeping,
    // calibration) come from outside the program's data and are read with base, table,
    // string and math only: no io, os, package or debug. Such a state is also fenced in:
    // text chunks only, no chunk loaders or string.dump, no functions whose work never
    // returns to the interpreter (pattern matching, userdata finalisers), and every chunk
    // or call runs under the limits below. Tripping one fails the chunk like an error.
    enum emLibSet {
        LIBSET_ALL,
        LIBSET_SAVE_DATA,
    };

    // Limits of a save-data state, generous for saves, which are short lists of
    // assignments. Instructions and time count per chunk or call; memory is the whole
    // state's, libraries included, and is refused only while a chunk or call runs.
    static constexpr long SAVE_INSTRUCTION_LIMIT = 5'000'000;
    static constexpr size_t SAVE_MEMORY_LIMIT = 4u << 20;
    // The backstop for instructions whose own work grows with the data (comparing or
    // copying long strings, collecting garbage).
    static constexpr double SAVE_SECONDS_LIMIT = 1.0;

    explicit clLuaObject(emLibSet libraries = LIBSET_ALL);
    ~clLuaObject();
    clLuaObject(const clLuaObject&) = delete;
    clLuaObject& operator=(const clLuaObject&) = delete;

    // The first chunk: runs only while nothing was loaded yet.
    void load(const char* path);
    void string(const char* text);
    // Closes the state and opens a fresh one with the same libraries, nothing loaded.
    void reset();
    // Further chunks into a loaded state; addOpen is false only when nothing was loaded.
    bool addOpen(const char* path);
    void addString(const char* text);

    bool isLoaded() const { return m_loaded; }
    // True when a chunk failed, whatever ran after it (the state lacks what that chunk
    // defines), or when the last script call failed.
    bool isFailed() const { return m_failed || m_chunk_failed; }
    // True when the last chunk (or script call) failed.
    bool isError() const { return m_loaded && m_failed; }

    // Reads the global `name` (or, with `field`, that field of the global table `name`)
    // converted as a Lua number: missing and non-numeric values read 0, false or "".
    // A text stays valid until the next get<const char*> on this object.
    template <class T>
    T get(const char* name, const char* field = nullptr);

    // The global `name` when it is a number or a numeric string; false otherwise.
    bool getNumber(const char* name, double& out);

    // Calls a global script function: the first 's' of `format` takes the name, later
    // 's', 'd' and 'f' push a text, an int and a float (passed as double); other letters
    // are skipped ("%s%d%d"). True when the function ran: its one result is on top,
    // read with getResultNumber / getResultText, and `finish` must follow.
    bool call(const char* format, ...);
    bool finish();
    double getResultNumber() const;
    // The top value as text; null when it is neither a string nor a number.
    const char* getResultText() const;

    lua_State* getState() const { return m_state; }

private:
    void openState_();
    int loadText_(const char* text);
    int loadFile_(const char* path);
    // lua_pcall, under the limits in a save-data state.
    int protectedCall_(int arguments, int results);
    bool runChunk_(int loadStatus);
    void pushGlobal_(const char* name, const char* field);
    void report_(const char* what, const char* subject);
    // A chunk that did not load or run: reported, and the state marked failed for good.
    void failChunk_(const char* what, const char* subject);

    emLibSet m_libraries;
    // Budget of a save-data state; null for data scripts.
    std::unique_ptr<stLuaSandbox> m_sandbox;
    lua_State* m_state = nullptr;
    bool m_loaded = false;
    bool m_failed = false;
    // Set by the first failed chunk; only reset clears it.
    bool m_chunk_failed = false;
    const char* m_pending_name = nullptr;
    int m_pending_top = 0;
    int m_pending_argc = 0;
    char m_text[512] = {};
};

template <>
bool clLuaObject::get<bool>(const char* name, const char* field);
template <>
int clLuaObject::get<int>(const char* name, const char* field);
template <>
float clLuaObject::get<float>(const char* name, const char* field);
template <>
const char* clLuaObject::get<const char*>(const char* name, const char* field);

// A Lua number truncated toward zero to 64 bits; NaN and numbers beyond 64 bits give 0.
int64_t LuaNumberToInteger(double value);

// Reads an N-component float vector through a script function, one call per component
// with the component number as the last argument.
template <int N>
void GetLuaFloat(clLuaObject& lua, const char* function, float* out)
{
    for (int i = 0; i < N; ++i) {
        lua.call("%s%d", function, i);
        out[i] = static_cast<float>(lua.getResultNumber());
        lua.finish();
    }
}

template <int N>
void GetLuaFloat(clLuaObject& lua, const char* function, int index, float* out)
{
    for (int i = 0; i < N; ++i) {
        lua.call("%s%d%d", function, index, i);
        out[i] = static_cast<float>(lua.getResultNumber());
        lua.finish();
    }
}
