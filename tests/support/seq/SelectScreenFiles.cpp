#include "tests/support/seq/SelectScreenFiles.h"

#include <algorithm>

#include "common/sprite/ImageTables.h"

namespace {

constexpr float SMALL = 0.25f;

stAnmFixturePart Part(int image, float x, float y, float scale = SMALL) { return ScaledPart(image, x, y, scale); }

std::vector<tAnmFixtureFrame> Still(int count, const tAnmFixtureFrame& parts)
{
    // Each frame gets its own copy of the same parts, so the picture is the same at whatever frame
    // a screen stops.
    return std::vector<tAnmFixtureFrame>(static_cast<std::size_t>(count), parts);
}

// `parts` in a row from (x, y), 40 pixels apart.
tAnmFixtureFrame Row(std::initializer_list<int> parts, float x, float y)
{
    tAnmFixtureFrame row;
    // Seven parts, the longest row here, starting at x = 60 end with one at 300, still left of the
    // next panel place at 320.
    for (int part : parts) {
        row.push_back(Part(part, x, y));
        x += 40.0f;
    }
    return row;
}

void Append(tAnmFixtureFrame& to, const tAnmFixtureFrame& from) { to.insert(to.end(), from.begin(), from.end()); }

// The index is the place from the left and the value is the course shown there; PlaceX searches it
// the other way round.
constexpr int COURSE_AT_PLACE[5] = {4, 2, 0, 3, 1};

float PlaceX(int course)
{
    // Course 0 is found at place 2, giving 60 + 260 * 2 = 580. A course that is not in the table
    // falls through to 0.
    for (int place = 0; place < 5; ++place) {
        if (COURSE_AT_PLACE[place] == course) {
            return 60.0f + 260.0f * static_cast<float>(place);
        }
    }
    return 0.0f;
}

// The parts of each course's panel on animation A (149) and animation B (146..148).
constexpr int PanelA[5][3] = {
    {878, 1064, 1361}, {879, 1406, 1564}, {877, 883, 1360}, {880, 1358, 1512}, {876, 1359, 1513}};
// Rows here and in the tables below are chosen by course number, not by place. Courses 3 and 4
// share their last image, 1353.
constexpr int PanelBase[5][5] = {{1387, 1388, 1114, 1411, 1355},
                                 {1390, 1391, 1115, 1412, 1356},
                                 {1378, 1379, 1057, 1121, 1354},
                                 {1381, 1382, 1112, 1409, 1353},
                                 {1384, 1385, 1113, 1410, 1353}};
constexpr int PanelName[5][5] = {{1323, 1324, 1325, 1386, 1326},
                                 {1334, 1335, 1336, 1389, 1337},
                                 {1290, 1291, 1292, 1377, 1293},
                                 {1301, 1302, 1303, 1380, 1304},
                                 {1312, 1313, 1314, 1383, 1315}};
// The first of seven consecutive images: course 0 uses 1316 to 1322, just before its name images
// begin at 1323.
constexpr int PanelTimeFirst[5] = {1316, 1327, 1283, 1294, 1305};

tAnmFixtureFrame PanelsA()
{
    tAnmFixtureFrame parts;
    for (int course = 0; course < 5; ++course) {
        const int* p = PanelA[course];
        Append(parts, Row({p[0], p[1], p[2]}, PlaceX(course), 420.0f));
    }
    return parts;
}

tAnmFixtureFrame PanelsB()
{
    tAnmFixtureFrame parts;
    for (int course = 0; course < 5; ++course) {
        const int* b = PanelBase[course];
        const int* n = PanelName[course];
        const int t = PanelTimeFirst[course];
        Append(parts, Row({b[0], b[1], b[2], b[3], b[4]}, PlaceX(course), 480.0f));
        Append(parts, Row({n[0], n[1], n[2], n[3], n[4]}, PlaceX(course), 520.0f));
        Append(parts, Row({t, t + 1, t + 2, t + 3, t + 4, t + 5, t + 6}, PlaceX(course), 560.0f));
    }
    return parts;
}

// The cursor over course `course`'s place: its two arrows either side.
tAnmFixtureFrame CursorAt(int course)
{
    // For course 0, whose place starts at x = 580, the arrows stand at 540 and 780.
    return {Part(881, PlaceX(course) - 40.0f, 380.0f), Part(882, PlaceX(course) + 200.0f, 380.0f)};
}

std::vector<tAnmFixtureFrame> Cursor()
{
    // The segments of course 2, 0, 3, 4 and 1 start at frames 1, 101, 201, 301 and 401.
    const int bySegment[5] = {2, 0, 3, 4, 1};
    std::vector<tAnmFixtureFrame> frames;
    for (int frame = 0; frame < 480; ++frame) {
        // The loop counts from 0 while the starts above count from 1: index 99 still shows course
        // 2, and index 100, the 101st frame, shows course 0. The last segment is shorter, indices
        // 400 to 479.
        frames.push_back(CursorAt(bySegment[std::min(frame / 100, 4)]));
    }
    return frames;
}

}  // namespace

