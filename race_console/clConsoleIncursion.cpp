/*
 * Shows whether others may join in, together with the player's win count. The constructor settles
 * what stays fixed for the race: which animation is used, the digits, the accepted or refused
 * pictures and whether the cabinet is linked. update() then takes the notice from waiting through
 * opening to its running loop, and the goal closes it from whichever of these it has reached. The
 * animations advance even when draw() paints nothing.
 */
#include "race_console/clConsoleIncursion.h"

#include <algorithm>

#include "common/io/clTestModeManager.h"
#include "race/clRaceLink.h"
#include "race/clWorkSpace.h"
#include "race_console/ConsoleAnime.h"

using nsConsoleAnime::stReplaceUV;
using nsConsoleAnime::stRow;

namespace {

enum { WAIT = 0, OPEN = 1, RUN = 2, CLOSE = 3 };
constexpr int NOTICE_ANIME = 63;
constexpr int NOTICE_ONE_WIN_ANIME = 64;
constexpr int SECOND_ANIME = 48;
constexpr stReplaceUV BaseReplaceID[] = {{558, 145}, {557, 144}, {748, 130}, {463, 134}, {462, 133}, {397, 143}};
constexpr stReplaceUV RefuseReplaceID[] = {{558, 147}, {557, 146}, {748, 132}};
// Pairs of a part and its UV entry. Parts 463 and 462 are the digits, which the constructor sets
// again from the win count.
constexpr int ACCEPT_PART = 748;
constexpr int ReplaceAcceptID[] = {130, 131};
constexpr int PART_TENS = 463;
constexpr int PART_UNITS = 462;
// Opening, running, closing; the second block without wins.
constexpr stRow AnimData[2][3] = {{{ANM_ONCE, 1, 29}, {ANM_LOOP, 61, 59}, {ANM_ONCE, 31, 29}},
                                  {{ANM_ONCE, 201, 29}, {ANM_LOOP, 261, 59}, {ANM_ONCE, 231, 29}}};
constexpr stRow SecondLoop = {ANM_LOOP, 0, 0};
constexpr stRow Hidden = {ANM_HIDE_AT_END, 0, 0};

// Needs the test mode settings, the link and the battle setting together; if one is missing the
// notice is not drawn.
bool LinkedOperation()
{
    const clTestModeManager* settings = clTestModeManager::getInstance();
    return settings != nullptr && clRaceLink::getInstance() != nullptr && settings->m_is_battle;
}

}  // namespace

struct clConsoleIncursion::stPimpl {
    explicit stPimpl(clSpriteManager* spriteManager) : notice(spriteManager) {}
    clSpriteAnime notice;
    std::unique_ptr<clSpriteAnime> second;
    int blink = 0;
    int state = WAIT;
    bool noWins = false;
    bool linked = false;
};

clConsoleIncursion::clConsoleIncursion(emBikeID bikeID, clSpriteManager* spriteManager)
    : clConsoleBase(bikeID, spriteManager), m_pimpl(std::make_unique<stPimpl>(spriteManager))
{
    stPimpl& p = *m_pimpl;
    const clWorkSpace& work = *clWorkSpace::getInstance();
    // The notice has two digits: a count outside 0..99 shows its nearest end.
    const int wins = std::clamp(work.getBattleWin(), 0, 99);
    nsConsoleAnime::startHidden(p.notice, wins == 1 ? NOTICE_ONE_WIN_ANIME : NOTICE_ANIME);
    // The second animation exists only in a battle where isUseRubber() is false, hence the null
    // checks wherever it is used.
    if (work.isBattle() && !work.isUseRubber()) {
        p.second = std::make_unique<clSpriteAnime>(spriteManager);
        nsConsoleAnime::startHidden(*p.second, SECOND_ANIME);
    }
    // Has to come before the digits and the refusal, because both overwrite parts this list sets.
    nsConsoleAnime::replaceUV(p.notice, BaseReplaceID);
    p.noWins = wins == 0;
    // A count below 10 leaves out the tens: 7 shows the single entry 140, while 42 shows 137 and
    // 135.
    if (wins < 10) {
        p.notice.setImageReplace(PART_TENS, nsConsoleAnime::IMAGE_NONE);
    } else {
        p.notice.setImageReplaceUV(PART_TENS, WIN_DIGIT_ZERO_UV + wins / 10);
    }
    p.notice.setImageReplaceUV(PART_UNITS, WIN_DIGIT_ZERO_UV + wins % 10);
    if (!work.isIncursion()) {
        nsConsoleAnime::replaceUV(p.notice, RefuseReplaceID);
    }
    // Read once, so a link or setting that changes later does not alter what is drawn.
    p.linked = LinkedOperation();
}

clConsoleIncursion::~clConsoleIncursion() = default;

void clConsoleIncursion::update()
{
    stPimpl& p = *m_pimpl;
    const stRow* rows = AnimData[p.noWins ? 1 : 0];
    if (p.state == WAIT && m_started) {
        nsConsoleAnime::play(p.notice, rows[0]);
        if (p.second) {
            nsConsoleAnime::play(*p.second, SecondLoop);
        }
        p.state = OPEN;
    } else if (p.state == OPEN && p.notice.isBound()) {
        nsConsoleAnime::play(p.notice, rows[1]);
        p.state = RUN;
    }
    if (clWorkSpace::getInstance()->isIncursion()) {
        // The counter runs 0..239 and its half picks the picture: 0..119 gives entry 130, 120..239
        // gives 131. It also runs while the notice is still waiting.
        p.blink = (p.blink + 1) % (2 * BLINK_FRAMES);
        p.notice.setImageReplaceUV(ACCEPT_PART, ReplaceAcceptID[p.blink / BLINK_FRAMES]);
    }
    // Comes after the opening steps so that the goal wins when both fall in one update. Nothing
    // leaves CLOSE, so the closing row is started once.
    if (p.state != CLOSE && m_goal) {
        nsConsoleAnime::play(p.notice, rows[2]);
        // The second animation has no closing row; it is hidden at once while the notice still
        // closes.
        if (p.second) {
            nsConsoleAnime::play(*p.second, Hidden);
        }
        p.state = CLOSE;
    }
    p.notice.update();
    if (p.second) {
        p.second->update();
    }
}

void clConsoleIncursion::draw()
{
    stPimpl& p = *m_pimpl;
    if (!m_visible || !p.linked) {
        return;
    }
    p.notice.draw();
    if (p.second) {
        p.second->draw();
    }
}

bool clConsoleIncursion::isLinked() const { return m_pimpl->linked; }
const clSpriteAnime& clConsoleIncursion::getNotice() const { return m_pimpl->notice; }
const clSpriteAnime* clConsoleIncursion::getSecond() const { return m_pimpl->second.get(); }
