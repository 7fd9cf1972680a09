/*
 * Picks and times the lines a boss or guest rider speaks during a race, and turns the current one
 * into three sprites. The race update compares lap records, keeps event bits and, when no line is
 * up, has choose_ test the situations in a fixed order of priority; sequences can also request a
 * line directly. Both ways end in show_, which sets the pictures and starts a countdown.
 * getEntries derives slide and fade from that countdown alone, so one of the two update methods
 * must run each frame for a line to move and end.
 */
#include "race_console/clCutIn.h"

#include <cstdlib>

#include "common/draw/clConsole.h"
#include "common/sprite/clImageResourceManager.h"
#include "common/sprite/clSpriteManager.h"
#include "common/system/RangeError.h"
#include "common/util/nsRand.h"
#include "race/clPlayerBike.h"
#include "race/clWorkSpace.h"
#include "race/setup/clCPUSetUp.h"

namespace {

struct stPoint {
    int x;
    int y;
};

// Indexed by anchor. The face stands on the datum itself, while the window and the message add
// their offsets to it, so moving a datum moves all three.
constexpr stPoint IMAGE_DATUM[3] = {{805, 0}, {692, 461}, {1006, 40}};
constexpr stPoint WINDOW_OFFSET[3] = {{-459, 0}, {-367, 153}, {-367, 153}};
constexpr stPoint MESSAGE_OFFSET[3] = {{-433, 27}, {-341, 180}, {-341, 180}};
constexpr int WINDOW_IMAGE = 645;
// How far right of its place the face starts and ends its slide.
constexpr float FACE_SLIDE = 60.0f;
constexpr int SLIDE_FRAMES = 10;
constexpr int END_FRAMES = 20;

// Three expressions for each bike, at bike * 3 + expression: bike 1 with expression 2 is index 5,
// picture 44.
constexpr int FACE_SPRITE[clCutIn::BIKE_NUM * 3] = {39, 28, 40, 43, 30, 44, 37, 27, 38, 35, 26, 36, 41, 29, 42};

// One line's picture and expression for each speaker bike.
struct stLineCell {
    int picture;
    int expression;
};
using tLineRow = stLineCell[clCutIn::BIKE_NUM];

// Rows are lines and columns are bikes. Up to row 29 an even row is the normal line and the odd
// row after it the variant for a player on the boss's bike type, so rows must be added or moved in
// pairs.
constexpr tLineRow LINE_TABLE[clCutIn::MESSAGE_NUM] = {
    {{207, 2}, {247, 2}, {187, 2}, {167, 1}, {227, 0}}, {{217, 1}, {257, 0}, {197, 2}, {177, 1}, {237, 0}},
    {{208, 1}, {248, 2}, {188, 2}, {168, 2}, {228, 2}}, {{218, 1}, {258, 2}, {198, 1}, {178, 2}, {238, 2}},
    {{209, 0}, {249, 1}, {189, 0}, {169, 1}, {229, 2}}, {{219, 0}, {259, 1}, {199, 0}, {179, 0}, {239, 0}},
    {{210, 0}, {250, 1}, {190, 0}, {170, 1}, {230, 0}}, {{220, 0}, {260, 1}, {200, 2}, {180, 1}, {240, 0}},
    {{214, 1}, {254, 0}, {194, 0}, {174, 1}, {234, 0}}, {{224, 0}, {264, 1}, {204, 1}, {184, 1}, {244, 0}},
    {{212, 2}, {252, 2}, {192, 2}, {172, 2}, {232, 2}}, {{222, 1}, {262, 2}, {202, 2}, {182, 2}, {242, 2}},
    {{206, 2}, {246, 1}, {186, 0}, {166, 2}, {226, 0}}, {{216, 0}, {256, 0}, {196, 1}, {176, 2}, {236, 0}},
    {{215, 1}, {255, 1}, {195, 0}, {175, 0}, {235, 1}}, {{225, 1}, {265, 1}, {205, 0}, {185, 0}, {245, 1}},
    {{215, 1}, {255, 1}, {195, 0}, {175, 0}, {235, 1}}, {{225, 1}, {265, 1}, {205, 0}, {185, 0}, {245, 1}},
    {{211, 2}, {251, 2}, {191, 1}, {171, 1}, {231, 1}}, {{221, 2}, {261, 2}, {201, 1}, {181, 1}, {241, 1}},
    {{213, 2}, {253, 2}, {193, 0}, {173, 1}, {233, 2}}, {{223, 2}, {263, 2}, {203, 1}, {183, 1}, {243, 2}},
    {{160, 2}, {164, 1}, {158, 0}, {156, 1}, {162, 0}}, {{161, 0}, {165, 1}, {159, 2}, {157, 1}, {163, 0}},
    {{480, 2}, {484, 2}, {478, 0}, {476, 1}, {482, 1}}, {{481, 2}, {485, 2}, {479, 1}, {477, 1}, {483, 1}},
    {{139, 0}, {147, 0}, {135, 0}, {131, 0}, {143, 0}}, {{141, 0}, {149, 0}, {137, 0}, {133, 0}, {145, 0}},
    {{140, 0}, {148, 0}, {136, 0}, {132, 0}, {144, 1}}, {{142, 0}, {150, 0}, {138, 1}, {134, 1}, {146, 1}},
    {{153, 0}, {155, 0}, {152, 0}, {151, 0}, {154, 0}}, {{160, 0}, {164, 0}, {158, 0}, {156, 0}, {162, 0}},
    {{311, 1}, {319, 1}, {307, 1}, {303, 1}, {315, 1}}, {{312, 1}, {320, 1}, {308, 2}, {304, 1}, {316, 0}},
    {{313, 0}, {321, 1}, {309, 1}, {305, 2}, {317, 0}}, {{314, 0}, {322, 1}, {310, 0}, {306, 0}, {318, 0}},
};

// The tables by speaker bike b and line m at b·36 + m.
template <class tPick>
constexpr std::array<int, clCutIn::BIKE_NUM * clCutIn::MESSAGE_NUM> ByBike(tPick pick)
{
    std::array<int, clCutIn::BIKE_NUM * clCutIn::MESSAGE_NUM> table{};
    for (int b = 0; b < clCutIn::BIKE_NUM; ++b) {
        for (int m = 0; m < clCutIn::MESSAGE_NUM; ++m) {
            table[b * clCutIn::MESSAGE_NUM + m] = pick(LINE_TABLE[m][b]);
        }
    }
    return table;
}
constexpr auto MESSAGE_ID = ByBike([](const stLineCell& c) { return c.picture; });
constexpr auto EXPRESS_TABLE = ByBike([](const stLineCell& c) { return c.expression; });

// The ahead bits follow the present order of the riders, the bump bits wait until a line uses them
// or they are dropped, and the passed bits stay set once raised so that a repeat gets a different
// line.
enum : uint8_t {
    EVENT_AHEAD_BOSS = 0x01,
    EVENT_AHEAD_GUEST = 0x02,
    EVENT_BUMP_BOSS = 0x04,
    EVENT_BUMP_GUEST = 0x08,
    EVENT_PASSED_BOSS = 0x10,
    EVENT_PASSED_GUEST = 0x20,
    EVENT_PASSED_BY_BOSS = 0x40,
    EVENT_PASSED_BY_GUEST = 0x80,
};
enum : uint8_t { SAID_START = 0x01, SAID_FINAL_LAP = 0x02, SAID_LEAD_BOSS = 0x04, SAID_LEAD_GUEST = 0x08 };

// Row numbers of LINE_TABLE. Those up to LAST_VARIANT_LINE are even because variant_ adds one to
// reach the same-bike row.
enum {
    LINE_PASS = 0,
    LINE_PASS_AGAIN = 2,
    LINE_PASSED = 4,
    LINE_PASSED_AGAIN = 6,
    LINE_START = 8,
    LINE_BUMP = 10,
    LINE_SECOND = 12,
    LINE_FINAL_LEAD = 14,
    LINE_FINAL_CHASE = 16,
    LINE_CRASH = 18,
    LINE_LEAD = 20,
    LAST_VARIANT_LINE = 28,
    LINE_INTRUDE = 30,
};

// The frame limits are tested with "greater than", so second place is announced on its 60th frame
// in a row and wall contact counts as a crash on its 21st frame. The two gaps are in lap points.
constexpr int SECOND_PLACE_FRAMES = 59;
constexpr int NO_WALL_FRAMES = 60;
constexpr int WALL_FRAMES = 20;
constexpr int LEAD_GAP = 20;
constexpr int CHASE_GAP = 40;
constexpr float START_SECONDS = 5.0f;

// The cast turns a negative bike into a huge number, so one comparison rejects both ends of the
// range.
bool ValidBike(int bike) { return static_cast<unsigned>(bike) < static_cast<unsigned>(clCutIn::BIKE_NUM); }

// A course outside 0..4 becomes course 0, which keeps the result usable as an index into the boss
// and climax tables.
int Course()
{
    const int course = clWorkSpace::getCurrentCourse();
    return course >= 0 && course < clCutIn::COURSE_NUM ? course : 0;
}

void LoadBike(int bike)
{
    clImageResourceManager* images = clImageResourceManager::getInstance();
    if (images == nullptr) {
        return;
    }
    for (int e = 0; e < 3; ++e) {
        images->load(FACE_SPRITE[bike * 3 + e], false);
    }
    for (int m = 0; m < clCutIn::MESSAGE_NUM; ++m) {
        images->load(MESSAGE_ID[bike * clCutIn::MESSAGE_NUM + m], false);
    }
}

// The lap points from `behind` forward to `ahead`, across the goal line when their laps
// differ.
int Gap(const clLap::_stlap& ahead, const clLap::_stlap& behind)
{
    if (ahead.lap == behind.lap) {
        return ahead.point - behind.point;
    }
    // The rider ahead has crossed the goal line, so the points left in the lap behind are added.
    // With 500 points, ahead at 3 and behind at 490, the gap is 500 + 3 - 1 - 490 = 12. A
    // difference of several laps is counted like one.
    const clCPUSetUp* setUp = clCPUSetUp::getInstance();
    const int count = setUp != nullptr ? static_cast<int>(setUp->getLineData(false).point.size()) : 0;
    return count + ahead.point - 1 - behind.point;
}

}  // namespace

