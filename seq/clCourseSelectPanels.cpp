/*
 * Builds and animates the 2D parts of the course select: the five course panels, the message below
 * them, the cursor, the sequence after a won race, and the header. Each class follows the same
 * path: `init` binds animation files and swaps part images, later calls pick an animation row, and
 * `update` changes rows when a one-shot segment ends before advancing its sprites. Most parts are
 * chosen through the header's tables, indexed by course or by bike type. The classes share no
 * state beyond the sprite manager passed in, so the caller has to send a course change to each of
 * them.
 */
#include "seq/clCourseSelectPanels.h"

#include "common/sprite/clSpriteManager.h"
#include "race/ranking/clRankingDataManager.h"
#include "seq/util/MenuSprite.h"

namespace {

constexpr stMenuAnimRow HIDDEN = {ANM_HIDE_AT_END, 0, 0};

// Pairs the two lists by position and takes the length from `parts`, so `images` must be at least
// as long.
void Show(clSpriteAnime& sprite, std::span<const int> parts, std::span<const int> images)
{
    for (std::size_t i = 0; i < parts.size(); ++i) {
        sprite.setImageReplace(parts[i], images[i]);
    }
}

// Index into `clIcon::ANIME_B`: 1 for time attack, 2 for battle, and 0 for every other mode.
int ModeIndex(emGameModeID mode) { return mode == GAME_MODE_TIME_ATTACK ? 1 : (mode == GAME_MODE_BATTLE ? 2 : 0); }

}  // namespace

// --- panels ---

clMenuIcon::clIcon::clIcon()
{
    for (clSpriteFont& font : m_name) {
        font.setFontType(FONT);
    }
    for (clSpriteFont& font : m_time) {
        font.setFontType(FONT);
    }
}

// Prepares both sprites of one panel. The animation files are addressed with the part numbers of
// all five courses, so a panel keeps its own course's parts and empties the rest. `course` must be
// 0..4, as it indexes the tables unchecked.
void clMenuIcon::clIcon::init(int course, int bike, emGameModeID mode, bool cleared, bool loop, clSpriteManager* list)
{
    using namespace nsIcon;
    m_course = course;
    for (clSpriteAnime* sprite : {&m_a, &m_b}) {
        sprite->setSpriteManager(list);
    }
    // Assigning a new font to attach it to `list` replaces the whole object, including the type
    // set by the constructor, so the type is set again.
    for (clSpriteFont& font : m_name) {
        font = clSpriteFont(list);
        font.setFontType(FONT);
    }
    for (clSpriteFont& font : m_time) {
        font = clSpriteFont(list);
        font.setFontType(FONT);
    }
    PlayFile(m_b, ANIME_B[ModeIndex(mode)], HIDDEN);
    PlayFile(m_a, ANIME_A, HIDDEN);
    // The record goes only into this course's parts. The loop below empties the same kinds of part
    // for the other courses, so the two don't collide.
    if (mode == GAME_MODE_TIME_ATTACK) {
        setRecord_(course);
    }
    // All five bike parts are emptied first, then this course's own is filled if it was cleared.
    // An uncleared course therefore shows no bike.
    EmptyParts(m_a, ClearBikeBaseReplaceID);
    if (cleared) {
        m_a.setImageReplace(ClearBikeBaseReplaceID[course], ClearBikeReplaceID[MenuTableIndex(bike)]);
    }
    // Whatever the course, its parts take the pictures of one fixed table entry: 4 for the pair, 2
    // for the two single parts. For course 0, parts 1387 and 1388 show 1384 and 1385, and part
    // 1114 shows 1057.
    Show(m_b, QuatBaseReplaceID[course], QuatBaseReplaceID[4]);
    m_b.setImageReplace(VSBaseReplaceID[course], VSBaseReplaceID[2]);
    m_b.setImageReplace(MonthlyBaseReplaceID[course], MonthlyBaseReplaceID[2]);
    for (int other = 0; other < 5; ++other) {
        if (other == course) {
            continue;
        }
        m_b.setImageReplace(VSBaseReplaceID[other], MENU_EMPTY_IMAGE);
        m_b.setImageReplace(MonthlyBaseReplaceID[other], MENU_EMPTY_IMAGE);
        EmptyParts(m_b, QuatBaseReplaceID[other]);
        EmptyParts(m_b, OtherFrontReplaceID[other]);
        EmptyParts(m_b, TANameBaseReplaceID[other]);
        EmptyParts(m_b, TATimeBaseReplaceID[other]);
        EmptyParts(m_a, OtherBackReplaceID[other]);
    }
    // Has to follow the replacements above, because it takes some of them back: for course 0 the
    // list holds 1114, which was just given a picture, and 1355, the record's bike part.
    if (loop) {
        EmptyParts(m_b, ExpartFrontEraseID[course]);
    }
    m_a.loadSprite();
    m_b.loadSprite();
}

