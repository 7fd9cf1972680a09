#include "common/file/WholeFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
            return true;
        });
        const bool written = WriteWholeFile(c.path, "new");
        clAppSystem::setSyncer(previous);
        EXPECT_TRUE(written) << c.path;
        EXPECT_EQ(flushes, (std::vector<std::string>{"temporary new, file old", "folder, file new"})) << c.path;
    }
}

// The id of a process that has ended and been reaped: no process has it now.
pid_t GoneProcess()
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
    return child;
}

void Put(const std::string& path, const std::string& text)
{
    ASSERT_TRUE(WriteWholeFile(path, text.data(), text.size(), false)) << path;
}

// A writer killed before its rename leaves its temporary; the next write of that path
// removes those of processes that are gone, and leaves every other file: the user's
// copies whatever they are called, the temporaries of live writers (this process's
// own among them) and of other paths, and names that only look alike.
TEST(WholeFile, TheNextWriteRemovesOnlyTheTemporariesOfWritersThatAreGone)
{
    TempFolder folder;
    FakeShell shell;
    const std::string gone = std::to_string(GoneProcess());
    const std::string self = std::to_string(::getpid());
    const std::string parent = std::to_string(::getppid());
    const std::string mark = "jump.h.wholefile-";
    const std::set<std::string> left = {mark + gone + "-WHh6dI.tmp", mark + gone + "-000000.tmp"};
    const std::set<std::string> kept = {"jump.h",
                                        "jump.h.backup",
                                        "jump.h.before",
                                        "jump.h.v2good",
                                        "jump.h.200101",
                                        "jump.h.WHh6dI",
                                        "jump.h.bak",
                                        "jump.h.tmp",
                                        "jump.dat",
                                        mark + self + "-WHh6dI.tmp",
                                        mark + parent + "-yOXu72.tmp",
                                        "wipe.h.wholefile-" + gone + "-WHh6dI.tmp",
                                        "xjump.h.wholefile-" + gone + "-WHh6dI.tmp",
                                        mark + gone + "-WHh6d.tmp",
                                        mark + gone + "-WHh6dIx.tmp",
                                        mark + gone + "-WH-6dI.tmp",
                                        mark + gone + "-WHh6dI.tmpx",
                                        mark + gone + "_WHh6dI.tmp",
                                        mark + "-WHh6dI.tmp",
                                        mark + "0-WHh6dI.tmp",
                                        mark + "-1-WHh6dI.tmp",
                                        mark + "x" + gone + "-WHh6dI.tmp",
                                        mark + gone + "-Folder.tmp"};
    for (const std::string& name : kept) {
        if (name == mark + gone + "-Folder.tmp") {
            std::filesystem::create_directory(folder / name);
        } else {
            Put(folder / name, "keep");
        }
    }
    for (const std::string& name : left) {
        Put(folder / name, "half");
    }
    ASSERT_TRUE(WriteWholeFile(folder / "jump.h", "new"));
    EXPECT_EQ(NamesIn(folder.path()), kept);
    EXPECT_EQ(FileText(folder / "jump.h"), "new");
}

// The text of a writer's `n`th write: its number, then a run of the writer's letter
// whose length changes with each write, so that a mix of two writes shows.
std::string WriterText(char letter, int n) { return std::to_string(n) + "\n" + std::string(20000 + n, letter) + "\n"; }

bool IsOneWrite(const std::string& text, const std::string& letters)
{
    const std::size_t end = text.find('\n');
    if (end == std::string::npos || end == 0 || end > 4 ||
        !std::all_of(text.begin(), text.begin() + end, [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    const int n = std::stoi(text.substr(0, end));
    for (char letter : letters) {
        if (text == WriterText(letter, n)) {
            return true;
        }
    }
    return false;
}

// Two processes writing one path at once both succeed at every write, and the file is
// at every moment one of their writes whole: neither takes the other's temporary away.
TEST(WholeFile, TwoProcessesWritingOnePathLoseNoWrite)
{
    TempFolder folder;
    FakeShell shell;
    const std::string path = folder / "map_light_course3.lua";
    constexpr int WRITES = 300;
    ASSERT_TRUE(WriteWholeFile(path, WriterText('a', 0)));
    std::vector<pid_t> writers;
    for (char letter : {'a', 'b'}) {
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            int failed = 0;
            for (int n = 1; n <= WRITES; ++n) {
                failed += WriteWholeFile(path, WriterText(letter, n)) ? 0 : 1;
            }
            ::_exit(std::min(failed, 100));
        }
        writers.push_back(writer);
    }
    int torn = 0;
    for (int read = 0; read < WRITES; ++read) {
        torn += IsOneWrite(FileText(path), "ab") ? 0 : 1;
    }
    for (pid_t writer : writers) {
        int status = 0;
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "writes that failed (at most 100 counted)";
    }
    EXPECT_EQ(torn, 0) << "reads that found no whole write";
    const std::string last = FileText(path);
    EXPECT_TRUE(last == WriterText('a', WRITES) || last == WriterText('b', WRITES)) << last.substr(0, 8);
    EXPECT_EQ(NamesIn(folder.path()), std::set<std::string>{"map_light_course3.lua"});
}

// A write that cannot be made is reported, the old file stays and no temporary is left:
// a folder that does not exist or is a file, an output that is a folder.
TEST(WholeFile, AWriteThatCannotBeMadeIsReported)
{
    TempFolder folder;
    FakeShell shell;
    Put(folder / "file.lua", "old");
    std::filesystem::create_directory(folder / "folder.lua");
    for (const char* name : {"missing/file.lua", "file.lua/inside.lua", "folder.lua"}) {
        EXPECT_FALSE(WriteWholeFile(folder / name, "new")) << name;
        EXPECT_EQ(NamesIn(folder.path()), (std::set<std::string>{"file.lua", "folder.lua"})) << name;
        EXPECT_EQ(FileText(folder / "file.lua"), "old") << name;
        EXPECT_TRUE(std::filesystem::is_empty(folder / "folder.lua")) << name;
    }
}

// A flush that fails is a failed write: before the rename the old file stays and the
// temporary goes; after it (the folder's) the new text is in place but not known to be
// on the disk, and the write still reports failure.
TEST(WholeFile, AFailedFlushIsAFailedWrite)
{
    const struct {
        bool temporaryFlushes;
        bool folderFlushes;
        const char* text;
    } cases[] = {{false, true, "old"}, {true, false, "new"}, {true, true, "new"}};
    for (const auto& c : cases) {
        TempFolder folder;
        FakeShell shell;
        const std::string path = folder / "playdemo_wa.bin";
        ASSERT_TRUE(WriteWholeFile(path, "old"));
        const std::string folderPath = SplitPath(path).first;
        const clAppSystem::tSyncer previous = clAppSystem::setSyncer(
            [&](const std::string& flushed) { return flushed == folderPath ? c.folderFlushes : c.temporaryFlushes; });
        const bool written = WriteWholeFile(path, "new");
        clAppSystem::setSyncer(previous);
        const std::string label = std::string("temporary ") + (c.temporaryFlushes ? "flushes" : "fails") + ", folder " +
                                  (c.folderFlushes ? "flushes" : "fails");
        EXPECT_EQ(written, c.temporaryFlushes && c.folderFlushes) << label;
        EXPECT_EQ(FileText(path), c.text) << label;
        EXPECT_EQ(NamesIn(folder.path()), std::set<std::string>{"playdemo_wa.bin"}) << label;
    }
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
