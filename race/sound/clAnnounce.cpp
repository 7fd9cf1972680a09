/*
 * Decides in each update which commentary line to start, if any. The update ages the current line,
 * gives the final-lap line its chance, compares the runners next to the player with those of the
 * update before, and then, unless a line still blocks it, picks by priority: climax, crash,
 * overtaking event, random remark. Lines are started through playVoice, which keeps one current
 * voice and its timer. Rivals have to be entered beforehand, since the overtaking events come from
 * their lap records.
 */
#include "race/sound/clAnnounce.h"

#include <iterator>

#include "audio/SndInterface.h"
#include "common/util/nsRand.h"
#include "race/clWorkSpace.h"
#include "race/sound/RunnerLap.h"

using nsAudio::emOneshotType;

namespace {

constexpr emOneshotType S(int n) { return static_cast<emOneshotType>(n); }
constexpr emOneshotType NONE = nsAudio::ONESHOT_TYPE_MAX;

constexpr emOneshotType CLIMAX_VOICE = S(246);
constexpr int FINAL_LAP_LINE_AT = 80;
constexpr int NEIGHBOUR_UPDATES = 60;
// 80 units, squared.
constexpr float CLOSE_SQUARED = 6400.0f;
constexpr int START_SILENCE = 60;
constexpr int RANDOM_UPDATES = 1200;
constexpr int RUNNER_RESERVE = 9;

// The line for d laps to go.
emOneshotType LapVoice(int lapsToGo)
{
    switch (lapsToGo) {
    case 1:
        return S(155);
    case 2:
        return S(229);
    case 3:
        return S(228);
    case 4:
        return S(227);
    case 5:
        return S(226);
    case 10:
        return S(225);
    default:
        return NONE;
    }
}

template <size_t N>
std::unique_ptr<clVoiceList> ListOf(const emOneshotType (&table)[N])
{
    return std::make_unique<clVoiceList>(table, static_cast<int>(N));
}

template <size_t N>
emOneshotType AnyOf(const emOneshotType (&table)[N])
{
    // The table's length is the upper bound, so the pick relies on Generate staying below its
    // second argument.
    return table[nsRand::Generate(0, static_cast<uint32_t>(N))];
}

}  // namespace

const int clAnnounce::CLIMAX_POINT[COURSE_NUM] = {210, 213, 136, 267, 197};
const emOneshotType clAnnounce::willPassVoice[3] = {S(235), S(236), S(237)};
const emOneshotType clAnnounce::passVoice[2] = {S(238), S(239)};
const emOneshotType clAnnounce::willPassedVoice[3] = {S(240), S(241), S(242)};
const emOneshotType clAnnounce::passedVoice[2] = {S(243), S(244)};
const emOneshotType clAnnounce::crashVoice[4] = {S(255), S(256), S(257), S(258)};
const emOneshotType clAnnounce::randomVoice[11] = {S(252), S(253), S(254), S(259), S(261), S(262),
                                                   S(263), S(264), S(265), S(266), S(267)};
const emOneshotType clAnnounce::finalLap1stVoice[3] = {S(211), S(247), S(248)};
const emOneshotType clAnnounce::finalLap2ndVoice[6] = {S(212), S(213), S(214), S(249), S(250), S(251)};

clAnnounce::clAnnounce(bool talkative)
    : m_talkative(talkative),
      m_will_pass_list(ListOf(willPassVoice)),
      m_pass_list(ListOf(passVoice)),
      m_closing_in_list(ListOf(willPassedVoice)),
      m_passed_list(ListOf(passedVoice)),
      m_crash_list(ListOf(crashVoice)),
      m_random_list(ListOf(randomVoice))
{
    m_rivals.reserve(RUNNER_RESERVE);
}

clAnnounce::~clAnnounce() = default;

void clAnnounce::entry(int runner, bool isPlayer)
{
    if (!isPlayer) {
        m_rivals.push_back(runner);
    }
}

bool clAnnounce::playVoice(emOneshotType voice)
{
    // A refused line leaves the current one and its timer as they are, so callers can go on to
    // their next choice.
    if (voice == NONE || voice == m_voice) {
        return false;
    }
    if (m_voice != NONE) {
        nsAudio::SNDOneshotStop(m_voice);
    }
    m_voice = voice;
    nsAudio::SNDOneshotPlay(voice);
    m_voice_timer = VOICE_UPDATES;
    return true;
}

void clAnnounce::playLapVoice(bool armFinalLap)
{
    const clWorkSpace* work = clWorkSpace::getInstance();
    if (work == nullptr) {
        return;
    }
    // Laps count from 1: with 3 laps in all, lap 1 gives 3 to go and lap 3 gives 1, the final lap.
    // Counts without a line of their own give NONE, which playVoice refuses.
    const int lapsToGo = work->getMaxLap() + 1 - work->getLap();
    playVoice(LapVoice(lapsToGo));
    // Armed whether or not the lap line itself was started.
    if (lapsToGo == 1 && armFinalLap) {
        m_final_lap = 1;
    }
}

