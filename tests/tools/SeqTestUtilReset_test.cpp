#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/file/WholeFile.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/tools/ChildRun.h"
#include "tests/support/tools/DataTree.h"
#include "tests/support/tools/DesignSheetWriter.h"
#include "tests/support/tools/FileText.h"
#include "tools/EnemyPerson.h"
#include "tools/SeqTestUtil.h"

namespace {

namespace sheets = nsDesignSheetWriter;

using sheets::tFiles;

tFiles OutputFolderFiles() { return sheets::OutputFolderFiles("."); }

// Puts the folders back as `files` held them: every file's bytes, nothing else.
void PutBack(const tFiles& files)
{
    for (const auto& [path, text] : OutputFolderFiles()) {
        if (files.count(path) == 0) {
            std::filesystem::remove(path);
        }
    }
    for (const auto& [path, text] : files) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
}

// The rider sheets with every key's cell given, `spoiltKey` of the hm course's
// `riders` riders (when not empty) holding `spoiltCell`.
void WriteRiders(const std::filesystem::path& root, const std::string& spoiltKey = "",
                 const std::string& spoiltCell = "", int riders = 8)
{
    sheets::tLabelCells cells;
    for (const char* key : nsEnemyPerson::RIDER_KEYS) {
        cells.emplace_back(key, "7");
    }
    sheets::WriteRiderSheets(root, cells);
    for (auto& cell : cells) {
        cell.second = cell.first == spoiltKey ? spoiltCell : cell.second;
    }
    sheets::WriteSheet(root, "data/excel/cpu_course/enemy_hm.csv", sheets::RiderSheet(riders, cells));
}

// Sheets that change every output of a run on the tree's own sheets.
void WriteChangedSheets(const std::filesystem::path& root)
{
    sheets::WriteBikeStatusSheet(root, {{"handle_angle", "1.375"}});
    sheets::WriteBikeEngineSheet(root, {{"key", "2000"}, {"value", "85"}});
    WriteRiders(root);
    sheets::tLabelCells handling = sheets::RivalHandling();
    handling[0].second = "2.75";
    sheets::WriteRivalSheets(root, handling, sheets::RivalHit());
    sheets::tLabelCells driving = sheets::OtherCarDriving();
    driving[0].second = "123";
    sheets::WriteOtherCarSheets(root, driving, sheets::OtherCarHit());
    sheets::WriteMakeStatusSheet(root, {}, {});
}

// A whole converter run on the tree, in child processes so that the live tables of this
// one never change: `before` holds the outputs of the tree's own sheets, `after` those of
// a run over changed sheets that started from them, `steps` that run's write steps. The
// folders are left as `before` holds them.
class ConverterRunTest : public testing::Test {
protected:
    void SetUp() override
    {
        WriteToolsDataTree(work.path());
        ASSERT_EQ(RunInChild(nsSeqTestUtil::Reset).status, 0);
        before = OutputFolderFiles();
        WriteChangedSheets(work.path());
        const stChildRun run = RunInChild([] {
            int count = 0;
            SetWholeFileStepHook([&count](enWholeFileStep, const std::string&) { ++count; });
            nsSeqTestUtil::Reset();
            std::printf("%d", count);
        });
        ASSERT_EQ(run.status, 0);
        steps = std::stoi(run.output);
        after = OutputFolderFiles();
        PutBack(before);
    }

    bool isNew(const std::string& path, const tFiles& now) const
    {
        return now.at(path) == after.at(path) && after.at(path) != before.at(path);
    }

    // Checks that every output is as before or as the whole run writes it, none lost and
    // none empty, and that beside them stands at most the temporary of one output; gives
    // the number of new outputs and of temporaries.
    std::pair<std::size_t, std::size_t> expectOldOrNew(const tFiles& now) const
    {
        std::size_t fresh = 0;
        std::size_t temporaries = 0;
        for (const auto& [path, text] : now) {
            const auto old = before.find(path);
            if (old == before.end()) {
                // A temporary is its output's path, ".wholefile-", the writer's id and
                // letters, and ".tmp".
                const std::string output = path.substr(0, path.find(".wholefile-"));
                EXPECT_TRUE(output != path && path.ends_with(".tmp") && before.count(output) == 1)
                    << "stray file " << path;
                ++temporaries;
                continue;
            }
            EXPECT_TRUE(text == old->second || text == after.at(path)) << path << " is neither old nor new";
            EXPECT_FALSE(text.empty()) << path;
            fresh += isNew(path, now) ? 1 : 0;
        }
        for (const auto& [path, text] : before) {
            EXPECT_EQ(now.count(path), 1u) << path << " is gone";
        }
        EXPECT_LE(temporaries, 1u);
        return {fresh, temporaries};
    }