clCutIn::clCutIn(enDatum anchor, clSpriteManager* sprites) : m_sprite_manager(sprites)
{
    m_window.m_image_id = WINDOW_IMAGE;
    setDatum(anchor);
    // The boss follows from the course, for example course 1 gives bike type 4. It must be known
    // before its pictures are loaded and before the comparison with the player's bike below.
    m_boss_bike = BIKE_TYPE_LIST[Course()];
    const clCPUSetUp* setUp = clCPUSetUp::getInstance();
    const int guest = setUp != nullptr ? setUp->getGuestBikeType() : 0;
    // A guest bike type outside the tables loads nothing and never speaks.
    m_guest_bike = ValidBike(guest) ? guest : -1;
    LoadBike(m_boss_bike);
    // A guest on the boss's bike type shares the pictures already requested.
    if (m_guest_bike >= 0 && m_guest_bike != m_boss_bike) {
        LoadBike(m_guest_bike);
    }
    if (clImageResourceManager* images = clImageResourceManager::getInstance()) {
        images->load(WINDOW_IMAGE, false);
    }
    if (const clWorkSpace* work = clWorkSpace::getInstance()) {
        m_same_bike = m_boss_bike == work->getBikeType().getIndex();
    }
}

// Only the message's place is stored here; getEntries works out the face and window from m_anchor
// at each draw. The bottom anchor puts the message at 692 - 341 = 351 and 461 + 180 = 641.
void clCutIn::setDatum(enDatum anchor)
{
    m_anchor = anchor >= DATUM_TOP && anchor <= DATUM_RIGHT ? anchor : DATUM_TOP;
    m_message_sprite.m_x = static_cast<float>(IMAGE_DATUM[m_anchor].x + MESSAGE_OFFSET[m_anchor].x);
    m_message_sprite.m_y = static_cast<float>(IMAGE_DATUM[m_anchor].y + MESSAGE_OFFSET[m_anchor].y);
}

