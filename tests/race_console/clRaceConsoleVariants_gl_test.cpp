/*
 * Checks that a console reads its elements' animation files in a fixed slot order for four console
 * types. Both sides are measured the same way: the elements are built one at a time in the listed
 * order, then a whole console is built, and the file names caught from standard output are
 * compared. The fixture has to put the undersized files in place first, because the refusals are
 * what make each read visible.
 */
#include "race_console/clRaceConsoleVariants.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/draw/clGraphicFrame.h"
#include "common/sprite/AnmFile.h"
#include "race/clWorkSpace.h"
#include "race_console/clRaceConsole.h"
#include "tests/support/common/GLTestContext.h"
#include "tests/support/common/GraphicFrameStack.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"

namespace {

// The animation files a piece of code read, in its order: every animation file is too
// short to hold an animation, and the reader names each one it refuses.
std::vector<std::string> AnimationsRead(const std::function<void()>& code)
{
    testing::internal::CaptureStdout();
    code();
    std::istringstream out(testing::internal::GetCapturedStdout());
    const std::string refused = "illigal file size ";
    std::vector<std::string> files;
    for (std::string line; std::getline(out, line);) {
        // Searching backwards from position 0 can match only at the line's start, so this is a
        // prefix test and other output is skipped.
        if (line.rfind(refused, 0) == 0) {
            files.push_back(line.substr(refused.size()));
        }
    }
    return files;
}

class RaceConsoleBuildOrderTest : public GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        for (int id = 1; id < ANIME_FILE_COUNT; ++id) {
            WriteDataFile(m_dir.path().string(), sprite_anime_data_file[id], "anm");
        }
        LinkProgramData(m_dir.path());
        m_stack = std::make_unique<GraphicFrameStack>();
    }
    // Drops the frame stack here; otherwise it would last until the fixture itself is destroyed.
    void TearDown() override { m_stack.reset(); }

    TempWorkDir m_dir;
    clWorkSpace m_work;
    std::unique_ptr<GraphicFrameStack> m_stack;
};

// Each element loads its sprites as it is built, so the console reads the elements'
// animation files element by element in its building order.
TEST_F(RaceConsoleBuildOrderTest, EachRaceConsoleBuildsItsElementsInItsOrder)
{
    struct stCase {
        int type;
        emGameModeID mode;
        std::vector<int> order;
    };
    // Names each of the sixteen slots once; slots 2 and 12 come last here and in the time attack
    // order too.
    const std::vector<int> single = {3, 4, 5, 6, 7, 8, 9, 13, 14, 15, 0, 1, 10, 11, 2, 12};
    const stCase cases[] = {
        {0, GAME_MODE_SINGLE, single},
        {1, GAME_MODE_TIME_ATTACK, {0, 1, 4, 5, 6, 3, 7, 8, 9, 10, 11, 13, 14, 15, 2, 12}},
        {2, GAME_MODE_SINGLE, single},
        {4, GAME_MODE_SINGLE, single},
    };
    clSpriteManager* sprites = clGraphicFrame::getInstance()->getSpriteManager();
    for (const stCase& c : cases) {
        std::vector<std::string> expected;
        for (int slot : c.order) {
            for (const std::string& file :
                 AnimationsRead([&] { BuildRaceConsoleElement(slot, BIKE_NAKED, sprites, c.mode); })) {
                expected.push_back(file);
            }
        }
        // The console lives only inside the lambda, so each case starts without the previous one's
        // console.
        const std::vector<std::string> read =
            AnimationsRead([&] { clRaceConsole console(static_cast<clRaceConsole::emTypeID>(c.type), BIKE_NAKED); });
        // Two empty lists would compare equal, so a minimum count proves that reads were really
        // caught.
        EXPECT_GT(read.size(), 10u) << c.type;
        EXPECT_EQ(read, expected) << c.type;
    }
}

}  // namespace
