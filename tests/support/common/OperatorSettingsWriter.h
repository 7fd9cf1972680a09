#pragma once

#include <initializer_list>
#include <string>

// Writers of the operator settings files, each at the very save path the program reads
// below `root`. The texts are made here, independently of the program, with any values
// and any sum, so that tests can store settings the test mode could never have set.

// The values of the four files; the defaults are the factory settings.
struct stOperatorSettings {
    int gameCost = 2;
    int continueCost = 2;
    bool freePlay = false;
    int pcbId = 1;
    bool isBattle = true;
    int gameDifficulty = 1;
    int lap = 3;
    int selectTime = 1;
    int gameVolume = 8;
    int attractVolume = 8;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The four files by their number: 0 coin, 1 game, 2 sound, 3 clock.
constexpr int OPERATOR_SETTINGS_FILES = 4;

// The save name of file `file`: "testmode/testmode_coin.lua" and so on.
std::string OperatorSettingsName(int file);

// The sum that file `file` must carry for the values of `settings`.
int OperatorSettingsSum(int file, const stOperatorSettings& settings);

// The text of file `file` with the values of `settings`, ending in "CHECK_SUM = " and
// `checkSum`.
std::string OperatorSettingsText(int file, const stOperatorSettings& settings, int checkSum);
// The same with the matching sum.
std::string OperatorSettingsText(int file, const stOperatorSettings& settings);

// Writes all four files with their matching sums into the save copies `backups`
// (0 for save0/, 1 for save1/).
void WriteOperatorSettings(const std::string& root, const stOperatorSettings& settings,
                           std::initializer_list<int> backups = {0, 1});
// Writes one file's text into both save copies.
void WriteOperatorSettingsFile(const std::string& root, int file, const std::string& text);
