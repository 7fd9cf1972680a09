/*
 * Drives three debug viewers (sprites, sprite UV entries and flash animations) through scripted
 * keys and steering, and checks the ids, image references and frame counters they report.
 * runViewer puts a factory in l_start, the sequence table leads to ViewerEntry, which calls that
 * factory and keeps the result in l_viewer, and a per-frame hook steers and hands the living
 * viewer to the test's reader. The readers collect values into the test's locals, and the
 * expectations run once the loop has returned. l_start and l_viewer are shared by the tests here,
 * so one viewer runs at a time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/io/clMenuInput.h"
#include "common/sprite/ImageTables.h"
#include "common/sprite/clImageResourceManager.h"
#include "debug/clSeqDebugDelganoFlashViewer.h"
#include "debug/clSeqDebugDelganoSpriteUVViewer.h"
#include "debug/clSeqDebugDelganoSpriteViewer.h"
#include "tests/debug/DebugSceneTest.h"
#include "tests/support/common/AnmWriter.h"
#include "tests/support/common/SpriteProbe.h"

namespace {

constexpr int MENU_DOWN = 0x40;
constexpr int MENU_UP = 0x80;
// Both marks share the step's word with real key bits; runViewer strips them before the keys are
// played and turns them into a handle position instead.
constexpr int STEER = 1 << 30;  // not an input bit: the script's "lean right" step
constexpr int STEER_LEFT_MARK = 1 << 29;

// The viewer under test, started as the screen and viewer menu's child would be, but
// by itself (the menu input made for it as the menu makes it).
clFiber* l_viewer = nullptr;
// The sequence entry takes nothing but the manager, so the factory chosen by a test has to reach
// ViewerEntry through this variable.
std::function<clFiber*(clFiberManager&)> l_start;

void ViewerEntry(clFiberManager& manager) { l_viewer = l_start(manager); }

class DelganoViewerTest : public DebugSceneTest {
protected:
    void SetUp() override
    {
        DebugSceneTest::SetUp();
        // Replaces the table's entry for this id, so running SEQ_ID_DEBUG_DELGANO starts the
        // test's viewer directly; the base set-up comes first.
        m_creators.entry[SEQ_ID_DEBUG_DELGANO] = &ViewerEntry;
        clMenuInput::create();
    }
    void TearDown() override
    {
        clMenuInput::destroy();
        l_viewer = nullptr;
        // Also drops whatever the stored factory captured, so nothing of one test is left for the
        // next.
        l_start = nullptr;
        DebugSceneTest::TearDown();
    }
    // Runs the viewer `start` makes through `steps` (bit STEER leans right, STEER_LEFT_MARK
    // left for that frame); `read` runs after every drawn frame while the viewer lives.
    template <class tViewer>
    void runViewer(tViewer* (*start)(clFiberManager&), std::function<void(tViewer&)> prepare,
                   const std::vector<stStep>& steps, std::function<void(tViewer&)> read, int limit)
    {
        // Captures by value, because the factory is called later, from inside the frame loop.
        // prepare is skipped when it is empty or when no viewer was made.
        l_start = [start, prepare](clFiberManager& manager) {
            tViewer* viewer = start(manager);
            if (viewer != nullptr && prepare) {
                prepare(*viewer);
            }
            return viewer;
        };
        // One entry per frame: a step's bits repeated for its frame count, then one neutral entry.
        // A step of 3 frames thus takes 4 entries, and two leans in a row are still parted by a
        // frame with the handle centred.
        std::vector<int> script;
        for (const stStep& step : steps) {
            script.insert(script.end(), step.frames, step.bits);
            script.push_back(0);
        }
        std::vector<stStep> bits;
        for (const stStep& step : steps) {
            bits.push_back({step.bits & ~(STEER | STEER_LEFT_MARK), step.frames});
        }
        m_on_frame = [&, read](int frame) {
            // Frames past the script's end count as neutral, so limit may be longer than the
            // steps.
            const int next = frame < static_cast<int>(script.size()) ? script[frame] : 0;
            m_input.setHandle((next & STEER) != 0 ? 1.0f : ((next & STEER_LEFT_MARK) != 0 ? -1.0f : 0.0f));
            // The viewer may not be made yet or may have ended, so it is looked up among the
            // living fibers before the unchecked cast to tViewer.
            if (clSeqControl::getInstance()->isAlive(l_viewer)) {
                read(*static_cast<tViewer*>(l_viewer));
            }
        };
        run(SEQ_ID_DEBUG_DELGANO, bits, limit);
        // The hook refers to script, a local of this call, so it must be cleared before returning.
        m_on_frame = nullptr;
        m_input.setHandle(0.0f);
    }
};

// Viewer factories in the form the test starts them.
clSeqDebugDelganoSpriteViewer* SpriteViewer(clFiberManager& manager)
{
    // The cast is unchecked: each factory here has to be paired with the viewer class it really
    // makes.
    return static_cast<clSeqDebugDelganoSpriteViewer*>(seqDebugDelganoSpriteViewer(manager));
}
clSeqDebugDelganoSpriteUVViewer* UVViewer(clFiberManager& manager)
{
    return static_cast<clSeqDebugDelganoSpriteUVViewer*>(seqDebugDelganoSpriteUVViewer(manager));
}
clSeqDebugDelganoFlashViewer* FlashViewer(clFiberManager& manager)
{
    return static_cast<clSeqDebugDelganoFlashViewer*>(seqDebugDelganoFlashViewer(manager));
}

TEST_F(DelganoViewerTest, TheSpriteViewerStepsAndWrapsItsIds)
{
    std::vector<int> ids;
    auto note = [&](clSeqDebugDelganoSpriteViewer& v) {
        // Notes an id when it differs from the last one noted, so the list holds the changes and
        // not one entry per frame.
        if (ids.empty() || ids.back() != v.getImageId()) {
            ids.push_back(v.getImageId());
        }
    };
    // Left from 3, right twice (past 1656), then down and up by twenty.
    runViewer<clSeqDebugDelganoSpriteViewer>(
        &SpriteViewer, nullptr,
        {{0, 3}, {STEER_LEFT_MARK}, {0, 2}, {STEER}, {0, 2}, {STEER}, {0, 2}, {MENU_DOWN}, {0, 2}, {MENU_UP}}, note,
        24);
    // The expected ids wrap by 1653, which is 1656 - 3: left from 3 gives 2 + 1653 = 1655, right
    // from 1656 gives 1657 - 1653 = 4, down gives 4 - 20 + 1653 = 1637, and up gives 1657 - 1653 =
    // 4 again.
    EXPECT_EQ(ids, (std::vector<int>{3, 1655, 1656, 4, 1637, 4}));
}

TEST_F(DelganoViewerTest, TheSpriteViewerHoldsOneReferenceOfTheImageShown)
{
    std::vector<std::pair<int, int>> references;  // of 1655 and 1656 at each change
    int shown = -1;
    runViewer<clSeqDebugDelganoSpriteViewer>(
        &SpriteViewer, nullptr, {{0, 3}, {STEER_LEFT_MARK}, {0, 3}, {STEER}, {0, 3}},
        [&](clSeqDebugDelganoSpriteViewer& v) {
            if (v.getHeldId() != shown) {
                shown = v.getHeldId();
                const clImageResourceManager* images = clImageResourceManager::getInstance();
                references.emplace_back(images->getReferences(1655), images->getReferences(1656));
            }
        },
        14);
    // Two entries, not three: the held id is still -1 while the viewer shows its first id, 3.
    // After that, moving from 1655 to 1656 must release the first image as it takes the second.
    const std::vector<std::pair<int, int>> expected = {{1, 0}, {0, 1}};
    EXPECT_EQ(references, expected);
}

TEST_F(DelganoViewerTest, TheUVViewerWrapsItsEntriesAndCentresThePivot)
{
    std::vector<int> entries;
    std::vector<stProbedSprite> sprites;
    runViewer<clSeqDebugDelganoSpriteUVViewer>(
        &UVViewer, nullptr, {{0, 3}, {STEER_LEFT_MARK}, {0, 2}, {STEER}, {0, 2}, {STEER}, {0, 2}, {0x1}, {0, 2}},
        [&](clSeqDebugDelganoSpriteUVViewer& v) {
            if (entries.empty() || entries.back() != v.getEntry()) {
                entries.push_back(v.getEntry());
            }
            if (v.isCentred()) {
                // Overwritten on each centred frame, so the sprites of the last one are kept, when
                // entry 4 is shown.
                sprites = ProbeSprites();
            }
        },
        20);
    // The same wrap as the sprite viewer's, here by 237 - 3 = 234: 2 + 234 = 236 and 238 - 234 =
    // 4.
    EXPECT_EQ(entries, (std::vector<int>{3, 236, 237, 4}));
    ASSERT_FALSE(sprites.empty());
    const stImageUVData& row = ImageUVList[4];
    const stProbedSprite& shown = sprites.front();
    // The pivot is a fraction of the sprite's size, so left edge plus pivotX times width is the
    // pivot's place on screen. It must land on the middle of the 1360 by 768 picture, (680, 384),
    // within a pixel.
    EXPECT_NEAR(shown.x + row.pivotX * shown.width, 680.0f, 1.0f);
    EXPECT_NEAR(shown.y + row.pivotY * shown.height, 384.0f, 1.0f);
}

TEST_F(DelganoViewerTest, TheAnimationViewerWrapsItsIds)
{
    std::vector<int> ids;
    runViewer<clSeqDebugDelganoFlashViewer>(
        &FlashViewer, nullptr, {{0, 3}, {STEER_LEFT_MARK}, {0, 2}, {STEER}, {0, 2}, {STEER}, {0, 2}},
        [&](clSeqDebugDelganoFlashViewer& v) {
            if (ids.empty() || ids.back() != v.getAnimeId()) {
                ids.push_back(v.getAnimeId());
            }
        },
        14);
    // Wraps by 174 - 1 = 173: left from 1 gives 0 + 173 = 173, and right from 174 gives 175 - 173
    // = 2.
    EXPECT_EQ(ids, (std::vector<int>{1, 173, 174, 2}));
}

TEST_F(DelganoViewerTest, AtWaitTenTheReadOutAdvancesEveryTenthFrame)
{
    // Written before the run, under id 1, the animation the viewer opens with.
    WriteAnmFile(m_dir.path().string(), 1, BuildAnm(NumberedFrames(4)));
    std::vector<int> counters;
    runViewer<clSeqDebugDelganoFlashViewer>(
        &FlashViewer, nullptr, {{0, 2}, {0x8}, {0, 40}},
        [&](clSeqDebugDelganoFlashViewer& v) {
            if (v.getWait() == clSeqDebugDelganoFlashViewer::SLOW_WAIT) {
                counters.push_back(v.getFrameCounter());
            }
        },
        44);
    ASSERT_GE(counters.size(), 30u);
    int changes = 0;
    for (std::size_t i = 1; i < counters.size(); ++i) {
        // Compares for difference, not for growth, so the wrap from frame 3 to frame 0 counts as
        // an advance too.
        changes += counters[i] != counters[i - 1] ? 1 : 0;
    }
    // The sampling may begin anywhere within a ten-frame wait, hence the margin of one: 40 samples
    // may hold 3 to 5 changes.
    EXPECT_NEAR(changes, static_cast<int>(counters.size()) / 10, 1);
}

TEST_F(DelganoViewerTest, StepModeWrapsPastEitherEndOfTheFrames)
{
    WriteAnmFile(m_dir.path().string(), 1, BuildAnm(NumberedFrames(4)));
    std::vector<int> stepped;
    // Enters step mode first; the idle steps between the leans bring the handle back to the
    // centre, so that each lean is a new one.
    std::vector<stStep> steps = {{0x4}};
    for (int i = 0; i < 4; ++i) {
        steps.push_back({STEER});
        steps.push_back({0, 2});
    }
    for (int i = 0; i < 4; ++i) {
        steps.push_back({STEER_LEFT_MARK});
        steps.push_back({0, 2});
    }
    runViewer<clSeqDebugDelganoFlashViewer>(
        &FlashViewer, nullptr, steps,
        [&](clSeqDebugDelganoFlashViewer& v) {
            if (v.isStepMode() && (stepped.empty() || stepped.back() != v.getFrameCounter())) {
                stepped.push_back(v.getFrameCounter());
            }
        },
        36);
    // The counter found on entering step mode, then four right leans and four left ones. The size
    // is asserted because the loops below index up to 8.
    ASSERT_EQ(stepped.size(), 9u);
    for (std::size_t i = 1; i < 5; ++i) {
        EXPECT_EQ(stepped[i], (stepped[i - 1] + 1) % 4) << i;
    }
    for (std::size_t i = 5; i < 9; ++i) {
        // Adding 3 modulo 4 is one step back without a negative operand: from frame 0 it gives 3.
        // Comparing neighbours leaves the starting frame free.
        EXPECT_EQ(stepped[i], (stepped[i - 1] + 3) % 4) << i;
    }
}

TEST_F(DelganoViewerTest, StepModeOnAnAnimationWithoutFramesHoldsFrameZero)
{
    // No animation file is written in this test, so a left lean from frame 0 has no last frame to
    // wrap to.
    std::vector<int> stepped;
    runViewer<clSeqDebugDelganoFlashViewer>(
        &FlashViewer, nullptr, {{0x4}, {STEER_LEFT_MARK}, {0, 2}},
        [&](clSeqDebugDelganoFlashViewer& v) {
            if (v.isStepMode()) {
                stepped.push_back(v.getFrameCounter());
            }
        },
        8);
    ASSERT_FALSE(stepped.empty());
    EXPECT_EQ(*std::min_element(stepped.begin(), stepped.end()), 0) << "never frame -1";
}

}  // namespace
