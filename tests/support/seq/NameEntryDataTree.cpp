/*
 * Builds in memory the animation frames of a name entry screen, and lists the picture numbers that
 * go into their replaceable parts. Each fixture pairs an animation id with a list of frames, made
 * by Frames where the picture depends on the frame number and by Still where it does not.
 * Positions come from shared origins and pitches, so the letter cells, the board's frame and the
 * buttons move together when the board's origin changes. The cell layout itself is read from the
 * nsNameEntry tables.
 */
#include "tests/support/seq/NameEntryDataTree.h"

#include "seq/seqNameEntry.h"
#include "seq/util/NameEntryTables.h"
#include "seq/util/clMenuName.h"
#include "seq/util/clMenuWindow.h"

namespace {

using Screen = clSeqNameEntryThread;

stAnmFixturePart Part(int image, float x, float y, float scale = 0.25f) { return ScaledPart(image, x, y, scale); }

// The board's letters: a cell's plate places its letter at a quarter of its size, so
// that the fonts' 48-pixel cells show 30 pixels high, within a column's pitch.
constexpr float BOARD_FONT_SCALE = 2.5f;

// Calls partsOf once for each frame number from 0 to count - 1, in order, so a frame's index in
// the result is the number it was built from.
std::vector<tAnmFixtureFrame> Frames(int count, const auto& partsOf)
{
    std::vector<tAnmFixtureFrame> frames;
    for (int frame = 0; frame < count; ++frame) {
        frames.push_back(partsOf(frame));
    }
    return frames;
}

std::vector<tAnmFixtureFrame> Still(int count, const tAnmFixtureFrame& parts)
{
    return Frames(count, [&](int) { return parts; });
}

constexpr float NAME_X = 420.0f;
constexpr float NAME_PITCH = 90.0f;
constexpr float BOARD_X = 140.0f;
constexpr float BOARD_Y = 430.0f;
constexpr float COLUMN_PITCH = 36.0f;
constexpr float ROW_PITCH = 52.0f;
// The name letters' plate picture, the cells' plate picture, the light, the board frame,
// the background and the banner.
constexpr int NAME_PLATE_IMAGE = 1483;
constexpr int CELL_PLATE_IMAGE = 1482;
constexpr int LIGHT_IMAGE = 1485;
constexpr int FRAME_IMAGE = 1484;
constexpr int BACKGROUND_IMAGE = 1488;
constexpr int BANNER_IMAGE = 1486;
constexpr int BANNER_MASK_IMAGE = 1487;

}  // namespace

