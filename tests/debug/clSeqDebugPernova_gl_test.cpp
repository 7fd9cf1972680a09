/*
 * Runs the scene that dumps a corner of the screen to a file, and checks the file's size and row
 * order and what happens when it cannot be written. A helper fiber paints a red strip along the
 * bottom before the scene draws, so the position of the red rows in the file tells which end was
 * written first. Both tests press the dump button, wait, and leave.
 */
#include "debug/clSeqDebugPernova.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/gl/GLInclude.h"
#include "common/seq/clFiberManager.h"
#include "tests/debug/DebugSceneTest.h"

namespace {

constexpr int MARK_ROWS = 10;

// Paints the lowest rows of the buffer being drawn red before the scene draws.
class BottomMark : public clFiber {
public:
    // Never returns, because the strip has to be painted on every frame and a finished fiber would
    // no longer be drawn.
    void run(void*)
    {
        for (;;) {
            yield();
        }
    }
    void draw() override
    {
        // glClear() respects the scissor box, and OpenGL counts rows from the bottom, so only the
        // lowest ten rows turn red. The scissor test is switched off again afterwards, or the
        // scene's own drawing would be cut to the strip.
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, clSeqDebugPernova::DUMP_W, MARK_ROWS);
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glDisable(GL_SCISSOR_TEST);
    }
};

clSeqDebugPernova* l_scene = nullptr;

void MarkedEntry(clFiberManager& manager)
{
    // Added to the draw list ahead of the scene, so the red is there before the scene draws.
    BottomMark* mark = nullptr;
    if (manager.createFiber(&mark, nullptr)) {
        manager.appendDrawList(mark);
    }
    seqDebugPernova(manager);
    // The scene is found by its type in the draw list; the cast gives null for the mark and for
    // empty entries.
    for (int i = 0; i < clFiberManager::DRAW_LIST_SIZE; ++i) {
        if (auto* scene = dynamic_cast<clSeqDebugPernova*>(manager.getDrawListEntry(i))) {
            l_scene = scene;
        }
    }
}

class PernovaTest : public DebugSceneTest {
protected:
    void SetUp() override
    {
        DebugSceneTest::SetUp();
        m_creators.entry[SEQ_ID_DEBUG_PERNOVA] = &MarkedEntry;
    }
    void TearDown() override
    {
        l_scene = nullptr;
        DebugSceneTest::TearDown();
    }
};

TEST_F(PernovaTest, ButtonOneDumpsTheLowerLeftCornerBottomRowFirst)
{
    std::vector<float> angles;
    m_on_frame = [&](int) {
        if (clSeqControl::getInstance()->isAlive(l_scene)) {
            angles.push_back(l_scene->getAngle());
        }
    };
    run(SEQ_ID_DEBUG_PERNOVA, {{0, 2}, {DECIDE}, {0, 2}, {LEAVE}}, 12);
    // The hook refers to the local `angles`, so it is dropped once the run is over.
    m_on_frame = nullptr;
    const std::filesystem::path dump = m_dir.path() / clSeqDebugPernova::DUMP_FILE;
    ASSERT_TRUE(std::filesystem::exists(dump));
    // 640 by 480 pixels of three bytes each.
    EXPECT_EQ(std::filesystem::file_size(dump), 921600u);
    std::ifstream in(dump, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    constexpr std::size_t ROW = 3 * 640;
    // Looks at the pixel in column 320 of a row; for row 0 that is byte 960. The red byte is cast
    // because plain char may be signed, which would make 255 read as -1.
    const auto isRed = [&](std::size_t row) {
        const std::size_t at = row * ROW + 3 * 320;
        return static_cast<unsigned char>(bytes[at]) == 255 && bytes[at + 1] == 0 && bytes[at + 2] == 0;
    };
    EXPECT_TRUE(isRed(0)) << "the first row is the bottom one";
    // Row 9 is the last red one. Row 15 lies above the strip and row 479 is the top of the dump.
    EXPECT_TRUE(isRed(MARK_ROWS - 1));
    EXPECT_FALSE(isRed(MARK_ROWS + 5));
    EXPECT_FALSE(isRed(479));
    ASSERT_GE(angles.size(), 3u);
    EXPECT_GT(angles.back(), angles.front()) << "the sprite turns";
    EXPECT_NE(std::find(m_lines.begin(), m_lines.end(), "End"), m_lines.end()) << "button 8: the top menu";
}

// A dump that cannot replace "test.raw" (here a folder holds its name) writes no part of
// itself anywhere and says so in the log.
TEST_F(PernovaTest, ADumpThatCannotBeWrittenIsSaidAndLeavesNothing)
{
    const std::filesystem::path dump = m_dir.path() / clSeqDebugPernova::DUMP_FILE;
    // The folder is given something inside, so it can't simply be removed or replaced by a file of
    // the same name.
    std::filesystem::create_directories(dump / "kept");
    const auto namesBeside = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.path())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    // Names are compared before and after the run, so a temporary file left beside the target
    // would be noticed too.
    const std::vector<std::string> before = namesBeside();
    testing::internal::CaptureStdout();
    run(SEQ_ID_DEBUG_PERNOVA, {{0, 2}, {DECIDE}, {0, 2}, {LEAVE}}, 12);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find("Debug pernova : the screen dump could not be written to test.raw\n"), std::string::npos)
        << said;
    EXPECT_TRUE(std::filesystem::exists(dump / "kept"));
    EXPECT_EQ(namesBeside(), before);
}

}  // namespace