std::vector<stMenuAnimationFixture> SelectScreenAnimations()
{
    // Wanted size divided by the picture's own size gives the scale: a picture 1360 wide would
    // need 0.5 to cover 680. These factors replace the small scale that Part sets.
    const float cover = FRAME_COVER_WIDTH / ImageFileList[588].realSize[0];
    const float coverHigh = 768.0f / ImageFileList[588].realSize[1];
    stAnmFixturePart frameCover = Part(588, 0.0f, 0.0f);
    frameCover.a = cover;
    frameCover.d = coverHigh;
    tAnmFixtureFrame frameParts = Row({658, 587, 657}, 1000.0f, 100.0f);
    // The cover goes in front of the row, so it is the first part of the frame and the three small
    // ones follow it.
    frameParts.insert(frameParts.begin(), frameCover);
    std::vector<stMenuAnimationFixture> files = {
        // Bike select.
        {137, Still(60, {Part(266, 40.0f, 30.0f)})},
        {136, Still(60, {Part(266, 1150.0f, 40.0f)})},
        {87, Still(250, Row({48, 490, 49, 491}, 1100.0f, 700.0f))},
        {88, Still(330, frameParts)},
        {89, Still(450, Row({663, 1485, 1583, 662, 1484}, 1100.0f, 200.0f))},
        // Course select.
        {144, Still(60, Row({602, 404}, 600.0f, 10.0f))},
        {141, Still(60, {Part(266, 1150.0f, 40.0f)})},
        {149, Still(260, PanelsA())},
        {145, Still(60, {Part(433, 600.0f, 300.0f)})},
        {156, Still(215, Row({1563, 1495, 1588, 1562, 789}, 60.0f, 300.0f))},
        {154, Cursor()},
        {155, Cursor()},
        {151, Still(730, {Part(1118, 100.0f, 100.0f)})},
        {150, Still(730, {Part(880, 200.0f, 100.0f)})},
        {152, Still(730, {Part(1120, 300.0f, 100.0f)})},
        {153, Still(730, {Part(1116, 300.0f, 100.0f)})},
    };
    // The three files differ in number only; their panels are the same.
    for (int file : {146, 147, 148}) {
        files.push_back({file, Still(260, PanelsB())});
    }
    return files;
}

// Some of these, such as 588 and 1563, are also parts of the animations above, so the two lists
// overlap.
std::vector<int> SelectScreenImages()
{
    return {// Bike select: backgrounds and logos, frames and logos, the plates' letterings,
            // the title's name and the shift item's picture.
            49, 51, 48, 47, 50, 491, 493, 490, 489, 492, 588, 590, 587, 586, 589, 658, 660, 657, 656, 659, 663, 665,
            662, 661, 664, 1485, 1487, 1484, 1483, 1486, 1583, 1585, 1582, 1581, 1584, 885, 1039,
            // Course select: messages, the panels' bikes and bases, the title's name, the
            // decision's rival bikes, the last clear's bikes and the loop mode's pictures.
            1588, 1562, 1640, 1626, 1563, 1495, 1627, 1605, 1628, 1606, 1639, 1625, 1126, 781, 434, 436, 433, 432, 435,
            1117, 1119, 1116, 1120, 1118, 1357, 1354, 1353, 1356, 1355};
}