// The month's best of the course: its name, its time as minutes, seconds and
// milliseconds in full-width digits, and its bike.
void clMenuIcon::clIcon::setRecord_(int course)
{
    using namespace nsIcon;
    const clRankingDataManager* ranking = clRankingDataManager::getInstance();
    // Without a ranking manager the name, time and bike parts get no replacement.
    if (ranking == nullptr) {
        return;
    }
    const tRankingRecordTA record = ranking->getDataTA(course, 0, clRankingDataManager::TYPE_MONTHLY);
    const int t = record.getTime();
    const int s = t / 1000;
    // Two digits of minutes, two of seconds, three of milliseconds. For t = 83456, s is 83 and the
    // digits are 0 1, 2 3, 4 5 6. The minutes wrap at 100.
    const int digits[7] = {(s / 600) % 10, (s / 60) % 10, (s % 60) / 10, s % 10, (t / 100) % 10, (t / 10) % 10, t % 10};
    for (int i = 0; i < 7; ++i) {
        // 0xFF10 is the full-width zero in Unicode and the other nine digits follow it in order,
        // so adding the digit gives its character.
        m_time[i].setString(std::wstring(1, static_cast<wchar_t>(0xFF10 + digits[i])));
        m_b.setImageReplace(TATimeBaseReplaceID[course][i], &m_time[i]);
    }
    for (int i = 0; i < 5; ++i) {
        m_name[i].setString(std::wstring(1, static_cast<wchar_t>(record.getName().getChar(i))));
        m_b.setImageReplace(TANameBaseReplaceID[course][i], &m_name[i]);
    }
    m_b.setImageReplace(TABikeBaseReplaceID[course], TABikeReplaceID[MenuTableIndex(record.getBike())]);
}

// Both sprites always get the same row, which lets `update` judge the end of a segment from one of
// them.
void clMenuIcon::clIcon::play_(int state, const stMenuAnimRow& row)
{
    m_state = state;
    PlayRow(m_a, row);
    PlayRow(m_b, row);
}

void clMenuIcon::clIcon::start(bool selected)
{
    m_selected = selected;
    play_(selected ? STATE_SELECTING : STATE_INTRO, nsIcon::AnimData[selected ? 3 : 0]);
}

// Deselecting has no segment of its own: the panel drops straight to the unselected idle row, even
// in the middle of its selecting segment.
void clMenuIcon::clIcon::select(bool selected)
{
    m_selected = selected;
    if (selected) {
        play_(STATE_SELECTING, nsIcon::AnimData[3]);
    } else {
        play_(STATE_IDLE, nsIcon::AnimData[1]);
    }
}

void clMenuIcon::clIcon::update()
{
    // Only the two one-shot states move on. The idle row depends on `m_selected`: row 2 for the
    // selected panel, row 1 for the others.
    if ((m_state == STATE_INTRO || m_state == STATE_SELECTING) && m_b.isBound()) {
        play_(STATE_IDLE, nsIcon::AnimData[m_selected ? 2 : 1]);
    }
    m_a.update();
    m_b.update();
}

void clMenuIcon::clIcon::drawRecord()
{
    // A panel that hasn't been started yet draws no record, even though `init` has already filled
    // the fonts.
    if (m_state == STATE_WAITING) {
        return;
    }
    for (clSpriteFont& font : m_name) {
        font.draw();
    }
    for (clSpriteFont& font : m_time) {
        font.draw();
    }
}

// --- message ---

namespace {

// The message on show sits in the first pair of parts; the second pair holds the one rolling in
// during a change.
constexpr int MESSAGE_PARTS[2] = {1563, 1495};
constexpr int INCOMING_PARTS[2] = {1588, 1562};
constexpr stMenuAnimRow MESSAGE_OPENING = {ANM_ONCE, 1, 99};
constexpr stMenuAnimRow MESSAGE_LOOP = {ANM_LOOP, 101, 59};
constexpr stMenuAnimRow MESSAGE_CHANGE = {ANM_ONCE, 200, 14};

}  // namespace

