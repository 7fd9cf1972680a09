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
