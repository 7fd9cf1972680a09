/*
 * Keeps the time-up picture hidden until the base's m_timeup is set, then plays it once and leaves
 * it in its shown state. Whether a rank appears is settled at construction from the race mode:
 * time attack blanks the rank part, otherwise the eight rank pictures are loaded ahead. The update
 * that first sees m_timeup also picks the rank picture, so later rank changes don't alter it.
 */
#include "race_console/clConsoleTimeup.h"

#include <algorithm>

#include "common/sprite/clImageResourceManager.h"
#include "race/clWorkSpace.h"
#include "race_console/ConsoleAnime.h"

namespace {

enum { STATE_WAIT = 0, STATE_SHOWN = 3 };
constexpr int TIMEUP_ANIME = 58;
constexpr nsConsoleAnime::stReplaceUV BaseReplaceID[] = {{547, 148}, {548, 150}, {549, 152},
                                                         {637, 149}, {638, 151}, {639, 153}};
constexpr nsConsoleAnime::stRow Shown = {ANM_ONCE, 1, 0};

bool IsTimeAttack()
{
    const clWorkSpace* work = clWorkSpace::getInstance();
    return work != nullptr && work->isTimeAttack();
}

}  // namespace

struct clConsoleTimeup::stPimpl {
    explicit stPimpl(clSpriteManager* spriteManager) : anime(spriteManager) {}
    clSpriteAnime anime;
    int state = STATE_WAIT;
    // Read once here, so the constructor and update agree on the mode even if the work space
    // changes later.
    bool timeAttack = IsTimeAttack();
};

clConsoleTimeup::clConsoleTimeup(emBikeID bikeID, clSpriteManager* spriteManager)
    : clConsoleBase(bikeID, spriteManager), m_pimpl(std::make_unique<stPimpl>(spriteManager))
{
    nsConsoleAnime::startHidden(m_pimpl->anime, TIMEUP_ANIME);
    nsConsoleAnime::replaceUV(m_pimpl->anime, BaseReplaceID);
    if (m_pimpl->timeAttack) {
        m_pimpl->anime.setImageReplace(RANK_PART, nsConsoleAnime::IMAGE_NONE);
    } else if (clImageResourceManager* images = clImageResourceManager::getInstance()) {
        for (int image : RankReplaceID) {
            images->load(image, false);
        }
    }
}

clConsoleTimeup::~clConsoleTimeup() = default;

void clConsoleTimeup::update()
{
    stPimpl& p = *m_pimpl;
    // The state keeps this block from running twice, as a second play would restart the animation.
    // Without a work space the rank is 0, which gives picture 740.
    if (p.state != STATE_SHOWN && m_timeup) {
        const clWorkSpace* work = clWorkSpace::getInstance();
        const int rank = work != nullptr ? work->getRank() : 0;
        nsConsoleAnime::play(p.anime, Shown);
        p.state = STATE_SHOWN;
        if (!p.timeAttack) {
            p.anime.setImageReplace(RANK_PART, RankReplaceID[std::clamp(rank, 0, 7)]);
        }
    }
    p.anime.update();
}

void clConsoleTimeup::draw()
{
    if (m_visible) {
        m_pimpl->anime.draw();
    }
}

const clSpriteAnime& clConsoleTimeup::getAnime() const { return m_pimpl->anime; }