void clCourseMessage::init(int course, emGameModeID mode, bool loop, clSpriteManager* list)
{
    m_course = course;
    m_battle = mode == GAME_MODE_BATTLE;
    m_loop = loop;
    for (clSpriteAnime& anime : m_anime) {
        anime.setSpriteManager(list);
    }
    PlayFile(m_anime[0], ANIME, MESSAGE_OPENING);
    if (loop) {
        PlayFile(m_anime[1], ANIME, MENU_LOOP_WHOLE);
        // The shown part 1563 and the incoming part 1588 get the same picture, so a change rolls a
        // message over to itself. Sprite 0 carries 1639 and sprite 1 carries 1625.
        for (int i = 0; i < 2; ++i) {
            const int image = i == 0 ? 1639 : 1625;
            m_anime[i].setImageReplace(1563, image);
            m_anime[i].setImageReplace(1588, image);
            m_anime[i].setImageReplace(1495, MENU_EMPTY_IMAGE);
            m_anime[i].setImageReplace(1562, MENU_EMPTY_IMAGE);
        }
        m_anime[1].setImageReplace(789, MENU_EMPTY_IMAGE);
        m_anime[1].loadSprite();
    } else {
        Show(m_anime[0], MESSAGE_PARTS, nsCourseInfo::MesReplaceID[course]);
    }
    m_anime[0].loadSprite();
}

// Loads the old message into the shown parts and the new one into the incoming parts, then plays
// the roll. From course 2 to 3, parts 1563 and 1495 keep their own images while 1588 and 1562 get
// 1627 and 1605. A call during a roll restarts it from `from`.
void clCourseMessage::change(int from, int to)
{
    m_course = to;
    m_state = 1;
    if (!m_loop) {
        Show(m_anime[0], MESSAGE_PARTS, nsCourseInfo::MesReplaceID[from]);
        Show(m_anime[0], INCOMING_PARTS, nsCourseInfo::MesReplaceID[to]);
    }
    PlayRow(m_anime[0], MESSAGE_CHANGE);
    if (m_loop && !m_battle) {
        PlayRow(m_anime[1], MESSAGE_CHANGE);
    }
}

void clCourseMessage::update()
{
    // The mode test limits this to the opening and the change; without it the loop row would be
    // restarted each time it reached its end.
    if (m_anime[0].isBound() && m_anime[0].getMode() == ANM_ONCE) {
        // The loop shows the first pair of parts, so the new course's message must be moved there
        // before the loop row starts, or the old one would come back.
        if (m_state == 1 && !m_loop) {
            Show(m_anime[0], MESSAGE_PARTS, nsCourseInfo::MesReplaceID[m_course]);
        }
        m_state = 0;
        PlayRow(m_anime[0], MESSAGE_LOOP);
        if (m_loop) {
            PlayRow(m_anime[1], MESSAGE_LOOP);
        }
    }
    for (clSpriteAnime& anime : m_anime) {
        anime.update();
    }
}

void clCourseMessage::draw()
{
    m_anime[0].draw();
    if (m_loop) {
        m_anime[1].draw();
    }
}

// --- cursor ---

void clCourseCursor::init(bool battle, clSpriteManager* list)
{
    for (clSpriteAnime& anime : m_anime) {
        anime.setSpriteManager(list);
        PlayFile(anime, battle ? 155 : 154, HIDDEN);
        anime.loadSprite();
    }
}

// Only switches the cursor on. It appears once `update` has counted `START_DELAY` down, on the
// 50th update.
void clCourseCursor::start(int course)
{
    m_on = true;
    m_course = course;
}

// The course is remembered even while the cursor is off. When it is on, a move during the starting
// delay skips the rest of that delay, since state 3 bypasses the countdown.
void clCourseCursor::move(int course)
{
    m_course = course;
    if (!m_on) {
        return;
    }
    m_state = 3;
    PlayRow(m_anime[1], HIDDEN);
    PlayRow(m_anime[0], nsCursor::AnimData[course][0]);
}

void clCourseCursor::hideArrows()
{
    for (clSpriteAnime& anime : m_anime) {
        anime.setImageReplace(881, MENU_EMPTY_IMAGE);
        anime.setImageReplace(882, MENU_EMPTY_IMAGE);
    }
}

void clCourseCursor::update()
{
    if (m_on) {
        // States: 0 waits out the delay, 1 plays the first appearance, 3 a move, and 2 idles.
        // States 1 and 3 both end in 2 when the segment of sprite 0 is over.
        if (m_state == 0 && --m_delay <= 0) {
            m_state = 1;
            PlayRow(m_anime[0], nsCursor::AnimData[m_course][0]);
        } else if ((m_state == 1 || m_state == 3) && m_anime[0].isBound()) {
            if (m_state == 3) {
                PlayRow(m_anime[1], HIDDEN);
            }
            m_state = 2;
            PlayRow(m_anime[0], nsCursor::AnimData[m_course][1]);
        }
    }
    for (clSpriteAnime& anime : m_anime) {
        anime.update();
    }
}