void clCutIn::show_(int bike, int line, int frames)
{
    m_showing = true;
    m_timer = m_duration = frames;
    m_message = line;
    const int index = bike * MESSAGE_NUM + line;
    m_message_sprite.m_image_id = MESSAGE_ID[static_cast<std::size_t>(index)];
    m_face.m_image_id = FACE_SPRITE[bike * 3 + EXPRESS_TABLE[static_cast<std::size_t>(index)]];
}

void clCutIn::setMessage(int line, int frames)
{
    if (!m_enabled) {
        return;
    }
    if (line >= MESSAGE_NUM) {
        error<int>("message index error", "setMessage", line);
        return;
    }
    if (line < 0) {
        if (m_timer > 0) {
            m_timer = END_FRAMES;
        }
        return;
    }
    if (line <= LAST_VARIANT_LINE && line % 2 == 0) {
        line = variant_(line);
    }
    show_(m_boss_bike, line, frames);
}

void clCutIn::setIntrudeMessage(int bike, int frames)
{
    if (!m_enabled) {
        return;
    }
    if (!ValidBike(bike)) {
        error<int>("bike type error", "setIntrudeMessage", bike);
        return;
    }
    // Uses the bike passed in rather than m_guest_bike, and takes no same-bike variant.
    show_(bike, LINE_INTRUDE, frames);
}

