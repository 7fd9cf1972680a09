#include "tests/support/race_console/HudLayout.h"

#include <vector>

#include "common/sprite/AnmFile.h"
#include "race_console/BattleWin.h"
#include "race_console/RivalMaker.h"
#include "race_console/clConsoleLapElements.h"
#include "race_console/clConsoleMap.h"
#include "race_console/clConsoleRank.h"
#include "race_console/clConsoleTime.h"
#include "race_console/clConsoleTimeup.h"
#include "race_console/clMeterBase.h"
#include "race_console/clResultTimeAttack.h"
#include "tests/support/common/LaidOutFrames.h"
#include "tests/support/race_console/DataTree.h"
#include "tests/support/race_console/HudSpriteTexts.h"

namespace {

constexpr int ALL = 1 << 20;  // to the end of the file

struct stFileLine {
    int file;
    stAnimationLine line;
};

using tParts = std::vector<stLaidPart>;

// A race time on the parts of its seven places (tens of minutes first) showing the digits
// from `zero`, with the two marks between minutes, seconds and fractions.
tParts RaceTime(const int (&places)[7], int zero, stLaidPart minutes, stLaidPart seconds)
{
    return {{places[0], zero}, {places[1], zero}, minutes,           {places[2], zero}, {places[3], zero},
            seconds,           {places[4], zero}, {places[5], zero}, {places[6], zero}};
}

// The HUD's clock: the parts of a time and the marks the clock element puts between them.
tParts ClockTime()
{
    constexpr int places[7] = {1277, 1271, 1272, 1273, 1274, 1275, 1276};
    return RaceTime(places, -clConsoleTime::DIGIT_ZERO_UV, {1281, -clConsoleTime::MINUTES_MARK_UV},
                    {1282, -clConsoleTime::SECONDS_MARK_UV});
}

// A time of the time-attack board: minutes, seconds and fractions on the six parts from
// `first`, which are also its digit zero, and the clock's marks as parts of their own.
tParts BoardTime(int first)
{
    const stLaidPart minutes{-clConsoleTime::MINUTES_MARK_UV, -clConsoleTime::MINUTES_MARK_UV};
    const stLaidPart seconds{-clConsoleTime::SECONDS_MARK_UV, -clConsoleTime::SECONDS_MARK_UV};
    return {{first, first},     minutes,           {first + 1, first}, {first + 2, first}, seconds, {first + 3, first},
            {first + 4, first}, {first + 5, first}};
}

// The board's row of the lap clip playing frame block `block` (frames 100 × block on): lap
// clip c plays from block 6 + c, moved back 3 blocks in a race of three laps or fewer and
// 7 in one of four, so that the laps of every race run down from the top row.
int BoardLapRow(int block)
{
    if (block < 4) {
        return block;
    }
    return block < 7 ? block - 4 : block - 7;
}

tParts Joined(tParts head, const tParts& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// Each bike class's meter at the bottom left: the speed, below it the gear and the
// transmission and the motard's revolutions.
void AddMeters(std::vector<stFileLine>& lines)
{
    for (emBikeID bike : {BIKE_NAKED, BIKE_SUPER_SPORTS, BIKE_BIG_SCOOTER, BIKE_AMERICAN, BIKE_MOTARD}) {
        const stMeterArt& art = MeterArtOf(bike);
        const int zero = art.speedDigitZero;
        const tParts speed = {{art.speedParts[0], zero}, {art.speedParts[1], zero}, {art.speedParts[2], zero}};
        const tParts gear = {{art.gearPart, art.gearDigitZero}, {art.transmissionPart, art.transmissionImages[0]}};
        lines.push_back({art.meterFile, {0, ALL, 40.0f, 540.0f, 90.0f, speed}});
        lines.push_back({art.meterFile, {0, ALL, 40.0f, 650.0f, 50.0f, gear}});
    }
    const int zero = MeterArtOf(BIKE_MOTARD).gearDigitZero;
    const tParts revolutions = {{736, zero}, {737, zero}, {738, zero}, {739, zero}};
    lines.push_back({MeterArtOf(BIKE_MOTARD).meterFile, {0, ALL, 240.0f, 650.0f, 50.0f, revolutions}});
}

// The rest time, the total time and the lap rows at the top left.
void AddClock(std::vector<stFileLine>& lines)
{
    const int rest = -clConsoleRestTime::DIGIT_ZERO_UV[0];
    lines.push_back({28, {0, ALL, 40.0f, 24.0f, 56.0f, {{644, -7}, {419, rest}, {420, rest}, {421, rest}}}});
    lines.push_back({60, {0, ALL, 40.0f, 100.0f, 36.0f, {{557, -199}, {827, -202}}}});
    lines.push_back({59, {0, ALL, 130.0f, 100.0f, 36.0f, ClockTime()}});
    lines.push_back({26, {0, ALL, 40.0f, 150.0f, 30.0f, {{558, -200}, {828, -203}}}});
    // Row k plays frames 200k .. 200k + 199 and shows its lap on part 829 + k.
    for (int row = 0; row < clConsoleTime::ROWS; ++row) {
        const tParts label = {{559, -201}, {829 + row, -clConsoleTime::LAP_LABEL_ONE_UV}};
        lines.push_back({25,
                         {200 * row, 200 * row + 200, 130.0f, 150.0f + 40.0f * static_cast<float>(row), 30.0f,
                          Joined(label, ClockTime())}});
    }
}

// The lap over the lap count and the position over the riders at the top right; the
// final-lap label from the final lap's rows (frame 150) on.
void AddLapAndPosition(std::vector<stFileLine>& lines)
{
    const tParts lap = {{465, -78},
                        {415, -clConsoleLap::LAP_ZERO_UV},
                        {641, -clConsoleLap::SLASH_UV},
                        {466, -clConsoleLap::MAX_ONE_UV}};
    lines.push_back({27, {0, 150, 1000.0f, 24.0f, 56.0f, lap}});
    lines.push_back({27, {150, ALL, 1000.0f, 24.0f, 56.0f, Joined(lap, {{640, -80}})}});
    lines.push_back({49, {0, ALL, 1000.0f, 100.0f, 56.0f, {{818, -clConsoleRank::DIGIT_ONE_UV}, {1534, -29}}}});
    lines.push_back({50,
                     {0,
                      ALL,
                      1120.0f,
                      100.0f,
                      56.0f,
                      {{1577, -clConsoleRank::SLASH_UV[1]}, {1086, -clConsoleRank::COUNT_ONE_UV[1]}}}});
}

// The start count, the lap announcement, the time-up, the final position and the win
// count in the middle.
void AddNotices(std::vector<stFileLine>& lines)
{
    // The count and its follower hold their last frames, which show nothing.
    const tParts ready = {{394, -155}, {393, -156}, {391, -157}, {392, -158}, {395, -159}};
    lines.push_back({19, {0, HudAnimationFrames(19) - 1, 448.0f, 300.0f, 100.0f, ready}});
    lines.push_back({20, {0, HudAnimationFrames(20) - 1, 600.0f, 420.0f, 100.0f, {{413, -161}}}});
    constexpr int places[7] = {538, 532, 533, 534, 535, 536, 537};
    const tParts time = RaceTime(places, -clConsoleChangeLap::TIME_ZERO_UV, {542, -clConsoleChangeLap::MINUTES_MARK_UV},
                                 {543, -clConsoleChangeLap::SECONDS_MARK_UV});
    const tParts lap = {{836, -175}, {837, -176}, {1476, -clConsoleChangeLap::LAP_TWO_UV}};
    lines.push_back({57, {0, 80, 400.0f, 220.0f, 48.0f, Joined(lap, time)}});
    lines.push_back({57, {80, ALL, 400.0f, 220.0f, 48.0f, Joined({{838, -185}, {839, -186}}, time)}});
    lines.push_back(
        {58,
         {0,
          ALL,
          480.0f,
          320.0f,
          64.0f,
          {{547, -148}, {548, -150}, {549, -152}, {clConsoleTimeup::RANK_PART, clConsoleTimeup::RankReplaceID[0]}}}});
    lines.push_back({24, {0, ALL, 560.0f, 300.0f, 120.0f, {{524, nsBattleWin::RankReplaceID[0]}, {630, 630}}}});
    lines.push_back({67,
                     {0,
                      ALL,
                      600.0f,
                      440.0f,
                      80.0f,
                      {{nsBattleWin::PART_TENS, nsBattleWin::WIN_DIGIT_ZERO},
                       {nsBattleWin::PART_UNITS, nsBattleWin::WIN_DIGIT_ZERO}}}});
    // The finish over the race at the goal.
    lines.push_back({21, {0, ALL, 520.0f, 250.0f, 120.0f, {{HUD_FINISH_IMAGE, HUD_FINISH_IMAGE}}}});
}

// The time-attack board in the middle: the bike's title, a row for each lap and the
// total time with the course.
void AddBoardTimes(std::vector<stFileLine>& lines)
{
    lines.push_back({134, {0, ALL, 420.0f, 60.0f, 60.0f, {{1131, 1131}}}});
    lines.push_back({56, {0, ALL, 0.0f, 0.0f, 60.0f, {{266, 0}}}});
    for (int block = 0; block < 12; ++block) {
        const float y = 140.0f + 48.0f * static_cast<float>(BoardLapRow(block));
        const int first = clResultTimeAttack::LAP_TIME_PART;
        lines.push_back({53, {100 * block, 100 * block + 100, 480.0f, y, 40.0f, BoardTime(first)}});
    }
    const int total = clResultTimeAttack::TOTAL_TIME_PART;
    lines.push_back({55, {0, ALL, 480.0f, 390.0f, 48.0f, Joined(BoardTime(total), {{1598, 1598}})}});
}

// Below the times: the ranking place, the boost counts of the three levels and in all
// (each of two digits), the transmission and the bike's logo.
void AddBoardCounts(std::vector<stFileLine>& lines)
{
    // A place of one digit plays from frame 200, of two from frame 100.
    const int zero = clResultTimeAttack::RANK_DIGIT_ZERO[0];
    const stLaidPart mark{1254, clResultTimeAttack::RANK_MARK_IMAGES[0][0]};
    lines.push_back({54, {100, 200, 480.0f, 460.0f, 56.0f, {{1231, zero}, {1239, zero}, mark}}});
    lines.push_back({54, {200, ALL, 480.0f, 460.0f, 56.0f, {{1239, zero}, mark}}});
    const int level = clResultTimeAttack::LAP_TIME_PART;
    const int total = clResultTimeAttack::BOOST_TOTAL_PARTS[0];
    const tParts counts[4] = {{{909, level}, {910, level}},
                              {{911, level}, {912, level}},
                              {{913, level}, {914, level}},
                              {{1216, total}, {1217, total}}};
    for (int count = 0; count < 4; ++count) {
        const float x = 480.0f + 100.0f * static_cast<float>(count);
        lines.push_back({51, {0, ALL, x, 540.0f, 40.0f, counts[count]}});
    }
    lines.push_back({51, {0, ALL, 880.0f, 540.0f, 40.0f, {{1649, 1649}, {899, 899}}}});
}

// The monthly best at the left, the burning-turn gauge along the bottom left, the
// caution sign at the top.
void AddSideElements(std::vector<stFileLine>& lines)
{
    lines.push_back({47, {0, ALL, 40.0f, 260.0f, 32.0f, {{1533, -118}}}});
    lines.push_back({47, {0, ALL, 40.0f, 300.0f, 48.0f, {{1536, 0}, {1537, 0}, {1538, 0}, {1539, 0}, {1540, 0}}}});
    lines.push_back({47,
                     {0,
                      ALL,
                      40.0f,
                      360.0f,
                      48.0f,
                      {{1541, 0}, {1542, 0}, {1543, 0}, {1544, 0}, {1545, 0}, {1546, 0}, {1547, 0}, {1548, 0}}}});
    lines.push_back({12, {0, ALL, 40.0f, 720.0f, 40.0f, {{457, -2}, {619, -119}}}});
    lines.push_back({13, {0, ALL, 140.0f, 720.0f, 40.0f, {{458, -3}, {620, -120}}}});
    lines.push_back({14, {0, ALL, 240.0f, 720.0f, 40.0f, {{459, -4}, {621, -121}}}});
    lines.push_back({15, {0, ALL, 340.0f, 720.0f, 40.0f, {{715, 715}}}});
    lines.push_back({17, {0, ALL, 0.0f, 0.0f, 48.0f, {{625, 0}}}});
    for (int file : {70, 71}) {
        lines.push_back({file, {0, ALL, 620.0f, 140.0f, 80.0f, {{1651, -223}}}});
    }
}

// The rival markers over their riders, the names above them, and the map's dots, each of
// its picture's rows, round the point the HUD places them at.
void AddMarkers(std::vector<stFileLine>& lines)
{
    const stLaidPart marker{nsRivalMaker::MARKER_PART, -nsRivalMaker::GHOST_UV};
    lines.push_back({nsRivalMaker::MARKER_ANIME, {0, ALL, -10.0f, -48.0f, 48.0f, {marker}}});
    tParts name;
    for (int part : nsRivalMaker::NameBaseRaplaceList) {
        name.push_back({part, 0});
    }
    for (int file : {nsRivalMaker::NAME_ODD_ANIME, nsRivalMaker::NAME_EVEN_ANIME}) {
        lines.push_back({file, {0, ALL, -10.0f, -48.0f, 48.0f, {marker}}});
        lines.push_back({file, {0, ALL, -60.0f, -80.0f, 24.0f, name}});
    }
    for (int picture = 1; picture <= 8; ++picture) {
        const ns2DInfo::stAnimData& row = ns2DInfo::AnimData[picture];
        const int* replace = ns2DInfo::BaseReplaceID[picture - 1];
        lines.push_back({32, {row.start, row.start + row.count, -10.0f, -10.0f, 20.0f, {{replace[0], -replace[1]}}}});
    }
}

// The map's frame round the window the map shows in, and its anchor at the window's
// centre, where the map is drawn.
std::vector<stAnimationLine> MapFrameLines()
{
    constexpr float half = MAP_WINDOW_SIZE / 2.0f;
    return {{0, ALL, MAP_FIXTURE_CENTRE_X - half, MAP_FIXTURE_CENTRE_Y - half, 2.0f * half, {{643, -77}}},
            {0, ALL, MAP_FIXTURE_CENTRE_X, MAP_FIXTURE_CENTRE_Y, 0.0f, {{266, 0}}}};
}

std::vector<stFileLine> Lines()
{
    std::vector<stFileLine> lines;
    AddMeters(lines);
    AddClock(lines);
    AddLapAndPosition(lines);
    AddNotices(lines);
    AddBoardTimes(lines);
    AddBoardCounts(lines);
    AddSideElements(lines);
    AddMarkers(lines);
    return lines;
}

}  // namespace

void WriteLegibleHudAnimations(const std::filesystem::path& root)
{
    const std::vector<stFileLine> all = Lines();
    for (int file = 1; file < ANIME_FILE_COUNT; ++file) {
        const int frames = HudAnimationFrames(file);
        if (frames == 0) {
            continue;
        }
        std::vector<stAnimationLine> lines;
        for (const stFileLine& line : all) {
            if (line.file == file) {
                lines.push_back(line.line);
            }
        }
        WriteAnmFile(root.string(), file, BuildAnm(LaidOutFrames(frames, lines, HudSpriteTexts())));
    }
    WriteAnmFile(root.string(), MAP_FRAME_ANIME,
                 BuildAnm(LaidOutFrames(MAP_FIXTURE_FRAMES, MapFrameLines(), HudSpriteTexts())));
}