void clCourseCursor::draw()
{
    if (m_on) {
        m_anime[0].draw();
        m_anime[1].draw();
    }
}

// --- last clear ---

void clLastClear::init(clSpriteManager* list)
{
    m_back.setSpriteManager(list);
    m_front.setSpriteManager(list);
    PlayFile(m_back, 151, HIDDEN);
    PlayFile(m_front, 150, HIDDEN);
    m_back.loadSprite();
    m_front.loadSprite();
}

// All four sprites play the course's row together. `bike` indexes the tables directly, without
// `MenuTableIndex`, so it must already be 0..4.
void clLastClear::start(int course, int bike)
{
    const stMenuAnimRow& row = nsLastClear::AnimData[course];
    m_running = true;
    m_course = course;
    PlayRow(m_back, row);
    PlayRow(m_front, row);
    m_front.setImageReplace(880, nsLastClear::FrontReplaceID[bike]);
    m_masked.init(152, 153);
    m_masked.getPicture().setImageReplace(1120, nsLastClear::ImageReplaceID[bike]);
    PlayRow(m_masked.getPicture(), row);
    PlayRow(m_masked.getMask(), row);
    m_front.loadSprite();
    m_masked.getPicture().loadSprite();
    m_masked.getMask().loadSprite();
}

void clLastClear::update()
{
    // The end is taken from the back sprite, which shares its row with the others. Clearing
    // `m_running` makes this happen once per start.
    if (m_running && m_back.isBound()) {
        m_running = false;
        m_ended = true;
    }
    m_back.update();
    m_front.update();
    m_masked.update();
}

void clLastClear::draw(clSpriteManager* list)
{
    m_back.draw();
    m_front.draw();
    m_masked.draw(list);
}

// --- header ---

namespace {

constexpr int ANCHOR_PART = 266;
constexpr stMenuAnimRow TITLE_OPENING = {ANM_ONCE, 1, 99};
constexpr stMenuAnimRow TITLE_LOOP = {ANM_LOOP, 101, 99};

}  // namespace

void clCourseHeader::init(int bike, bool loop, float seconds, clSpriteManager* list)
{
    m_background.setSpriteManager(list);
    m_title.setSpriteManager(list);
    PlayFile(m_background, 144, MENU_LOOP_WHOLE);
    m_background.setImageReplace(602, MENU_EMPTY_IMAGE);
    if (loop) {
        m_background.setImageReplace(404, 781);
    }
    PlayFile(m_title, 134, TITLE_OPENING);
    m_title.setImageReplace(1131, nsMenuTitle::BikeReplaceID[MenuTableIndex(bike)]);
    m_title.setImageReplace(690, 1126);
    PlayFile(m_title_locator, 142, MENU_LOOP_WHOLE);
    // The locator's anchor part is replaced by a box member, whose position then tells where the
    // title goes. The timer's locator works the same way.
    m_title_locator.setImageReplace(ANCHOR_PART, &m_title_box);
    PlayFile(m_timer_locator, 141, MENU_LOOP_WHOLE);
    m_timer_locator.setImageReplace(ANCHOR_PART, &m_timer_box);
    for (clSpriteAnime* sprite : {&m_background, &m_title, &m_title_locator, &m_timer_locator}) {
        sprite->loadSprite();
    }
    m_timer.set(seconds);
}

void clCourseHeader::update()
{
    // The flag lets the opening hand over to the loop just once; later ends of the loop row are
    // ignored.
    if (!m_title_looping && m_title.isBound()) {
        m_title_looping = true;
        PlayRow(m_title, TITLE_LOOP);
    }
    for (clSpriteAnime* sprite : {&m_background, &m_title, &m_title_locator, &m_timer_locator}) {
        sprite->update();
    }
    m_timer.update();
}

void clCourseHeader::drawTitle()
{
    m_title.setPosition(m_title_box.m_position[0], m_title_box.m_position[1]);
    m_title.draw();
}

void clCourseHeader::drawLocators() { m_title_locator.draw(); }

void clCourseHeader::drawTimer()
{
    // The locator is drawn before its box is read, and the countdown is placed at the box's
    // position.
    m_timer_locator.draw();
    m_timer.draw(m_timer_box.m_position[0], m_timer_box.m_position[1]);
}
