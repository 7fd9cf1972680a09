/*
 * Runs small Lua scripts in clLuaObject and checks what C++ reads back: converted globals, call
 * results, error flags and printed messages. Tests on the fixture load a script through run() and
 * then query that same object, while the later ones create their own objects to choose files,
 * library sets or resets. States made with LIBSET_SAVE_DATA also get runaway scripts, which must
 * end in an error and leave the state usable. The last tests feed GetLuaFloat and clLuaReader from
 * a Lua object or a stream.
 */
#include <cmath>
#include <sstream>

#include <gtest/gtest.h>

extern "C" {
#include <lua.h>
}

#include "common/lua/clLuaObject.h"
#include "common/lua/clLuaReader.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"

namespace {

// Runs `text` in a fresh object, keeping what it prints.
class LuaObjectTest : public ::testing::Test {
protected:
    void run(const char* text)
    {
        // A failing chunk prints its message to stdout, so the capture must surround the call; it
        // has to be closed again before a test body starts a capture of its own, as googletest
        // allows one at a time.
        testing::internal::CaptureStdout();
        m_lua.string(text);
        m_output = testing::internal::GetCapturedStdout();
    }

    clLuaObject m_lua;
    std::string m_output;
};

}  // namespace

TEST_F(LuaObjectTest, GetConvertsLikeALuaNumber)
{
    // A boolean is not a number to Lua, so T reads as false and 0, while the text '1' converts.
    // NAN differs from zero and therefore counts as true. 2.9 and -2.9 lose their fraction towards
    // zero, giving 2 and -2. 2^40 + 5 keeps only its low 32 bits, which are 5.
    run("T = true; ONE = 1; TEXT_ONE = '1'; NAN = 0/0; F = 2.9; NF = -2.9; BIG = 2^40 + 5;"
        "WORD = 'abc'; TABLE = {x = 3}; FIVE = 5");
    ASSERT_FALSE(m_lua.isError());
    const struct {
        const char* name;
        bool asBool;
        int asInt;
    } cases[] = {
        {"T", false, 0},     {"ONE", true, 1},   {"TEXT_ONE", true, 1}, {"NAN", true, 0},
        {"F", true, 2},      {"NF", true, -2},   {"BIG", true, 5},      {"WORD", false, 0},
        {"TABLE", false, 0}, {"MISSING", false, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(m_lua.get<bool>(c.name), c.asBool) << c.name;
        EXPECT_EQ(m_lua.get<int>(c.name), c.asInt) << c.name;
    }
    EXPECT_FLOAT_EQ(m_lua.get<float>("NF"), -2.9f);
    // Numbers come back as text, and values with no text form come back as an empty string rather
    // than null, so callers can use the pointer without a test.
    EXPECT_STREQ(m_lua.get<const char*>("FIVE"), "5");
    EXPECT_STREQ(m_lua.get<const char*>("WORD"), "abc");
    EXPECT_STREQ(m_lua.get<const char*>("TABLE"), "");
    EXPECT_STREQ(m_lua.get<const char*>("MISSING"), "");
    // The two-name form reads a field of a global table; when the global is a number instead, as
    // ONE is, the result is 0 and no Lua error.
    EXPECT_EQ(m_lua.get<int>("TABLE", "x"), 3);
    EXPECT_EQ(m_lua.get<int>("ONE", "x"), 0);
}

TEST_F(LuaObjectTest, LongTextIsCutTo511Characters)
{
    run("LONG = string.rep('x', 2000)");
    EXPECT_EQ(std::string(m_lua.get<const char*>("LONG")), std::string(511, 'x'));
}

TEST_F(LuaObjectTest, CallPassesArgumentsAndLeavesOneResult)
{
    // The weights in Sum make the argument order visible: 1 + 2 * 10 + 3 * 100 is 321, and any
    // swap gives another number.
    run("function Sum(a, b, c) return a + b * 10 + c * 100 end\n"
        "function Join(a, b) return a .. '/' .. b end\n"
        "function Half(f) return f end");
    lua_State* state = m_lua.getState();
    // The depth before the call is the reference: finish() has to take the result off again, or
    // each call would leave the stack one value higher.
    const int top = lua_gettop(state);
    // The first %s takes the function's name, and the specifiers after it give the type of each
    // argument in turn.
    ASSERT_TRUE(m_lua.call("%s%d%d%d", "Sum", 1, 2, 3));
    EXPECT_EQ(m_lua.getResultNumber(), 321.0);
    EXPECT_TRUE(m_lua.finish());
    EXPECT_EQ(lua_gettop(state), top);
    ASSERT_TRUE(m_lua.call("%s%s%s", "Join", "a", "b"));
    EXPECT_STREQ(m_lua.getResultText(), "a/b");
    EXPECT_TRUE(m_lua.finish());
    // The variadic call receives 0.1 as a double, but the script gets the nearest float. The
    // expected value is therefore 0.1f widened again, which differs from 0.1.
    ASSERT_TRUE(m_lua.call("%s%f", "Half", 0.1));
    EXPECT_EQ(m_lua.getResultNumber(), static_cast<double>(0.1f)) << "float arguments are narrowed";
    EXPECT_TRUE(m_lua.finish());
}

TEST_F(LuaObjectTest, CallOfANonFunctionPushesNothing)
{
    run("NOT_A_FUNCTION = 4");
    lua_State* state = m_lua.getState();
    const int top = lua_gettop(state);
    EXPECT_FALSE(m_lua.call("%s%d", "NOT_A_FUNCTION", 1));
    EXPECT_EQ(lua_gettop(state), top);
    // With no result to read, the getters fall back to 0.0 and null, and finish() still reports
    // success, so a caller may run the same sequence after a failed call.
    EXPECT_EQ(m_lua.getResultNumber(), 0.0);
    EXPECT_EQ(m_lua.getResultText(), nullptr);
    EXPECT_TRUE(m_lua.finish());
    EXPECT_FALSE(m_lua.call("%s", "MISSING"));
    // The name has to come first in the format; a null name is refused in the same way as an
    // unknown one.
    EXPECT_FALSE(m_lua.call("%d%s", 1, "NOT_A_FUNCTION")) << "a number before the name";
    EXPECT_FALSE(m_lua.call("%s", static_cast<const char*>(nullptr)));
    EXPECT_EQ(lua_gettop(state), top);
}

TEST_F(LuaObjectTest, AnErrorInsideAScriptFunctionIsReportedNotFatal)
{
    run("function Boom(n) error('boom ' .. n) end\nfunction Fine() return 1 end");
    lua_State* state = m_lua.getState();
    const int top = lua_gettop(state);
    // The capture starts after run() has closed its own, so it holds just the message that call()
    // prints.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(m_lua.call("%s%d", "Boom", 3));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "clLuaObject::call is failed - Boom\n");
    EXPECT_TRUE(m_lua.isError());
    EXPECT_EQ(lua_gettop(state), top);
    EXPECT_EQ(m_lua.getResultNumber(), 0.0);
    EXPECT_TRUE(m_lua.finish());
    // Fine exists and would succeed alone; it is refused because the error raised by Boom still
    // marks the object.
    EXPECT_FALSE(m_lua.call("%s", "Fine")) << "a failed object makes no further calls";
}

TEST_F(LuaObjectTest, GlobalsWithAMetatableAreReadRaw)
{
    // An ordinary lookup of a missing global would now run this __index function and raise an
    // error outside a protected call, which makes Lua end the process. Both get and call must
    // therefore look names up without metamethods.
    run("setmetatable(_G, {__index = function(t, k) error('undefined ' .. k) end})");
    ASSERT_FALSE(m_lua.isError());
    EXPECT_EQ(m_lua.get<int>("MISSING"), 0);
    EXPECT_FALSE(m_lua.call("%s", "MISSING"));
}

TEST(LuaObjectLoadTest, LoadStringAndAddChunks)
{
    TempWorkDir dir;
    WriteDataFile(dir.path(), "data/lua/good.lua", "A = 1");
    WriteDataFile(dir.path(), "data/lua/bad.lua", "A = = 1");
    WriteDataFile(dir.path(), "data/lua/more.lua", "B = 2");
    WriteDataFile(dir.path(), "data/lua/raises.lua", "error('at run time')");

    clLuaObject lua;
    // addOpen extends an object that already has a chunk, so on an empty one it returns false.
    EXPECT_FALSE(lua.addOpen("data/lua/good.lua")) << "nothing loaded yet";
    lua.load("data/lua/good.lua");
    EXPECT_TRUE(lua.isLoaded());
    EXPECT_FALSE(lua.isError());
    lua.load("data/lua/more.lua");
    EXPECT_EQ(lua.get<int>("B"), 0) << "a second load is ignored";

    testing::internal::CaptureStdout();
    // The return value says only that an object was there to add to; the syntax error shows up in
    // the message and in isError().
    EXPECT_TRUE(lua.addOpen("data/lua/bad.lua"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "clLuaObject::addOpen is failed - data/lua/bad.lua\n");
    EXPECT_TRUE(lua.isError());
    // isError() follows the latest chunk, so good code clears it, while isFailed() remembers the
    // earlier failure until reset().
    EXPECT_TRUE(lua.addOpen("data/lua/more.lua"));
    EXPECT_FALSE(lua.isError()) << "the last chunk ran";
    EXPECT_TRUE(lua.isFailed()) << "a failed chunk stays failed whatever runs after it";
    // Neither the bad chunk nor the later one removed earlier globals: A is 1 and B is 2.
    EXPECT_EQ(lua.get<int>("A") + lua.get<int>("B"), 3);

    testing::internal::CaptureStdout();
    lua.addString("C = ");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "clLuaObject::addString is failed - C = \n");
    lua.reset();
    EXPECT_FALSE(lua.isFailed()) << "a fresh state";

    // A syntax error, an absent file and an error raised while running all end in the same message
    // and flag.
    const struct {
        const char* path;
    } failing[] = {{"data/lua/bad.lua"}, {"data/lua/missing.lua"}, {"data/lua/raises.lua"}};
    for (const auto& c : failing) {
        clLuaObject failed;
        testing::internal::CaptureStdout();
        failed.load(c.path);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string("clLuaObject::load is failed - ") + c.path + "\n");
        EXPECT_TRUE(failed.isError()) << c.path;
    }
}

