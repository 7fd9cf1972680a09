#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Writers of the scripts and character tables a race set-up reads, at their paths under
// a root folder. Values that depend on an argument follow the formulas below, so that a
// test can tell which argument a value was asked with.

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

// "data/lua/env_sound.lua" with the three values the set-up reads.
struct stEnvSoundFixture {
    float obsEffectSpeed = 50.0f;
    float obsEffectRange = 30.0f;
    float carEffectOffset = 15.0f;
};
void WriteEnvSoundScript(const std::filesystem::path& root, const stEnvSoundFixture& values = {});

// Everything above with its defaults, and the character tables of every mode and course
// with `charaCount` names each.
void WriteSetUpScripts(const std::filesystem::path& root, int charaCount = 7);
