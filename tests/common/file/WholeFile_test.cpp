#include "common/file/WholeFile.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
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

std::string Octal(std::filesystem::perms bits)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(bits));
    return text;
}

// The file keeps its permission bits, a private one included, also when a link leads to
// it; a new file is readable by all.
TEST(WholeFile, TheFileKeepsItsMode)
{
    using std::filesystem::perms;
    const struct {
        const char* what;
        std::optional<perms> before;
        bool throughLink;
        perms after;
    } cases[] = {
        {"a private file", perms::owner_read | perms::owner_write, false, perms::owner_read | perms::owner_write},
        {"a file its group reads", static_cast<perms>(0640), false, static_cast<perms>(0640)},
        {"a file no one may write", static_cast<perms>(0444), false, static_cast<perms>(0444)},
        {"a private file a link leads to", static_cast<perms>(0600), true, static_cast<perms>(0600)},
        {"a new file", std::nullopt, false, static_cast<perms>(0644)},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        FakeShell shell;
        const std::string file = folder / "book_keeping.lua";
        if (c.before) {
            Put(file, "old");
            std::filesystem::permissions(file, *c.before);
        }
        const std::string path = c.throughLink ? folder / "link.lua" : file;
        if (c.throughLink) {
            std::filesystem::create_symlink("book_keeping.lua", path);
        }
        EXPECT_TRUE(WriteWholeFile(path, "new")) << c.what;
        EXPECT_EQ(FileText(file), "new") << c.what;
        EXPECT_EQ(Octal(std::filesystem::status(file).permissions()), Octal(c.after)) << c.what;
    }
}

// A file no one may write takes its new text from a writer without privileges that owns
// it (here a child that drops this process's privileges, if it has any), and stays so.
TEST(WholeFile, AFileNoOneMayWriteTakesItsTextAndStaysSo)
{
    TempFolder folder;
    FakeShell shell;
    const std::string file = folder / "config.lua";
    Put(file, "old");
    std::filesystem::permissions(file, static_cast<std::filesystem::perms>(0444));
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        constexpr uid_t NOBODY = 65534;
        const bool unprivileged =
            ::geteuid() != 0 ||
            (::chown(folder.path().c_str(), NOBODY, NOBODY) == 0 && ::chown(file.c_str(), NOBODY, NOBODY) == 0 &&
             ::setgroups(0, nullptr) == 0 && ::setgid(NOBODY) == 0 && ::setuid(NOBODY) == 0);
        ::_exit(!unprivileged ? 2 : WriteWholeFile(file, "new") ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
    EXPECT_EQ(FileText(file), "new");
    EXPECT_EQ(Octal(std::filesystem::status(file).permissions()), "0444");
}

// A symbolic link is written through: the file it leads to, through a chain of links too
// (a relative target counting from its link's folder), takes the text, its temporary
// made beside it, and every link stays as it was. A link that leads nowhere makes the
// file it names; one into a folder that is not there, and links that loop, fail the
// write and change nothing.
TEST(WholeFile, ALinkIsWrittenThroughToTheFileItLeadsTo)
{
    const struct {
        const char* what;
        // Each link ("game/..." or "keep/...") and its target; the path written is
        // "game/config.lua", and "keep/config.lua" is a file.
        std::vector<std::pair<std::string, std::string>> links;
        // The file that takes the text, or empty when the write fails.
        std::string written;
    } cases[] = {
        {"a link to a file beside it", {{"game/config.lua", "config.real"}}, "game/config.real"},
        {"a link into another folder", {{"game/config.lua", "../keep/config.lua"}}, "keep/config.lua"},
        {"a link with a whole path", {{"game/config.lua", "FOLDER/keep/config.lua"}}, "keep/config.lua"},
        {"a chain of links",
         {{"game/config.lua", "next"}, {"game/next", "../keep/last"}, {"keep/last", "config.lua"}},
         "keep/config.lua"},
        {"a link that leads nowhere", {{"game/config.lua", "../keep/new.lua"}}, "keep/new.lua"},
        {"a link into a folder that is not there", {{"game/config.lua", "../missing/new.lua"}}, ""},
        {"links that loop", {{"game/config.lua", "loop"}, {"game/loop", "config.lua"}}, ""},
        {"a link to itself", {{"game/config.lua", "config.lua"}}, ""},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        FakeShell shell;
        std::filesystem::create_directories(folder / "game");
        std::filesystem::create_directories(folder / "keep");
        Put(folder / "game/config.real", "old");
        Put(folder / "keep/config.lua", "old");
        for (const auto& [link, target] : c.links) {
            std::string whole = target;
            if (whole.starts_with("FOLDER/")) {
                whole = folder / whole.substr(7);
            }
            std::filesystem::create_symlink(whole, folder / link);
        }
        const std::set<std::string> game = NamesIn(folder / "game");
        const std::set<std::string> keep = NamesIn(folder / "keep");
        std::set<std::string> besideWritten;
        SetWholeFileStepHook([&](enWholeFileStep step, const std::string&) {
            if (step == WHOLE_FILE_TEXT_WRITTEN) {
                besideWritten = NamesIn(std::filesystem::path(folder / c.written).parent_path());
            }
        });
        const bool written = WriteWholeFile(folder / "game/config.lua", "new");
        SetWholeFileStepHook({});

        EXPECT_EQ(written, !c.written.empty()) << c.what;
        std::set<std::string> keepAfter = keep;
        if (written && c.written.starts_with("keep/")) {
            keepAfter.insert(std::filesystem::path(c.written).filename().string());
        }
        EXPECT_EQ(NamesIn(folder / "game"), game) << c.what;
        EXPECT_EQ(NamesIn(folder / "keep"), keepAfter) << c.what;
        for (const auto& [link, target] : c.links) {
            EXPECT_TRUE(std::filesystem::is_symlink(folder / link)) << c.what << ": " << link;
        }
        for (const char* file : {"game/config.real", "keep/config.lua"}) {
            EXPECT_EQ(FileText(folder / file), c.written == file ? "new" : "old") << c.what << ": " << file;
        }
        if (written) {
            EXPECT_EQ(FileText(folder / c.written), "new") << c.what;
            const std::string name = std::filesystem::path(c.written).filename().string();
            EXPECT_EQ(std::count_if(besideWritten.begin(), besideWritten.end(),
                                    [&](const std::string& entry) { return entry.starts_with(name + ".wholefile-"); }),
                      1)
                << c.what << ": the temporary beside the file written";
        }
    }
}

}  // namespace
