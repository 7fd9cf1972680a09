#pragma once

#include "common/sprite/clSpriteAnime.h"
#include "race_console/clResultFinish.h"

// The time-attack result board: after the finish animation, eleven clips come in (the
// heading, the lap times, the boost counts, the bike, the total time and, 180 frames
// later, the ranking position), loop, and the board holds 120 frames. States: 0 idle,
// 1 finish playing, 2 board building, 3 holding, 4 ended. Reads the race work space and
// the rankings, which must exist while it is built and runs.
class clResultTimeAttack {
public:
    static constexpr int CLIPS = 11;
    static constexpr int HOLD_FRAMES = 120;
    static constexpr int NO_VOICE = 271;
    enum { IDLE = 0, FINISH = 1, BUILD = 2, HOLD = 3, ENDED = 4 };
    // The board's times show on parts that are their own digit zero: part
    // LAP_TIME_PART + i shows image LAP_TIME_PART + d for digit d (the six places M SS ttt
    // of a lap time, and the boost counts' pairs); likewise the total time's parts.
    static constexpr int LAP_TIME_PART = 909;
    static constexpr int TOTAL_TIME_PART = 1255;
    // The total boost count's tens and units parts; image BOOST_TOTAL_PARTS[0] + d shows d.
    static constexpr int BOOST_TOTAL_PARTS[2] = {1216, 1217};
    // The ranking place's digits in its two sets: image RANK_DIGIT_ZERO[set] + d shows d.
    static constexpr int RANK_DIGIT_ZERO[2] = {1231, 1241};
    // The place's mark after places 1, 2, 3 and the others, in both sets.
    static constexpr int RANK_MARK_IMAGES[4][2] = {{1253, 1473}, {1251, 1471}, {1252, 1472}, {1254, 1474}};

    explicit clResultTimeAttack(clSpriteManager* spriteManager);
    clResultTimeAttack(const clResultTimeAttack&) = delete;
    clResultTimeAttack& operator=(const clResultTimeAttack&) = delete;

    void startResult();
    // One update of the running board.
    void update();
    void draw();

    int m_state = IDLE;
    int m_wait[CLIPS] = {};
    int m_clip_flag[CLIPS];
    int m_hold_timer = 0;
    clSpriteAnimeCluster m_clips;
    clResultFinish m_finish;
    int m_rank_add = 0;
    int m_clips_to_finish = CLIPS;
    int m_boost_add = 0;
    int m_rank_voice = NO_VOICE;

private:
    void boardStep_();
    int laps_() const;
};
