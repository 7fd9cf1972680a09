/*
 * Writes the Lua scripts and name tables that the race set-up reads, filled with values a test can
 * work out for itself. WriteSetUpScripts lays down the whole set by calling the single writers,
 * after which a test can replace one file by calling its writer again. Several Fixture functions
 * repeat in C++ a formula that is also written out as Lua text, so the two have to be changed
 * together. The character script is a set of getters over a table, and WriteEnemyChara writes the
 * files that supply this table.
 */
#include "tests/support/race/SetUpScriptWriter.h"

#include <iomanip>
#include <sstream>

#include "race/clEffCourseType.h"
#include "race/setup/nsSetUp.h"
#include "tests/support/common/SaveDataWriter.h"

namespace {

// Keeps the records apart: field numbers stay below 100, so a value such as 205 can only be field
// 5 of record 2.
constexpr int BIKE_RECORD_SCALE = 100;

// The bike data functions of one argument and their places in the record (getRollMax
// fills two places and answers as the first).
struct stBikeFunction {
    const char* name;
    int field;
};
// The names become Lua globals exactly as spelt, and Lua tells upper from lower case, so GetTurn
// must keep its capital.
const stBikeFunction BIKE_FUNCTIONS[] = {
    {"GetTurn", 1},           {"getAccel", 2},          {"getRollMax", 3},
    {"getBtLvMax", 5},        {"getBtChargeMax", 6},    {"getBtMinAng", 7},
    {"getBtLv1Ang", 8},       {"getBtLv2Ang", 9},       {"getBtLv3Ang", 10},
    {"getBtGaugeDec", 11},    {"getBtLv1Charge", 12},   {"getBtLv2Charge", 13},
    {"getBtLv3Charge", 14},   {"getBtLv1Accel", 15},    {"getBtLv2Accel", 16},
    {"getBtLv3Accel", 17},    {"getBtTimeDown", 18},    {"getBtHitDown", 19},
    {"getWipeSpdCar", 20},    {"getWipeSpdBike", 21},   {"getWipeCatenaLimit", 22},
    {"getWipeCatenaSpd", 23}, {"getWipeCatenaMax", 24}, {"getYawScale", 25},
    {"getYOffs", 26},         {"getHandleBrake", 27},   {"getGear", 28},
};

// A Lua table constructor of the numbers.
template <class tRange>
std::string LuaList(const tRange& values)
{
    // Nine significant digits are enough for a float to read back as the same value. Lua accepts
    // the comma left after the last item, and an empty range gives an empty table.
    std::ostringstream text;
    text << std::setprecision(9) << '{';
    for (const auto& value : values) {
        text << value << ", ";
    }
    text << '}';
    return text.str();
}

std::string Stem(const char* table)
{
    // Without a dot, rfind returns npos and substr then keeps the whole name.
    const std::string name = table;
    return name.substr(0, name.rfind('.'));
}

}  // namespace

void WriteCpuConfigScripts(const std::filesystem::path& root, const stCpuConfigFixture& config)
{
    // This stream keeps the default six significant digits, unlike the bike and character scripts,
    // which ask for nine. The two functions at the end must agree with FixtureSpdRevise and
    // FixtureOtherCarCrashRevise.
    std::ostringstream main;
    main << "ENEMY_MAX = " << config.enemyMax << "\nOTHERCAR_MAX = " << config.otherCarMax
         << "\nOTHER_CAR_RUN_AREA = " << config.otherCarRunArea
         << "\nOTHER_CAR_EXTRA_FORCE_LIMIT = " << config.extraForceLimit
         << "\nOTHER_CAR_EXTRA_FORCE_RESIST = " << config.extraForceResist
         << "\nC_BIKE_RUBBER_DISTANCE1 = " << config.rubberDistance1
         << "\nC_BIKE_RUBBER_DISTANCE2 = " << config.rubberDistance2
         << "\nENEMY_CRASH_REVISE = " << config.enemyCrashRevise
         << "\nOTHERCAR_GENERATE_RADIUS = " << config.generateRadius
         << "\nGENERATE_TRANSTER_POINT = " << config.transferPoint
         << "\nfunction getSpdRevise(level) return 1 + level / 20 end"
            "\nfunction getOtherCarCrashRevise(course) return (course + 1) / 1000 end\n";
    WriteDataFile(root.string(), "data/lua/cpu/cpu_config.lua", main.str());
    std::ostringstream second;
    second << "OTHER_CAR_BUMPED_REVISE = " << config.bumpedRevise << '\n';
    WriteDataFile(root.string(), "data/lua/cpu/cpu_config_f.lua", second.str());
}

