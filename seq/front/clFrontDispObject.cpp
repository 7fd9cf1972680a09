/*
 * Updates and draws the overlays that lie on top of the sequences. update picks the pictures of
 * the join-in notice and the credit prompt from the work space and the coin counter, moves the
 * cross-fade on by one frame, then advances the animations and the error list. draw decides by the
 * switches what of this is seen, so hidden parts keep running and are up to date when switched on.
 */
#include "seq/front/clFrontDispObject.h"

#include <algorithm>

#include "common/io/clCoin.h"
#include "common/io/clTestModeManager.h"
#include "common/lua/clConfig.h"
#include "common/sprite/clSpriteAnime.h"
#include "network/clBattle.h"
#include "race/clWorkSpace.h"
#include "seq/front/clErrorDisp.h"
#include "seq/front/clTitleBattleMessage.h"

const clFrontDispObject::stAnimRow clFrontDispObject::AnimData[4] = {
    {2, 0, 0}, {6, 1, 119}, {6, 121, 119}, {6, 481, 119}};

namespace {

struct stReplace {
    int image;
    int uv;
};

// The join-in notice's pictures: its frame, and the "accepting" and "refused" states.
const stReplace BaseReplaceID[] = {{558, 145}, {557, 144}, {748, 130}, {463, 134}, {462, 133}, {397, 143}};
const stReplace AcceptReplaceID[] = {{558, 145}, {557, 144}, {748, 130}};
const stReplace RefuseReplaceID[] = {{558, 147}, {557, 146}, {748, 132}};
// The two pictures the accepting notice alternates between on BLINK_IMAGE.
const int ReplaceAcceptID[2] = {130, 131};
constexpr int BLINK_IMAGE = 748;
constexpr int WIN_TENS_IMAGE = 463;
constexpr int WIN_UNITS_IMAGE = 462;
// The digit 0; the other digits follow in order, so 7 is 133 + 7 = 140.
constexpr int WIN_DIGIT_UV = 133;
constexpr int WIN_BLANK_UV = 1;
// Images the credit prompt shows as its animation draws them.
const int PromptOwnImages[] = {410, 517, 518};

template <std::size_t N>
void Replace(clSpriteAnime& anime, const stReplace (&table)[N])
{
    for (const stReplace& entry : table) {
        anime.setImageReplaceUV(entry.image, entry.uv);
    }
}

// Changes only the opacity: the colour factors stay at 255 and the offsets at 0.
void Alpha(clSpriteAnime& anime, int alpha) { anime.setColorTransform(255, 255, 255, alpha, 0, 0, 0, 0); }

bool IsFreePlay()
{
    const clTestModeManager* settings = clTestModeManager::getInstance();
    return settings != nullptr && settings->m_free_play;
}

}  // namespace

clFrontDispObject::clFrontDispObject()
    : m_errors(std::make_unique<clErrorDisp>()),
      m_prompt(std::make_unique<clSpriteAnime>()),
      m_players(std::make_unique<clSpriteAnime>()),
      m_title(std::make_unique<clTitleBattleMessage>())
{
    const int files[2] = {NOTICE_ANIME, NOTICE_ONE_WIN_ANIME};
    for (std::size_t i = 0; i < m_notice.size(); ++i) {
        m_notice[i] = std::make_unique<clSpriteAnime>();
        m_notice[i]->setAnime(files[i], ANM_LOOP, 61, 59, 1);
        Replace(*m_notice[i], BaseReplaceID);
    }
    // Starts on row 0, in step with the initial m_prompt_row, so startPrompt_ does not set that
    // row a second time.
    m_prompt->setAnime(PROMPT_ANIME, AnimData[0].mode, AnimData[0].first, AnimData[0].count, 1);
    m_prompt->loadSprite();
    m_players->setAnime(PLAYERS_ANIME, ANM_LOOP, 1, 119, 1);
    m_players->loadSprite();
    // The fade begins with the prompt (state 0), so the players have to start invisible.
    Alpha(*m_players, 0);
}

clFrontDispObject::~clFrontDispObject()
{
    // Pairs with the loadSprite calls of the constructor, and has to happen while the animations
    // still exist.
    m_players->freeSprite();
    m_prompt->freeSprite();
}

void clFrontDispObject::setDispErrorNetworkPopFlag(bool on) { m_errors->setDispNetworkPopFlag(on); }
void clFrontDispObject::setDispErrorNetworkFlag(bool on) { m_errors->setDispNetworkFlag(on); }
void clFrontDispObject::setDispErrorCoinFlag(bool on) { m_errors->setDispCoinFlag(on); }
void clFrontDispObject::setTitleBattleMessage(bool on) { m_title->setDrawFlag(on); }

void clFrontDispObject::update()
{
    updateNotice_();
    updatePrompt_();
    // Linked cabinets on line: none while the cabinet link is not part of the program.
    const int players = 0;
    m_players->setImageReplace(ONES_IMAGE, DIGIT_ZERO_IMAGE + players);
    updateFade_(players);
    m_prompt->update();
    m_players->update();
    m_errors->update();
}