void clCutIn::setCrash(int rival)
{
    // Contacts during a line or after the climax point are not remembered, so they can't bring up
    // a late remark.
    if (m_showing || m_climax) {
        return;
    }
    if (rival == 0) {
        m_event |= EVENT_BUMP_BOSS;
        return;
    }
    // The guest is recognised as the last rival: with an enemy maximum of 8 that is rival 7.
    // Contacts with the rivals between the boss and the last one raise nothing.
    const clCPUSetUp* setUp = clCPUSetUp::getInstance();
    if (setUp != nullptr && setUp->getEnemyMax() == rival + 1) {
        m_event |= EVENT_BUMP_GUEST;
    }
}

void clCutIn::update()
{
    if (!m_enabled || !m_showing) {
        return;
    }
    // The line ends when the timer drops below zero, so the frame with timer 0 still counts as
    // showing.
    m_timer -= 1;
    if (m_timer < 0) {
        m_showing = false;
        m_timer = 0;
    }
}

void clCutIn::checkContinueDraw()
{
    if (!m_showing) {
        return;
    }
    // A boss bump that was pending when another line won the frame is dropped here, so it isn't
    // remarked on after that line ends. A guest bump stays pending.
    m_event &= static_cast<uint8_t>(~EVENT_BUMP_BOSS);
    m_timer -= 1;
    if (m_timer < 0) {
        m_timer = 0;
        m_showing = false;
        m_message = -1;
    }
}

// Turns the rank order into a bit in m_event and reports a result only when the byte differs from
// the one stored by the last completed check. If the player moves from behind the boss to ahead,
// the bit rises and the result is 1; the next frame finds no change and gives 0. A lower rank
// number is further ahead.
int clCutIn::overtake_(const clLap::_stlap& player, const clLap::_stlap& other, uint8_t aheadBit, int sign)
{
    // Riders less than two points apart leave the bits and the stored byte untouched, so swapping
    // places side by side doesn't report a change each time.
    if (std::abs(player.point - other.point) < 2) {
        return 0;
    }
    int result = -sign;
    if (player.rank < other.rank) {
        m_event |= aheadBit;
        result = sign;
    } else {
        m_event &= static_cast<uint8_t>(~aheadBit);
    }
    if (m_event == m_prev_event) {
        result = 0;
    }
    m_prev_event = m_event;
    return result;
}

void clCutIn::update(int playerRunner, int bossRunner, int guestRunner)
{
    if (!m_enabled) {
        return;
    }
    const clLap::_stlap* player = clLap::getStLap(playerRunner);
    const clLap::_stlap* boss = clLap::getStLap(bossRunner);
    const clLap::_stlap* guest = guestRunner >= 0 ? clLap::getStLap(guestRunner) : nullptr;
    const clWorkSpace* work = clWorkSpace::getInstance();
    // A rider without a lap record has nothing to compare.
    if (player == nullptr || boss == nullptr || (guestRunner >= 0 && guest == nullptr) || work == nullptr) {
        checkContinueDraw();
        return;
    }
    clConsole::Print(clConsole::ALWAYS_PAGE, 1, clConsole::height - 2, "player pos info[x:%.5f, y:%.5f, z:%.5f]",
                     static_cast<double>(player->pos.x), static_cast<double>(player->pos.y),
                     static_cast<double>(player->pos.z));
    clConsole::Print(clConsole::ALWAYS_PAGE, 1, clConsole::height - 1, "player lap info[lap:%d, point:%d rank:%d]",
                     player->lap, player->point, player->rank + 1);
    // Once set, the climax is not cleared again in this class. From then on a line already up runs
    // out, and no new one is chosen from the race situation.
    if (player->lap == work->getMaxLap() && player->point >= CLIMAX_POINT[Course()]) {
        m_climax = true;
    }
    if (!work->isStart() || work->isGoal() || m_climax) {
        checkContinueDraw();
        return;
    }
    // Runs even while a line is up, so that passes made meanwhile are taken into the event bits
    // and not announced afterwards. The guest is checked only when the boss check reports nothing,
    // because one frame carries one result.
    int overtake = overtake_(*player, *boss, EVENT_AHEAD_BOSS, 1);
    if (guest != nullptr && overtake == 0) {
        overtake = overtake_(*player, *guest, EVENT_AHEAD_GUEST, 2);
    }
    // Needs an unbroken stay in second place, rank 1 counted from zero; any other rank restarts
    // the count. The flag lasts for this frame only, so if a line is up on the 60th frame the
    // remark is not made later.
    bool secondPlace = false;
    if (player->rank == 1 && !m_second_said) {
        m_second_frames += 1;
        if (m_second_frames > SECOND_PLACE_FRAMES) {
            m_second_said = true;
            secondPlace = true;
        }
    } else {
        m_second_frames = 0;
    }
    if (m_showing) {
        checkContinueDraw();
        return;
    }
    choose_(*player, *boss, guest, overtake, secondPlace);
}

