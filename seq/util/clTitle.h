#pragma once

#include "common/sprite/clSpriteAnime.h"
#include "race/clEffBikeType.h"
#include "race/clEffCourseType.h"
#include "race/clWorkSpace.h"
#include "race/ranking/clRankingDataManager.h"

// The ranking screen's title: the mode's ranking title with the bike, the course and
// the ranking type. With a second page, a second title waits hidden; when the first
// page goes, the first title plays backwards out and the second appears and loops.
class clTitle {
public:
    enum emState { STATE_APPEAR = 0, STATE_LOOP, STATE_FIRST_LEAVING, STATE_SECOND_APPEAR, STATE_SECOND_LOOP };
    enum emSegment { SEGMENT_HIDDEN = 0, SEGMENT_APPEAR, SEGMENT_LOOP, SEGMENT_LEAVE };

    // The first title, appearing.
    void init(emGameModeID mode, const clEffBikeType& bike, const clEffCourseType& course,
              clRankingDataManager::emTypeID type);
    // The second title, held hidden.
    void initSub(emGameModeID mode, const clEffBikeType& bike, const clEffCourseType& course,
                 clRankingDataManager::emTypeID type);
    // The first title leaves for the second.
    void change();
    void update();
    void draw();

    bool hasSecond() const { return m_second_title; }
    int getState() const { return m_state; }
    const clSpriteAnime& getAnime(bool second) const { return m_anime[second ? 1 : 0]; }

private:
    void setAnime_(int segment, bool second);
    void load_(bool second, emGameModeID mode, const clEffBikeType& bike, const clEffCourseType& course,
               clRankingDataManager::emTypeID type);

    bool m_second_title = false;
    int m_state = STATE_APPEAR;
    clSpriteAnime m_anime[2];
};
