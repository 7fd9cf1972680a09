/*
 * Exercises a save file kept as two copies, under save0 and save1, each a payload between two
 * equal 16-bit checksums. Tests write through save() or plant raw bytes in one copy, then read
 * back with load() or copy(). Reading takes save0 if it is valid and save1 otherwise, while marge
 * rewrites a bad copy from the good one. A written payload stays in memory until the object is
 * closed or destroyed, so a writer has to be closed before its result on disk is checked.
 */
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <random>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/file/clFileSaveSystem.h"
#include "common/lua/clLuaObject.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"

namespace {

const char* const Name = "testmode/setting.lua";

class FileSaveSystemTest : public ::testing::Test {
protected:
    FileSaveSystemTest() { MakeSaveArea(m_dir.path()); }

    // Gives the raw bytes of one copy, checksums included, or an empty string once the file has
    // been removed.
    std::string copy(int backupNo) const { return ReadDataFile(m_dir.path(), (backupNo ? "save1/" : "save0/") + std::string(Name)); }

    // The copies are stored when the local object goes out of scope, so they are on disk when this
    // returns. A failed ASSERT_TRUE leaves only this helper; the calling test runs on.
    void save(const std::string& payload)
    {
        clFileSaveSystem file(Name, "wb");
        ASSERT_TRUE(file.isOpen());
        file.write(payload.data(), 1, static_cast<unsigned>(payload.size()));
    }

    // Gives the payload without its checksums. The text "<not open>" keeps a failed open apart
    // from a valid save with an empty payload. backupNo receives the number of the copy that was
    // read, or -1 if neither was valid.
    std::string load(int* backupNo = nullptr)
    {
        clFileSaveSystem file(Name, "rb");
        if (backupNo != nullptr) {
            *backupNo = file.getBackupNo();
        }
        return file.isOpen() ? file.m_stream.str() : std::string("<not open>");
    }

