// One credit played through the whole program on a fresh copy of the generated data tree,
// as a player at the cabinet would play it: the program's own sequence table and game
// flow in the real frame loop, the player's and the operator's hands scripted. First the
// operator turns TEST on during the maker logo, raises the game cost to 3 in the test
// mode's COIN OPTIONS and turns TEST off again: the game comes back through a fresh flow,
// whose attract loop starts anew, with the settings files saved and the new price
// charged. Coins go in during the maker logo; time attack is chosen at the mode select by leaning right; the bike,
// transmission, course and ghost select run out; the race is ridden along the course's demo line to the goal; nothing
// is pressed at the name entry nor at the continue offer. The credit must go through each of its screens in order back
// to the attract loop, leave its records in both save folders, and no frame's drawing may leave the matrix stacks
// changed.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sched.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "audio/clAudioService.h"
#include "common/app/AppMain.h"
#include "common/file/clFileSaveSystem.h"
#include "common/io/clBookKeeping.h"
#include "common/io/clCoin.h"
#include "common/io/clInputBits.h"
#include "common/io/clTestModeManager.h"
#include "common/seq/clFiberManager.h"
#include "common/seq/clSeqControl.h"
#include "race/GhostFile.h"
#include "race/clGhostManager.h"
#include "race/clWorkSpace.h"
#include "race/clWorkSpaceService.h"
#include "seq/flow/clSeqFlowService.h"
#include "seq/flow/clSeqMainThread.h"
#include "seq/util/clMenuManagerService.h"
#include "seq/util/clSeqUtilService.h"
#include "seqCreatorList.h"
#include "tests/support/common/FakeInputDevice.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/DemoLineRider.h"
#include "tests/support/race/RankingWriter.h"
#include "tests/support/seq/GameDataTree.h"

