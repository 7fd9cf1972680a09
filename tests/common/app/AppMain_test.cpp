/*
 * Runs the program's entry point and its start-up helpers inside the test process. AppMain is
 * called only with a help argument, where it returns 0 after printing; option parsing is checked
 * through ParseStartOptions, from a table of command lines. The save folder tests work on paths
 * relative to the working directory, so each first moves into a temporary folder of its own.
 */
#include "common/app/AppMain.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/support/common/FakeShell.h"
#include "tests/support/common/TempFolder.h"

namespace {

const char* const kUsage =
    "Usage: a.elf [options]\n"
    "Options:\n"
    "  -full       Fullscreen modeで起動します。(Default:Window mode.)\n"
    "  -netuse     Networkを使用します。(Default:使用しない)\n"
    "  -nolog      ログを吐き出しません。(\"./build/log.txt\")\n"
    "                (Default: debug, releaseビルド - 使用する。masterビルド - 使用しない)\n"
    "\n";

TEST(AppMain, AnArgumentContainingHelpPrintsTheUsageAndEndsBeforeAnythingElse)
{
    FakeShell recorder;
    for (const char* arg : {"--help", "foohelpbar", "help"}) {
        // The help text comes after a valid option, so the search has to go past the first
        // argument.
        const char* argv[] = {"a.elf", "-full", arg};
        testing::internal::CaptureStdout();
        EXPECT_EQ(AppMain(3, argv, stSeqCreatorTable{}), 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), kUsage) << arg;
    }
    EXPECT_TRUE(recorder.entries().empty());
}

TEST(AppMain, OptionsAreSubstringsAndTheLastScreenModeWins)
{
    struct Case {
        std::vector<const char*> args;
        bool fullScreen;
        bool netUse;
        bool testDrive;
        // Rows that leave this out expect SEQ_ID_MAIN, the same result as for "-seq" with "-1",
        // "6x" or no value.
        enSeqId firstSeq = SEQ_ID_MAIN;
    };
    const Case cases[] = {
        {{}, false, false, false},
        {{"-window", "-full"}, true, false, false},
        {{"-full", "-window"}, false, false, false},
        {{"x-netusex"}, false, true, false},
        {{"netuse"}, false, true, false},
        {{"-nolog"}, false, false, false},
        {{"-full", "-nolog"}, true, false, false},
        {{"-testdrive"}, false, false, true},
        {{"-seq", "6"}, false, false, false, SEQ_ID_TEST_MODE},
        {{"-seq", "0"}, false, false, false, SEQ_ID_TOP},
        {{"-seq", "14"}, false, false, false, SEQ_ID_MAIN},
        {{"-seq", "-1"}, false, false, false, SEQ_ID_MAIN},
        {{"-seq", "6x"}, false, false, false, SEQ_ID_MAIN},
        {{"-seq"}, false, false, false, SEQ_ID_MAIN},
    };
    for (const Case& c : cases) {
        // Index 0 holds the program's name, so {"-seq", "6"} is passed with a count of 3. No null
        // pointer ends the array: for a lone "-seq" the count is 2 and reading argv[2] would run
        // past the vector.
        std::vector<const char*> argv{"a.elf"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const stStartOptions options = ParseStartOptions(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(options.fullScreen, c.fullScreen) << argv.size();
        EXPECT_EQ(options.netUse, c.netUse) << argv.size();
        EXPECT_EQ(options.testDrive, c.testDrive) << argv.size();
        EXPECT_EQ(options.firstSeq, c.firstSeq) << argv.size() << (argv.size() > 2 ? argv[2] : "");
    }
}

TEST(AppMain, MakesTheMissingSaveFoldersAndLeavesThePresentOnesAlone)
{
    TempFolder folder;
    // Declared after the folder, so it is destroyed before it.
    ScopedChdir chdir(folder.path());
    std::filesystem::create_directories("save0/ranking/ta");
    std::filesystem::create_directories("save1");
    // The temporary stream closes at the end of this statement, so the record is written out
    // before the folders are made.
    std::ofstream("save0/ranking/ta/keep.dat") << "record";
    MakeSaveFolders();
    for (const char* path : SaveFolderList) {
        EXPECT_TRUE(std::filesystem::is_directory(path)) << path;
    }
    EXPECT_TRUE(std::filesystem::exists("save0/ranking/ta/keep.dat"));

    // Counts files and folders at every depth below the two tops, so an extra entry made by the
    // second call would show.
    const auto countEntries = [] {
        int count = 0;
        for (const char* top : {"save0", "save1"}) {
            for ([[maybe_unused]] const auto& entry : std::filesystem::recursive_directory_iterator(top)) {
                ++count;
            }
        }
        return count;
    };
    const int before = countEntries();
    MakeSaveFolders();
    EXPECT_EQ(countEntries(), before);
}

TEST(AppMain, SaveFoldersAreNotMadeWithoutTheirParents)
{
    TempFolder folder;
    ScopedChdir chdir(folder.path());
    MakeSaveFolders();  // neither save0 nor save1 exists
    EXPECT_FALSE(std::filesystem::exists("save0"));
    EXPECT_FALSE(std::filesystem::exists("save1"));
}

}  // namespace
