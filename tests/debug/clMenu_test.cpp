/*
 * Checks the debug menu's logic without drawing: panel size, cursor movement and scrolling, key
 * repeat, value wrapping, events, and bad indexes. A fake input device is updated first and the
 * menu after it, one pair per frame, so a press or release takes effect at the next update.
 * RecordingMenu stores the events the base class hands to its owner, which arrive a frame after
 * the key that caused them. Tests that need a fresh menu make their own over the same device.
 */
#include "debug/clMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/common/FakeInputDevice.h"

namespace {

constexpr int STICK_UP = 0x10000000;
constexpr int STICK_DOWN = 0x20000000;
constexpr int STICK_LEFT = 0x40000000;
// Bit 31 does not fit a positive int, so the literal is unsigned and the cast keeps its bits as a
// negative number.
constexpr int STICK_RIGHT = static_cast<int>(0x80000000u);
constexpr int DECIDE = 0x2;
constexpr int FAST = 0x40;

// A menu that keeps the events it was handed.
class RecordingMenu : public clMenu {
public:
    RecordingMenu() : clMenu("Menu") {}
    void event(enEvent kind, int index, int id) override { events.push_back({kind, index, id}); }

    struct stEvent {
        enEvent kind;
        int index;
        int id;
    };
    std::vector<stEvent> events;
};

// One menu over a scripted input device, run a frame at a time as its owner runs it.
class MenuTest : public testing::Test {
protected:
    void frame()
    {
        // The device comes first: the menu would otherwise act on the previous frame's keys.
        input.update();
        menu.update();
    }
    // Holds `bits` for `count` frames and gives the frames (from 0) on which `value` changed.
    // Holds `bits` for `count` frames over `target` and gives the frames (from 0) on
    // which its first item's value or its cursor changed; released after.
    std::vector<int> firedFrames(clMenu& target, int bits, int count)
    {
        std::vector<int> frames;
        input.press(bits);
        for (int f = 0; f < count; ++f) {
            // Watching the value and the cursor together lets one helper serve both spins and
            // lists of buttons, whose values do not change.
            const auto before = std::make_pair(target.getValue(0), target.getCursor());
            input.update();
            target.update();
            if (std::make_pair(target.getValue(0), target.getCursor()) != before) {
                frames.push_back(f);
            }
        }
        input.release(bits);
        // Lets the device see the release, so that the next press is a new one and not a continued
        // hold.
        input.update();
        return frames;
    }
    void addButtons(int count)
    {
        for (int i = 0; i < count; ++i) {
            menu.addButton(("item" + std::to_string(i)).c_str(), i + 1);
        }
    }

