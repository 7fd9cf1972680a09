#include "common/file/WholeFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/file/FileUtil.h"
#include "common/system/clAppSystem.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/TempFolder.h"

namespace {

std::string FileText(const std::string& path)
{
    std::string text;
    ReadWholeFile(path, text);
    return text;
}

std::set<std::string> NamesIn(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// A file is made, then replaced whole, and nothing else is left in its folder; a folder
// that does not exist makes nothing and reports it.
TEST(WholeFile, ReplacesTheFileWholeAndLeavesNothingElse)
{
    TempFolder folder;
    FakeShell shell;
    const std::string path = folder / "enemyBikeData.lua";
    ASSERT_TRUE(WriteWholeFile(path, "old = 1\n"));
    EXPECT_EQ(FileText(path), "old = 1\n");
    ASSERT_TRUE(WriteWholeFile(path, "new = 2\n"));
    EXPECT_EQ(FileText(path), "new = 2\n");
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::others_read,
              std::filesystem::perms::others_read);
    EXPECT_EQ(NamesIn(folder.path()), std::set<std::string>{"enemyBikeData.lua"});

    EXPECT_FALSE(WriteWholeFile(folder / "missing/file.lua", "x"));
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
    EXPECT_EQ(NamesIn(folder.path()), std::set<std::string>{"enemyBikeData.lua"});
}

// What a power cut needs: the new text is on the disk before the rename makes it the
// file, and the folder (where the new name lives) after it. A path without a folder has
// the working folder flushed.
TEST(WholeFile, TheTextIsFlushedBeforeTheRenameAndTheFolderAfter)
{
    TempWorkDir work;
    std::filesystem::create_directory("planner");
    const struct {
        const char* path;
        const char* folder;
    } cases[] = {{"planner/jump.h", "planner/"}, {"test.raw", "."}};
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteWholeFile(c.path, "old"));
        std::vector<std::string> flushes;
        const clAppSystem::tSyncer previous = clAppSystem::setSyncer([&](const std::string& flushed) {
            flushes.push_back(flushed == c.folder ? "folder, file " + FileText(c.path)
                                                  : "temporary " + FileText(flushed) + ", file " + FileText(c.path));
            EXPECT_TRUE(flushed == c.folder || flushed.rfind(std::string(c.path) + ".", 0) == 0) << flushed;
        });
        const bool written = WriteWholeFile(c.path, "new");
        clAppSystem::setSyncer(previous);
        EXPECT_TRUE(written) << c.path;
        EXPECT_EQ(flushes, (std::vector<std::string>{"temporary new, file old", "folder, file new"})) << c.path;
    }
}

// A writer killed before its rename leaves its temporary; the next write of that path
// removes all of them, and leaves every other file, the temporaries of other paths and
// names that only look alike among them.
TEST(WholeFile, TheNextWriteRemovesTheTemporariesKilledWritersLeftAndNothingElse)
{
    TempFolder folder;
    FakeShell shell;
    const std::vector<std::string> left = {"jump.h.WHh6dI", "jump.h.yOXu72", "jump.h.000000"};
    const std::set<std::string> kept = {"jump.h",         "jump.h.bak",    "jump.h.WHh6d",  "jump.h.WHh6dIx",
                                        "jump.h.WH-6dI",  "jump.h_WHh6dI", "wipe.h.WHh6dI", "xjump.h.WHh6dI",
                                        "jump.h.WHh6dI.", "jump.dat",      "jump.h.Folder"};
    for (const std::string& name : kept) {
        if (name == "jump.h.Folder") {
            std::filesystem::create_directory(folder / name);
        } else {
            ASSERT_TRUE(WriteWholeFile(folder / name, "keep"));
        }
    }
    for (const std::string& name : left) {
        ASSERT_TRUE(WriteWholeFile(folder / name, "half"));
    }
    ASSERT_TRUE(WriteWholeFile(folder / "jump.h", "new"));
    EXPECT_EQ(NamesIn(folder.path()), kept);
    EXPECT_EQ(FileText(folder / "jump.h"), "new");
}

// A write that fails part way (here a file size limit, as a full disk stops it) leaves
// the old file as it was and no temporary.
TEST(WholeFile, AWriteThatFailsPartWayLeavesTheOldFile)
{
    TempFolder folder;
    FakeShell shell;
    const std::string path = folder / "test.raw";
    ASSERT_TRUE(WriteWholeFile(path, std::string(1000, 'o')));
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 4096;
    const sighandler_t handler = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = WriteWholeFile(path, std::string(921600, 'n'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, handler);
    EXPECT_FALSE(written);
    EXPECT_EQ(FileText(path), std::string(1000, 'o'));
    EXPECT_EQ(NamesIn(folder.path()), std::set<std::string>{"test.raw"});
}

// A writer killed at any point of its writes, as a power cut stops a cabinet, leaves the
// file as one of the texts it wrote whole, never empty, never a mix.
TEST(WholeFile, KilledWriterLeavesAWholeText)
{
    TempFolder folder;
    FakeShell shell;
    const std::string path = folder / "othercarData.lua";
    const std::string texts[2] = {std::string(200000, 'a') + "\n", std::string(150000, 'b') + "\n"};
    ASSERT_TRUE(WriteWholeFile(path, texts[0]));
    for (int round = 1; round <= 8; ++round) {
        int written[2];
        ASSERT_EQ(::pipe(written), 0);
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            for (int i = 0;; ++i) {
                WriteWholeFile(path, texts[i % 2]);
                const char done = 'w';
                (void)!::write(written[1], &done, 1);
            }
        }
        // Killed while it is within a later write: after `round` writes are done.
        char done = 0;
        for (int i = 0; i < round; ++i) {
            ASSERT_EQ(::read(written[0], &done, 1), 1);
        }
        ::kill(writer, SIGKILL);
        ::waitpid(writer, nullptr, 0);
        ::close(written[0]);
        ::close(written[1]);
        const std::string now = FileText(path);
        EXPECT_TRUE(now == texts[0] || now == texts[1]) << "round " << round << ": " << now.size() << " bytes";
        EXPECT_LE(NamesIn(folder.path()).size(), 2u) << "at most the one temporary of the killed write";
    }
}

}  // namespace