// The C++ side of getSpdRevise: level 5 gives 1.25.
double FixtureSpdRevise(int level) { return 1.0 + level / 20.0; }

// The C++ side of getOtherCarCrashRevise. Adding 1 keeps course 0 from giving zero: it answers
// 0.001.
double FixtureOtherCarCrashRevise(int course) { return (course + 1) / 1000.0; }

void WriteCharaTableScript(const std::filesystem::path& root)
{
    // ReadCharaPass empties the list before it opens the file, so a missing file leaves a count of
    // 0 and not the previous table's names. Blank lines are skipped. GetCharaPass counts from 0
    // and adds 1 for Lua's tables; an index past the end gives nil.
    WriteDataFile(root.string(), "data/lua/cpu/enemy_charatable.lua",
                  "local paths = {}\n"
                  "function ReadCharaPass(file)\n"
                  "  paths = {}\n"
                  "  local f = io.open(file, 'r')\n"
                  "  if f == nil then return end\n"
                  "  for line in f:lines() do\n"
                  "    if line ~= '' then paths[#paths + 1] = line end\n"
                  "  end\n"
                  "  f:close()\n"
                  "end\n"
                  "function GetCharaNum() return #paths end\n"
                  "function GetCharaPass(i) return paths[i + 1] end\n");
}

// One name a line, each ended by a newline, as ReadCharaPass expects. `mode` and `course` index
// the path table directly and must be within it.
void WriteCharaTable(const std::filesystem::path& root, int mode, int course, const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names) {
        text += name + '\n';
    }
    WriteDataFile(root.string(), std::string(nsSetUp::CHARA_FOLDER) + nsSetUp::charaTablePath[mode][course], text);
}

std::vector<std::string> FixtureCharaNames(int mode, int course, int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        // The table's own file name, less its extension, starts each character's name, so a table
        // called a.txt would list a_0.lua, a_1.lua and so on. The names don't include
        // CHARA_FOLDER; callers put it in front to get a path.
        names.push_back(Stem(nsSetUp::charaTablePath[mode][course]) + "_" + std::to_string(i) + ".lua");
    }
    return names;
}

void WriteEnemyBikeDataScripts(const std::filesystem::path& root)
{
    // RECORD_SCALE lives in this file but is used by the functions of the base file. Lua looks a
    // global up when the function is called, so both scripts must have been run in the same state
    // by then, in either order.
    WriteDataFile(root.string(), "data/lua/cpu/enemyBikeData.lua",
                  "RECORD_SCALE = " + std::to_string(BIKE_RECORD_SCALE) + "\n");
    std::ostringstream base;
    for (const stBikeFunction& function : BIKE_FUNCTIONS) {
        base << "function " << function.name << "(i) return i * RECORD_SCALE + " << function.field << " end\n";
    }
    // These take up the field numbers after the one-argument functions. Corner 3, axis 1 gives 29
    // + 6 + 1 = 36, just below the height at 37. The engine values start at 40 and the boost
    // values at 43, so k has to stay within 0..2 for them not to overlap.
    base << "function getHitAreaValue(i, corner, axis) return i * RECORD_SCALE + 29 + 2 * corner + axis end\n"
            "function getHeight(i) return i * RECORD_SCALE + 37 end\n"
            "function getWeight(i) return i * RECORD_SCALE + 38 end\n"
            "function getSpdResist(i) return i * RECORD_SCALE + 39 end\n"
            "function getEngineResist(i, k) return i * RECORD_SCALE + 40 + k end\n"
            "function getEngineBoostResist(i, k) return i * RECORD_SCALE + 43 + k end\n";
    WriteDataFile(root.string(), "data/lua/cpu/enemyBikeData_base.lua", base.str());
}

// What the scripts above answer for a record and field: record 2, field 5 is 205. A test comparing
// against it needs the files from WriteEnemyBikeDataScripts, not those of the rival version below.
double FixtureBikeValue(int record, int field) { return record * BIKE_RECORD_SCALE + field; }

