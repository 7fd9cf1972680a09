// A linked battle's screens take no decision of a battle on their own reading: each wait
// asks the battle state's questions (clBattleWaits) and acts on the answer, and the
// schedule explorer's cabinets ask the same ones. A screen that called the battle
// state's own reading of the call-off, the race's end, its ranks, the field's arrival or
// a join-in asked directly would decide apart from what the explorer runs; this keeps the
// two together.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/common/ProgramData.h"

namespace fs = std::filesystem;

namespace {

// A call of one of the battle state's decisions on a battle state (not on its questions).
const std::regex DirectDecision(R"((\bbattle(\(\))?|\bm_battle|\bb)\s*(->|\.)\s*)"
                                R"((isCalledOff|isRaceOverHeard|isRaceOver|isFieldAt|isSeatsFixed|getRaceRank|)"
                                R"(isAskingToJoin|getServerSeats)\s*\()");

std::vector<fs::path> SourcesOf(const fs::path& folder)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const fs::path& path = entry.path();
        if (entry.is_regular_file() && (path.extension() == ".cpp" || path.extension() == ".h")) {
            files.push_back(path);
        }
    }
    return files;
}

// Each line of `file` that decides for itself, with its number.
std::vector<std::string> DirectDecisions(const fs::path& file)
{
    std::ifstream in(file);
    std::vector<std::string> found;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string code = line.substr(0, line.find("//"));
        if (std::regex_search(code, DirectDecision)) {
            found.push_back(file.string() + ":" + std::to_string(number) + ": " + line);
        }
    }
    return found;
}

}  // namespace

TEST(BattleScreensAsk, NoScreenNorTheExplorersCabinetDecidesABattleOnItsOwnReading)
{
    const fs::path root = SourceRoot();
    std::vector<fs::path> files;
    for (const char* folder : {"seq", "testmode", "tools", "debug"}) {
        const std::vector<fs::path> sources = SourcesOf(root / folder);
        files.insert(files.end(), sources.begin(), sources.end());
    }
    files.push_back(root / "tests/support/network/ScriptedBattleCabinet.cpp");
    std::ostringstream found;
    for (const fs::path& file : files) {
        for (const std::string& line : DirectDecisions(file)) {
            found << line << "\n";
        }
    }
    EXPECT_EQ(found.str(), "") << "ask clBattleWaits instead";
}

TEST(BattleScreensAsk, TheCheckFindsADirectDecision)
{
    for (const char* line : {"if (battle->isCalledOff()) {", "return battle()->isRaceOver();",
                             "m_battle.isRaceOverHeard() &&", "b->getRaceRank(seat)", "battle->isFieldAt(14, 20)",
                             "battle.isAskingToJoin(seat)", "(battle.getServerSeats() & (1 << seat))"}) {
        EXPECT_TRUE(std::regex_search(std::string(line), DirectDecision)) << line;
    }
    for (const char* line : {"clBattleWaits(*battle).isCalledOff()", "m_waits.result()", "master.isRaceOver()"}) {
        EXPECT_FALSE(std::regex_search(std::string(line), DirectDecision)) << line;
    }
}
