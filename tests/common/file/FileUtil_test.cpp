/*
 * Checks the small file helpers on real files in a temporary working folder: making folders,
 * splitting paths, listing, copying, renaming and removing. Failures are expected as a false
 * result or an empty list. Where a FakeShell is set up, it records shell commands, and an empty
 * record shows that the helper did its work without one.
 */
#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "common/file/FileUtil.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"

namespace {

// The mask drops the file type bits and keeps the permissions.
mode_t FileMode(const std::string& path)
{
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

}  // namespace

TEST(FileUtilTest, MkdirMakesOneFolderWithoutShellAndNoParents)
{
    TempWorkDir dir;
    FakeShell recorder;
    EXPECT_TRUE(Mkdir("save0"));
    EXPECT_TRUE(Mkdir("save0"));
    // Only the last folder of a path is made, so a missing parent fails the call and leaves
    // nothing behind.
    EXPECT_FALSE(Mkdir("save0/ranking/ta"));
    EXPECT_FALSE(std::filesystem::exists("save0/ranking"));
    WriteDataFile(dir.path(), "plain", "x");
    EXPECT_TRUE(Mkdir("plain")) << "an existing path of any kind counts as made";
    EXPECT_TRUE(recorder.entries().empty());
}

// The cut comes after the last slash, which stays with the folder, so joining both parts gives the
// path back.
TEST(FileUtilTest, SplitPathCases)
{
    const struct {
        const char* path;
        const char* folder;
        const char* file;
    } cases[] = {
        {"a/b/c.dat", "a/b/", "c.dat"},
        {"c.dat", "", "c.dat"},
        {"a/", "a/", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        const auto parts = SplitPath(c.path);
        EXPECT_EQ(parts.first, c.folder) << c.path;
        EXPECT_EQ(parts.second, c.file) << c.path;
    }
}

TEST(FileUtilTest, GetFileListsFiltersSortsAndSkipsSvn)
{
    TempWorkDir dir;
    FakeShell recorder;
    // Written out of order, with files under two folders whose names start with .svn, which must
    // not be listed.
    for (const char* path : {"data/model/b.bin", "data/model/a.bin", "data/model/sub/c.bin", "data/model/notes.txt",
                             "data/model/.svn/x.bin", "data/model/sub/.svn-base/y.bin", "data/model/Z.bin"}) {
        WriteDataFile(dir.path(), path, "1");
    }
    // Order goes by byte value, so the capital Z comes before a.
    const std::vector<std::string> expected = {"data/model/Z.bin", "data/model/a.bin", "data/model/b.bin",
                                               "data/model/sub/c.bin"};
    EXPECT_EQ(GetFileLists("data/model/", "*.bin"), expected);
    // A folder given without its closing slash gets one in the results.
    EXPECT_EQ(GetFileLists("data/model", "*.bin").front(), "data/model/Z.bin");
    // An empty pattern takes every file: the four .bin files and notes.txt.
    EXPECT_EQ(GetFileLists("data/model/", "").size(), 5u);
    EXPECT_TRUE(GetFileLists("data/missing/", "").empty());
    EXPECT_TRUE(recorder.entries().empty()) << "listing runs no shell command";
}

TEST(FileUtilTest, CopyReplacesTargetWithMode0644)
{
    TempWorkDir dir;
    // The explicit length keeps the zero byte, which would end the text early if the copy treated
    // it as a C string.
    WriteDataFile(dir.path(), "source", std::string("a\0b", 3));
    // Longer than the source, so a leftover tail would show.
    WriteDataFile(dir.path(), "target", "old contents that are longer");
    EXPECT_TRUE(Copy("source", "target", true));
    EXPECT_EQ(ReadDataFile(dir.path(), "target"), std::string("a\0b", 3));
    EXPECT_TRUE(Copy("source", "fresh", true));
    EXPECT_EQ(FileMode("fresh"), 0644u);
    EXPECT_FALSE(Copy("source", "target", false)) << "no overwrite of an existing target";
}

TEST(FileUtilTest, CopyOfMissingSourceFailsWithoutTarget)
{
    TempWorkDir dir;
    EXPECT_FALSE(Copy("missing", "target", true));
    EXPECT_FALSE(std::filesystem::exists("target"));
}

TEST(FileUtilTest, CopyReportsAFailedWrite)
{
    TempWorkDir dir;
    WriteDataFile(dir.path(), "source", "abc");
    // /dev/full accepts the open and fails every write with ENOSPC.
    EXPECT_FALSE(WriteWholeFile("/dev/full", "abc", 3, false));
    EXPECT_FALSE(Copy("source", "/dev/full", true));
    EXPECT_FALSE(Copy("source", "no/such/folder/target", true));
}

TEST(FileUtilTest, RenameReplacesAndRemoveDeletes)
{
    TempWorkDir dir;
    WriteDataFile(dir.path(), "a", "new");
    WriteDataFile(dir.path(), "b", "old");
    EXPECT_TRUE(Rename("a", "b"));
    EXPECT_EQ(ReadDataFile(dir.path(), "b"), "new");
    // The first rename moved a away, so there is no source any more.
    EXPECT_FALSE(Rename("a", "c"));
    EXPECT_TRUE(Remove("b"));
    EXPECT_FALSE(Remove("b"));
}
