/*
 * Runs two sprite animations as one title that can hand over from a first page to a second. load_
 * picks the animation file and swaps in the images, setAnime_ plays one row of the segment table,
 * and update moves the state on when a segment has ended. Call init first, then initSub if there
 * is a second page, and change only after both.
 */
#include "seq/util/clTitle.h"

#include <algorithm>

#include "seq/util/MenuSprite.h"
#include "seq/util/RankingTables.h"

void clTitle::load_(bool second, emGameModeID mode, const clEffBikeType& bike, const clEffCourseType& course,
                    clRankingDataManager::emTypeID type)
{
    clSpriteAnime& anime = m_anime[second ? 1 : 0];
    const int file = mode == GAME_MODE_BATTLE ? nsTitle::BattleAnime : nsTitle::TimeAttackAnime;
    anime.setAnime(file, ANM_LOOP, 0, 0, 1);
    // An index outside 0 to 4 is clamped, so it shows the nearest entry instead of reading outside
    // that range: 7 gives entry 4.
    anime.setImageReplace(nsTitle::BIKE_PART, nsTitle::BikeReplaceID[std::clamp(bike.getIndex(), 0, 4)]);
    anime.setImageReplace(nsTitle::COURSE_PART, nsTitle::CourseReplaceID[std::clamp(course.getIndex(), 0, 4)]);
    // The comparison itself is the index: 1 for monthly, 0 for any other type.
    anime.setImageReplace(nsTitle::TYPE_PART, nsTitle::TypeReplaceID[type == clRankingDataManager::TYPE_MONTHLY]);
    anime.setImageReplace(nsTitle::NAME_PART, nsTitle::NAME_IMAGE);
    anime.loadSprite();
}

void clTitle::init(emGameModeID mode, const clEffBikeType& bike, const clEffCourseType& course,
                   clRankingDataManager::emTypeID type)
{
    load_(false, mode, bike, course, type);
    m_state = STATE_APPEAR;
    setAnime_(SEGMENT_APPEAR, false);
}

void clTitle::initSub(emGameModeID mode, const clEffBikeType& bike, const clEffCourseType& course,
                      clRankingDataManager::emTypeID type)
{
    load_(true, mode, bike, course, type);
    m_second_title = true;
    setAnime_(SEGMENT_HIDDEN, true);
}

void clTitle::setAnime_(int segment, bool second) { PlayRow(m_anime[second ? 1 : 0], nsTitle::AnimData[segment]); }

void clTitle::change()
{
    m_state = STATE_FIRST_LEAVING;
    setAnime_(SEGMENT_LEAVE, false);
}

void clTitle::update()
{
    // The end is tested before the animations advance, so a segment started here gets its first
    // update in this same call.
    switch (m_state) {
    case STATE_APPEAR:
        if (SegmentEnded(m_anime[0])) {
            setAnime_(SEGMENT_LOOP, false);
            m_state = STATE_LOOP;
        }
        break;
    case STATE_FIRST_LEAVING:
        if (SegmentEnded(m_anime[0])) {
            setAnime_(SEGMENT_HIDDEN, false);
            setAnime_(SEGMENT_APPEAR, true);
            m_state = STATE_SECOND_APPEAR;
        }
        break;
    case STATE_SECOND_APPEAR:
        if (SegmentEnded(m_anime[1])) {
            setAnime_(SEGMENT_LOOP, true);
            m_state = STATE_SECOND_LOOP;
        }
        break;
    default:
        break;
    }
    m_anime[0].update();
    m_anime[1].update();
}

void clTitle::draw()
{
    m_anime[0].draw();
    if (m_second_title) {
        m_anime[1].draw();
    }
}
