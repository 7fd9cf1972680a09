/*
 * Lamp patterns are played from a sheet in a temporary folder through clLampSwitch into a lamp
 * image, and from there into the record j8jvio[1], whose output fields the tests read back. The
 * tests that need a sheet write it before they make the lamp switch, and then one update stands
 * for one frame. The start, end and set calls between updates choose which block of the sheet a
 * lamp follows. The last two tests drive the lamp image clJVLamp directly, without a sheet.
 */
#include "common/io/clLampSwitch.h"

#include <gtest/gtest.h>

#include <cstring>

#include "common/draw/clConsole.h"
#include "common/jvs/j8jvio.h"
#include "tests/support/common/CabinetDataWriter.h"
#include "tests/support/common/TempFolder.h"

namespace {

using tRows = std::vector<std::vector<std::string>>;

// One row per lamp with the same frames.
tRows AllLamps(const std::vector<std::string>& frames)
{
    tRows rows;
    for (const char* name : {"VIEW", "TAIL2", "TAIL", "MUFFLER_WHITE", "MUFFLER_BLUE"}) {
        // A row's first cell is the lamp's name and its frames begin in the third, so the "x" only
        // fills the second cell.
        std::vector<std::string> row = {name, "x"};
        row.insert(row.end(), frames.begin(), frames.end());
        rows.push_back(row);
    }
    return rows;
}

class LampTest : public testing::Test {
protected:
    // The record is a global shared by the tests, so it is cleared before each one; otherwise a
    // check for 0 could meet the lamps of an earlier test.
    void SetUp() override { std::memset(&j8jvio[1], 0, sizeof(j8jvio[1])); }

    std::string root() const { return work.path().string(); }
    // The value each lamp showed in each of `count` updates.
    std::vector<std::vector<int>> play(clLampSwitch& lamps, int count)
    {
        // Indexed by lamp first and update second, so shown[id] is one lamp's course over time.
        std::vector<std::vector<int>> shown(clJVLamp::ID_MAX);
        for (int f = 0; f < count; ++f) {
            // The update comes before the reading, so entry 0 is already the first frame of the
            // pattern.
            lamps.update();
            for (int id = 0; id < clJVLamp::ID_MAX; ++id) {
                shown[id].push_back(lamps.getJVLamp().getBright(id));
            }
        }
        return shown;
    }