    // The outputs' flushes to the disk are recorded, not waited for.
    FakeShell shell;
    TempWorkDir work;
    tFiles before;
    tFiles after;
    int steps = 0;
};

// A second run on unchanged sheets, the rival values read back from the first's script,
// gives every output byte for byte as the first wrote it.
TEST_F(ConverterRunTest, RunsOnUnchangedSheetsRepeat)
{
    PutBack(after);
    ASSERT_EQ(RunInChild(nsSeqTestUtil::Reset).status, 0);
    const tFiles now = OutputFolderFiles();
    EXPECT_EQ(now.size(), after.size());
    for (const auto& [path, text] : after) {
        EXPECT_TRUE(now.count(path) == 1 && now.at(path) == text) << path;
    }
}

// A run killed after any step of any of its writes, as a power cut stops a cabinet,
// leaves every output as it was or as the whole run writes it: the files it finished new,
// the rest old, at most the temporary of the one it was writing beside them (which the
// next run removes), and no rider file empty. The kill points: each step of the first
// file, and a step of the first file of each writer after it (engines, riders, rival and
// traffic scripts, the make-status files) and of the last file.
TEST_F(ConverterRunTest, KilledRunLeavesEveryOutputOldOrNew)
{
    std::size_t changed = 0;
    for (const auto& [path, text] : before) {
        changed += text != after.at(path) ? 1 : 0;
    }
    // The bike parameters and engines, the riders, the rival and traffic scripts and the
    // nine make-status files, each written once and changed.
    ASSERT_EQ(changed, 25u + 25u + 75u + 1u + 1u + 9u);
    ASSERT_EQ(static_cast<std::size_t>(steps), 3 * changed);

    const struct {
        int file;
        enWholeFileStep step;
    } points[] = {
        {0, WHOLE_FILE_TEMPORARY_MADE}, {0, WHOLE_FILE_TEXT_WRITTEN},     {0, WHOLE_FILE_RENAMED},
        {25, WHOLE_FILE_TEMPORARY_MADE}, {50, WHOLE_FILE_TEXT_WRITTEN},   {125, WHOLE_FILE_RENAMED},
        {126, WHOLE_FILE_TEMPORARY_MADE}, {127, WHOLE_FILE_TEXT_WRITTEN}, {135, WHOLE_FILE_RENAMED},
    };
    for (const auto& point : points) {
        const int killAt = 3 * point.file + point.step + 1;
        const enWholeFileStep expected = point.step;
        PutBack(before);
        const stChildRun run = RunInChild([killAt, expected] {
            int count = 0;
            SetWholeFileStepHook([&count, killAt, expected](enWholeFileStep step, const std::string&) {
                if (++count == killAt) {
                    if (step != expected) {
                        ::_exit(2);
                    }
                    ::raise(SIGKILL);
                }
            });
            nsSeqTestUtil::Reset();
        });
        SCOPED_TRACE("killed after write step " + std::to_string(killAt));
        EXPECT_EQ(run.status, -1);
        const auto [fresh, temporaries] = expectOldOrNew(OutputFolderFiles());
        EXPECT_EQ(fresh, static_cast<std::size_t>(point.file) + (point.step == WHOLE_FILE_RENAMED ? 1 : 0));
        EXPECT_EQ(temporaries, point.step == WHOLE_FILE_RENAMED ? 0u : 1u);
        if (temporaries != 0) {
            ASSERT_EQ(RunInChild(nsSeqTestUtil::Reset).status, 0);
            EXPECT_EQ(expectOldOrNew(OutputFolderFiles()), std::make_pair(changed, std::size_t{0}))
                << "the next run writes every output and removes the temporary";
        }
    }
}

// A stop in the middle of a run (code in a rider cell, a missing rider line) leaves the
// files finished before it new and all others old, the stopped rider's too; a previous
// rival script that cannot be read back is kept as it is while every other output is
// written.
TEST_F(ConverterRunTest, StopsLeaveEveryOutputOldOrNew)
{
    const std::string broken = "enemyBikeBaseData = {";
    const struct {
        const char* name;
        std::function<void()> spoil;
        int status;
        const char* output;
        const char* keptRider;
    } cases[] = {
        {"code in a rider cell", [&] { WriteRiders(work.path(), "startup_time", "0 os.exit()"); }, 1,
         "not a number : data/excel/cpu_course/enemy_hm.csv chara1 startup_time\n", "hm_chara1"},
        {"missing rider line", [&] { WriteRiders(work.path(), "", "", 4); }, 1, "nothing column : chara5\n",
         "hm_chara5"},
        {"broken previous rival script",
         [&] { std::ofstream(sheets::RIVAL_SCRIPT, std::ios::binary | std::ios::trunc) << broken; }, 0, nullptr,
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteRiders(work.path());
        PutBack(before);
        c.spoil();
        const stChildRun run = RunInChild(nsSeqTestUtil::Reset);
        EXPECT_EQ(run.status, c.status);
        const tFiles now = OutputFolderFiles();
        if (c.status == 0) {
            EXPECT_EQ(now.at(sheets::RIVAL_SCRIPT), broken);
            for (const auto& [path, text] : after) {
                EXPECT_TRUE(path == sheets::RIVAL_SCRIPT || now.at(path) == text) << path;
            }
            continue;
        }
        EXPECT_EQ(run.output, c.output);
        const auto [fresh, temporaries] = expectOldOrNew(now);
        EXPECT_EQ(temporaries, 0u);
        EXPECT_GE(fresh, 50u) << "the bike files come before the riders";
        EXPECT_EQ(now.at(sheets::PersonPath(c.keptRider)), before.at(sheets::PersonPath(c.keptRider)));
        EXPECT_TRUE(isNew(sheets::PersonPath("sy_chara1"), now));
        EXPECT_TRUE(isNew(sheets::BikeEnginePath("factory", "sm"), now));
        for (const std::string& path : {std::string(sheets::RIVAL_SCRIPT), std::string("data/lua/cpu/othercarData.lua"),
                                        std::string("planner/wipe.h")}) {
            EXPECT_EQ(now.at(path), before.at(path)) << path;
        }
    }
}

}  // namespace