void clAnnounce::update(int runner)
{
    stRunnerLap player{};
    if (!m_active || !ReadRunnerLap(runner, player)) {
        return;
    }
    // The voice is forgotten one update after the timer reaches 0. In the update between, another
    // line may start but the same one is still refused as current.
    if (m_voice_timer > 0) {
        m_voice_timer -= 1;
    } else {
        m_voice = NONE;
    }
    // This comes before the timer check, so the final-lap line cuts off a line that is still
    // blocking the others.
    if (finalLapLine_(player.rank)) {
        return;
    }
    // Runs even while a line blocks the choice or the start silence lasts, because it has to see
    // every change of neighbours. An event found in such an update is dropped, not kept for later.
    const emEvent event = neighbours_(player.rank, player.x, player.z);
    if (m_start_delay < START_SILENCE) {
        m_start_delay += 1;
        return;
    }
    if (m_voice_timer > 0) {
        return;
    }
    // Counts just the updates that get past the timer, so running lines put the next remark off.
    m_random -= 1;
    const bool remark = m_random < 0;
    if (remark) {
        m_random = RANDOM_UPDATES;
    }
    chooseLine_(player.lap, player.point, event, remark);
    // Reached only when a choice was made, so a crash during a running line stays set until that
    // line stops blocking.
    m_crash = false;
}

bool clAnnounce::finalLapLine_(int rank)
{
    if (m_final_lap <= 0) {
        return false;
    }
    m_final_lap += 1;
    if (m_final_lap < FINAL_LAP_LINE_AT) {
        return false;
    }
    // Tried once: a refused line is not tried again.
    m_final_lap = 0;
    return playVoice(rank == 0 ? AnyOf(finalLap1stVoice) : AnyOf(finalLap2ndVoice));
}

clAnnounce::emEvent clAnnounce::neighbours_(int rank, float x, float z)
{
    if (!m_talkative || m_rivals.empty()) {
        return EVENT_NONE;
    }
    const int oldAhead = m_rival_ahead;
    const int oldBehind = m_rival_behind;
    // Cleared before the search, so a neighbour whose record is gone, or a place with nobody in
    // it, reads -1 and cannot match a remembered runner.
    m_rival_ahead = -1;
    m_rival_behind = -1;
    for (int rival : m_rivals) {
        stRunnerLap lap{};
        if (!ReadRunnerLap(rival, lap)) {
            continue;
        }
        if (lap.rank == rank + 1) {
            m_rival_behind = rival;
        } else if (lap.rank == rank - 1) {
            m_rival_ahead = rival;
        }
    }
    // The rival that was directly ahead is now directly behind, so the player has overtaken it.
    // Both countdowns restart, as they were about the old order.
    if (m_rival_behind != -1 && m_rival_behind == oldAhead) {
        m_will_pass = -1;
        m_closing_in = -1;
        return EVENT_PASS;
    }
    if (m_rival_ahead != -1 && m_rival_ahead == oldBehind) {
        m_will_pass = -1;
        m_closing_in = -1;
        return EVENT_PASSED;
    }
    // The same rival must stay directly ahead and close without a break. The first such update
    // sets 60 and the next 61 count it down to -1, so the event comes on the 62nd; one update out
    // of range starts it afresh.
    if (m_rival_ahead != -1 && m_rival_ahead == oldAhead && isClose_(m_rival_ahead, x, z)) {
        if (m_will_pass == -1) {
            m_will_pass = NEIGHBOUR_UPDATES;
        } else if (--m_will_pass == -1) {
            m_closing_in = -1;
            return EVENT_WILL_PASS;
        }
    } else {
        m_will_pass = -1;
    }
    // The same countdown for the rival behind. It is not stepped in an update that already
    // returned an event for the rival ahead.
    if (m_rival_behind != -1 && m_rival_behind == oldBehind && isClose_(m_rival_behind, x, z)) {
        if (m_closing_in == -1) {
            m_closing_in = NEIGHBOUR_UPDATES;
        } else if (--m_closing_in == -1) {
            return EVENT_CLOSING_IN;
        }
    } else {
        m_closing_in = -1;
    }
    return EVENT_NONE;
}

bool clAnnounce::isClose_(int rival, float x, float z) const
{
    stRunnerLap lap{};
    if (!ReadRunnerLap(rival, lap)) {
        return false;
    }
    const float dx = lap.x - x;
    const float dz = lap.z - z;
    return dx * dx + dz * dz < CLOSE_SQUARED;
}

bool clAnnounce::chooseLine_(int lap, int point, emEvent event, bool remark)
{
    const clWorkSpace* work = clWorkSpace::getInstance();
    const int course = work != nullptr ? static_cast<int>(work->getCourse()) : 0;
    const bool climax = work != nullptr && course >= 0 && course < COURSE_NUM && lap == work->getMaxLap() &&
                        point == CLIMAX_POINT[course];
    // Each step falls through to the next when its line is refused, so a refused climax still
    // leaves room for the crash or an event.
    if (climax && playVoice(CLIMAX_VOICE)) {
        return true;
    }
    if (m_crash && playVoice(m_crash_list->getVoice())) {
        return true;
    }
    // The order must follow the values of emEvent, which index this array from EVENT_WILL_PASS at
    // 0.
    clVoiceList* const events[] = {m_will_pass_list.get(), m_pass_list.get(), m_closing_in_list.get(),
                                   m_passed_list.get()};
    if (event != EVENT_NONE && playVoice(events[event]->getVoice())) {
        return true;
    }
    return m_talkative && remark && playVoice(m_random_list->getVoice());
}
