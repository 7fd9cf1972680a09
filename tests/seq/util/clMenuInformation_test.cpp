/*
 * Runs the operating hints through their life: waiting, appearing, settling, steady, and then
 * steering, pressed or leaving. setup() takes the layout and an optional delay, update() moves
 * every item on by a frame, and steer() and select() start a new segment on the items they
 * concern. Each item has a state and an animation row, which normally change together. The tests
 * send their events only after settle() has brought all items to rest.
 */
#include "seq/util/clMenuInformation.h"

#include <gtest/gtest.h>

#include "tests/support/common/TempFolder.h"
#include "tests/support/seq/DataTree.h"

namespace {

using Info = clMenuInformation;

class MenuInformationTest : public ::testing::Test {
protected:
    void SetUp() override { WriteMenuScreenAnimations(m_dir.path()); }

    // Updates until every item is steady, at most 200 frames; the frames taken.
    static int settle(Info& info)
    {
        int frames = 0;
        auto steady = [&] {
            // One item that is not yet steady is enough to keep the updates going.
            for (int item = 0; item < nsMenuInformation::ITEM_NUM; ++item) {
                if (info.getState(item) != Info::STATE_STEADY) {
                    return false;
                }
            }
            return true;
        };
        // The check comes before the update, so items already at rest give 0. The limit ends the
        // loop when an item never gets steady, as after leaving.
        while (!steady() && frames < 200) {
            info.update();
            frames += 1;
        }
        return frames;
    }

    TempWorkDir m_dir;
};

TEST_F(MenuInformationTest, ItemsWaitTheDelayThenAppearSettleAndStandSteady)
{
    Info info;
    // Without a second argument the delay is START_DELAY; the other tests pass 0 to skip the wait.
    info.setup(0);
    EXPECT_EQ(info.getDelay(), Info::START_DELAY);
    // This makes START_DELAY - 1 updates, so the items still wait afterwards and the single update
    // below is the one that starts them.
    for (int frame = 1; frame < Info::START_DELAY; ++frame) {
        info.update();
    }
    EXPECT_EQ(info.getState(Info::ITEM_SKIP), Info::STATE_WAITING);
    info.update();
    EXPECT_EQ(info.getState(Info::ITEM_SKIP), Info::STATE_APPEARING);
    EXPECT_EQ(info.getRow(Info::ITEM_SKIP), Info::ROW_APPEAR);
    // Appearing (29 frames of layout 0's row 1), then settling (29 of row 3).
    EXPECT_EQ(settle(info), 29 + 29);
    EXPECT_EQ(info.getRow(Info::ITEM_FRAME), Info::ROW_STEADY);
}

TEST_F(MenuInformationTest, EachEventMovesItsItemsThroughTheirStates)
{
    struct Case {
        const char* event;
        int item;
        int stateAfterEvent, rowAfterEvent;
        int stateAtEnd, rowAtEnd;  // once the event's segment has run out
    };
    // After the same 31 updates the left turn is steady again, while the right one is still in its
    // settling row. A plain press brings the button back, but leaving ends in a state the item
    // stays out of sight in: gone.
    const Case cases[] = {
        {"left", Info::ITEM_HANDLE, Info::STATE_STEERING, Info::ROW_LEFT, Info::STATE_STEADY, Info::ROW_STEADY},
        {"right", Info::ITEM_HANDLE, Info::STATE_STEERING, Info::ROW_RIGHT, Info::STATE_SETTLING, Info::ROW_SETTLE},
        {"button", Info::ITEM_BUTTON, Info::STATE_PRESSED, Info::ROW_LEAVE, Info::STATE_STEADY, Info::ROW_STEADY},
        {"all", Info::ITEM_BRAKE, Info::STATE_LEAVING, Info::ROW_LEAVE, Info::STATE_GONE, Info::ROW_GONE},
    };
    for (const Case& c : cases) {
        // A new object for each case, since the items of the last case end up gone or in the
        // middle of a segment.
        Info info;
        info.setup(0, 0);
        settle(info);
        const std::string event = c.event;
        if (event == "left" || event == "right") {
            // The sign gives the direction: -1 is left and 1 is right.
            info.steer(event == "left" ? -1 : 1);
        } else {
            info.select(event == "all");
        }
        EXPECT_EQ(info.getState(c.item), c.stateAfterEvent) << c.event;
        EXPECT_EQ(info.getRow(c.item), c.rowAfterEvent) << c.event;
        for (int frame = 0; frame < 31; ++frame) {
            info.update();
        }
        EXPECT_EQ(info.getState(c.item), c.stateAtEnd) << c.event;
        EXPECT_EQ(info.getRow(c.item), c.rowAtEnd) << c.event;
        // The shift item takes no part in steering or in a plain press, so only the event for all
        // items may move it.
        EXPECT_EQ(info.getState(Info::ITEM_SHIFT), event == "all" ? Info::STATE_GONE : Info::STATE_STEADY) << c.event;
    }
}

TEST_F(MenuInformationTest, ThePanelPlaysTheFileAndRowsOfItsLayout)
{
    Info info;
    info.setup(2, 0);
    // With no delay, one update takes the items out of waiting, which is why the state further
    // down is appearing.
    info.update();
    EXPECT_EQ(info.getItem(Info::ITEM_FRAME).getFrames(), 532) << "layout 2 is file 118";
    // This changes the row alone, so row and state may disagree afterwards. The displayed frame
    // jumps to 501 at once, without an update.
    info.setAnime_(Info::ITEM_FRAME, 14);
    EXPECT_EQ(info.getRow(Info::ITEM_FRAME), 14);
    EXPECT_EQ(info.getState(Info::ITEM_FRAME), Info::STATE_APPEARING) << "the state stays";
    EXPECT_EQ(info.getItem(Info::ITEM_FRAME).getDispFrame(), 501);
}

}  // namespace
