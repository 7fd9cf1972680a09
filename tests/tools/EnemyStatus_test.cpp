#include "tools/EnemyStatus.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/lua/clLuaObject.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/tools/ChildRun.h"
#include "tests/support/tools/DesignSheetWriter.h"
#include "tests/support/tools/FileText.h"

namespace {

using nsDesignSheetWriter::Replaced;
using nsDesignSheetWriter::RIVAL_SCRIPT;

// The value of a Lua expression over the written script, as text.
std::string ScriptValue(const std::string& script, const std::string& expression)
{
    clLuaObject lua;
    lua.string((script + "\nfunction probe() return " + expression + " end\n").c_str());
    EXPECT_FALSE(lua.isError()) << expression;
    if (!lua.call("%s", "probe")) {
        return "<error>";
    }
    const char* text = lua.getResultText();
    const std::string value = text != nullptr ? text : "<nil>";
    lua.finish();
    return value;
}

class EnemyStatusTest : public testing::Test {
protected:
    void SetUp() override
    {
        nsDesignSheetWriter::MakeOutputFolders(work.path());
        nsDesignSheetWriter::WriteRivalSheets(work.path(), nsDesignSheetWriter::RivalHandling(),
                                              nsDesignSheetWriter::RivalHit());
        nsDesignSheetWriter::WritePreviousRivalScript(work.path(), nsDesignSheetWriter::RivalCarried());
    }

    // The ym sheet with the given turn cell for motard, 1 for the others.
    void writeYukiyamaMotardTurn(const std::string& turn)
    {
        nsDesignSheetWriter::tLines lines = {{"bike"}};
        for (const auto& entry : nsDesignSheetWriter::RivalHandling()) {
            lines[0].push_back(entry.first);
        }
        for (const char* bike : {"naked", "motard", "scooter", "sports", "american"}) {
            lines.push_back({bike});
            lines.back().resize(lines[0].size(), "1");
        }
        lines[2][1] = turn;
        nsDesignSheetWriter::WriteSheet(work.path(), nsDesignSheetWriter::RivalSheetPath("ym"), lines);
    }

    // The outputs' flushes to the disk are recorded, not waited for.
    FakeShell shell;
    TempWorkDir work;
};

// The handling cells go into the script as they stand, entry course × 5 + bike kind + 1;
// the carried values come back from the previous script in the script's number forms;
// the hit area's corners are half the width and the lengths ahead and behind.
TEST_F(EnemyStatusTest, WritesTheRivalBikeScript)
{
    nsDesignSheetWriter::tLabelCells carried = nsDesignSheetWriter::RivalCarried();
    carried[0].second = "2";      // yawScale
    carried[1].second = "1e-05";  // yOffs
    carried[2].second = "5.7";    // gear
    carried[5].second = "0.25";   // btMinAng
    nsDesignSheetWriter::WritePreviousRivalScript(work.path(), carried);
    nsDesignSheetWriter::tLabelCells hit = nsDesignSheetWriter::RivalHit();
    hit[0].second = "0.6";
    hit[1].second = "1.2";
    hit[2].second = "0.9";
    nsDesignSheetWriter::WriteRivalSheets(work.path(), nsDesignSheetWriter::RivalHandling(), hit);
    writeYukiyamaMotardTurn("2.75");

    nsEnemyStatus::l_Reset();
    const std::string text = FileText(RIVAL_SCRIPT);
    const std::string head =
        "enemyBikeData = {\n\t{--ネイキッド（首都高）--" + std::string(109, '=') + "\n\t\tturn = 1,  -- 旋回力\n";
    EXPECT_EQ(text.substr(0, head.size()), head);
    EXPECT_NE(
        text.find("\t\thandleBrake = 1,  -- ハンドルが曲がっていればかかるブレーキの係数\n\t},{--モタード（首都高）\n"),
        std::string::npos);
    EXPECT_NE(text.find("\t},\n}\n\n" + std::string(78, '-') + "\n--\t敵車車体データ\n" + std::string(78, '-') +
                        "\nenemyBikeBaseData = {\n\t{ -- ネイキッド\n\t\tyawScale = 2.0, -- "),
              std::string::npos);
    EXPECT_NE(text.find("\t\tyOffs = 1e-05, -- 表示用：ｙ軸オフセット\n\t\tgear = 5, -- \n\n\t\tbtLvMax = 1, -- "),
              std::string::npos);
    EXPECT_NE(text.find("\n\n\t\tdemo = {\n\t\t\tbtLvMax = 1, -- バーニングターン レベル数\n"), std::string::npos);
    EXPECT_NE(
        text.find("\t\thitData = {\n\t\t\tarea = { -- 判定矩形4隅位置\n\t\t\t\t{ 0.3,  1.2},\n\t\t\t\t{-0.3,  1.2},\n"
                  "\t\t\t\t{-0.3, -0.9},\n\t\t\t\t{ 0.3, -0.9},\n\t\t\t},\n\t\t\theight = 10,\t\t-- 判定高さ\n"),
        std::string::npos);
    const std::string tail = "\t\t\t\t0.01,\n\t\t\t}\n\t\t},\n\t},\n}\n";
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);

