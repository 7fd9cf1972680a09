/*
 * Plays the countdown once the race has started and a second animation a fixed number of updates
 * later. `update` walks through the states wait, count and done, never back, and steps both
 * animations in every state; `draw` shows them while the console is visible.
 */
#include "race_console/clConsoleStartCount.h"

#include "race_console/ConsoleAnime.h"

namespace {

enum { STATE_WAIT = 0, STATE_COUNT = 1, STATE_DONE = 2 };
constexpr int COUNT_ANIME = 19;
constexpr int FOLLOW_ANIME = 20;
// Both animations are given this same table.
constexpr nsConsoleAnime::stReplaceUV BaseReplaceID[] = {{394, 155}, {393, 156}, {391, 157}, {392, 158}, {395, 159},
                                                         {636, 160}, {413, 161}, {390, 154}, {546, 162}};
constexpr nsConsoleAnime::stRow PlayAndHold = {ANM_ONCE, 0, 0};
constexpr nsConsoleAnime::stRow Hidden = {ANM_HIDE_AT_END, 0, 0};

}  // namespace

struct clConsoleStartCount::stPimpl {
    explicit stPimpl(clSpriteManager* spriteManager) : count(spriteManager), follow(spriteManager) {}
    clSpriteAnime count;
    clSpriteAnime follow;
    int state = STATE_WAIT;
    int frame = 0;
};

clConsoleStartCount::clConsoleStartCount(emBikeID bikeID, clSpriteManager* spriteManager)
    : clConsoleBase(bikeID, spriteManager), m_pimpl(std::make_unique<stPimpl>(spriteManager))
{
    nsConsoleAnime::startHidden(m_pimpl->count, COUNT_ANIME);
    nsConsoleAnime::startHidden(m_pimpl->follow, FOLLOW_ANIME);
    nsConsoleAnime::replaceUV(m_pimpl->count, BaseReplaceID);
    nsConsoleAnime::replaceUV(m_pimpl->follow, BaseReplaceID);
}

clConsoleStartCount::~clConsoleStartCount() = default;

void clConsoleStartCount::update()
{
    stPimpl& p = *m_pimpl;
    if (p.state == STATE_WAIT && m_started) {
        nsConsoleAnime::play(p.count, PlayAndHold);
        p.state = STATE_COUNT;
    } else if (p.state == STATE_COUNT) {
        // Counting begins on the update after the countdown was started, so the frame is 1 there
        // and the follow-up starts 120 updates after the countdown.
        ++p.frame;
        if (p.frame == FOLLOW_FRAME) {
            nsConsoleAnime::play(p.follow, PlayAndHold);
        } else if (p.frame > FOLLOW_FRAME && p.follow.isBound()) {
            // Comes at the earliest one update after the start, and waits for as long as the
            // follow-up is not bound. The row played here hides the animation at its end.
            nsConsoleAnime::play(p.follow, Hidden);
            p.state = STATE_DONE;
        }
    }
    p.count.update();
    p.follow.update();
}

void clConsoleStartCount::draw()
{
    if (m_visible) {
        m_pimpl->count.draw();
        m_pimpl->follow.draw();
    }
}

int clConsoleStartCount::getState() const { return m_pimpl->state; }
const clSpriteAnime& clConsoleStartCount::getCountAnime() const { return m_pimpl->count; }
const clSpriteAnime& clConsoleStartCount::getFollowAnime() const { return m_pimpl->follow; }