    TempWorkDir m_dir;
    FakeShell m_recorder;
};

std::string Bytes(std::initializer_list<unsigned char> bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace

TEST(GenerateCheckSumTest, SumsSignedBytes)
{
    EXPECT_EQ(GenerateCheckSum("abc", 3), 0x0126);
    // Bytes count as signed: 0xFF adds -1, which is 0xFFFF in 16 bits, and two bytes of 0x80 add
    // -256, giving 0xFF00.
    EXPECT_EQ(GenerateCheckSum("\xFF", 1), 0xFFFF);
    EXPECT_EQ(GenerateCheckSum("\x80\x80", 2), 0xFF00);
    EXPECT_EQ(GenerateCheckSum("abc", 0), 0);
}

// Summed several bytes a step, the checksum is still that of every byte in turn: for any
// length (a tail shorter than a step, the longest a length can say), any start in memory
// and any bytes, the most negative and the most positive throughout included.
TEST(GenerateCheckSumTest, EqualsTheSumOfEachByteInTurnForAnyLengthStartAndBytes)
{
    constexpr std::size_t LONGEST = 65535;
    constexpr int RANDOM_RECORDS = 500;
    std::mt19937 random(20261218);
    const auto plainSum = [](const std::string& bytes, std::size_t start, std::size_t length) {
        uint16_t sum = 0;
        for (std::size_t i = start; i < start + length; ++i) {
            sum = static_cast<uint16_t>(sum + static_cast<int8_t>(bytes[i]));
        }
        return sum;
    };
    struct Case {
        const char* bytes;
        int fill;
    };
    for (const Case& c : {Case{"random", -1}, Case{"all 0x80", 0x80}, Case{"all 0x7F", 0x7F}, Case{"all 0xFF", 0xFF}}) {
        // The 16 spare bytes leave room for the longest span at the highest start: 15 + 65535 is
        // less than 65551.
        std::string bytes(LONGEST + 16, static_cast<char>(c.fill));
        if (c.fill < 0) {
            std::generate(bytes.begin(), bytes.end(), [&random] { return static_cast<char>(random()); });
        }
        std::vector<std::pair<std::size_t, std::size_t>> spans;
        // Lengths just below, at and above 16 and 32 exercise the tail left after whole steps, and
        // the starts vary the alignment.
        for (const std::size_t length : {0, 1, 8, 15, 16, 17, 31, 32, 33, 424, 432, 65519, 65535}) {
            for (const std::size_t start : {0, 1, 7, 15}) {
                spans.emplace_back(start, length);
            }
        }
        for (int record = 0; record < RANDOM_RECORDS; ++record) {
            spans.emplace_back(random() % 16, random() % 1500);
        }
        for (const auto& [start, length] : spans) {
            EXPECT_EQ(GenerateCheckSum(bytes.data() + start, static_cast<unsigned short>(length)),
                      plainSum(bytes, start, length))
                << c.bytes << ", " << length << " bytes from " << start;
        }
    }
}

TEST_F(FileSaveSystemTest, StoresTheContainerInBothCopies)
{
    save("abc");
    // The checksum 0x61 + 0x62 + 0x63 = 0x0126 is stored low byte first, before and after the
    // payload.
    EXPECT_EQ(copy(0), Bytes({0x26, 0x01, 0x61, 0x62, 0x63, 0x26, 0x01}));
    EXPECT_EQ(copy(1), copy(0));
    save("");
    // An empty payload still has its two checksums, so four zero bytes are a valid save and load
    // from save0.
    EXPECT_EQ(copy(0), Bytes({0, 0, 0, 0}));
    EXPECT_EQ(copy(1), Bytes({0, 0, 0, 0}));
    int backupNo = -1;
    EXPECT_EQ(load(&backupNo), "");
    EXPECT_EQ(backupNo, 0);
}

// Each step reaches the disk before the next: the save1 copy (written through) and its
// folder entry before the rename replaces save0, then the rename itself. Only the save's
// folders are flushed, never the whole machine's disks.
TEST_F(FileSaveSystemTest, WriteFlushesEachStepBeforeTheNextAndLeavesNoTemporaryFile)
{
    save("old");
    // Gets one entry per flush: the folder, the payload that load() delivers at that moment, and
    // the three payload bytes of save1 after its checksum.
    std::vector<std::string> loadedAtFlush;
    // Holds the function that was installed before. It has to be put back before the test ends,
    // because the lambda refers to a local of this test.
    const clAppSystem::tSyncer recorder = clAppSystem::setSyncer([&](const std::string& path) {
        EXPECT_FALSE(path.empty()) << "a save syncs the whole disks";
        loadedAtFlush.push_back(path + " " + load() + " " + copy(1).substr(2, 3));
        return true;
    });
    save("new");
    clAppSystem::setSyncer(recorder);
    // At the first flush save0 still holds the old payload while save1 already has the new one, so
    // at both points a complete save can be loaded.
    EXPECT_THAT(loadedAtFlush, ::testing::ElementsAre("save1/testmode/ old new", "save0/testmode/ new new"));
    EXPECT_EQ(copy(1), copy(0));
    EXPECT_FALSE(std::filesystem::exists(std::string("save0/") + Name + ".tmp"));
    EXPECT_FALSE(std::filesystem::exists(std::string("save1/") + Name + ".tmp"));
    for (const std::string& path : {std::string("save0/") + Name, std::string("save1/") + Name}) {
        struct stat info {};
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0644u) << path;
    }
}

TEST_F(FileSaveSystemTest, CloseRaisesTheSaveFlagForReadingToo)
{
    save("x");
    clFileSaveSystem::clearSaveFlag();
    // load() closes its object on return, and that raises the flag although nothing was written.
    EXPECT_EQ(load(), "x");
    EXPECT_TRUE(clFileSaveSystem::isSave());
    clFileSaveSystem::clearSaveFlag();
    EXPECT_FALSE(clFileSaveSystem::isSave());
    clFileSaveSystem closed;
    closed.close();
    EXPECT_FALSE(clFileSaveSystem::isSave()) << "closing a closed object changes nothing";
}

TEST_F(FileSaveSystemTest, PayloadOf64KiBHasChecksumZeroAndReadsBack)
{
    // One byte more than a 16-bit length can express. 65536 equal bytes sum to a multiple of
    // 65536, so the stored checksum is 0, yet the whole payload must come back.
    const std::string payload(65536, 'z');
    save(payload);
    EXPECT_EQ(copy(0).substr(0, 2), Bytes({0, 0}));
    EXPECT_EQ(load(), payload);
}

TEST_F(FileSaveSystemTest, ReadsSave1WhenSave0IsInvalidAndMargeRepairsIt)
{
    const std::string valid = SaveContainer("good");
    // Each save0 fails for one reason: fewer than four bytes, a tail unlike the head, or a payload
    // that does not match. In the fourth case goof sums to 2 more than good, while head and tail
    // still agree.
    const struct {
        const char* what;
        std::string save0;
    } cases[] = {
        {"two bytes", Bytes({0, 0})},
        {"three bytes", Bytes({0, 0, 0})},
        {"head and tail differ", Bytes({0x61, 0x00, 'a', 0x62, 0x00})},
        {"payload changed", valid.substr(0, 2) + "goof" + valid.substr(6)},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        WriteDataFile(m_dir.path(), std::string("save0/") + Name, c.save0);
        WriteSaveCopy(m_dir.path(), 1, Name, "good");
        int backupNo = -1;
        EXPECT_EQ(load(&backupNo), "good") << c.what;
        EXPECT_EQ(backupNo, 1) << c.what;
        EXPECT_TRUE(clFileSaveSystem::marge(Name)) << c.what;
        EXPECT_EQ(copy(0), valid) << c.what;
    }
}

TEST_F(FileSaveSystemTest, MargeRepairsSave1FromSave0)
{
    // save1 does not exist here; marge treats that like a damaged copy.
    WriteSaveCopy(m_dir.path(), 0, Name, "good");
    EXPECT_TRUE(clFileSaveSystem::marge(Name));
    EXPECT_EQ(copy(1), SaveContainer("good"));
}

TEST_F(FileSaveSystemTest, TwoValidCopiesThatDifferAreLeftAsTheyAre)
{
    WriteSaveCopy(m_dir.path(), 0, Name, "first");
    WriteSaveCopy(m_dir.path(), 1, Name, "second");
    // A valid save0 wins. With both copies valid marge has nothing to repair, so it returns true
    // and changes neither, although the payloads differ.
    EXPECT_EQ(load(), "first");
    EXPECT_TRUE(clFileSaveSystem::marge(Name));
    EXPECT_EQ(copy(0), SaveContainer("first"));
    EXPECT_EQ(copy(1), SaveContainer("second"));
    EXPECT_FALSE(clFileSaveSystem::isBreak(Name));
}

TEST_F(FileSaveSystemTest, BothCopiesInvalidFailQuietly)
{
    // The two copies fail in different ways: two bytes are too short for a container, and a
    // directory stands where the save1 file should be.
    WriteDataFile(m_dir.path(), std::string("save0/") + Name, "xx");
    std::filesystem::create_directory(std::string("save1/") + Name);
    clFileSaveSystem file(Name, "rb");
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(file.getBackupNo(), -1);
    EXPECT_FALSE(clFileSaveSystem::marge(Name));
    EXPECT_TRUE(clFileSaveSystem::isBreak(Name));
    EXPECT_EQ(copy(0), "xx") << "nothing is repaired";
}

TEST_F(FileSaveSystemTest, EveryTruncationOfASaveIsInvalid)
{
    const std::string valid = SaveContainer("player = 1\nrank = 20\n");
    // With no save1, isBreak depends on save0 alone. The 21-byte payload makes a container of 25
    // bytes, and the loop tries lengths 0 to 24.
    for (size_t length = 0; length < valid.size(); ++length) {
        WriteDataFile(m_dir.path(), std::string("save0/") + Name, valid.substr(0, length));
        EXPECT_TRUE(clFileSaveSystem::isBreak(Name)) << length;
    }
}

TEST_F(FileSaveSystemTest, ModeTexts)
{
    clFileSaveSystem none;
    EXPECT_FALSE(none.open(Name, "a"));
    EXPECT_FALSE(std::filesystem::exists(std::string("save0/") + Name + ".tmp"));
    save("old");
    {
        // This mode replaces the old payload despite its a: the result is new, not oldnew.
        clFileSaveSystem append(Name, "wa");
        ASSERT_TRUE(append.isOpen());
        append.print("%s", "new");
    }
    EXPECT_EQ(load(), "new");
}

TEST_F(FileSaveSystemTest, WritingFallsBackToSave1WhenSave0CannotHoldTheTemporaryFile)
{
    // Without its folder, save0 can take neither the temporary file nor the final one, so the
    // object writes through save1. close then returns false although save1 has been stored: a
    // false result does not mean that nothing was saved.
    std::filesystem::remove_all("save0/testmode");
    clFileSaveSystem file(Name, "w");
    ASSERT_TRUE(file.isOpen());
    EXPECT_EQ(file.getBackupNo(), 1);
    file.print("v = %d\n", 7);
    EXPECT_FALSE(file.close()) << "the rename into save0 cannot succeed";
    EXPECT_EQ(copy(1), SaveContainer("v = 7\n"));
}

TEST_F(FileSaveSystemTest, NoFolderForEitherCopyFailsTheOpen)
{
    // The folder exists under neither copy, and opening does not create it.
    clFileSaveSystem file("missing/x.lua", "w");
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(file.write("a", 1, 1), 0u);
}

TEST_F(FileSaveSystemTest, AShortWriteLeavesBothCopiesUntouched)
{
    save("old");
    const std::string before0 = copy(0);
    // Passing the file size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored, the write fails with an error instead.
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit previous {};
    getrlimit(RLIMIT_FSIZE, &previous);
    struct rlimit limit = previous;
    // Only the soft limit is lowered, so it can be raised again. 64 bytes hold the old container
    // of 7 bytes but not the new one of 1004.
    limit.rlim_cur = 64;
    setrlimit(RLIMIT_FSIZE, &limit);
    bool written = true;
    {
        // The object has to be gone before the limit is lifted, or its destructor would run while
        // writing is possible again.
        clFileSaveSystem file(Name, "wb");
        const std::string payload(1000, 'n');
        file.write(payload.data(), 1, 1000);
        written = file.close();
    }
    setrlimit(RLIMIT_FSIZE, &previous);
    EXPECT_FALSE(written);
    EXPECT_EQ(copy(0), before0);
    EXPECT_EQ(copy(1), before0);
}

TEST_F(FileSaveSystemTest, ReadKeepsCountAndOldBytesPastTheEnd)
{
    save("abcd");
    clFileSaveSystem file(Name, "rb");
    char buffer[6] = {'1', '2', '3', '4', '5', '6'};
    // Asks for 3 items of 2 bytes where only 4 bytes exist. The call still returns 3, so the count
    // does not reveal a short read; isEOF does, and the last two buffer bytes keep their old
    // values.
    EXPECT_EQ(file.read(buffer, 2, 3), 3u);
    EXPECT_EQ(std::string(buffer, 6), "abcd56");
    EXPECT_TRUE(file.isEOF());
    clFileSaveSystem closed;
    EXPECT_EQ(closed.read(buffer, 1, 1), 0u);
    EXPECT_EQ(closed.tell(), 0);
    EXPECT_EQ(closed.gets(buffer, 6), nullptr);
}

TEST_F(FileSaveSystemTest, GetsReadsLinesAndSeekTellShiftByTwo)
{
    save("first\nsecond\n");
    clFileSaveSystem file(Name, "r");
    char line[16];
    EXPECT_STREQ(file.gets(line, sizeof(line)), "first");
    // The first line and its newline take 6 bytes, yet tell gives 4. seek adds the two back, so a
    // position from tell can be passed to it unchanged.
    const long position = file.tell();
    EXPECT_EQ(position, 6 - 2);
    EXPECT_STREQ(file.gets(line, sizeof(line)), "second");
    file.seek(position, std::ios::beg);
    EXPECT_STREQ(file.gets(line, sizeof(line)), "second");
    file.seek(0L, 7);
    EXPECT_EQ(file.tell(), 13 - 2) << "an unknown whence does nothing";
}

TEST_F(FileSaveSystemTest, PrintCutsLongTextAt511Characters)
{
    {
        clFileSaveSystem file(Name, "w");
        file.print("%s", std::string(2000, 'p').c_str());
    }
    EXPECT_EQ(load(), std::string(511, 'p'));
}

TEST_F(FileSaveSystemTest, RemoveCases)
{
    save("x");
    EXPECT_FALSE(clFileSaveSystem::remove(Name, 2));
    EXPECT_FALSE(copy(0).empty());
    {
        clFileSaveSystem file(Name, "rb");
        // Removing through an open object deletes just the copy it was read from, here save0. The
        // check follows the object's destruction, so closing must not bring the file back.
        EXPECT_TRUE(clFileSaveSystem::remove(file));
    }
    EXPECT_TRUE(copy(0).empty());
    EXPECT_FALSE(copy(1).empty());
    EXPECT_TRUE(clFileSaveSystem::remove(Name));
    EXPECT_TRUE(copy(1).empty());
    EXPECT_TRUE(clFileSaveSystem::remove(Name)) << "true even when no copy existed";
    EXPECT_FALSE(clFileSaveSystem::remove(clFileSaveSystem()));
}

TEST_F(FileSaveSystemTest, GetFileListsTakesTheLongerListWithoutItsPrefix)
{
    for (const char* name : {"ranking/ta/0.bin", "ranking/ta/1.bin", "ranking/ta/2.bin"}) {
        WriteSaveCopy(m_dir.path(), 0, name, "a");
        WriteSaveCopy(m_dir.path(), 1, name, "a");
    }
    const std::vector<std::string> expected = {"ranking/ta/0.bin", "ranking/ta/1.bin", "ranking/ta/2.bin"};
    EXPECT_EQ(clFileSaveSystem::getFileLists("ranking/ta", "*.bin"), expected);
    std::filesystem::remove("save0/ranking/ta/1.bin");
    EXPECT_EQ(clFileSaveSystem::getFileLists("ranking/ta", "*.bin"), expected) << "save1 holds more";
    EXPECT_TRUE(clFileSaveSystem::getFileLists("ghost", "").empty());
}

TEST_F(FileSaveSystemTest, SetupLuaRunsThePayload)
{
    {
        clFileSaveSystem file(Name, "w");
        file.print("VALUE = %d\n", 42);
        clLuaObject lua(clLuaObject::LIBSET_SAVE_DATA);
        // setupLua returns true on failure, so false means that the script ran. It takes the text
        // from memory, before close has stored it.
        EXPECT_FALSE(file.setupLua(&lua)) << "what was written so far runs";
        EXPECT_EQ(lua.get<int>("VALUE"), 42);
    }
    // The container is valid but its Lua is not. save1 is removed so that there is no second copy
    // to fall back on.
    WriteSaveCopy(m_dir.path(), 0, Name, "VALUE = = 1");
    clFileSaveSystem::remove(Name, 1);
    clFileSaveSystem file(Name, "r");
    clLuaObject lua;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(file.setupLua(&lua));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "clLuaObject::string is failed - VALUE = = 1\n");
    EXPECT_TRUE(lua.isError());
    EXPECT_TRUE(file.setupLua(&lua)) << "a second run returns the flag of the first";
    // With no Lua object nothing is run, and the result is false, the same as for success.
    EXPECT_FALSE(file.setupLua(nullptr));
}

