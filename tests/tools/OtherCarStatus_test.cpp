#include "tools/OtherCarStatus.h"

#include <gtest/gtest.h>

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

constexpr const char* SCRIPT = "data/lua/cpu/othercarData.lua";

using nsDesignSheetWriter::Replaced;

class OtherCarStatusTest : public testing::Test {
protected:
    void SetUp() override
    {
        nsDesignSheetWriter::MakeOutputFolders(work.path());
        nsDesignSheetWriter::WriteOtherCarSheets(work.path(), nsDesignSheetWriter::OtherCarDriving(),
                                                 nsDesignSheetWriter::OtherCarHit());
    }

    // The outputs' flushes to the disk are recorded, not waited for.
    FakeShell shell;
    TempWorkDir work;
};

// The driving values are copied as they stand, the hit rectangle's corners are half the
// car's size, and the script is the same from run to run.
TEST_F(OtherCarStatusTest, WritesTheTrafficScript)
{
    nsOtherCarStatus::l_Reset();
    const std::string text = FileText(SCRIPT);
    const std::string rule = "-----------------------------------------------------\n";
    const std::string head = rule + "-- 走行性能データ定義\n" + rule + "CarData = {\n";
    EXPECT_EQ(text.substr(0, head.size()), head);
    EXPECT_NE(text.find("CarData = {\n\t{--セダン\n\t\t{--首都高\n\t\t\tmaxSpd = 120,     --最高速\n"),
              std::string::npos);
    EXPECT_NE(text.find("\t\t\tsteerBrake = 0.25,     --ハンドルブレーキ\n\t\t},{--雪道\n"), std::string::npos);
    EXPECT_NE(
        text.find("\t\t},\n\t},\n}\n\n" + rule + "-- 当たり判定データ定義\n" + rule + "hitData = {\n\t{ -- セダン\n"),
        std::string::npos);
    EXPECT_NE(text.find("\t\tarea = { -- 判定矩形4隅位置\n\t\t\t{ 2,  0.85},\n\t\t\t{-2,  0.85},\n\t\t\t{-2, -0.85},\n"
                        "\t\t\t{ 2, -0.85},\n\t\t},\n\t\theight = 1.5,\t\t-- 判定高さ\n"),
              std::string::npos);
    EXPECT_NE(text.find("\t\tspdResist = 1,\t\t-- 衝突による速度減衰値 \n\t\tengineResist = {  --減速係数\n\t\t\t1,\n"),
              std::string::npos);
    const std::string tail = "\t\t\t1,\n\t\t},\n\t},\n}\n";
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);

    nsOtherCarStatus::l_Reset();
    EXPECT_EQ(FileText(SCRIPT), text);
}

// A missing car kind, value or sheet, or a cell that is not a plain number, stops the
// program with one line and status 1 before the script changes.
TEST_F(OtherCarStatusTest, StopsLeaveTheOldScript)
{
    using nsDesignSheetWriter::WriteOtherCarSheets;
    const auto driving = [](const char* name, const char* cell) {
        return Replaced(nsDesignSheetWriter::OtherCarDriving(), name, cell);
    };
    const struct {
        const char* name;
        std::function<void(const std::filesystem::path&)> spoil;
        const char* output;
    } cases[] = {
        {"no mini line",
         [](const std::filesystem::path& root) {
             WriteOtherCarSheets(root, nsDesignSheetWriter::OtherCarDriving(), nsDesignSheetWriter::OtherCarHit(),
                                 {"sedan", "truck", "taxi"});
         },
         "nothing column : mini\n"},
        {"code in a driving cell",
         [&](const std::filesystem::path& root) {
             WriteOtherCarSheets(root, driving("grip", "0 os.exit()"), nsDesignSheetWriter::OtherCarHit());
         },
         "not a number : data/excel/cpu_othercar/othercar_sy.csv sedan grip\n"},
        {"empty driving cell",
         [&](const std::filesystem::path& root) {
             WriteOtherCarSheets(root, driving("acc", ""), nsDesignSheetWriter::OtherCarHit());
         },
         "not a number : data/excel/cpu_othercar/othercar_sy.csv sedan acc\n"},
        {"missing value",
         [&](const std::filesystem::path& root) {
             nsDesignSheetWriter::tLabelCells hit = nsDesignSheetWriter::OtherCarHit();
             hit.pop_back();
             WriteOtherCarSheets(root, nsDesignSheetWriter::OtherCarDriving(), hit);
         },
         "nothing parameter : engineBoostResist[HIT_PART_REAR]\n"},
        {"missing hit sheet",
         [](const std::filesystem::path& root) {
             std::filesystem::remove(root / "data/excel/cpu_othercar/othercar_hit_data.csv");
         },
         "can't open : data/excel/cpu_othercar/othercar_hit_data.csv\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteOtherCarSheets(work.path(), nsDesignSheetWriter::OtherCarDriving(), nsDesignSheetWriter::OtherCarHit());
        c.spoil(work.path());
        std::ofstream(SCRIPT) << "CarData = {}\n";

        const stChildRun run = RunInChild([] { nsOtherCarStatus::l_Reset(); });
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.output, c.output);
        EXPECT_EQ(FileText(SCRIPT), "CarData = {}\n");
    }
}