    EXPECT_EQ(ScriptValue(text, "enemyBikeData[7].turn"), "2.75");
    EXPECT_EQ(ScriptValue(text, "#enemyBikeData"), "30");
    EXPECT_EQ(ScriptValue(text, "enemyBikeBaseData[5].demo.btMinAng"), "0.25");
    EXPECT_EQ(ScriptValue(text, "enemyBikeBaseData[3].hitData.area[3][2]"), "-0.9");
}

// The second run reads back what the first wrote, so unchanged sheets give the same
// bytes.
TEST_F(EnemyStatusTest, RunsRepeat)
{
    nsEnemyStatus::l_Reset();
    const std::string first = FileText(RIVAL_SCRIPT);
    nsEnemyStatus::l_Reset();
    EXPECT_NE(first.find("enemyBikeBaseData"), std::string::npos);
    EXPECT_EQ(FileText(RIVAL_SCRIPT), first);
}

// A getter answers field `key` (or the group's) of the 0-based entry, and defining one
// clears the error a failed script left, so the state answers again.
TEST_F(EnemyStatusTest, GettersReadTheEntryOfTheIndex)
{
    clLuaObject lua;
    lua.string("x = (");
    ASSERT_TRUE(lua.isError());
    lua.addString("enemyBikeBaseData = { { yOffs = 1.5, demo = { btDec = 4 } }, { yOffs = 3 } }");
    nsEnemyStatus::l_addLuaFunc(&lua, "enemyBikeBaseData", "yOffs");
    nsEnemyStatus::l_addLuaFunc(&lua, "enemyBikeBaseData", "demo", "btDec");
    EXPECT_FALSE(lua.isError());
    struct Case {
        const char* getter;
        int index;
        double value;
    };
    for (const Case& c : {Case{"getyOffs", 0, 1.5}, Case{"getyOffs", 1, 3.0}, Case{"getdemo_btDec", 0, 4.0}}) {
        ASSERT_TRUE(lua.call("%s%d", c.getter, c.index)) << c.getter;
        EXPECT_EQ(lua.getResultNumber(), c.value) << c.getter << c.index;
        lua.finish();
    }
}

// A previous script that cannot be read back leaves the script as it was and the run
// goes on; a value the entry lacks is written as the script's empty number.
TEST_F(EnemyStatusTest, UnreadablePreviousScriptKeepsIt)
{
    struct Case {
        const char* name;
        std::string script;
    };
    const std::string entry = "{ yawScale = 1, demo = {} }";
    const Case cases[] = {
        {"broken", "enemyBikeBaseData = {"},
        {"runtime error", "error('stop')"},
        {"four entries", "enemyBikeBaseData = {" + entry + "," + entry + "," + entry + "," + entry + "}"},
        {"no demo", "enemyBikeBaseData = {{},{},{},{},{}}"},
        {"code as a value", "enemyBikeBaseData = {" + entry + "," + entry + "," + entry + "," + entry +
                                ",{ yawScale = 'os.exit()', demo = {} }}"},
        {"not finite",
         "enemyBikeBaseData = {" + entry + "," + entry + "," + entry + "," + entry + ",{ yawScale = 1/0, demo = {} }}"},
    };
    for (const Case& c : cases) {
        std::ofstream(RIVAL_SCRIPT, std::ios::binary) << c.script;
        nsEnemyStatus::l_Reset();
        EXPECT_EQ(FileText(RIVAL_SCRIPT), c.script) << c.name;
    }

    std::ofstream(RIVAL_SCRIPT) << "enemyBikeBaseData = {" << entry << "," << entry << "," << entry << "," << entry
                                << "," << entry << "}";
    nsEnemyStatus::l_Reset();
    const std::string text = FileText(RIVAL_SCRIPT);
    EXPECT_NE(text.find("\t\tyawScale = 1.0, -- "), std::string::npos);
    EXPECT_NE(text.find("\t\tyOffs = .0, -- "), std::string::npos);
    EXPECT_NE(text.find("\t\tgear = 0, -- "), std::string::npos);
    EXPECT_EQ(ScriptValue(text, "enemyBikeBaseData[1].yOffs"), "0");
}

