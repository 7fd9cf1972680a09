#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

// Writers of the scripts and character tables a race set-up reads, at their paths under
// a root folder. Values that depend on an argument follow the formulas below, so that a
// test can tell which argument a value was asked with.

// Speed tables of `laps` laps whose factors tell their lap and band: 1 + lap / 10 +
// band / 100.
std::vector<std::array<float, 3>> FixtureRevSpeed(int laps);

// "data/lua/cpu/cpu_config.lua" (and "cpu_config_f.lua", which the set-up loads after it
// into the same state and which alone sets "OTHER_CAR_BUMPED_REVISE").
struct stCpuConfigFixture {
    int enemyMax = 7;
    int otherCarMax = 6;
    int otherCarRunArea = 40;
    float extraForceLimit = 3.0f;
    float extraForceResist = 0.9f;
    float rubberDistance1 = 300.0f;
    float rubberDistance2 = 200.0f;
    float bumpedRevise = 2.5f;
    float enemyCrashRevise = 0.01f;
    // The traffic generator's: the free-spot test's reach in line points and the battle
    // follow's transfer distance in centre-line points.
    int generateRadius = 3;
    int transferPoint = 30;
};
void WriteCpuConfigScripts(const std::filesystem::path& root, const stCpuConfigFixture& config = {});
// getSpdRevise(level) and getOtherCarCrashRevise(course) of those scripts.
double FixtureSpdRevise(int level);
double FixtureOtherCarCrashRevise(int course);

// "data/lua/cpu/enemy_charatable.lua": ReadCharaPass(path) reads a character table, a
// text file of one character file name per line (blank lines skipped); GetCharaNum and
// GetCharaPass(i) answer from the last table read.
void WriteCharaTableScript(const std::filesystem::path& root);
// The character table of a set-up mode (0 normal, 1 bonus, 2 battle) and course.
void WriteCharaTable(const std::filesystem::path& root, int mode, int course, const std::vector<std::string>& names);
// The names the full tree gives: "<table stem>_<i>.lua" for i = 0..count-1, e.g.
// "bonus_sy_enemytable_0.lua".
std::vector<std::string> FixtureCharaNames(int mode, int course, int count);

// "data/lua/cpu/enemyBikeData.lua" and "enemyBikeData_base.lua": the first sets the
// record scale, the second defines every bike data function from it. A function called
// for record i answers FixtureBikeValue(i, field), field being the function's place in
// the record: GetTurn 1 .. getGear 28 (getRollMax 3, for both its places),
// getHitAreaValue 29 + 2 × corner + axis, getHeight 37, getWeight 38, getSpdResist 39,
// getEngineResist 40 + k, getEngineBoostResist 43 + k. The angles are degrees.
void WriteEnemyBikeDataScripts(const std::filesystem::path& root);
double FixtureBikeValue(int record, int field);

// Rival bike data of real proportions for rivals that ride ("data/lua/cpu/enemyBikeData.lua"
// and "enemyBikeData_base.lua"): every record the same, angles in degrees as the scripts
// give them, the hit area a box 4 wide from 12 ahead to 7 behind.
struct stRivalBikeFixture {
    float turn = 2.0f;
    float accel = 0.02f;
    float rollMax = 45.0f;
    int btLvMax = 3;
    int btChargeMax = 700;
    float btMinAng = 0.5f;
    float btLvAng[3] = {0.6f, 0.75f, 0.9f};
    int btGaugeDec = 1;
    int btLvCharge[3] = {100, 180, 250};
    float btLvAccel[3] = {250.0f, 270.0f, 290.0f};
    float btTimeDown = 1.0f;
    float btHitDown = 20.0f;
    float wipeSpdCar = 80.0f;
    float wipeSpdBike = 100.0f;
    int wipeCatenaLimit = 60;
    float wipeCatenaSpd = 100.0f;
    int wipeCatenaMax = 30;
    float yawScale = 0.3f;
    float yOffs = 2.0f;
    float handleBrake = 0.5f;
    int gear = 6;
    float hitArea[4][2] = {{2.0f, 12.0f}, {-2.0f, 12.0f}, {-2.0f, -7.0f}, {2.0f, -7.0f}};
    float height = 10.0f;
    float weight = 4.0f;
    float spdResist = 1.0f;
    float engineResist[3] = {0.02f, 0.02f, 0.02f};
    float engineBoostResist[3] = {0.01f, 0.01f, 0.01f};
};
void WriteRivalBikeDataScripts(const std::filesystem::path& root, const stRivalBikeFixture& bike = {});

// A rival character file under "data/cpu/enemy/", read through the stub character script
// "data/lua/cpu/enemy_chara.lua" (WriteEnemyCharaScript): MakeCharaData(path) runs the
// file, which returns the table of values, and each getter answers from it. The speed
// getters show the argument they were asked with: getBaseSpeed(level, bike) answers
// baseSpeed + levelStep × level + bikeStep × bike, getStartUpSpeed(bike) startUpSpeed +
// bike; getRevSpeed(lap, band) row `lap` of revSpeed (nothing past its rows), and
// getRevSpeedFinal(band) revFinal.
struct stEnemyCharaFixture {
    int bikeType = 0;
    float x = 0.0f;
    float z = 0.0f;
    int moveList[5] = {1, 0, 0, 0, 0};
    int srpTarget = 0;
    int obsLimit = 3;  // seconds
    int aimLimit = 4;
    int clashLimit = 5;
    int line = 0;
    float baseSpeed = 1.0f;
    float levelStep = 0.01f;
    float bikeStep = 0.001f;
    float startUpSpeed = 150.0f;  // km/h
    float startUpTime = 3.0f;     // seconds
    std::vector<std::array<float, 3>> revSpeed = FixtureRevSpeed(10);
    std::array<float, 3> revFinal = {1.3f, 1.31f, 1.32f};
    std::array<float, 4> rubberDistance = {500.0f, 600.0f, 700.0f, 800.0f};
};
void WriteEnemyCharaScript(const std::filesystem::path& root);
// The character file at `path` below `root` ("data/cpu/enemy/..." as the set-up names it).
void WriteEnemyChara(const std::filesystem::path& root, const std::string& path, const stEnemyCharaFixture& chara);
// Rival `rival`'s character as the full tree gives it: a place on the start grid around
// the player (rival 0 ahead on the start line, the others behind on their lines), line
// rival % 5.
stEnemyCharaFixture FixtureEnemyChara(int rival);

// "data/lua/env_sound.lua" with the three values the set-up reads.
struct stEnvSoundFixture {
    float obsEffectSpeed = 50.0f;
    float obsEffectRange = 30.0f;
    float carEffectOffset = 15.0f;
};
void WriteEnvSoundScript(const std::filesystem::path& root, const stEnvSoundFixture& values = {});

// Everything above with its defaults (the bike data with the record formula), and the
// character tables of every mode and course with `charaCount` names each, each name's
// character file FixtureEnemyChara(its place in the table).
void WriteSetUpScripts(const std::filesystem::path& root, int charaCount = 7);