// A linked battle's master record carries a traffic car's speed, which runs toward the
// car's cruising speeds by its acceleration and never past them, and a bike's hit on a car
// carries how far it moves the car, at most across the larger box's diagonal: the sheets'
// cruising speeds stay within 700 km/h, the accelerations are not negative and the hit
// box sizes stay within 707.1 (their diagonal within 1,000); a car shares a hit with a
// bike by their weights, a negative one making a share beyond the whole, and the weights
// are not negative; nor are the resistances, a negative one turning a hit's speed factor
// round (a head-on meeting would speed a bike up). A sheet beyond stops the run with the
// sheet, the car kind and the value, the script keeping its old text; a sheet at the
// bounds is taken. A cell is checked as the game reads the script's number, its whole part
// never wrapped into an int: -2^32 and 2^32 followed by 29 zeros (past the largest float,
// which the game keeps it in) are refused rather than read as 0, 2^32 - 1 is taken rather
// than read as -1, and a size of 2^32 + 0.5 is refused rather than written as 0.25.
TEST_F(OtherCarStatusTest, ADrivingOrHitValueTheBattleRecordsCannotCarryStopsTheRun)
{
    const std::string pastFloat = "4294967296" + std::string(29, '0');
    const struct {
        const char* name;
        const char* cell;
        const char* stoppedIn;  // the sheet, none when the sheet is taken
    } cases[] = {
        {"maxSpd", "700", nullptr},
        {"maxSpd", "700.5", "data/excel/cpu_othercar/othercar_sy.csv"},
        {"startSpd", "-1", "data/excel/cpu_othercar/othercar_sy.csv"},
        {"acc", "0", nullptr},
        {"acc", "-0.01", "data/excel/cpu_othercar/othercar_sy.csv"},
        {"size_x", "707.1", nullptr},
        {"size_x", "707.11", "data/excel/cpu_othercar/othercar_hit_data.csv"},
        {"size_z", "707.5", "data/excel/cpu_othercar/othercar_hit_data.csv"},
        {"weight", "0", nullptr},
        {"weight", "-0.5", "data/excel/cpu_othercar/othercar_hit_data.csv"},
        {"engineResist[HIT_PART_SIDE]", "1000000", nullptr},
        {"engineResist[HIT_PART_FRONT]", "-0.5", "data/excel/cpu_othercar/othercar_hit_data.csv"},
        {"engineBoostResist[HIT_PART_REAR]", "-0.001", "data/excel/cpu_othercar/othercar_hit_data.csv"},
        {"acc", "4294967295", nullptr},
        {"weight", "4294967295", nullptr},
        {"engineResist[HIT_PART_FRONT]", "4294967295", nullptr},
        {"engineResist[HIT_PART_REAR]", "-4294967296", "data/excel/cpu_othercar/othercar_hit_data.csv"},
        {"engineBoostResist[HIT_PART_SIDE]", pastFloat.c_str(), "data/excel/cpu_othercar/othercar_hit_data.csv"},
        {"maxSpd", "-4294967296", "data/excel/cpu_othercar/othercar_sy.csv"},
        {"size_z", "4294967296.5", "data/excel/cpu_othercar/othercar_hit_data.csv"},
    };
    for (const auto& c : cases) {
        const std::string at = std::string(c.name) + " " + c.cell;
        nsDesignSheetWriter::WriteOtherCarSheets(work.path(),
                                                 Replaced(nsDesignSheetWriter::OtherCarDriving(), c.name, c.cell),
                                                 Replaced(nsDesignSheetWriter::OtherCarHit(), c.name, c.cell));
        std::ofstream(SCRIPT) << "CarData = {}\n";
        EXPECT_EQ(
            TakenOrStopped([] { nsOtherCarStatus::l_Reset(); }, SCRIPT),
            c.stoppedIn == nullptr ? "taken" : std::string("out of range : ") + c.stoppedIn + " sedan " + c.name + "\n")
            << at;
    }
}

}  // namespace