    FakeInputDevice input;
    RecordingMenu menu;
};

TEST_F(MenuTest, ThePanelSizeFollowsTheTitleAndTheWidestItem)
{
    struct Case {
        const char* what;
        void (*add)(clMenu&);
        int width;
        int height;
    };
    // Titles and labels are cut to 32 characters, which gives 32 * 8 + 6 = 262. A value item is
    // wider than that even with a one-letter label. Heights are 13 for the title, 13 for a row and
    // 8 of margin: 21 when empty, 34 with one item.
    const Case cases[] = {
        {"empty", [](clMenu&) {}, 262, 21},
        {"spin", [](clMenu& m) { m.addSpin("s", 1, 0, 4, 0); }, 310, 34},
        {"float spin", [](clMenu& m) { m.addSpinF("f", 1, 0.0f, 1.0f, 0.1f, 0.0f); }, 326, 34},
        {"two-value spin", [](clMenu& m) { m.addTwoSpin("t", 1, 0, 1, 0, 0, 1, 0); }, 312, 34},
        {"separator", [](clMenu& m) { m.addSeparater(); }, 262, 34},
        {"long label", [](clMenu& m) { m.addLabel("0123456789012345678901234567890123456789"); }, 262, 34},
    };
    for (const Case& c : cases) {
        clMenu panel("0123456789012345678901234567890123456789");
        c.add(panel);
        EXPECT_STREQ(panel.getTitle(), "01234567890123456789012345678901") << c.what;
        EXPECT_EQ(panel.getWidth(), c.width) << c.what;
        EXPECT_EQ(panel.getHeight(), c.height) << c.what;
    }
    clMenu rows(nullptr);
    for (int i = 0; i < 25; ++i) {
        rows.addLabel("x");
    }
    EXPECT_EQ(rows.getHeight(), 13 + 20 * 13 + 8) << "only 20 rows are shown";
    EXPECT_EQ(rows.getCursor(), -1);
}

TEST_F(MenuTest, TheCursorWrapsAndScrollsTwentyRows)
{
    addButtons(25);
    menu.setCursor(19);
    input.press(STICK_DOWN);
    frame();
    input.release(STICK_DOWN);
    EXPECT_EQ(menu.getCursor(), 20);
    // The cursor leaves the 20 visible rows by one, so the top follows by one: 20 - 19.
    EXPECT_EQ(menu.getTop(), 1);

    menu.setCursor(0);
    // A frame with the stick released comes between the two presses, so the upward one is new.
    // From item 0 it wraps to 24 and the top jumps to 24 - 19 = 5.
    frame();
    input.press(STICK_UP);
    frame();
    EXPECT_EQ(menu.getCursor(), 24);
    EXPECT_EQ(menu.getTop(), 5);
}

TEST_F(MenuTest, TheCursorPassesOverLabelsAndSeparators)
{
    menu.addLabel("head");
    menu.addButton("a", 1);
    menu.addSeparater();
    menu.addButton("b", 2);
    // The first selectable item took the cursor by itself, passing over the label at 0.
    EXPECT_EQ(menu.getCursor(), 1);
    input.press(STICK_DOWN);
    frame();
    EXPECT_EQ(menu.getCursor(), 3);
    input.release(STICK_DOWN);
    frame();
    input.press(STICK_DOWN);
    frame();
    // From 3 the cursor wraps to 0, which is a label, and goes on to 1.
    EXPECT_EQ(menu.getCursor(), 1);
}

TEST_F(MenuTest, AHeldKeyFiresAtOnceAfterThirtyFramesThenAtItsInterval)
{
    struct Case {
        const char* what;
        int bits;
        std::vector<int> frames;
    };
    const Case cases[] = {
        {"value", STICK_RIGHT, {0, 30, 34, 38}},
        {"fast value", STICK_RIGHT | FAST, {0, 30, 31, 32, 33, 34, 35, 36, 37, 38}},
    };
    for (const Case& c : cases) {
        RecordingMenu spin;
        spin.addSpin("spin", 1, 0, 100, 0);
        EXPECT_EQ(firedFrames(spin, c.bits, 39), c.frames) << c.what;
    }
}

TEST_F(MenuTest, HoldingRightOnASpinAtItsTopWrapsThenRepeats)
{
    menu.addSpin("spin", 7, 0, 4, 4);
    std::vector<int> values;
    input.press(STICK_RIGHT);
    for (int f = 0; f <= 38; ++f) {
        frame();
        values.push_back(menu.getValue(0));
    }
    // Wraps from 4 to 0 on the press itself, then holds until frame 30 and steps at 30, 34 and 38.
    EXPECT_EQ(values[0], 0);
    EXPECT_EQ(values[29], 0);
    EXPECT_EQ(values[30], 1);
    EXPECT_EQ(values[33], 1);
    EXPECT_EQ(values[34], 2);
    EXPECT_EQ(values[38], 3);
}

TEST_F(MenuTest, TheCursorRepeatsEverySixFramesOrThreeWhenFast)
{
    struct Case {
        int bits;
        std::vector<int> moves;
    };
    for (const Case& c : {Case{STICK_DOWN, {0, 30, 36, 42}}, Case{STICK_DOWN | FAST, {0, 30, 33, 36, 39, 42}}}) {
        RecordingMenu list;
        // Ten items leave room for the six moves of the fast case without a wrap.
        for (int i = 0; i < 10; ++i) {
            list.addButton("b", i);
        }
        EXPECT_EQ(firedFrames(list, c.bits, 43), c.moves) << c.bits;
    }
}

TEST_F(MenuTest, ValuesWrapAtTheirLimits)
{
    static const char* const names[] = {"a", "b", "c"};
    menu.addSpinF("float", 1, 0.0f, 1.0f, 0.01f, 1.0f);
    input.press(STICK_RIGHT);
    frame();
    input.release(STICK_RIGHT);
    // Going past the upper limit lands exactly on the lower one, with no remainder of the 0.01
    // step carried over.
    EXPECT_EQ(menu.getValueF(0), 0.0f);

    RecordingMenu list;
    list.addList("list", 2, 3, names, 0);
    input.press(STICK_LEFT);
    input.update();
    list.update();
    input.release(STICK_LEFT);
    EXPECT_EQ(list.getValue(0), 2);

    RecordingMenu two;
    two.addTwoSpin("two", 3, 0, 5, 0, 10, 12, 12);
    input.update();
    input.press(0x1);
    input.update();
    two.update();
    // Key 0x1 raises the second value, which wraps from its top 12 to its bottom 10; the first
    // keeps its 0.
    EXPECT_EQ(two.getValue2(0), 10);
    EXPECT_EQ(two.getValue(0), 0);
}

TEST_F(MenuTest, DecideReachesTheOwnerOnTheNextFrameOnButtonsOnly)
{
    menu.addSwitch("switch", 1, false);
    menu.addSpin("spin", 2, 0, 4, 1);
    menu.addSpinButton("spin button", 3, 0, 4, 2);
    struct Case {
        int cursor;
        bool decided;
    };
    for (const Case& c : {Case{0, false}, Case{1, false}, Case{2, true}}) {
        menu.events.clear();
        menu.setCursor(c.cursor);
        input.press(DECIDE);
        frame();
        input.release(DECIDE);
        // On the frame of the press the decision is just noted; the next update delivers it. That
        // second frame also takes in the release, so the next case starts with a new press.
        EXPECT_TRUE(menu.events.empty()) << c.cursor;
        frame();
        // For the switch and the plain spin this also shows that the decide key does not change
        // their value, since a change would have been reported.
        ASSERT_EQ(menu.events.size(), c.decided ? 1u : 0u) << c.cursor;
        if (c.decided) {
            EXPECT_EQ(menu.events[0].kind, clMenu::EVENT_DECIDED);
            EXPECT_EQ(menu.events[0].index, 2);
            EXPECT_EQ(menu.events[0].id, 3);
            EXPECT_EQ(menu.getValue(2), 2);
        }
    }
}

TEST_F(MenuTest, ASwitchTogglesOnANewPressAndReportsTheChange)
{
    menu.addSwitch("switch", 4, false);
    input.press(STICK_LEFT);
    frame();
    // The second frame delivers the event while the stick is still held; a switch that repeated
    // would be back at 0 here.
    frame();
    EXPECT_EQ(menu.getValue(0), 1);
    ASSERT_EQ(menu.events.size(), 1u);
    EXPECT_EQ(menu.events[0].kind, clMenu::EVENT_CHANGED);
    EXPECT_EQ(menu.events[0].id, 4);
}

TEST_F(MenuTest, AMenuWithoutSelectableItemsTakesNoInput)
{
    menu.addLabel("a");
    menu.addSeparater();
    input.press(STICK_DOWN | DECIDE);
    frame();
    frame();
    // With nothing to select the cursor stays at -1, and neither the stick nor the decide key has
    // an item to act on.
    EXPECT_EQ(menu.getCursor(), -1);
    EXPECT_TRUE(menu.events.empty());
}

TEST_F(MenuTest, GettersAndSettersIgnoreBadIndexes)
{
    menu.addButton("b", 9);
    menu.addSpinF("f", 8, 0.0f, 1.0f, 0.1f, 0.5f);
    // Index 5 does not exist, item 0 is a button and holds no float, and 7 is past the last item:
    // the three calls change nothing.
    menu.setValue(5, 3);
    menu.setValueF(0, 2.0f);
    menu.setCursor(7);
    // A getter answers 0 for an index out of range and for an item that has no value of the kind
    // asked for, as with the second value of a float spin.
    EXPECT_EQ(menu.getId(-1), 0);
    EXPECT_EQ(menu.getValue(5), 0);
    EXPECT_EQ(menu.getValueF(0), 0.0f);
    EXPECT_EQ(menu.getValueF(1), 0.5f);
    EXPECT_EQ(menu.getValue2(1), 0);
    EXPECT_EQ(menu.getCursor(), 0);
}

TEST_F(MenuTest, ACursorLeftPastTheItemsByEraseTakesNoInputUntilSetAgain)
{
    addButtons(3);
    menu.setCursor(2);
    menu.erase(3);
    // No item answers to 42, so the count stays at 2.
    menu.erase(42);
    EXPECT_EQ(menu.getCount(), 2);
    input.press(STICK_DOWN | DECIDE);
    frame();
    frame();
    // The cursor is not pulled back when its item goes: 2 is now one past the end, and input is
    // ignored until setCursor gives it a valid place.
    EXPECT_EQ(menu.getCursor(), 2);
    EXPECT_TRUE(menu.events.empty());
    menu.setCursor(1);
    input.release(STICK_DOWN | DECIDE);
    frame();
    input.press(STICK_DOWN);
    frame();
    // With two items left, down from 1 wraps to 0.
    EXPECT_EQ(menu.getCursor(), 0);
}

}  // namespace