TEST(LuaObjectLibrariesTest, SaveDataStateHasNoSystemLibraries)
{
    clLuaObject all;
    all.string("HAS_IO = io ~= nil and 1 or 0; HAS_OS = os ~= nil and 1 or 0");
    EXPECT_EQ(all.get<int>("HAS_IO"), 1);
    EXPECT_EQ(all.get<int>("HAS_OS"), 1);

    clLuaObject save(clLuaObject::LIBSET_SAVE_DATA);
    // The libraries that remain are exercised together: floor gives 2, the length of 'ab' is 2 and
    // the joined string has length 1, which makes 5.
    save.string("NONE = (io == nil and os == nil and require == nil and debug == nil) and 1 or 0;"
                "MATH = math.floor(2.5) + string.len('ab') + #table.concat({'a'})");
    ASSERT_FALSE(save.isError());
    EXPECT_EQ(save.get<int>("NONE"), 1);
    EXPECT_EQ(save.get<int>("MATH"), 5);
}

// The bytes of a precompiled chunk setting X = 1, written as a Lua string literal.
std::string PrecompiledLiteral()
{
    clLuaObject all;
    // string.dump yields binary code and %q turns it into a quoted literal, so it can be pasted
    // into the source of another script.
    all.string("BYTES = string.format('%q', string.dump(function() X = 1 end))");
    lua_getglobal(all.getState(), "BYTES");
    size_t length = 0;
    // The text belongs to the Lua state, so it is copied into a std::string before `all` is
    // destroyed.
    const char* bytes = lua_tolstring(all.getState(), -1, &length);
    return std::string(bytes, length);
}