    TempWorkDir work;
};

TEST_F(LampTest, ARowsFramesRunToTwoCellsBeforeTheFirstEmptyOne)
{
    using tCells = std::vector<std::string>;
    // Without an empty cell the frames run to the row's end; in the next check the empty cell also
    // takes the cell before it away, so 1, 2, 3 and an empty cell give 1, 2.
    EXPECT_EQ(clLampSwitch::readRow(tCells{"TAIL2", "x", "1", "2", "3"}), (clLampSwitch::tPattern{1, 2, 3}));
    EXPECT_EQ(clLampSwitch::readRow(tCells{"TAIL2", "x", "1", "2", "3", ""}), (clLampSwitch::tPattern{1, 2}));
    // The texts become byte values: -1 turns into 255, a text without a leading number into 0, and
    // "15x" keeps its leading 15.
    EXPECT_EQ(clLampSwitch::readRow(tCells{"TAIL2", "x", "-1", "abc", "15x", "7"}),
              (clLampSwitch::tPattern{255, 0, 15, 7}));
    // The last of these rows has a frame, but it stands directly before the empty cell and is
    // dropped with it.
    for (const tCells& empty : {tCells{"TAIL2"}, tCells{"TAIL2", "x"}, tCells{"TAIL2", "x", ""}, tCells{"TAIL2", "x", "4", ""}}) {
        EXPECT_TRUE(clLampSwitch::readRow(empty).empty()) << empty.size();
    }
}

TEST_F(LampTest, TheSheetsRowsPlayFrameByFrame)
{
    // The rows differ in length on purpose: TAIL2 has three frames, TAIL two usable ones and
    // MUFFLER_WHITE one.
    WriteLampSheet(root(), {{"ATTRACT_LOOP",
                             {{"TAIL2", "x", "1", "2", "3"}, {"TAIL", "x", "1", "2", "3", ""},
                              {"MUFFLER_WHITE", "x", "-1"}, {"MUFFLER_BLUE", "x", "abc", "15x"}, {"VIEW", "x", "0", "9"}}}});
    clLampSwitch lamps;
    EXPECT_EQ(lamps.getPattern(clLampSwitch::ATTRACT_LOOP, clJVLamp::TAIL2), (clLampSwitch::tPattern{1, 2, 3}));
    lamps.startAttract();
    const std::vector<std::vector<int>> shown = play(lamps, 4);
    // Lamps wrap round independently, by the length of their own row: on the fourth update TAIL2
    // is back at its first frame while TAIL ends its second round.
    EXPECT_EQ(shown[clJVLamp::TAIL2], (std::vector<int>{1, 2, 3, 1}));
    EXPECT_EQ(shown[clJVLamp::TAIL], (std::vector<int>{1, 2, 1, 2}));
    // The pattern value 255 is shown as 15, the brightest step; the VIEW lamp below knows just off
    // and on, so its 9 is shown as 1.
    EXPECT_EQ(shown[clJVLamp::MUFFLER_WHITE], (std::vector<int>{15, 15, 15, 15}));
    EXPECT_EQ(shown[clJVLamp::MUFFLER_BLUE], (std::vector<int>{0, 15, 0, 15}));
    EXPECT_EQ(shown[clJVLamp::VIEW], (std::vector<int>{0, 1, 0, 1}));
    // The last image went to the board's record: TAIL2 1, TAIL 2, blue 15, white 15.
    EXPECT_EQ(j8jvio[1].adout[1], 0x12FF);
    // The VIEW lamp has its switch bit in gout[0], while the four dimmable lamps have theirs in
    // gout[1] and their brightness in adout[1], four bits a lamp.
    EXPECT_EQ(j8jvio[1].gout[0], 0x80);
    EXPECT_EQ(j8jvio[1].gout[1], 0x80 | 0x40 | 0x10 | 0x20);
}

TEST_F(LampTest, TheTestModeBlockOfTheSheetHasNoEffect)
{
    WriteLampSheet(root(), {{"TESTMODE", AllLamps({"9", "9"})}, {"ATTRACT_LOOP", AllLamps({"5"})}});
    clLampSwitch lamps;
    for (int id = 0; id < clJVLamp::ID_MAX; ++id) {
        // The sheet asks for two frames of 9, yet the pattern stays the single frame 0; a new lamp
        // switch also starts with its lamps in this state.
        EXPECT_EQ(lamps.getPattern(clLampSwitch::TESTMODE, id), (clLampSwitch::tPattern{0})) << id;
        EXPECT_EQ(lamps.getState(id), clLampSwitch::TESTMODE);
    }
    lamps.update();  // stopped: nothing is written
    EXPECT_EQ(j8jvio[1].gout[1], 0);
}

TEST_F(LampTest, TheTestModeSwitchesEveryLampOffAtOnce)
{
    WriteLampSheet(root(), {{"MENU_LOOP", AllLamps({"7"})}});
    clLampSwitch lamps;
    lamps.startGame();
    lamps.update();
    // Four dimmable lamps at 7, one hexadecimal digit each.
    EXPECT_EQ(j8jvio[1].adout[1], 0x7777);
    lamps.setTestmode(true);
    // This is written by setTestmode itself, with no update in between. The brightness digits go
    // to full while the switch bits below go to 0, so it is the bits that turn the lamps off.
    EXPECT_EQ(j8jvio[1].adout[1], 0xFFFF);
    EXPECT_EQ(j8jvio[1].gout[0], 0);
    EXPECT_EQ(j8jvio[1].gout[1], 0);
    EXPECT_EQ(lamps.getPhase(), clLampSwitch::PHASE_STOP);
}

TEST_F(LampTest, TheViewLampGoesDarkAfterARaceWhileTheOthersPlayTheMenuLoop)
{
    WriteLampSheet(root(), {{"MENU_LOOP", AllLamps({"4"})}, {"RACE_LOOP", AllLamps({"8"})}});
    clLampSwitch lamps;
    lamps.startRace(false);
    lamps.update();
    lamps.endRace(true);
    const std::vector<std::vector<int>> shown = play(lamps, 2);
    // The menu loop holds a 4 for VIEW too, so the darkness comes from the end of the race and not
    // from the sheet.
    EXPECT_EQ(shown[clJVLamp::VIEW], (std::vector<int>{0, 0}));
    EXPECT_EQ(shown[clJVLamp::TAIL], (std::vector<int>{4, 4}));
}

TEST_F(LampTest, ASelectionPlaysOnceThenTheViewLampGoesDarkOrToItsOwnPattern)
{
    tRows select = AllLamps({"1", "2"});
    WriteLampSheet(root(), {{"MENU_LOOP", AllLamps({"4"})}, {"MENU_SELECT", select}, {"VIEW_LAMP", {{"VIEW", "x", "0", "5"}}}});
    for (const bool dark : {true, false}) {
        clLampSwitch lamps;
        lamps.startGame();
        lamps.select(dark);
        const std::vector<std::vector<int>> shown = play(lamps, 5);
        // The selection's two frames play once, then the menu loop's 4 follows without a gap.
        EXPECT_EQ(shown[clJVLamp::TAIL2], (std::vector<int>{1, 2, 4, 4, 4})) << dark;
        // VIEW shows 1 for both selection frames, since any brightness above 0 is on. Afterwards
        // it either stays dark or plays the VIEW_LAMP row 0, 5, seen as 0, 1, 0.
        EXPECT_EQ(shown[clJVLamp::VIEW], dark ? (std::vector<int>{1, 1, 0, 0, 0}) : (std::vector<int>{1, 1, 0, 1, 0}))
            << dark;
    }
}

TEST_F(LampTest, AReleasedBrakeFinishesItsCycle)
{
    WriteLampSheet(root(), {{"RACE_LOOP", AllLamps({"1"})}, {"RACE_BRAKE", AllLamps({"2", "3", "4", "5", "6", "7"})},
                            {"RACE_BOOST", AllLamps({"9"})}});
    clLampSwitch lamps;
    lamps.startRace(false);
    lamps.setBrake(true);
    std::vector<int> shown = play(lamps, 2)[clJVLamp::TAIL];
    lamps.setBrake(false);
    // Two of the six brake frames are shown before the release, so these six updates give the
    // remaining 4, 5, 6, 7 and then the race loop's 1 twice.
    const std::vector<int> after = play(lamps, 6)[clJVLamp::TAIL];
    shown.insert(shown.end(), after.begin(), after.end());
    EXPECT_EQ(shown, (std::vector<int>{2, 3, 4, 5, 6, 7, 1, 1}));
    // Boost and brake together show the first brake frame.
    lamps.setBoost(0);
    lamps.setBrake(true);
    // The brake pattern stands still at its first frame here, where without boost it would go on
    // to 3.
    EXPECT_EQ(play(lamps, 2)[clJVLamp::TAIL], (std::vector<int>{2, 2}));
    lamps.setBrake(false);
    // With boost still on, the release leads straight to the boost frame; the brake cycle is not
    // played out as it was above.
    EXPECT_EQ(play(lamps, 1)[clJVLamp::TAIL], (std::vector<int>{9}));
    lamps.endBoost();
    EXPECT_EQ(play(lamps, 1)[clJVLamp::TAIL], (std::vector<int>{1}));
}

TEST_F(LampTest, WithoutASheetEveryLampStaysOff)
{
    // The work folder is empty, so the start and the update must work without patterns and leave
    // the record at 0.
    clLampSwitch lamps;
    lamps.startAttract();
    lamps.update();
    EXPECT_EQ(j8jvio[1].adout[1], 0);
    EXPECT_EQ(j8jvio[1].gout[0], 0);
}

TEST_F(LampTest, TheLampImageSwitchesEachLampsBitsAndGoesDarkWhenDeleted)
{
    {
        clJVLamp lamp;
        EXPECT_EQ(lamp.getBright(clJVLamp::VIEW), 0);
        lamp.setSwitch(clJVLamp::VIEW, true);
        EXPECT_EQ(lamp.getBright(clJVLamp::VIEW), 1);
        lamp.setBright(clJVLamp::VIEW, 9);
        // A brightness of 9 changes nothing for a lamp that is just on or off.
        EXPECT_EQ(lamp.getBright(clJVLamp::VIEW), 1);
        lamp.setSwitch(clJVLamp::MUFFLER_BLUE, true);
        lamp.setBright(clJVLamp::MUFFLER_BLUE, 200);
        // An id beyond the lamps is ignored, and the brightness set just before stays, limited
        // from 200 to 15.
        lamp.setSwitch(7, true);
        EXPECT_FALSE(lamp.getSwitch(7));
        EXPECT_EQ(lamp.getBright(clJVLamp::MUFFLER_BLUE), 15);
        lamp.update();
        EXPECT_EQ(j8jvio[1].gout[0], 0x80);
        EXPECT_EQ(j8jvio[1].gout[1], 0x20);
        EXPECT_EQ(j8jvio[1].adout[1], 0x00F0);
    }
    // Leaving the block deletes the lamp image, and that alone sets the record back to dark.
    EXPECT_EQ(j8jvio[1].gout[0], 0);
    EXPECT_EQ(j8jvio[1].gout[1], 0);
    EXPECT_EQ(j8jvio[1].adout[1], 0);
}

TEST_F(LampTest, TheDiagnosticLinesShowWhatTheBoardIsSent)
{
    clConsole::Init();
    clConsole::SetTarget(1);
    {
        clJVLamp lamp;
        lamp.setSwitch(clJVLamp::VIEW, true);
        lamp.setSwitch(clJVLamp::TAIL, true);
        lamp.setBright(clJVLamp::TAIL, 6);
        lamp.setBright(clJVLamp::TAIL2, 9);  // switched off: shows 0
        lamp.update();
        // Printed while the lamp image still exists, because its deletion sets the board's record
        // to 0.
        clJVLamp::printDebugFont();
    }
    // Each line starts at column 4.
    const auto line = [](int row) { return std::string(clConsole::GetLine(row) + 4); };
    // An on VIEW lamp is listed as 15 although getBright gives 1 for it.
    EXPECT_EQ(line(10), "LAMP VIEW           : 15");
    EXPECT_EQ(line(11), "LAMP TAIL2          : 0");
    EXPECT_EQ(line(12), "LAMP TAIL           : 6");
    EXPECT_EQ(line(14), "LAMP MUFFLER(BLUE)  : 0");
    clConsole::Quit();
}

}  // namespace
