/*
 * Builds the time attack result board from a set of animated clips. The constructor picks the
 * artwork for the bike, course and lap count and loads the images that may be needed. Once the
 * finish animation has ended, update calls startResult, which fills in the times, ranking place
 * and boost counts. boardStep_ then takes each clip from its intro to its loop until enough of
 * them loop, after which the board is held for a while and ends. m_clips_to_finish ties these
 * steps together: it goes down for each clip left empty.
 */
#include "race_console/clResultTimeAttack.h"

#include <algorithm>

#include "common/sprite/clImageResourceManager.h"
#include "race/CarData.h"
#include "race/clWorkSpace.h"
#include "race/ranking/clRankingDataManager.h"
#include "race_console/ConsoleAnime.h"

using nsConsoleAnime::stRow;

namespace nsTimeAttack {
namespace {

// Clips 1 to 5 are the lap rows, so a lap number is also the index of its clip.
enum { CLIP_HEADING = 0, CLIP_BOOST = 6, CLIP_TITLE = 7, CLIP_FRAME = 8, CLIP_TOTAL = 9, CLIP_RANK = 10 };
constexpr int LAP_CLIPS = 5;
constexpr int AnimeID[clResultTimeAttack::CLIPS] = {52, 53, 53, 53, 53, 53, 51, 134, 56, 55, 54};
// Intro (flag 0) and loop (flag 1) of each clip.
constexpr stRow AnimData[clResultTimeAttack::CLIPS][2] = {
    {{ANM_ONCE, 401, 159}, {ANM_LOOP, 501, 59}}, {{ANM_ONCE, 701, 99}, {ANM_ONCE, 799, 1}},
    {{ANM_ONCE, 801, 99}, {ANM_ONCE, 899, 1}},   {{ANM_ONCE, 901, 99}, {ANM_ONCE, 999, 1}},
    {{ANM_ONCE, 1001, 99}, {ANM_ONCE, 1099, 1}}, {{ANM_ONCE, 1101, 39}, {ANM_ONCE, 1199, 1}},
    {{ANM_ONCE, 1, 99}, {ANM_LOOP, 99, 1}},      {{ANM_ONCE, 1, 99}, {ANM_LOOP, 101, 99}},
    {{ANM_ONCE, 1, 99}, {ANM_ONCE, 101, 99}},    {{ANM_ONCE, 1, 159}, {ANM_LOOP, 101, 59}},
    {{ANM_ONCE, 1, 39}, {ANM_LOOP, 41, 59}},
};
// Updates to wait before a clip's intro. Only the rank clip waits: it starts on the 180th board
// step, the others on the first.
constexpr int WaitTime[clResultTimeAttack::CLIPS] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 180};
constexpr int ReplaceCourseID[] = {1598, 1647, 1579, 1635, 1636};
constexpr int ReplaceTitleID[] = {1135, 1137, 1131, 1127, 1136};
constexpr int ReplaceLogoID[] = {901, 903, 900, 899, 902};
constexpr int ReplaceTransmissionID[] = {1648, 1649};
constexpr int RankingVoice[] = {189, 190, 191, 192, 193, 194, 195, 196, 197, 198};
constexpr int ReplaceRankImageBase[2] = {1254, 1474};
constexpr int ReplaceRank10BaseID[2] = {1231, 1241};
constexpr int ReplaceRank01BaseID[2] = {1239, 1249};
constexpr int ReplaceBoostBaseID[3][2] = {{909, 910}, {911, 912}, {913, 914}};
constexpr int FRAME_PART = 266;
constexpr int LoadRanges[][2] = {{1255, 1264}, {909, 918}, {1231, 1240}, {1241, 1250}, {1216, 1225}};

int LapAnimAddFrame(int clip, int laps)
{
    // The table's frames are for five laps, and clips after the lap rows do not depend on the lap
    // count. With four laps the heading's intro moves from 401 to 101 and lap 1's from 701 to 1;
    // with three laps they move to 201 and 401.
    if (laps >= LAP_CLIPS || clip > LAP_CLIPS) {
        return 0;
    }
    if (clip == CLIP_HEADING) {
        return laps == 4 ? -300 : -200;
    }
    return laps == 4 ? -700 : -300;
}

// Shifts the boost clip to the frames for its level count: the intro at frame 1 starts at 201 for
// one level, 101 for two and 1 for three or more.
int BoostAnimOffset(int levels) { return levels <= 1 ? 200 : (levels == 2 ? 100 : 0); }

// The minutes, seconds and three fractions of `t` on the six parts from `firstPart`, as
// the images `firstPart` + digit.
void ShowBoardTime(clSpriteAnime& clip, int firstPart, float t)
{
    // Negative times, and NaN, show as zero. Fractions are cut off, not rounded, and the single
    // minutes digit wraps at ten minutes. For example, 83.25 seconds gives the digits 1, 2, 3, 2,
    // 5, 0.
    const double time = t > 0.0f ? static_cast<double>(t) : 0.0;
    const long long s = static_cast<long long>(time);
    const long long digits[6] = {(s / 60) % 10,
                                 (s % 60) / 10,
                                 s % 10,
                                 static_cast<long long>(time * 10.0) % 10,
                                 static_cast<long long>(time * 100.0) % 10,
                                 static_cast<long long>(time * 1000.0) % 10};
    for (int i = 0; i < 6; ++i) {
        clip.setImageReplace(firstPart + i, firstPart + static_cast<int>(digits[i]));
    }
}

void ShowTwoDigits(clSpriteAnime& clip, const int parts[2], int zero, int value)
{
    // Keeps both digits within 0 to 9: 120 shows as 99, a negative count as 00, and 7 as 07.
    value = std::clamp(value, 0, 99);
    clip.setImageReplace(parts[0], zero + value / 10);
    clip.setImageReplace(parts[1], zero + value % 10);
}

}  // namespace
}  // namespace nsTimeAttack

