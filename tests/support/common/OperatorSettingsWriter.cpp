/*
 * Turns one settings struct into the text of four small Lua files, each closed by a checksum line,
 * and stores them as save copies. A file index picks the name, the fields summed and the fields
 * printed, so the name table and both switches must keep the same order. The sum goes into the
 * text, which is then written once per backup.
 */
#include "tests/support/common/OperatorSettingsWriter.h"

#include <sstream>

#include "tests/support/common/SaveDataWriter.h"

namespace {

const char* const FileNames[OPERATOR_SETTINGS_FILES] = {
    "testmode/testmode_coin.lua",
    "testmode/testmode_game.lua",
    "testmode/testmode_sound.lua",
    "testmode/testmode_clock.lua",
};

// TRUE and FALSE are not Lua keywords; without these assignments the switches printed below would
// read as nil.
const char* const Defines = "--define\nTRUE = 1\nFALSE = 0\n";

const char* Switch(bool on) { return on ? "TRUE" : "FALSE"; }

}  // namespace

std::string OperatorSettingsName(int file) { return FileNames[file]; }

// A switch adds 1 when on: costs of 2 and 1 with free play on give 4.
int OperatorSettingsSum(int file, const stOperatorSettings& s)
{
    switch (file) {
    case 0:
        return s.gameCost + s.continueCost + (s.freePlay ? 1 : 0);
    case 1:
        return s.gameDifficulty + s.pcbId + s.lap + s.selectTime + (s.isBattle ? 1 : 0);
    case 2:
        return s.attractVolume + s.gameVolume;
    default:
        return s.minute + s.hour + s.second;
    }
}

// Prints checkSum as passed, without comparing it to the fields, so a caller can produce a
// mismatching file.
std::string OperatorSettingsText(int file, const stOperatorSettings& s, int checkSum)
{
    std::ostringstream text;
    switch (file) {
    case 0:
        text << Defines << "GAME_COST = " << s.gameCost << "\nCONTINUE_COST = " << s.continueCost
             << "\nFREE_PLAY = " << Switch(s.freePlay) << '\n';
        break;
    case 1:
        text << Defines << "PCB_ID = " << s.pcbId << "\nIS_BATTLE = " << Switch(s.isBattle)
             << "\nGAME_DIFFICULTY = " << s.gameDifficulty << "\nLAP = " << s.lap << "\nSELECT_TIME = " << s.selectTime
             << '\n';
        break;
    case 2:
        text << "GAME_VOLUME = " << s.gameVolume << "\nATTRACT_VOLUME = " << s.attractVolume << '\n';
        break;
    default:
        text << "HOUR = " << s.hour << "\nMINUTE = " << s.minute << "\nSECOND = " << s.second << '\n';
        break;
    }
    text << "CHECK_SUM = " << checkSum << '\n';
    return text.str();
}

std::string OperatorSettingsText(int file, const stOperatorSettings& settings)
{
    return OperatorSettingsText(file, settings, OperatorSettingsSum(file, settings));
}

void WriteOperatorSettings(const std::string& root, const stOperatorSettings& settings,
                           std::initializer_list<int> backups)
{
    // An empty list writes nothing.
    for (int backup : backups) {
        for (int file = 0; file < OPERATOR_SETTINGS_FILES; ++file) {
            WriteSaveCopy(root, backup, FileNames[file], OperatorSettingsText(file, settings));
        }
    }
}

void WriteOperatorSettingsFile(const std::string& root, int file, const std::string& text)
{
    // The same text goes to both backups unchanged, with no checksum added.
    for (int backup : {0, 1}) {
        WriteSaveCopy(root, backup, FileNames[file], text);
    }
}
