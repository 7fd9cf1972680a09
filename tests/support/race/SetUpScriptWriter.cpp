#include "tests/support/race/SetUpScriptWriter.h"

#include <sstream>

#include "race/clEffCourseType.h"
#include "race/setup/nsSetUp.h"
#include "tests/support/common/SaveDataWriter.h"

namespace {

constexpr int BIKE_RECORD_SCALE = 100;

// The bike data functions of one argument and their places in the record (getRollMax
// fills two places and answers as the first).
struct stBikeFunction {
    const char* name;
    int field;
};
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

std::string Stem(const char* table)
{
    const std::string name = table;
    return name.substr(0, name.rfind('.'));
}

}  // namespace

void WriteCpuConfigScripts(const std::filesystem::path& root, const stCpuConfigFixture& config)
{
    std::ostringstream main;
    main << "ENEMY_MAX = " << config.enemyMax << "\nOTHERCAR_MAX = " << config.otherCarMax
         << "\nOTHER_CAR_RUN_AREA = " << config.otherCarRunArea
         << "\nOTHER_CAR_EXTRA_FORCE_LIMIT = " << config.extraForceLimit
         << "\nOTHER_CAR_EXTRA_FORCE_RESIST = " << config.extraForceResist
         << "\nC_BIKE_RUBBER_DISTANCE1 = " << config.rubberDistance1
         << "\nC_BIKE_RUBBER_DISTANCE2 = " << config.rubberDistance2
         << "\nENEMY_CRASH_REVISE = " << config.enemyCrashRevise
         << "\nfunction getSpdRevise(level) return 1 + level / 20 end"
            "\nfunction getOtherCarCrashRevise(course) return (course + 1) / 1000 end\n";
    WriteDataFile(root.string(), "data/lua/cpu/cpu_config.lua", main.str());
    std::ostringstream second;
    second << "OTHER_CAR_BUMPED_REVISE = " << config.bumpedRevise << '\n';
    WriteDataFile(root.string(), "data/lua/cpu/cpu_config_f.lua", second.str());
}

double FixtureSpdRevise(int level) { return 1.0 + level / 20.0; }

double FixtureOtherCarCrashRevise(int course) { return (course + 1) / 1000.0; }

void WriteCharaTableScript(const std::filesystem::path& root)
{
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
        names.push_back(Stem(nsSetUp::charaTablePath[mode][course]) + "_" + std::to_string(i) + ".lua");
    }
    return names;
}

void WriteEnemyBikeDataScripts(const std::filesystem::path& root)
{
    WriteDataFile(root.string(), "data/lua/cpu/enemyBikeData.lua",
                  "RECORD_SCALE = " + std::to_string(BIKE_RECORD_SCALE) + "\n");
    std::ostringstream base;
    for (const stBikeFunction& function : BIKE_FUNCTIONS) {
        base << "function " << function.name << "(i) return i * RECORD_SCALE + " << function.field << " end\n";
    }
    base << "function getHitAreaValue(i, corner, axis) return i * RECORD_SCALE + 29 + 2 * corner + axis end\n"
            "function getHeight(i) return i * RECORD_SCALE + 37 end\n"
            "function getWeight(i) return i * RECORD_SCALE + 38 end\n"
            "function getSpdResist(i) return i * RECORD_SCALE + 39 end\n"
            "function getEngineResist(i, k) return i * RECORD_SCALE + 40 + k end\n"
            "function getEngineBoostResist(i, k) return i * RECORD_SCALE + 43 + k end\n";
    WriteDataFile(root.string(), "data/lua/cpu/enemyBikeData_base.lua", base.str());
}

double FixtureBikeValue(int record, int field) { return record * BIKE_RECORD_SCALE + field; }

void WriteEnvSoundScript(const std::filesystem::path& root, const stEnvSoundFixture& values)
{
    std::ostringstream text;
    text << "OBS_EFFECT_SPEED = " << values.obsEffectSpeed << "\nOBS_EFFECT_RANGE = " << values.obsEffectRange
         << "\nCAR_EFFECT_OFFSET = " << values.carEffectOffset << '\n';
    WriteDataFile(root.string(), "data/lua/env_sound.lua", text.str());
}

void WriteSetUpScripts(const std::filesystem::path& root, int charaCount)
{
    WriteCpuConfigScripts(root);
    WriteCharaTableScript(root);
    WriteEnemyBikeDataScripts(root);
    WriteEnvSoundScript(root);
    for (int mode = 0; mode < nsSetUp::CHARA_MODE_NUM; ++mode) {
        for (int course = 0; course < clEffCourseType::NUM; ++course) {
            WriteCharaTable(root, mode, course, FixtureCharaNames(mode, course, charaCount));
        }
    }
}
