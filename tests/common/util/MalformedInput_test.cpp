/*
 * Feeds random input to the CSV, Shift JIS, save file and Lua readers, where getting through the
 * loops is most of the check. RandomBytes draws a length and then characters from an alphabet:
 * every byte value for texts and saves, mostly syntax characters for CSV and Lua, so that more of
 * the input gets past the first character of a parser. Each test seeds its own generator, so its
 * input does not depend on which tests ran before.
 */
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "common/file/clFileSaveSystem.h"
#include "common/lua/clLuaObject.h"
#include "common/util/Sjis.h"
#include "common/util/clCSVObject.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"

// Random bytes through every reader of this layer: none may crash or read out of
// bounds (run under AddressSanitizer in CI).

namespace {

std::string RandomBytes(std::mt19937& random, size_t maxLength, const std::string& alphabet)
{
    std::uniform_int_distribution<size_t> length(0, maxLength);
    // The alphabet must not be empty: size() - 1 would wrap to the largest size_t and the index
    // would leave the string.
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    std::string bytes(length(random), '\0');
    for (char& c : bytes) {
        c = alphabet[pick(random)];
    }
    return bytes;
}

std::string AllBytes()
{
    std::string bytes;
    for (int c = 0; c < 256; ++c) {
        bytes.push_back(static_cast<char>(c));
    }
    return bytes;
}

}  // namespace

TEST(MalformedInputTest, CSVSheets)
{
    std::mt19937 random(1);
    for (int i = 0; i < 500; ++i) {
        clCSVObject csv;
        csv.parse(RandomBytes(random, 200, "ab,\"\r\n/-.019"));
        // The bound is inclusive to read one row past the last, which also covers a sheet with no
        // rows.
        for (unsigned y = 0; y <= csv.getRowCount(); ++y) {
            for (unsigned x = 0; x < 4; ++x) {
                csv.getCellInt(x, y);
                csv.getCellFloat(x, y);
            }
        }
        csv.getColumnNo("a", 2, 2, 3, 3);
    }
}

TEST(MalformedInputTest, ShiftJISTexts)
{
    std::mt19937 random(2);
    const std::string alphabet = AllBytes();
    for (int i = 0; i < 300; ++i) {
        const std::string bytes = RandomBytes(random, 40, alphabet);
        // A character uses up at least one byte, so the text can't be longer than its input.
        EXPECT_LE(Sjis2Unicode(bytes).size(), bytes.size());
    }
}

TEST(MalformedInputTest, SaveFiles)
{
    TempWorkDir dir;
    MakeSaveArea(dir.path());
    std::mt19937 random(3);
    const std::string alphabet = AllBytes();
    for (int i = 0; i < 300; ++i) {
        WriteDataFile(dir.path(), "save0/testmode/x.lua", RandomBytes(random, 40, alphabet));
        // Lengths run from 0 to 6, so about one draw in seven leaves this file empty.
        WriteDataFile(dir.path(), "save1/testmode/x.lua", RandomBytes(random, 6, alphabet));
        clFileSaveSystem file("testmode/x.lua", "rb");
        clLuaObject lua(clLuaObject::LIBSET_SAVE_DATA);
        testing::internal::CaptureStdout();
        file.setupLua(&lua);
        testing::internal::GetCapturedStdout();
        clFileSaveSystem::marge("testmode/x.lua");
    }
}

TEST(MalformedInputTest, LuaScripts)
{
    std::mt19937 random(4);
    for (int i = 0; i < 300; ++i) {
        clLuaObject lua;
        testing::internal::CaptureStdout();
        lua.string(RandomBytes(random, 60, "A=1 ()'\"{}.,;fnuctio[]-\n").c_str());
        // The call is made whether or not the random script loaded, so A may be missing or not a
        // function.
        lua.call("%s%d", "A", 1);
        lua.finish();
        testing::internal::GetCapturedStdout();
        lua.get<const char*>("A");
    }
}