namespace {

// The children of one time-attack credit, from the attract loop's first screen (left for
// the test mode) and its first screen again (during which the coins go in) to its first
// screen of the next pass.
// clang-format off
const std::vector<std::string> CreditChildren = {
    "seqMakerLogo", "seqMakerLogo",
    "seqModeSelect", "seqBikeSelect", "seqTransmissionSelect", "seqCourseSelect", "seqGhostSelect",
    "seqTips", "seqRaceTimeAttack", "seqNameEntryTA", "seqRankingTA",
    "seqContinueTimeAttack", "seqGameOver", "seqWarning",
    "seqLogo"};
// clang-format on

// Turns of a screen before the player acts on it: its fade-in is over.
constexpr int HANDS_OFF_TURNS = 30;
// A credit takes a few thousand turns; a flow stuck on a screen is ended after this many.
constexpr int TURN_LIMIT = 40000;

struct stSeen {
    bool goal = false;
    float goalTime = 0.0f;
    int course = -1;
    int monthRank = -1;
    int turns = 0;
    int unbalancedDraws = -1;
    bool tested = false;         // the operator has turned TEST on
    bool operated = false;       // and has turned it off again
    bool settingsSaved = false;  // the four settings files were there when the game came back
    int startCost = -1;          // the price the coins went in at
    int coinsIn = 0;
};
stSeen g_seen;
FakeInputDevice* g_input = nullptr;

void Quit()
{
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

// Whether the four operator settings files are saved, the coin file with a game cost of 3.
bool AreSettingsSaved()
{
    for (const char* name : clTestModeManager::FILE_NAME) {
        if (ReadSavePayload(".", 0, std::string(clTestModeManager::SAVE_FOLDER) + name).empty()) {
            return false;
        }
    }
    const std::string coin =
        ReadSavePayload(".", 0, std::string(clTestModeManager::SAVE_FOLDER) + clTestModeManager::FILE_NAME[0]);
    return coin.find("GAME_COST = 3\n") != std::string::npos;
}

// The player's hands, turn by turn, after what the flow shows.
class clCreditPlayer : public clFiber {
public:
    void run(void*)
    {
        for (;;) {
            ++g_seen.turns;
            play_();
            yield();
        }
    }

private:
    void play_()
    {
        const std::string child = GetSeqMainSeqName();
        m_child_turns = child == m_child ? m_child_turns + 1 : 1;
        m_child = child;
        const bool acting = m_child_turns > HANDS_OFF_TURNS;
        // The software renderer draws a frame in several frame times: the frames it
        // misses are run without drawing, so that each screen's limit runs out in its own
        // seconds.
        clSeqControl::getInstance()->setFrameSkip(true);
        g_input->setHandle(child == "seqModeSelect" && acting ? 1.0f : 0.0f);
        g_input->setAccel(0.0f);
        if (child == "seqMakerLogo" && acting && !g_seen.tested) {
            g_seen.tested = true;
            g_input->press(static_cast<int>(nsInputBit::TEST));
            return;
        }
        if (child == "seqMakerLogo" && acting && g_seen.operated && !m_coins_in) {
            m_coins_in = true;
            g_seen.settingsSaved = AreSettingsSaved();
            clCoin* coin = clCoin::getInstance();
            g_seen.startCost = coin->getCost(clCoin::COST_START);
            while (!coin->checkCoin(0, clCoin::COST_START)) {
                coin->addCoin(0, 1);
                g_seen.coinsIn += 1;
            }
        }
        if (child == "seqRaceTimeAttack") {
            ride_();
        }
        if (child == "seqRankingTA") {
            g_seen.monthRank = clWorkSpace::getInstance()->getTAMonthRanking();
        }
        // The attract loop again: its first screen was made.
        if (!m_quit && ((child == "seqLogo" && acting) || g_seen.turns > TURN_LIMIT)) {
            m_quit = true;
            g_seen.unbalancedDraws = clSeqControl::getInstance()->getUnbalancedDraws();
            Quit();
        }
    }

    // Rides the race and notes its goal.
    void ride_()
    {
        if (!m_rider.ride(*g_input)) {
            return;
        }
        const clWorkSpace& work = *clWorkSpace::getInstance();
        if (work.isGoal() && !g_seen.goal) {
            g_seen.goal = true;
            g_seen.goalTime = work.getGoalTime();
            g_seen.course = work.getCourse().getIndex();
        }
    }

    std::string m_child;
    int m_child_turns = 0;
    bool m_coins_in = false;
    bool m_quit = false;
    clDemoLineRider m_rider;
};

// The operator in the test mode: one input word a turn, each held for its count of
// turns (a word takes effect at the next frame's input update).
class clOperator : public clFiber {
public:
    void run(void*)
    {
        using namespace nsInputBit;
        const std::pair<uint32_t, int> script[] = {
            {0, 10},                                           // TEST let go; the menu's cursor is on COIN OPTIONS
            {ENTER, 1},       {0, 5},                          // COIN OPTIONS, its cursor on EXIT
            {SELECT_DOWN, 1}, {0, 2},                          // GAME COST
            {ENTER, 1},       {0, 2}, {SELECT_UP, 1}, {0, 2},  // 2 raised to 3
            {ENTER, 1},       {0, 2}, {TEST, 1},               // pressed anew: the test mode ends
        };
        for (const auto& [bits, turns] : script) {
            for (int i = 0; i < turns; ++i) {
                g_input->release(~0);
                g_input->press(static_cast<int>(bits));
                yield();
            }
        }
        g_input->release(~0);
        g_seen.operated = true;
        for (;;) {
            yield();
        }
    }
};

// The program's own test mode, and the operator beside it.
void TestModeEntry(clFiberManager& manager)
{
    seqCreatorList.entry[SEQ_ID_TEST_MODE](manager);
    clOperator* hands = nullptr;
    if (manager.createFiber(&hands, nullptr)) {
        manager.appendDrawList(hands);
    }
}

// The game's own main sequence, and the player beside it.
void CreditEntry(clFiberManager& manager)
{
    seqCreatorList.entry[SEQ_ID_MAIN](manager);
    clCreditPlayer* player = nullptr;
    if (manager.createFiber(&player, nullptr)) {
        manager.appendDrawList(player);
    }
}

std::vector<std::string> CreatedChildren(const std::string& output)
{
    const std::string mark = "[Create Thread : ";
    std::vector<std::string> names;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(mark, 0) == 0 && line.back() == ']') {
            names.push_back(line.substr(mark.size(), line.size() - mark.size() - 1));
        }
    }
    return names;
}

// Both copies of a save hold the same bytes, a whole container whose checksums hold.
::testing::AssertionResult ValidInBothFolders(const std::string& root, const std::string& name)
{
    const std::string copy0 = ReadDataFile(root, "save0/" + name);
    const std::string copy1 = ReadDataFile(root, "save1/" + name);
    if (copy0.size() < 4) {
        return ::testing::AssertionFailure() << name << ": no whole copy in save0";
    }
    if (copy0 != copy1) {
        return ::testing::AssertionFailure() << name << ": the copies differ";
    }
    const std::string payload = copy0.substr(2, copy0.size() - 4);
    const uint16_t sum = GenerateCheckSum(payload.data(), static_cast<unsigned short>(payload.size()));
    for (std::size_t at : {std::size_t{0}, copy0.size() - 2}) {
        const auto stored = static_cast<uint16_t>(static_cast<unsigned char>(copy0[at]) |
                                                  static_cast<unsigned char>(copy0[at + 1]) << 8);
        if (stored != sum) {
            return ::testing::AssertionFailure() << name << ": a checksum does not hold";
        }
    }
    return ::testing::AssertionSuccess();
}

// The course's monthly record file that holds `timeMs`; empty when none does.
std::string MonthlyRecordWithTime(const std::string& root, int course, int timeMs)
{
    for (int id = 0; id < RANKING_RECORDS + 1; ++id) {
        const std::string name = RankingNameTA(true, course, id);
        stRankingFixture record;
        if (ReadRankingRecordTA(root, name, record) && record.time == timeMs && record.course == course) {
            return name;
        }
    }
    return {};
}