TEST(LuaSaveStateTest, AChunkPastALimitOrReachingForALoaderFailsAndTheStateStaysUsable)
{
    const std::string bytecode = PrecompiledLiteral();
    const std::string viaLoadstring = "loadstring(" + bytecode + ")()";
    // load takes a reader function that is called until it returns nil, so this one hands over the
    // bytes once and then nil.
    const std::string viaLoad = "local s = " + bytecode + " load(function() local c = s s = nil return c end)()";
    // The cases need different limits. Plain loops spend instructions, the table and the long
    // string spend memory, and the pattern and the string comparison do much work inside a single
    // library call or instruction, where counting instructions alone would not stop them. The loop
    // around pcall shows that catching the error must not let a script go on.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"endless loop", "while true do end"},
        {"loop that catches its own errors", "while true do pcall(function() while true do end end) end"},
        {"doubling a gigabyte string", "a = string.rep('x', 2^30) b = a .. a"},
        {"growing a table", "t = {} for i = 1, 1e8 do t[i] = i end"},
        {"precompiled chunk through loadstring", viaLoadstring},
        {"precompiled chunk through load", viaLoad},
        {"precompiled top-level chunk", "\033Lua"},
        {"a finaliser that never ends", "getmetatable(newproxy(true)).__gc = function() while true do end end"},
        {"backtracking pattern", "X = string.rep('a', 60):find(string.rep('.-', 30) .. 'b')"},
        {"comparing long strings on end", "local a = ('x'):rep(2^20) local b = a .. '' while a <= b do end"},
    };
    for (const auto& c : cases) {
        clLuaObject save(clLuaObject::LIBSET_SAVE_DATA);
        testing::internal::CaptureStdout();
        save.string(c.text.c_str());
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(save.isError()) << c.what;
        // The precompiled code would set X to 1, so 0 shows that it never ran; in the pattern case
        // the search is cut short before its assignment.
        EXPECT_EQ(save.get<int>("X"), 0) << c.what;
        save.addString("AFTER = 1");
        EXPECT_EQ(save.get<int>("AFTER"), 1) << c.what << ": the next chunk has its own budget";
    }
}