void clFrontDispObject::updateNotice_()
{
    const clWorkSpace* work = clWorkSpace::getInstance();
    if (work != nullptr && work->isIncursion()) {
        const int wins = work->getBattleWin();
        // Exactly one win has its own animation, which gets no digits; 0 and 2 or more use the
        // first.
        m_current = wins == 1 ? 1 : 0;
        clSpriteAnime& notice = *m_notice[m_current];
        if (wins != 1) {
            // Below ten the tens place is blank instead of 0. 12 wins give 134 and 135; from 100
            // on only the last two digits show.
            notice.setImageReplaceUV(WIN_TENS_IMAGE, wins < 10 ? WIN_BLANK_UV : WIN_DIGIT_UV + (wins / 10) % 10);
            notice.setImageReplaceUV(WIN_UNITS_IMAGE, WIN_DIGIT_UV + wins % 10);
        }
        Replace(notice, AcceptReplaceID);
        m_blink = (m_blink + 1) % BLINK_FRAMES;
        // Has to follow the accept table, which also sets BLINK_IMAGE. With 240 frames, counts
        // 0-119 show picture 130 and 120-239 picture 131.
        notice.setImageReplaceUV(BLINK_IMAGE, ReplaceAcceptID[m_blink / (BLINK_FRAMES / 2)]);
        // Started once per change of its first frame, so that it loops from there.
        const int first = wins > 0 ? 61 : 261;
        if (first != m_notice_first) {
            notice.setAnime(ANM_LOOP, first, 59, 1);
            m_notice_first = first;
        }
    } else {
        Replace(*m_notice[m_current], RefuseReplaceID);
    }
    m_notice[m_current]->update();
}

// Called every frame, so it acts only on a change of row; otherwise the animation would start over
// each time and not get past its beginning.
void clFrontDispObject::startPrompt_(int row)
{
    if (row != m_prompt_row) {
        m_prompt->setAnime(AnimData[row].mode, AnimData[row].first, AnimData[row].count, 1);
        m_prompt_row = row;
    }
}

void clFrontDispObject::updatePrompt_()
{
    const clWorkSpace* work = clWorkSpace::getInstance();
    const clCoin* coin = teSingleton<clCoin>::getInstance();
    const int cost = work != nullptr ? work->getCreditCost() : 0;
    const int coins = coin != nullptr ? coin->getCoin(0, false) : 0;
    // Surplus coins count as nothing missing. Without a work space the cost is 0, which leads to
    // the "complete" row as well.
    const int missing = std::max(0, cost - coins);
    if (missing == 0 || IsFreePlay()) {
        startPrompt_(3);
        return;
    }
    // With a cost of 3 and 1 coin, 2 are missing: the ones place shows image 58 and row 1 is used.
    // With 12 missing, the images are 57 and 58 and the row is 2.
    m_prompt->setImageReplace(ONES_IMAGE, DIGIT_ZERO_IMAGE + missing % 10);
    m_prompt->setImageReplace(TENS_IMAGE, DIGIT_ZERO_IMAGE + (missing / 10) % 10);
    for (int image : PromptOwnImages) {
        m_prompt->setImageReplace(image, 0);
    }
    startPrompt_(!m_atr_coin ? 0 : missing <= 9 ? 1 : 2);
}

// Cross-fades the credit prompt (states 0-2) and the linked players (3-5), each faded in
// over 20 frames, held, and faded out; the players only while two or more are on line.
void clFrontDispObject::updateFade_(int players)
{
    m_fade_timer += 1;
    const int t = m_fade_timer;
    // States 1 and 4 are the holds; the other four are fades.
    const bool fading = m_fade_state % 3 != 1;
    if (fading && t <= FADE_FRAMES - 1) {
        // Frames 1 to 19 give 12 to 242 when fading in and 243 to 13 when fading out. Frame 20
        // falls through to the switch, which sets the exact end value of 255 or 0.
        const int in = 255 * t / FADE_FRAMES;
        clSpriteAnime& anime = m_fade_state < 3 ? *m_prompt : *m_players;
        Alpha(anime, m_fade_state % 3 == 0 ? in : 255 - in);
        return;
    }
    int next = m_fade_state;
    switch (m_fade_state) {
    case 0:
        Alpha(*m_prompt, 255);
        next = 1;
        break;
    case 1:
        // With fewer than two players the prompt stays here at full opacity, however long the
        // timer has run.
        next = t > HOLD_FRAMES && players > 1 ? 2 : 1;
        break;
    case 2:
        Alpha(*m_prompt, 0);
        // The number is looked at again after the fade-out; if it has dropped meanwhile, the
        // prompt comes back instead of the players.
        next = players > 1 ? 3 : 0;
        break;
    case 3:
        Alpha(*m_players, 255);
        next = 4;
        break;
    case 4:
        // Unlike the prompt, the players' hold ends early, as soon as fewer than two are left.
        next = t > HOLD_FRAMES || players <= 1 ? 5 : 4;
        break;
    default:
        Alpha(*m_players, 0);
        next = 0;
        break;
    }
    // The timer counts frames within one state, so it restarts only when the state changes.
    if (next != m_fade_state) {
        m_fade_state = next;
        m_fade_timer = 0;
    }
}

void clFrontDispObject::draw()
{
    const clTestModeManager* settings = clTestModeManager::getInstance();
    if (m_incursion && settings != nullptr && settings->m_is_battle && clBattle::getInstance() != nullptr) {
        m_notice[m_current]->draw();
    }
    m_title->draw();
    // The notice and the title message are drawn before this test, so the setting hides only the
    // prompt, the players and the error list.
    if (clConfig::isEraseAttract2D()) {
        return;
    }
    if (m_atr_coin) {
        (m_fade_state < 3 ? m_prompt : m_players)->draw();
    }
    m_errors->draw();
}