// The save names of every file in a save folder (its temporary folder aside).
std::set<std::string> SaveNames(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = std::filesystem::relative(entry.path(), folder).generic_string();
        if (entry.is_regular_file() && name.rfind("tmp/", 0) != 0) {
            names.insert(name);
        }
    }
    return names;
}

int AppMainOnTree()
{
    FakeShell shell;
    FakeInputDevice input;
    g_input = &input;
    cpu_set_t cpus;
    sched_getaffinity(0, sizeof(cpus), &cpus);
    int status = -1;
    {
        nsAudio::clAudioService sound;
        clWorkSpaceService race;
        clMenuManagerService menus;
        clSeqUtilService sequences;
        clSeqFlowService flow;
        stSeqCreatorTable table = seqCreatorList;
        table.entry[SEQ_ID_MAIN] = &CreditEntry;
        table.entry[SEQ_ID_TEST_MODE] = &TestModeEntry;
        const char* argv[] = {"a.elf", "-window"};
        status = AppMain(2, argv, table);
    }
    sched_setaffinity(0, sizeof(cpus), &cpus);
    g_input = nullptr;
    return status;
}

TEST(OneCredit, ATimeAttackCreditGoesFromTheCoinThroughEveryScreenBackToTheAttractLoopAndIsSaved)
{
    TempFolder folder;
    WriteGameDataTree(folder.path());
    // The save folders the boot's shell commands would make (the shell is recorded).
    MakeSaveArea(folder.path().string());
    ScopedChdir chdir(folder.path());
    const std::string root = folder.path().string();
    g_seen = {};
    testing::internal::CaptureStdout();
    const int status = AppMainOnTree();
    const std::string output = testing::internal::GetCapturedStdout();

    EXPECT_EQ(status, 0);
    EXPECT_EQ(CreatedChildren(output), CreditChildren) << "after " << g_seen.turns << " turns";
    EXPECT_TRUE(g_seen.tested);
    EXPECT_TRUE(g_seen.settingsSaved) << "the test mode wrote the four settings files, the cost 3";
    EXPECT_EQ(g_seen.startCost, 3) << "the game cost set in the test mode is the one charged";
    EXPECT_EQ(g_seen.coinsIn, 3);
    EXPECT_EQ(g_seen.unbalancedDraws, 0) << "every screen's drawing left the matrix stacks as it found them";
    ASSERT_TRUE(g_seen.goal) << "the race reached its goal";
    ASSERT_GT(g_seen.goalTime, 0.0f);

    // The tree's monthly records are slower than a clean ride: the run is the month's best.
    EXPECT_EQ(g_seen.monthRank, 0);
    const int goalMs = static_cast<int>(std::trunc(static_cast<double>(g_seen.goalTime) * 1000.0));
    const std::string monthly = MonthlyRecordWithTime(root, g_seen.course, goalMs);
    ASSERT_FALSE(monthly.empty()) << "a monthly record of the course holds the goal time";
    stRankingFixture record;
    ASSERT_TRUE(ReadRankingRecordTA(root, monthly, record));
    EXPECT_EQ(record.name, stRankingFixture().name) << "the name entry's time-out gives ＶＡＲＬＯ";

    // The month's best replaced the course's ghost with the run's.
    const std::string ghostName = std::string("ghost/") + clGhostManager::ghostFilePath[g_seen.course];
    const std::string ghost = ReadSavePayload(root, 0, ghostName);
    nsGhostFile::clReader reader(ghost);
    nsGhostFile::stHeader header;
    int32_t version = 0;
    std::vector<stKeyData> keys;
    ASSERT_TRUE(reader.readHead(header, version));
    EXPECT_TRUE(reader.readKeys(keys));
    EXPECT_FLOAT_EQ(header.goalTime, g_seen.goalTime);
    EXPECT_FALSE(keys.empty());

    // Every save the run left is whole and mirrored; among them the bookkeeping, the
    // course's rankings and ghost and the operator's settings.
    const std::set<std::string> saves = SaveNames(folder.path() / "save0");
    EXPECT_EQ(SaveNames(folder.path() / "save1"), saves);
    std::vector<std::string> expected = {clBookKeeping::FILE_NAME, ghostName, monthly};
    for (const char* settings : clTestModeManager::FILE_NAME) {
        expected.push_back(std::string(clTestModeManager::SAVE_FOLDER) + settings);
    }
    for (const std::string& name : expected) {
        EXPECT_EQ(saves.count(name), 1u) << name;
    }
    for (const std::string& name : saves) {
        EXPECT_TRUE(ValidInBothFolders(root, name));
    }
    // One play counted.
    clBookKeeping book;
    EXPECT_EQ(book.getCounter(clBookKeeping::PLAY_COUNT), 1);
}

}  // namespace