TEST(LuaSaveStateTest, AScriptThatFillsTheMemoryAndCatchesTheErrorLeavesTheStateReadable)
{
    clLuaObject save(clLuaObject::LIBSET_SAVE_DATA);
    // A chain of small tables: the allocation that fails is small, so the memory ends
    // full to within a few bytes.
    save.string("L = false FULL = (not pcall(function() while true do L = {L} end end)) and 1 or 0");
    // Reading a global pushes its name, a string the state has not seen, longer than any
    // garbage the script left: outside the script's run that must not fail, or the
    // process would end.
    const std::string unseen(1000, 'N');
    // The name is undefined, so the expected value is 0; what matters is that pushing it succeeds
    // while the script's memory is full.
    EXPECT_EQ(save.get<int>(unseen.c_str()), 0);
    // Either the script caught the memory error itself and set FULL, or a limit ended the whole
    // chunk; both outcomes are accepted.
    EXPECT_TRUE(save.get<bool>("FULL") || save.isError());
}

TEST(LuaSaveStateTest, RealSavesAndHarmlessStringCallsStillRun)
{
    std::string book;
    // Five thousand assignments, up to COUNT_4999 = 34993, must fit within the limits that stop
    // the runaway scripts.
    for (int i = 0; i < 5000; ++i) {
        book += "COUNT_" + std::to_string(i) + " = " + std::to_string(i * 7) + "\n";
    }
    clLuaObject save(clLuaObject::LIBSET_SAVE_DATA);
    save.string(book.c_str());
    ASSERT_FALSE(save.isError());
    EXPECT_EQ(save.get<int>("COUNT_4999"), 4999 * 7);

    // Repeating an empty string 2^50 times still gives an empty string, so a size limit has to
    // look at the resulting length and not at the count. The last call reaches rep and len as
    // methods of a string value.
    save.addString("EMPTY = #string.rep('', 2^50) REP = string.rep('ab', 3) N = ('x'):rep(2):len()");
    ASSERT_FALSE(save.isError());
    EXPECT_EQ(save.get<int>("EMPTY"), 0);
    EXPECT_STREQ(save.get<const char*>("REP"), "ababab");
    EXPECT_EQ(save.get<int>("N"), 2);

    save.reset();
    EXPECT_FALSE(save.isLoaded());
    // The or chain is nil only if each loader is missing, so one that came back after reset()
    // would turn X into 0.
    save.string("X = (loadstring or load or dofile or loadfile or string.dump or newproxy) == nil and 1 or 0");
    EXPECT_EQ(save.get<int>("X"), 1) << "a reset state is fenced in again";
    EXPECT_EQ(save.get<int>("COUNT_1"), 0);
}

