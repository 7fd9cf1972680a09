#include "tools/WholeFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/common/TempFolder.h"
#include "tests/support/tools/FileText.h"

namespace {

std::size_t FilesIn(const std::filesystem::path& folder)
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) {
        ++count;
    }
    return count;
}

// A file is made, then replaced whole, and nothing else is left in its folder; a folder
// that does not exist makes nothing and reports it.
TEST(WholeFile, ReplacesTheFileWholeAndLeavesNothingElse)
{
    TempFolder folder;
    const std::string path = folder / "enemyBikeData.lua";
    ASSERT_TRUE(WriteWholeFile(path, "old = 1\n"));
    EXPECT_EQ(FileText(path), "old = 1\n");
    ASSERT_TRUE(WriteWholeFile(path, "new = 2\n"));
    EXPECT_EQ(FileText(path), "new = 2\n");
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::others_read,
              std::filesystem::perms::others_read);
    EXPECT_EQ(FilesIn(folder.path()), 1u);

    EXPECT_FALSE(WriteWholeFile(folder / "missing/file.lua", "x"));
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
    EXPECT_EQ(FilesIn(folder.path()), 1u);
}

// A writer killed at any point of its writes, as a power cut stops a cabinet, leaves the
// file as one of the texts it wrote whole, never empty, never a mix.
TEST(WholeFile, KilledWriterLeavesAWholeText)
{
    TempFolder folder;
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
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            if (entry.path().string() != path) {
                std::filesystem::remove(entry.path());
            }
        }
    }
}

}  // namespace