void WriteRivalBikeDataScripts(const std::filesystem::path& root, const stRivalBikeFixture& bike)
{
    // Both files of WriteEnemyBikeDataScripts are replaced, this one by a bare comment, as the
    // functions below hold their values and need no RECORD_SCALE.
    WriteDataFile(root.string(), "data/lua/cpu/enemyBikeData.lua", "-- every record alike\n");
    std::ostringstream base;
    base << std::setprecision(9);
    // Defines a Lua function that takes a record number and ignores it, so each bike type rides
    // alike. A float widened to double still prints in nine digits that read back as the same
    // float: 0.1f becomes 0.100000001.
    const auto constant = [&](const char* name, double value) {
        base << "function " << name << "(i) return " << value << " end\n";
    };
    constant("GetTurn", bike.turn);
    constant("getAccel", bike.accel);
    constant("getRollMax", bike.rollMax);
    constant("getBtLvMax", bike.btLvMax);
    constant("getBtChargeMax", bike.btChargeMax);
    constant("getBtMinAng", bike.btMinAng);
    constant("getBtLv1Ang", bike.btLvAng[0]);
    constant("getBtLv2Ang", bike.btLvAng[1]);
    constant("getBtLv3Ang", bike.btLvAng[2]);
    constant("getBtGaugeDec", bike.btGaugeDec);
    constant("getBtLv1Charge", bike.btLvCharge[0]);
    constant("getBtLv2Charge", bike.btLvCharge[1]);
    constant("getBtLv3Charge", bike.btLvCharge[2]);
    constant("getBtLv1Accel", bike.btLvAccel[0]);
    constant("getBtLv2Accel", bike.btLvAccel[1]);
    constant("getBtLv3Accel", bike.btLvAccel[2]);
    constant("getBtTimeDown", bike.btTimeDown);
    constant("getBtHitDown", bike.btHitDown);
    constant("getWipeSpdCar", bike.wipeSpdCar);
    constant("getWipeSpdBike", bike.wipeSpdBike);
    constant("getWipeCatenaLimit", bike.wipeCatenaLimit);
    constant("getWipeCatenaSpd", bike.wipeCatenaSpd);
    constant("getWipeCatenaMax", bike.wipeCatenaMax);
    constant("getYawScale", bike.yawScale);
    constant("getYOffs", bike.yOffs);
    constant("getHandleBrake", bike.handleBrake);
    constant("getGear", bike.gear);
    constant("getHeight", bike.height);
    constant("getWeight", bike.weight);
    constant("getSpdResist", bike.spdResist);
    // The hit area is flattened corner by corner, two axes each, which is the order 2 * corner +
    // axis + 1 reads back: corner 3, axis 1 is item 8. The Lua tables are local to the chunk and
    // stay alive through the functions that use them.
    const float* area = &bike.hitArea[0][0];
    base << "local AREA = " << LuaList(std::vector<float>(area, area + 8)) << '\n'
         << "function getHitAreaValue(i, corner, axis) return AREA[2 * corner + axis + 1] end\n"
         << "local RESIST = " << LuaList(bike.engineResist) << '\n'
         << "function getEngineResist(i, k) return RESIST[k + 1] end\n"
         << "local BOOST_RESIST = " << LuaList(bike.engineBoostResist) << '\n'
         << "function getEngineBoostResist(i, k) return BOOST_RESIST[k + 1] end\n";
    WriteDataFile(root.string(), "data/lua/cpu/enemyBikeData_base.lua", base.str());
}

std::vector<std::array<float, 3>> FixtureRevSpeed(int laps)
{
    std::vector<std::array<float, 3>> rows;
    for (int lap = 0; lap < laps; ++lap) {
        rows.push_back({});
        for (int band = 0; band < 3; ++band) {
            // Laps differ by tenths and bands by hundredths, so with three bands the early laps
            // can be told apart by value: lap 2, band 1 is 1.21.
            rows.back()[static_cast<size_t>(band)] = 1.0f + static_cast<float>(lap) / 10.0f + static_cast<float>(band) / 100.0f;
        }
    }
    return rows;
}

void WriteEnemyCharaScript(const std::filesystem::path& root)
{
    // MakeCharaData runs a character file and keeps the table it returns, so the getters answer
    // for the character loaded last. loadfile gives nil for a file it can't read; the table is
    // then empty and the call still returns 0. Plain getters answer nil in that case, while those
    // that index a list or do arithmetic raise a Lua error. getRevSpeed gives nil for a lap beyond
    // the rows.
    WriteDataFile(root.string(), "data/lua/cpu/enemy_chara.lua",
                  "local chara = {}\n"
                  "function MakeCharaData(path)\n"
                  "  local read = loadfile(path)\n"
                  "  chara = read and read() or {}\n"
                  "  return 0\n"
                  "end\n"
                  "function getBikeType() return chara.bikeType end\n"
                  "function GetX() return chara.x end\n"
                  "function GetZ() return chara.z end\n"
                  "function GetMoveNum(i) return chara.moveList[i + 1] end\n"
                  "function GetSrpTarget() return chara.srpTarget end\n"
                  "function GetObsLimit() return chara.obsLimit end\n"
                  "function GetAimLimit() return chara.aimLimit end\n"
                  "function GetClashLimit() return chara.clashLimit end\n"
                  "function GetLine() return chara.line end\n"
                  "function getBaseSpeed(level, bike)\n"
                  "  return chara.baseSpeed + chara.levelStep * level + chara.bikeStep * bike\n"
                  "end\n"
                  "function getStartUpSpeed(bike) return chara.startUpSpeed + bike end\n"
                  "function getStartUpTime() return chara.startUpTime end\n"
                  "function getRevSpeed(lap, band)\n"
                  "  local row = chara.revSpeed[lap + 1]\n"
                  "  return row and row[band + 1]\n"
                  "end\n"
                  "function getRevSpeedFinal(band) return chara.revFinal[band + 1] end\n"
                  "function getRubberDistance(i) return chara.rubberDistance[i + 1] end\n");
}