std::vector<stMenuAnimationFixture> NameEntryAnimations()
{
    using nsNameEntry::COLUMNS;
    std::vector<stMenuAnimationFixture> files;
    files.push_back({Screen::BACKGROUND_ANIME, Still(60, {Part(BACKGROUND_IMAGE, 0.0f, 0.0f)})});
    files.push_back({Screen::BANNER_ANIME, Still(200, {Part(BANNER_IMAGE, 380.0f, 90.0f)})});
    files.push_back({Screen::BANNER_MASK_ANIME, Still(200, {Part(BANNER_MASK_IMAGE, 380.0f, 90.0f)})});
    // Plate p holds letter p; the entry row's segments (below frame 300) show the letter
    // on the entry row, the record row's segments 120 pixels higher.
    files.push_back({clMenuName::PLATE_ANIME, Frames(nsNameEntry::NAME_LENGTH, [](int p) {
                         return tAnmFixtureFrame{Part(clMenuName::LETTER_PART, NAME_X + NAME_PITCH * p, 300.0f)};
                     })});
    files.push_back(
        {clMenuName::LETTER_ANIME, Frames(461, [](int frame) {
             // Frame 299 is the last at height 0 and frame 300 the first at -120. The plate and
             // the glyph share y, so they move up together.
             const float y = frame < 300 ? 0.0f : -120.0f;
             return tAnmFixtureFrame{Part(NAME_PLATE_IMAGE, 0.0f, y), Part(clMenuName::FONT_PART, 8.0f, y + 8.0f)};
         })});
    files.push_back({clMenuName::LIGHT_ANIME, Frames(1001, [](int frame) {
                         // Integer division gives the light 200 frames on each letter: frames 0 to
                         // 199 stand at x = 420, frame 200 steps to 510, and the last frame, 1000,
                         // stands at 870.
                         return tAnmFixtureFrame{Part(LIGHT_IMAGE, NAME_X + NAME_PITCH * (frame / 200), 360.0f)};
                     })});
    files.push_back({Screen::RANK_ANIME, Frames(1200, [](int) {
                         tAnmFixtureFrame parts;
                         // Three columns at x = 540, 620 and 700, each with its pair of
                         // replaceable parts one above the other, at heights 220 and 290.
                         for (int k = 0; k < 3; ++k) {
                             const float x = 540.0f + 80.0f * k;
                             parts.push_back(Part(nsNameEntry::nsRankin::ReplaceBaseID[k][0], x, 220.0f));
                             parts.push_back(Part(nsNameEntry::nsRankin::ReplaceBaseID[k][1], x, 290.0f));
                         }
                         return parts;
                     })});
    // Frame n stands for cell number n, so the table is searched backwards for the row and column
    // that hold n. A cell in row 1, column 2 lands at x = 140 + 72 = 212 and y = 430 + 52 = 482. A
    // number that the table lacks yields an empty frame, which keeps the later frames at their own
    // numbers.
    files.push_back({clMenuWindow::PLATE_ANIME, Frames(nsNameEntry::CELL_NUM, [](int number) {
                         for (int row = 0; row < nsNameEntry::BUTTON_ROW; ++row) {
                             for (int column = 0; column < COLUMNS; ++column) {
                                 if (nsNameEntry::FontAnimList[row][column] == number) {
                                     return tAnmFixtureFrame{Part(clMenuWindow::LETTER_PART,
                                                                  BOARD_X + COLUMN_PITCH * column,
                                                                  BOARD_Y + ROW_PITCH * row)};
                                 }
                             }
                         }
                         return tAnmFixtureFrame{};
                     })});
    files.push_back(
        {clMenuWindow::LETTER_ANIME, Still(360, {Part(CELL_PLATE_IMAGE, 0.0f, 0.0f),
                                                 Part(clMenuWindow::FONT_PARTS[1], 2.0f, 2.0f, BOARD_FONT_SCALE),
                                                 Part(clMenuWindow::FONT_PARTS[0], 0.0f, 0.0f, BOARD_FONT_SCALE)})});
    files.push_back({clMenuWindow::FRAME_ANIME, Still(160, {Part(FRAME_IMAGE, BOARD_X - 40.0f, BOARD_Y - 40.0f)})});
    tAnmFixtureFrame buttons;
    for (int button = 0; button < nsNameEntry::BUTTON_NUM; ++button) {
        // The button's home is used as a board column, so a button lines up with the letters above
        // it. Its two parts lie 40 pixels apart, in the row just below the last letter row.
        const float x = BOARD_X + COLUMN_PITCH * nsNameEntry::ExtFontPos[button].home;
        for (int k = 0; k < 2; ++k) {
            buttons.push_back(Part(nsNameEntry::nsWindow::ExtBaseReplaceID[button][k], x + 40.0f * k,
                                   BOARD_Y + ROW_PITCH * nsNameEntry::BUTTON_ROW));
        }
    }
    files.push_back({clMenuWindow::BUTTON_ANIME, Still(260, buttons)});
    files.push_back({Screen::TITLE_ANCHOR_ANIME, Still(60, {Part(Screen::ANCHOR_PART, 40.0f, 30.0f)})});
    files.push_back({Screen::TIME_ANCHOR_ANIME, Still(60, {Part(Screen::ANCHOR_PART, 1150.0f, 40.0f)})});
    return files;
}

std::vector<int> NameEntryReplacementImages()
{
    std::vector<int> images = {Screen::TITLE_NAME_IMAGE, Screen::COVER_IMAGE, 1394, 1558, 1559};
    // Ten consecutive pictures, 770 to 779, one for each value of the loop's digit.
    for (int digit = 0; digit < 10; ++digit) {
        images.push_back(770 + digit);
    }
    return images;
}