// Reports a crash at once, or after enough wall contact. Contact frames add up across short
// breaks, and more than 60 frames without contact clear them.
bool clCutIn::crashTrigger_()
{
    const clWorkSpace* work = clWorkSpace::getInstance();
    const clPlayerBike* bike = work != nullptr ? work->getPlayer() : nullptr;
    if (bike == nullptr) {
        return false;
    }
    if (bike->checkCrash()) {
        return true;
    }
    if (!bike->isWallHit()) {
        // With no line up, m_timer counts frames since the last wall contact; show_ overwrites it
        // with the countdown of a line. This method must therefore run only while nothing is
        // showing.
        m_timer += 1;
        if (m_timer > NO_WALL_FRAMES) {
            m_wall_count = 0;
        }
        return false;
    }
    m_timer = 0;
    m_wall_count += 1;
    if (m_wall_count > WALL_FRAMES) {
        m_wall_count = 0;
        return true;
    }
    return false;
}

void clCutIn::choose_(const clLap::_stlap& player, const clLap::_stlap& boss, const clLap::_stlap* guest, int overtake,
                      bool secondPlace)
{
    // Called before the other checks so that the wall counters advance even when a different line
    // wins. A crash found in such a frame is not kept. The work space is used without a test
    // because update has already returned if it was null.
    const bool crash = crashTrigger_();
    const clWorkSpace& work = *clWorkSpace::getInstance();
    // A speaker change made by one check holds for the later checks of the frame. A guest
    // whose bike type indexes no table leaves its lines to the boss.
    bool guestSpeaks = false;
    auto toGuest = [&] { guestSpeaks = true; };
    auto say = [&](int line) {
        const bool bossSpeaks = !guestSpeaks || m_guest_bike < 0;
        show_(bossSpeaks ? m_boss_bike : m_guest_bike, line, SHOW_FRAMES);
    };
    // The same-bike variant, of the boss's own lines only.
    auto bossLine = [&](int line) { return guestSpeaks ? line : variant_(line); };
    auto fairChoice = [&] {
        if (guest != nullptr && nsRand::Generate(0, 2) == 0) {
            toGuest();
        }
    };

    if (player.lap >= work.getMaxLap() && (m_said & SAID_FINAL_LAP) == 0) {
        int line = -1;
        if (player.rank == 0) {
            line = bossLine(LINE_FINAL_LEAD);
        } else if (boss.rank < player.rank && boss.point - player.point < CHASE_GAP) {
            line = bossLine(LINE_FINAL_CHASE);
        }
        // Marked even when neither line applies, so the final lap is judged once, on the first
        // frame that gets here. The chase line needs the boss ahead in rank and fewer than 40
        // points away.
        m_said |= SAID_FINAL_LAP;
        fairChoice();
        if (line >= 0) {
            return say(line);
        }
    }
    if ((m_said & SAID_START) == 0 && work.getTotalTime() > START_SECONDS) {
        m_said |= SAID_START;
        return say(bossLine(LINE_START));
    }
    if (secondPlace) {
        return say(bossLine(LINE_SECOND));
    }
    // The boss's lead line comes first: until it has been said, the guest's gap isn't looked at.
    // Each of the two is said once, when the gap exceeds 20 points.
    if (player.rank == 0) {
        if ((m_said & SAID_LEAD_BOSS) == 0) {
            if (Gap(player, boss) > LEAD_GAP) {
                m_said |= SAID_LEAD_BOSS;
                return say(bossLine(LINE_LEAD));
            }
        } else if (guest != nullptr && (m_said & SAID_LEAD_GUEST) == 0 && Gap(player, *guest) > LEAD_GAP) {
            m_said |= SAID_LEAD_GUEST;
            toGuest();
            return say(LINE_LEAD);
        }
    }
    if (crash) {
        fairChoice();
        return say(bossLine(LINE_CRASH));
    }
    if ((m_event & EVENT_BUMP_BOSS) != 0) {
        m_event &= static_cast<uint8_t>(~EVENT_BUMP_BOSS);
        return say(bossLine(LINE_BUMP));
    }
    if (guest != nullptr && (m_event & EVENT_BUMP_GUEST) != 0) {
        m_event &= static_cast<uint8_t>(~EVENT_BUMP_GUEST);
        toGuest();
        return say(LINE_BUMP);
    }
    if (overtake == 0) {
        return;
    }
    const bool byGuest = overtake == 2 || overtake == -2;
    const uint8_t bit = overtake > 0 ? (byGuest ? EVENT_PASSED_GUEST : EVENT_PASSED_BOSS)
                                     : (byGuest ? EVENT_PASSED_BY_GUEST : EVENT_PASSED_BY_BOSS);
    const bool again = (m_event & bit) != 0;
    m_event |= bit;
    if (byGuest) {
        toGuest();
    }
    const int line = overtake > 0 ? (again ? LINE_PASS_AGAIN : LINE_PASS) : (again ? LINE_PASSED_AGAIN : LINE_PASSED);
    say(bossLine(line));
}