TEST(GetLuaFloatTest, CallsOncePerComponent)
{
    clLuaObject lua;
    lua.string("function Vec(i) return i + 0.5 end\nfunction Point(n, i) return n * 10 + i end");
    float vector[3] = {};
    // The function is called with each component's index, from 0 upwards: Vec(2) gives 2.5. In the
    // longer form the extra argument goes first, so Point(7, 3) gives 73.
    GetLuaFloat<3>(lua, "Vec", vector);
    EXPECT_EQ(vector[0], 0.5f);
    EXPECT_EQ(vector[2], 2.5f);
    float point[4] = {};
    GetLuaFloat<4>(lua, "Point", 7, point);
    EXPECT_EQ(point[3], 73.0f);
    // The 9 must be overwritten: a missing function sets the component to zero and does not leave
    // the old value.
    float missing[1] = {9.0f};
    GetLuaFloat<1>(lua, "Missing", missing);
    EXPECT_EQ(missing[0], 0.0f);
}

TEST(LuaReaderTest, ReadsWholeSecondsAndZeroForMissingKeys)
{
    clLuaObject lua;
    lua.string("limit = 12.7; text = '30'; negative = -1; word = 'x'");
    clLuaReader reader(&lua);
    // Starting at 5, which no key holds, shows whether the reader wrote to a variable.
    float limit = 5, text = 5, negative = 5, missing = 5;
    reader(limit, "limit")(text, "text")(negative, "negative");
    EXPECT_EQ(limit, 12.0f);
    EXPECT_EQ(text, 30.0f);
    // A float cannot hold 4294967295 exactly; the literal and the value read both round to 2^32,
    // so they compare equal.
    EXPECT_EQ(negative, 4294967295.0f) << "the low 32 bits taken as unsigned";
    EXPECT_EQ(reader.getError(), 0);
    reader(missing, "missing");
    EXPECT_EQ(missing, 0.0f);
    EXPECT_EQ(reader.getError(), 1);
}

TEST(LuaReaderTest, StreamIsReadUpToAZeroCharacter)
{
    // The explicit length of 11 keeps the zero and the text behind it in the stream; without it
    // the string would end after "a = 1" and the test would prove nothing.
    std::istringstream stream(std::string("a = 1\0b = 2", 11));
    clLuaReader reader(stream);
    float a = 0, b = 7;
    reader(a, "a")(b, "b");
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 0.0f);
    std::istringstream whole("c = 3");
    clLuaReader toTheEnd(whole);
    EXPECT_TRUE(whole.good()) << "the end of the stream clears its state";
}