using namespace nsTimeAttack;

clResultTimeAttack::clResultTimeAttack(clSpriteManager* spriteManager) : m_finish(spriteManager)
{
    const clWorkSpace& work = *clWorkSpace::getInstance();
    // Clamped because it indexes the five-entry title and logo tables.
    const int bike = std::clamp(work.getBikeType().getIndex(), 0, 4);
    // A flag of -1 means not started, 0 the intro and 1 the loop; boardStep_ also uses 0 and 1 to
    // index AnimData.
    std::fill(std::begin(m_clip_flag), std::end(m_clip_flag), -1);
    for (int i = 0; i < CLIPS; ++i) {
        m_clips[i].setSpriteManager(spriteManager);
        m_clips[i].setAnime(AnimeID[i], ANM_HIDE_AT_END, 0, 0, 1);
    }
    m_clips[CLIP_TOTAL].setImageReplace(1598, ReplaceCourseID[std::clamp(work.getCourse().getIndex(), 0, 4)]);
    m_clips[CLIP_TITLE].setImageReplace(1131, ReplaceTitleID[bike]);
    m_clips[CLIP_BOOST].setImageReplace(1649, ReplaceTransmissionID[work.getTransmission() == TRANSMISSION_MANUAL]);
    m_clips[CLIP_BOOST].setImageReplace(899, ReplaceLogoID[bike]);
    const int laps = laps_();
    // Rows beyond the race's laps get animation 0 in place of their own. A three-lap race empties
    // clips 4 and 5, and the count below drops by the same two.
    for (int clip = laps + 1; clip <= LAP_CLIPS; ++clip) {
        m_clips[clip].setAnime(0, ANM_LOOP, 0, 0, 1);
    }
    m_clips_to_finish += laps - LAP_CLIPS;
    m_boost_add = BoostAnimOffset(nsCarData::CarStatusCarDataListTimeAttack[bike]->bt_level);
    // This part is replaced by the title clip itself, not by an image.
    m_clips[CLIP_FRAME].setImageReplace(FRAME_PART, &m_clips[CLIP_TITLE]);
    if (clImageResourceManager* images = clImageResourceManager::getInstance()) {
        for (const auto& range : LoadRanges) {
            for (int image = range[0]; image <= range[1]; ++image) {
                images->load(image, false);
            }
        }
        // The marks for each place are loaded, since the place is not known until startResult.
        for (const auto& pair : RANK_MARK_IMAGES) {
            images->load(pair[0], false);
            images->load(pair[1], false);
        }
    }
    // Comes after the replacements and emptied rows above, so each clip is loaded in its final
    // setup.
    for (int i = 0; i < CLIPS; ++i) {
        m_clips[i].loadSprite();
    }
}

int clResultTimeAttack::laps_() const
{
    // The board has five lap rows; a race of more laps shows its first five.
    return std::clamp(clWorkSpace::getInstance()->getMaxLap(), 1, LAP_CLIPS);
}

