#include "tools/EnemyPerson.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "tests/support/common/FakeShell.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/tools/ChildRun.h"
#include "tests/support/tools/DesignSheetWriter.h"
#include "tests/support/tools/FileText.h"

namespace {

using nsDesignSheetWriter::PersonPath;

// Every key but "rubber_delta": a list for the moves, nothing for the position, 90 for
// the start-up time, 1.0 for the rest.
nsDesignSheetWriter::tLabelCells RiderCells()
{
    nsDesignSheetWriter::tLabelCells cells;
    for (const char* key : nsEnemyPerson::RIDER_KEYS) {
        const std::string name = key;
        if (name != "rubber_delta") {
            cells.emplace_back(name, name == "movelist"       ? "{1, 2}"
                                     : name == "position"     ? ""
                                     : name == "startup_time" ? "90"
                                                              : "1.0");
        }
    }
    return cells;
}

class EnemyPersonTest : public testing::Test {
protected:
    void SetUp() override
    {
        nsDesignSheetWriter::MakeOutputFolders(work.path());
        nsDesignSheetWriter::WriteRiderSheets(work.path(), RiderCells());
    }

    // The outputs' flushes to the disk are recorded, not waited for.
    FakeShell shell;
    TempWorkDir work;
};

// One file per rider of every set and course, a Lua assignment per key the sheet has in
// key order, the cells as they stand; a ninth rider's line makes no ninth file.
TEST_F(EnemyPersonTest, WritesAFilePerRider)
{
    nsDesignSheetWriter::WriteSheet(work.path(), "data/excel/cpu_course/enemy_wg.csv",
                                    nsDesignSheetWriter::RiderSheet(9, RiderCells()));
    nsEnemyPerson::l_Reset();

    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("data/cpu/enemy")) {
        ++files;
    }
    EXPECT_EQ(files, 75u);
    EXPECT_TRUE(std::filesystem::exists(PersonPath("bonus_ym_chara5")));
    EXPECT_TRUE(std::filesystem::exists(PersonPath("battle_wg_chara2")));
    EXPECT_TRUE(std::filesystem::exists(PersonPath("wg_chara8")));
    EXPECT_FALSE(std::filesystem::exists(PersonPath("wg_chara9")));

    const std::string text = FileText(PersonPath("sy_chara1"));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25);
    EXPECT_EQ(text.substr(0, 31), "position = ;\nmovelist = {1, 2};");
    EXPECT_NE(text.find("\nstartup_time = 90;\nbike_type = 1.0;\nrubber_distance = 1.0;\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 23), "rubber_distance = 1.0;\n");

    nsEnemyPerson::l_Reset();
    EXPECT_EQ(FileText(PersonPath("sy_chara1")), text);
}

// A cell that is not a number, a missing rider line or a missing sheet stops the program
// with one line and status 1; the files written before stay, and the file of the rider
// it stopped at keeps its old text (none is left empty).
TEST_F(EnemyPersonTest, StopsLeaveEveryFileWholeOrOld)
{
    const struct {
        const char* name;
        std::function<void(const std::filesystem::path&)> spoil;
        const char* output;
        const char* kept;
    } cases[] = {
        {"code in a cell",
         [](const std::filesystem::path& root) {
             nsDesignSheetWriter::tLabelCells cells = RiderCells();
             cells[22].second = "0 os.exit()";
             nsDesignSheetWriter::WriteSheet(root, "data/excel/cpu_course/enemy_ym.csv",
                                             nsDesignSheetWriter::RiderSheet(8, cells));
         },
         "not a number : data/excel/cpu_course/enemy_ym.csv chara1 startup_time\n", "ym_chara1"},
        {"code in a list",
         [](const std::filesystem::path& root) {
             nsDesignSheetWriter::tLabelCells cells = RiderCells();
             cells[1].second = "{1, os.execute('x')}";
             nsDesignSheetWriter::WriteSheet(root, "data/excel/cpu_course/enemy_ym.csv",
                                             nsDesignSheetWriter::RiderSheet(8, cells));
         },
         "not a number : data/excel/cpu_course/enemy_ym.csv chara1 movelist\n", "ym_chara1"},
        {"missing rider",
         [](const std::filesystem::path& root) {
             nsDesignSheetWriter::WriteSheet(root, "data/excel/cpu_course/enemy_ym.csv",
                                             nsDesignSheetWriter::RiderSheet(4, RiderCells()));
         },
         "nothing column : chara5\n", "ym_chara5"},
        {"missing sheet",
         [](const std::filesystem::path& root) {
             std::filesystem::remove(root / "data/excel/cpu_course/enemy_ym.csv");
         },
         "can't open : data/excel/cpu_course/enemy_ym.csv\n", "ym_chara1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        nsDesignSheetWriter::WriteRiderSheets(work.path(), RiderCells());
        c.spoil(work.path());
        std::filesystem::remove_all("data/cpu/enemy");
        std::filesystem::create_directories("data/cpu/enemy");
        std::ofstream(PersonPath(c.kept)) << "old = 1;\n";

        const stChildRun run = RunInChild([] { nsEnemyPerson::l_Reset(); });
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.output, c.output);
        EXPECT_EQ(FileText(PersonPath(c.kept)), "old = 1;\n");
        EXPECT_NE(FileText(PersonPath("sy_chara8")).find("startup_time = 90;"), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(PersonPath("hm_chara1")));
        for (const auto& entry : std::filesystem::directory_iterator("data/cpu/enemy")) {
            EXPECT_GT(std::filesystem::file_size(entry.path()), 0u) << entry.path();
        }
    }
}

// A rider's file that cannot be written (a folder stands at its path) is named in the
// log, and the run goes on to the other riders.
TEST_F(EnemyPersonTest, AFileThatCannotBeWrittenIsNamedAndTheRunGoesOn)
{
    std::filesystem::create_directory(PersonPath("ym_chara3"));
    const stChildRun run = RunInChild([] { nsEnemyPerson::l_Reset(); });
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "nsEnemyPerson - could not write " + PersonPath("ym_chara3") + "\n");
    EXPECT_TRUE(std::filesystem::is_empty(PersonPath("ym_chara3")));
    EXPECT_NE(FileText(PersonPath("ym_chara4")).find("startup_time = 90;"), std::string::npos);
}

// Without the riders' folder nothing is written and no rider is looked for.
TEST_F(EnemyPersonTest, NoFolderWritesNothing)
{
    std::filesystem::remove_all("data/cpu/enemy");
    nsDesignSheetWriter::WriteSheet(work.path(), "data/excel/cpu_course/enemy_ym.csv",
                                    nsDesignSheetWriter::RiderSheet(2, RiderCells()));
    const stChildRun run = RunInChild([] { nsEnemyPerson::l_Reset(); });
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "");
    EXPECT_FALSE(std::filesystem::exists("data/cpu/enemy"));
}

}  // namespace
