#include "tests/support/race_console/HudSpriteTexts.h"

#include <string>

#include "race_console/BattleWin.h"
#include "race_console/clConsoleIncursion.h"
#include "race_console/clConsoleLapElements.h"
#include "race_console/clConsoleRank.h"
#include "race_console/clConsoleTime.h"
#include "race_console/clConsoleTimeup.h"
#include "race_console/clMeterBase.h"
#include "race_console/clResultTimeAttack.h"

namespace {

// `count` digit sprites from `zero` (an image id, or −row counting rows up), the first
// showing `first`.
void AddDigits(tSpriteTexts& texts, int zero, int first, int count)
{
    const int step = zero < 0 ? -1 : 1;
    for (int k = 0; k < count; ++k) {
        texts[zero + step * k] = std::to_string(first + k);
    }
}

// Pictures in a list that show the positions from `first` on.
template <std::size_t N>
void AddPositions(tSpriteTexts& texts, const int (&images)[N], int first)
{
    for (std::size_t k = 0; k < N; ++k) {
        texts[images[k]] = std::to_string(first + static_cast<int>(k));
    }
}

void AddMeters(tSpriteTexts& texts)
{
    for (emBikeID bike : {BIKE_NAKED, BIKE_SUPER_SPORTS, BIKE_BIG_SCOOTER, BIKE_AMERICAN, BIKE_MOTARD}) {
        const stMeterArt& art = MeterArtOf(bike);
        AddDigits(texts, art.speedDigitZero, 0, 10);
        AddDigits(texts, art.gearDigitZero, 0, 10);
        texts[art.transmissionImages[0]] = "AT";
        texts[art.transmissionImages[1]] = "MT";
    }
}

void AddRaceNumbers(tSpriteTexts& texts)
{
    for (int zero : clConsoleRestTime::DIGIT_ZERO_UV) {
        AddDigits(texts, -zero, 0, 10);
    }
    AddDigits(texts, -clConsoleLap::LAP_ZERO_UV, 0, 10);
    AddDigits(texts, -clConsoleLap::MAX_ONE_UV, 1, 10);
    texts[-clConsoleLap::SLASH_UV] = "/";
    AddDigits(texts, -clConsoleChangeLap::TIME_ZERO_UV, 0, 10);
    AddDigits(texts, -clConsoleChangeLap::LAP_TWO_UV, 2, 8);
    AddDigits(texts, -clConsoleTime::DIGIT_ZERO_UV, 0, 10);
    AddDigits(texts, -clConsoleTime::LAP_LABEL_ONE_UV, 1, 10);
    for (int minutes : {clConsoleChangeLap::MINUTES_MARK_UV, clConsoleTime::MINUTES_MARK_UV}) {
        texts[-minutes] = "'";
    }
    for (int seconds : {clConsoleChangeLap::SECONDS_MARK_UV, clConsoleTime::SECONDS_MARK_UV}) {
        texts[-seconds] = "\"";
    }
    // Position x (0-based) shows row DIGIT_ONE_UV + x: the row before it is 0.
    AddDigits(texts, -(clConsoleRank::DIGIT_ONE_UV - 1), 0, 10);
    texts[-clConsoleRank::BLANK_SECOND_DIGIT_UV] = "";
    for (int set = 0; set < 2; ++set) {
        AddDigits(texts, -clConsoleRank::COUNT_ONE_UV[set], 1, 9);
        texts[-clConsoleRank::SLASH_UV[set]] = "/";
    }
    AddDigits(texts, -clConsoleIncursion::WIN_DIGIT_ZERO_UV, 0, 10);
    AddDigits(texts, nsBattleWin::WIN_DIGIT_ZERO, 0, 10);
    AddPositions(texts, nsBattleWin::RankReplaceID, 1);
    AddPositions(texts, clConsoleTimeup::RankReplaceID, 1);
}

void AddBoard(tSpriteTexts& texts)
{
    AddDigits(texts, clResultTimeAttack::LAP_TIME_PART, 0, 10);
    AddDigits(texts, clResultTimeAttack::TOTAL_TIME_PART, 0, 10);
    AddDigits(texts, clResultTimeAttack::BOOST_TOTAL_PARTS[0], 0, 10);
    const char* const marks[4] = {"st", "nd", "rd", "th"};
    for (int set = 0; set < 2; ++set) {
        AddDigits(texts, clResultTimeAttack::RANK_DIGIT_ZERO[set], 0, 10);
        for (int mark = 0; mark < 4; ++mark) {
            texts[clResultTimeAttack::RANK_MARK_IMAGES[mark][set]] = marks[mark];
        }
    }
}

// The start count's parts R, E, A, D, Y and GO (394, 393, 391, 392, 395, 413) show rows
// 155..159 and 161, and its flash (546) row 162.
void AddStartCount(tSpriteTexts& texts)
{
    const char* const letters[] = {"R", "E", "A", "D", "Y"};
    for (int k = 0; k < 5; ++k) {
        texts[-(155 + k)] = letters[k];
    }
    texts[-161] = "GO";
    texts[-162] = "GO";
}

// The finish's picture says what it stands for. The tree's finish animation shows it (see
// HudLayout): the finish replaces no part, so the picture is the tree's own choice.
void AddFinish(tSpriteTexts& texts) { texts[HUD_FINISH_IMAGE] = "GOAL"; }

tSpriteTexts BuildTexts()
{
    tSpriteTexts texts;
    AddMeters(texts);
    AddRaceNumbers(texts);
    AddBoard(texts);
    AddStartCount(texts);
    AddFinish(texts);
    return texts;
}

}  // namespace

const tSpriteTexts& HudSpriteTexts()
{
    static const tSpriteTexts texts = BuildTexts();
    return texts;
}