TEST_F(FileSaveSystemTest, SaveDataCannotReachTheSystem)
{
    // The command would leave a file named escaped in the working folder, so its absence shows
    // that os.execute did not run.
    WriteSaveCopy(m_dir.path(), 0, Name, "os.execute('touch escaped')\n");
    clFileSaveSystem file(Name, "r");
    clLuaObject lua(clLuaObject::LIBSET_SAVE_DATA);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(file.setupLua(&lua));
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(std::filesystem::exists("escaped"));
}

TEST_F(FileSaveSystemTest, AFirstCopyThatDoesNotRunWithinTheLimitsReadsAsInvalid)
{
    // These payloads have valid checksums and fail only when run: by not ending, by using too much
    // memory, by loading code from a string, and by a syntax error.
    const char* const bad[] = {
        "while true do end",
        "a = string.rep('x', 2^30) b = a .. a",
        "loadstring('VALUE = 1')()",
        "VALUE = = 1",
    };
    for (const char* payload : bad) {
        WriteSaveCopy(m_dir.path(), 0, Name, payload);
        WriteSaveCopy(m_dir.path(), 1, Name, "VALUE = 7\n");
        {
            // The fault in save0 shows up only in setupLua, which then runs save1 and replaces the
            // backup number and the stream, so the object describes the copy in use.
            clFileSaveSystem file(Name, "r");
            clLuaObject lua(clLuaObject::LIBSET_SAVE_DATA);
            testing::internal::CaptureStdout();
            EXPECT_FALSE(file.setupLua(&lua)) << payload;
            testing::internal::GetCapturedStdout();
            EXPECT_EQ(lua.get<int>("VALUE"), 7) << payload;
            EXPECT_EQ(file.getBackupNo(), 1) << payload;
            EXPECT_EQ(file.m_stream.str(), "VALUE = 7\n") << payload;
        }
        WriteSaveCopy(m_dir.path(), 1, Name, payload);
        clFileSaveSystem file(Name, "r");
        clLuaObject lua(clLuaObject::LIBSET_SAVE_DATA);
        testing::internal::CaptureStdout();
        EXPECT_TRUE(file.setupLua(&lua)) << payload << ": both copies bad";
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(lua.isError());
    }
}

TEST_F(FileSaveSystemTest, CopyFromDataMakesBothCopies)
{
    // The source is plain text; copyFromData adds the checksums, giving the same seven bytes as
    // saving abc.
    WriteDataFile(m_dir.path(), "data/save/testmode/setting.lua", "abc");
    EXPECT_TRUE(clFileSaveSystem::copyFromData("data/save/testmode/setting.lua", Name));
    EXPECT_EQ(copy(0), Bytes({0x26, 0x01, 0x61, 0x62, 0x63, 0x26, 0x01}));
    EXPECT_EQ(copy(1), copy(0));
    EXPECT_FALSE(std::filesystem::exists(std::string("save0/") + Name + ".tmp"));
    EXPECT_FALSE(clFileSaveSystem::copyFromData("data/save/missing.lua", Name));
    EXPECT_FALSE(clFileSaveSystem::copyFromData("data/save/testmode/setting.lua", "nowhere/x.lua"));
}