// A missing sheet, bike line or parameter, or a copied cell that is not a plain number,
// stops the program with one line and status 1 before the script changes.
TEST_F(EnemyStatusTest, StopsLeaveTheOldScript)
{
    struct Case {
        const char* output;
        void (*spoil)(const std::filesystem::path& root);
    };
    const Case cases[] = {
        {"not a number : data/excel/cpu_bike/syenemy_sy.csv naked turn\n",
         [](const std::filesystem::path& root) {
             nsDesignSheetWriter::tLabelCells handling = nsDesignSheetWriter::RivalHandling();
             handling[0].second = "0 os.exit()";
             nsDesignSheetWriter::WriteRivalSheets(root, handling, nsDesignSheetWriter::RivalHit());
         }},
        {"can't open : data/excel/cpu_bike/demoenemy_demo.csv\n",
         [](const std::filesystem::path& root) {
             std::filesystem::remove(root / "data/excel/cpu_bike/demoenemy_demo.csv");
         }},
        {"nothing column : american\n",
         [](const std::filesystem::path& root) {
             nsDesignSheetWriter::WriteRivalSheets(root, nsDesignSheetWriter::RivalHandling(),
                                                   nsDesignSheetWriter::RivalHit(),
                                                   {"naked", "motard", "scooter", "sports"});
         }},
        {"nothing parameter : size_rear\n",
         [](const std::filesystem::path& root) {
             nsDesignSheetWriter::tLabelCells hit = nsDesignSheetWriter::RivalHit();
             hit[2].first = "size_back";
             nsDesignSheetWriter::WriteRivalSheets(root, nsDesignSheetWriter::RivalHandling(), hit);
         }},
        {"not a number : data/excel/cpu_bike/enemy_hit_data.csv naked size_x\n",
         [](const std::filesystem::path& root) {
             nsDesignSheetWriter::tLabelCells hit = nsDesignSheetWriter::RivalHit();
             hit[0].second = "-0.6";
             nsDesignSheetWriter::WriteRivalSheets(root, nsDesignSheetWriter::RivalHandling(), hit);
         }},
        {"can't open : data/excel/cpu_bike/enemy_hit_data.csv\n",
         [](const std::filesystem::path& root) {
             std::filesystem::remove(root / nsDesignSheetWriter::RIVAL_HIT_SHEET);
         }},
    };
    for (const Case& c : cases) {
        SetUp();
        c.spoil(work.path());
        std::ofstream(RIVAL_SCRIPT) << "old\n";
        const stChildRun run = RunInChild([] { nsEnemyStatus::l_Reset(); });
        EXPECT_EQ(run.status, 1) << c.output;
        EXPECT_EQ(run.output, c.output);
        EXPECT_EQ(FileText(RIVAL_SCRIPT), "old\n") << c.output;
    }
}

// A linked battle's master record carries a rival's lean within 4 radians. The rival
// leans toward what it steers to, turned into half a turn or less either way and held
// within 0.85 of its largest lean: a largest lean of a course sheet below -269.6 degrees
// (which holds the rival at 0.85 of its size) stops the run with the sheet, the bike kind
// and the name, the script keeping its old text; one above, however large, is taken. So
// does a negative hit weight: a rival shares a hit by the weights, a negative one making
// a share beyond the whole; and a negative resistance, which turns a hit's speed factor
// round (a head-on meeting would speed a bike up). A cell is checked as the game reads the
// script's number, its whole part never wrapped into an int: -2^32 and 2^32 followed by 29
// zeros (past the largest float, which the game keeps it in) are refused rather than read
// as 0, and 2^32 - 1 is taken rather than read as -1.
TEST_F(EnemyStatusTest, ALeanOrHitValueTheBattleRecordsCannotCarryStopsTheRun)
{
    const std::string pastFloat = "4294967296" + std::string(29, '0');
    const struct {
        const char* name;
        const char* cell;
        const char* stoppedIn;  // the sheet, none when the sheets are taken
    } cases[] = {
        {"rollMax", "-269.6", nullptr},
        {"rollMax", "-269.7", "data/excel/cpu_bike/syenemy_sy.csv"},
        {"rollMax", "100000", nullptr},
        {"weight", "0", nullptr},
        {"weight", "-0.5", "data/excel/cpu_bike/enemy_hit_data.csv"},
        {"engineResist[HIT_PART_REAR]", "1000000", nullptr},
        {"engineResist[HIT_PART_FRONT]", "-0.5", "data/excel/cpu_bike/enemy_hit_data.csv"},
        {"engineBoostResist[HIT_PART_SIDE]", "-0.001", "data/excel/cpu_bike/enemy_hit_data.csv"},
        {"weight", "4294967295", nullptr},
        {"engineResist[HIT_PART_SIDE]", "4294967295", nullptr},
        {"engineResist[HIT_PART_FRONT]", "-4294967296", "data/excel/cpu_bike/enemy_hit_data.csv"},
        {"engineBoostResist[HIT_PART_REAR]", pastFloat.c_str(), "data/excel/cpu_bike/enemy_hit_data.csv"},
        {"weight", pastFloat.c_str(), "data/excel/cpu_bike/enemy_hit_data.csv"},
        {"rollMax", "-4294967296", "data/excel/cpu_bike/syenemy_sy.csv"},
    };
    for (const auto& c : cases) {
        const std::string at = std::string(c.name) + " " + c.cell;
        nsDesignSheetWriter::WriteRivalSheets(work.path(),
                                              Replaced(nsDesignSheetWriter::RivalHandling(), c.name, c.cell),
                                              Replaced(nsDesignSheetWriter::RivalHit(), c.name, c.cell));
        nsDesignSheetWriter::WritePreviousRivalScript(work.path(), nsDesignSheetWriter::RivalCarried());
        EXPECT_EQ(
            TakenOrStopped([] { nsEnemyStatus::l_Reset(); }, RIVAL_SCRIPT),
            c.stoppedIn == nullptr ? "taken" : std::string("out of range : ") + c.stoppedIn + " naked " + c.name + "\n")
            << at;
    }
}

}  // namespace