// The timer falls from m_duration to 0, so high values are the entrance and low ones the exit.
// During a time-up nothing is returned, though the line isn't ended.
bool clCutIn::getEntries(std::array<clSpriteEntry, 3>& out) const
{
    const clWorkSpace* work = clWorkSpace::getInstance();
    if (!m_enabled || !m_showing || (work != nullptr && work->isTimeUp())) {
        return false;
    }
    const float t = static_cast<float>(m_timer);
    const float d = static_cast<float>(m_duration);
    const float slide = static_cast<float>(SLIDE_FRAMES);
    // The share of the way the face has come, also used as its opacity. With a duration of 300,
    // timer 295 gives 0.5, and at the top anchor the face stands at 805 * 0.5 + 865 * 0.5 = 835.
    float g = 1.0f;
    if (m_timer < SLIDE_FRAMES) {
        g = t / slide;
    } else if (m_timer > m_duration - SLIDE_FRAMES) {
        g = (d - t) / slide;
    }
    // The message waits until the face is in place and is gone before it leaves. With a duration
    // of 300 it fades in from timer 290 to 280, being half visible at 285, and fades out from 20
    // to 10.
    float messageAlpha = g < 1.0f ? 0.0f : 1.0f;
    if (m_timer >= SLIDE_FRAMES && m_timer < END_FRAMES) {
        messageAlpha = (t - slide) / slide;
    } else if (m_timer > m_duration - END_FRAMES && m_timer <= m_duration - SLIDE_FRAMES) {
        messageAlpha = (d - slide - t) / slide;
    }
    const stPoint at = IMAGE_DATUM[m_anchor];
    const float x = static_cast<float>(at.x);
    clSpriteEntry face = m_face;
    face.m_x = static_cast<float>(static_cast<int>(x * g + (x + FACE_SLIDE) * (1.0f - g)));
    face.m_y = static_cast<float>(at.y);
    face.m_modulate[3] = g;
    // The window takes its place without sliding or fading; only the face moves.
    clSpriteEntry window = m_window;
    window.m_x = static_cast<float>(at.x + WINDOW_OFFSET[m_anchor].x);
    window.m_y = static_cast<float>(at.y + WINDOW_OFFSET[m_anchor].y);
    clSpriteEntry message = m_message_sprite;
    message.m_modulate[3] = messageAlpha;
    out = {face, window, message};
    return true;
}

void clCutIn::draw()
{
    std::array<clSpriteEntry, 3> entries;
    clSpriteManager* sprites = SpriteManagerOrDefault(m_sprite_manager);
    if (sprites == nullptr || !getEntries(entries)) {
        return;
    }
    for (clSpriteEntry& entry : entries) {
        sprites->entry(entry);
    }
}
