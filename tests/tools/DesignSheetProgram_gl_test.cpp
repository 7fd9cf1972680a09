// The built program with "ADJUSTMENT = 1" on the generated game tree: a sheet cell the
// converter would copy into the traffic script holding code instead of a number stops the
// program at the boot's conversion, before the game starts, with the converter's one line
// and exit status 1, and leaves every output as the last good conversion wrote it.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "tests/support/common/ProgramProcess.h"
#include "tests/support/seq/GameDataTree.h"
#include "tests/support/tools/ChildRun.h"
#include "tests/support/tools/DataTree.h"
#include "tests/support/tools/DesignSheetWriter.h"
#include "tools/SeqTestUtil.h"

namespace {

namespace sheets = nsDesignSheetWriter;

TEST(DesignSheetProgram, CodeInAScriptCellStopsTheBootAndLeavesEveryOutput)
{
    sheets::tFiles before;
    ProgramProcess program([&before](const std::filesystem::path& folder) {
        // The tree as the run command writes it, converted once from its own sheets (in a
        // child, so that this process's tables stay as built): a cabinet whose designer
        // has run the converter before. Every output the stopped run reaches again it
        // rewrites with the same bytes.
        WriteGameDataTree(folder);
        WriteToolsDataTree(folder);
        const auto convert = [&folder] {
            if (::chdir(folder.c_str()) != 0) {
                ::_exit(2);
            }
            nsSeqTestUtil::Reset();
        };
        ASSERT_EQ(RunInChild(convert).status, 0);
        std::ofstream(folder / "data/lua/config.lua", std::ios::app) << "ADJUSTMENT = 1\n";
        // The traffic writer comes after the bikes, riders and rivals and reads every
        // traffic cell before it writes: its other cells matter to nothing here.
        sheets::tLabelCells driving = sheets::OtherCarDriving();
        driving[3] = {"grip", "0 os.exit()"};
        sheets::WriteOtherCarSheets(folder, driving, sheets::OtherCarHit());
        before = sheets::OutputFolderFiles(folder);
    });
    ASSERT_GT(program.pid(), 0);
    const std::optional<int> status = program.waitForExit();
    ASSERT_TRUE(status.has_value()) << program.describe();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << program.describe();

    std::ifstream in(program.folder() / "out.txt");
    const std::string out{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string line = "not a number : data/excel/cpu_othercar/othercar_sy.csv sedan grip\n";
    const std::size_t last = out.size() - std::min(out.size(), line.size());
    EXPECT_EQ(out.substr(last), line) << out;
    EXPECT_EQ(out.find("not a number"), last) << "more than one stop line\n" << out;
    EXPECT_FALSE(program.gameStarted()) << out;

    const sheets::tFiles after = sheets::OutputFolderFiles(program.folder());
    EXPECT_EQ(after.size(), before.size());
    for (const auto& [path, text] : before) {
        EXPECT_TRUE(after.count(path) == 1 && after.at(path) == text) << path;
    }
}

}  // namespace