void clResultTimeAttack::startResult()
{
    const clWorkSpace& work = *clWorkSpace::getInstance();
    for (int lap = 1; lap <= laps_(); ++lap) {
        ShowBoardTime(m_clips[lap], LAP_TIME_PART, work.getLapTime(lap));
    }
    ShowBoardTime(m_clips[CLIP_TOTAL], TOTAL_TIME_PART, work.getTotalTime());
    const clRankingDataManager* rankings = clRankingDataManager::getInstance();
    // The ranking counts from 0, so 1 is added for the place. Without a ranking manager the place
    // is 0, which the range test below treats as unranked.
    const int place =
        rankings != nullptr ? rankings->getRankingTA(work.getCourse(), work.getGoalTime(), clRankingDataManager::TYPE_ALL_TIME) + 1 : 0;
    clSpriteAnime& rank = m_clips[CLIP_RANK];
    if (place < 1 || place > 20) {
        rank.setAnime(0, ANM_LOOP, 0, 0, 1);
        // The emptied rank clip is no longer waited for. This lowers the count on each call, and
        // the clip flags are reset only in the constructor, so startResult should run once per
        // object.
        --m_clips_to_finish;
    } else {
        // Single-digit places use the frames 200 further on, two-digit places those 100 further
        // on, so the intro starts at 201 or 101.
        m_rank_add = place <= 9 ? 200 : 100;
        // Places 1 to 3 have a mark each, and 4 to 20 share the fourth.
        const int mark = std::min(place - 1, 3);
        // RankingVoice has ten entries, so the place is tested before it is used as an index; a
        // race that did not reach the goal gets no voice.
        m_rank_voice = work.isGoal() && place <= 10 ? RankingVoice[place - 1] : NO_VOICE;
        for (int set = 0; set < 2; ++set) {
            rank.setImageReplace(ReplaceRankImageBase[set], RANK_MARK_IMAGES[mark][set]);
            // Both image sets show the same number: place 12 puts 1 in the tens part and 2 in the
            // units part.
            rank.setImageReplace(ReplaceRank10BaseID[set], RANK_DIGIT_ZERO[set] + place / 10);
            rank.setImageReplace(ReplaceRank01BaseID[set], RANK_DIGIT_ZERO[set] + place % 10);
        }
    }
    for (int level = 0; level < 3; ++level) {
        ShowTwoDigits(m_clips[CLIP_BOOST], ReplaceBoostBaseID[level], LAP_TIME_PART, work.getUseBuningDash(level));
    }
    ShowTwoDigits(m_clips[CLIP_BOOST], BOOST_TOTAL_PARTS, BOOST_TOTAL_PARTS[0], work.getUseBuningDashAll());
    m_state = BUILD;
    std::copy(std::begin(WaitTime), std::end(WaitTime), std::begin(m_wait));
}

void clResultTimeAttack::boardStep_()
{
    const int laps = laps_();
    int looping = 0;
    for (int i = 0; i < CLIPS; ++i) {
        // Counted before the flag changes below, so a clip that enters its loop in this step
        // counts from the next one.
        looping += m_clip_flag[i] == 1 ? 1 : 0;
        if (m_wait[i] != 0) {
            --m_wait[i];
        }
        // The wait was lowered just above, so a clip starts in the same step in which its wait
        // reaches 0.
        if (m_clip_flag[i] == -1 && m_wait[i] == 0) {
            m_clip_flag[i] = 0;
        } else if (m_clip_flag[i] == 0 && m_clips[i].isBound()) {
            m_clip_flag[i] = 1;
        } else {
            // Clips whose flag did not change are left alone; playing the row again would restart
            // it each frame.
            continue;
        }
        stRow row = AnimData[i][m_clip_flag[i]];
        // The offsets apply to intro and loop alike, keeping both in the same variant. With four
        // laps, lap 2's intro starts at 801 - 700 = 101.
        row.start += LapAnimAddFrame(i, laps) + (i == CLIP_RANK ? m_rank_add : 0) + (i == CLIP_BOOST ? m_boost_add : 0);
        nsConsoleAnime::play(m_clips[i], row);
        // Tied to the start of the intro, so the voice plays once, as the place appears.
        if (i == CLIP_RANK && m_clip_flag[i] == 0 && m_rank_voice != NO_VOICE) {
            nsConsoleAnime::playOneshot(m_rank_voice);
        }
    }
    if (looping >= m_clips_to_finish) {
        m_state = HOLD;
        m_hold_timer = HOLD_FRAMES;
    }
}

void clResultTimeAttack::update()
{
    if (m_state == BUILD) {
        boardStep_();
    } else if (m_state == HOLD) {
        if (--m_hold_timer <= 0) {
            m_state = ENDED;
        }
    } else if (m_state == FINISH && m_finish.m_state == clResultFinish::ENDED) {
        startResult();
    }
    m_clips.update();
    m_finish.update();
}

void clResultTimeAttack::draw()
{
    // Relies on the board's states being numbered after FINISH. The finish animation needs no such
    // test, as it draws only while playing.
    if (m_state > FINISH) {
        m_clips.draw();
    }
    m_finish.draw();
}
