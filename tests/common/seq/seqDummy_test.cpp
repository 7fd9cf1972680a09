#include "common/seq/seqDummy.h"

#include <gtest/gtest.h>

#include "common/seq/clFiberManager.h"
#include "tests/support/common/FakeInputDevice.h"

namespace {

constexpr int START = 0x2;

// One frame: the input is read, then every sequence takes its turn.
void Frame(clFiberManager& manager, FakeInputDevice& input)
{
    input.update();
    manager.run();
}

TEST(seqDummy, IgnoresStartForTwentyTurnsAndEndsTwentyTurnsAfterSeeingIt)
{
    FakeInputDevice input;
    clFiberManager manager;
    seqDummy(manager, "seqMain");
    auto* placeholder = static_cast<clSeqDummyThread*>(manager.getDrawListEntry(1));
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->getText(), "seqMain");

    // A START during the first twenty turns is not seen.
    for (int turn = 1; turn <= 20; ++turn) {
        if (turn == 10) {
            input.press(START);
        } else if (turn == 11) {
            input.release(START);
        }
        Frame(manager, input);
    }
    for (int turn = 0; turn < 5; ++turn) {
        Frame(manager, input);
    }
    EXPECT_EQ(manager.getState(0), 'R');

    input.press(START);  // seen in this turn
    Frame(manager, input);
    input.release(START);
    for (int turn = 0; turn < 20; ++turn) {
        EXPECT_EQ(manager.getState(0), 'R') << turn;
        Frame(manager, input);
    }
    EXPECT_EQ(manager.getState(0), 'F');
    Frame(manager, input);
    Frame(manager, input);
    EXPECT_FALSE(manager.getMember());
}

}  // namespace