// `path` is relative to `root` and includes the character folder. The keys written here are the
// ones the getters of WriteEnemyCharaScript look up; a key renamed on one side alone would read as
// nil.
void WriteEnemyChara(const std::filesystem::path& root, const std::string& path, const stEnemyCharaFixture& chara)
{
    std::ostringstream text;
    text << std::setprecision(9) << "return {\n  bikeType = " << chara.bikeType << ",\n  x = " << chara.x
         << ",\n  z = " << chara.z << ",\n  moveList = " << LuaList(chara.moveList)
         << ",\n  srpTarget = " << chara.srpTarget << ",\n  obsLimit = " << chara.obsLimit
         << ",\n  aimLimit = " << chara.aimLimit << ",\n  clashLimit = " << chara.clashLimit
         << ",\n  line = " << chara.line << ",\n  baseSpeed = " << chara.baseSpeed
         << ",\n  levelStep = " << chara.levelStep << ",\n  bikeStep = " << chara.bikeStep
         << ",\n  startUpSpeed = " << chara.startUpSpeed << ",\n  startUpTime = " << chara.startUpTime
         << ",\n  revSpeed = {";
    // Writes one inner table a lap. Without rows the list is empty, and getRevSpeed then answers
    // nil for each lap.
    for (const std::array<float, 3>& row : chara.revSpeed) {
        text << LuaList(row) << ", ";
    }
    text << "},\n  revFinal = " << LuaList(chara.revFinal) << ",\n  rubberDistance = " << LuaList(chara.rubberDistance)
         << ",\n}\n";
    WriteDataFile(root.string(), path, text.str());
}

stEnemyCharaFixture FixtureEnemyChara(int rival)
{
    // The sideways places of lines 0..4 of the rival line fixtures.
    constexpr float LINE_SIDE[] = {-30.0f, -10.0f, 10.0f, 30.0f, 0.0f};
    stEnemyCharaFixture chara;
    chara.line = rival % 5;
    chara.x = rival == 0 ? 0.0f : LINE_SIDE[chara.line];
    chara.z = rival == 0 ? 60.0f : -30.0f * static_cast<float>(rival);
    return chara;
}

void WriteEnvSoundScript(const std::filesystem::path& root, const stEnvSoundFixture& values)
{
    // Writes three plain globals with the stream's default precision.
    std::ostringstream text;
    text << "OBS_EFFECT_SPEED = " << values.obsEffectSpeed << "\nOBS_EFFECT_RANGE = " << values.obsEffectRange
         << "\nCAR_EFFECT_OFFSET = " << values.carEffectOffset << '\n';
    WriteDataFile(root.string(), "data/lua/env_sound.lua", text.str());
}

void WriteSetUpScripts(const std::filesystem::path& root, int charaCount)
{
    // Writes the numbered bike data, so a caller who wants WriteRivalBikeDataScripts has to call
    // it after this function.
    WriteCpuConfigScripts(root);
    WriteCharaTableScript(root);
    WriteEnemyBikeDataScripts(root);
    WriteEnvSoundScript(root);
    WriteEnemyCharaScript(root);
    // Fills a table for each pair of mode and course, and a file for each name in it, so that a
    // name read from a table leads to a character. A charaCount of 0 leaves the tables empty.
    for (int mode = 0; mode < nsSetUp::CHARA_MODE_NUM; ++mode) {
        for (int course = 0; course < clEffCourseType::NUM; ++course) {
            const std::vector<std::string> names = FixtureCharaNames(mode, course, charaCount);
            WriteCharaTable(root, mode, course, names);
            for (size_t i = 0; i < names.size(); ++i) {
                // The data depends on the place in the table alone, so rival i is the same
                // character in each mode and course.
                WriteEnemyChara(root, std::string(nsSetUp::CHARA_FOLDER) + names[i],
                                FixtureEnemyChara(static_cast<int>(i)));
            }
        }
    }
}
