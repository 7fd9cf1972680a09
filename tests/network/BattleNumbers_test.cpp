// A battle's number tells it from every earlier battle whose word a cabinet may still
// send: battles run one after another among three cabinets over an in-memory link
// (SiteLink), each through the battle's screens (ScriptedBattleCabinet), while one
// cabinet keeps sending its word on an earlier battle.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "network/clBattle.h"
#include "tests/support/network/ScriptedBattleCabinet.h"
#include "tests/support/network/SiteLink.h"

namespace {

constexpr int CABINETS = 3;
constexpr int LOST_TICKS = 40;
constexpr int SCENE_RACE = 18;
// A battle takes a few hundred ticks; one that never ends is stopped here.
constexpr long BATTLE_BOUND_TICKS = 20000;
// The ranks of the first battle's race (seat 2 wins) and of every later one (seat 0
// wins), two bits a seat.
constexpr uint8_t FIRST_RANKS = 2 | 1 << 2 | 0 << 4;
constexpr uint8_t LATER_RANKS = 0 | 1 << 2 | 2 << 4;

using tEnd = ScriptedBattleCabinet::stEnd;
using tScripts = std::vector<std::unique_ptr<ScriptedBattleCabinet>>;

bool AllSettled(const tScripts& scripts)
{
    return std::ranges::all_of(scripts, [](const auto& script) { return script == nullptr || script->isSettled(); });
}

// Three cabinets linked over an in-memory line, a frame each a tick.
class clLinkedBattles {
public:
    // One battle of the cabinets `seats` (bits), seat 0 its master with `ranks`, the
    // others at their play meanwhile; `leaver` (−1: none) leaves it once its race has
    // started, so that the others' word is its call-off. Runs until each of the battle's
    // cabinets is back at its play, or the bound; gives each cabinet's end.
    std::vector<tEnd> race(int seats, uint8_t ranks, int leaver = -1)
    {
        const tScripts scripts = scripts_(seats, ranks);
        for (const long bound = m_now + BATTLE_BOUND_TICKS; m_now < bound && !AllSettled(scripts); ++m_now) {
            for (int seat = 0; seat < CABINETS; ++seat) {
                frame_(seat, scripts[seat].get());
            }
            if (leaver >= 0 && m_site.battle(leaver).getScene() == SCENE_RACE) {
                m_site.battle(leaver).leave();
            }
        }
        std::vector<tEnd> ends(CABINETS);
        for (int seat = 0; seat < CABINETS; ++seat) {
            ends[seat] = scripts[seat] != nullptr ? scripts[seat]->end() : tEnd{};
        }
        return ends;
    }
    // Seat 0 is switched off until the others have lost it, and comes on again as a new
    // process.
    void restartSeatZero()
    {
        for (const long on = m_now + 2 * LOST_TICKS; m_now < on; ++m_now) {
            for (int seat = 1; seat < CABINETS; ++seat) {
                frame_(seat, nullptr);
            }
        }
        m_site.restart(0);
    }

private:
    tScripts scripts_(int seats, uint8_t ranks)
    {
        tScripts scripts(CABINETS);
        for (int seat = 0; seat < CABINETS; ++seat) {
            if ((seats >> seat & 1) != 0) {
                ScriptedBattleCabinet::stPlan plan;
                plan.ranks = ranks;
                scripts[seat] = std::make_unique<ScriptedBattleCabinet>(m_site.battle(seat), plan);
            }
        }
        return scripts;
    }
    void frame_(int seat, ScriptedBattleCabinet* script)
    {
        SiteLink::clScope scope(m_site, seat);
        m_site.tick(seat, m_now);
        m_site.battle(seat).update();
        if (script != nullptr) {
            script->frame();
        }
        m_site.flush(seat, m_now);
    }

    SiteLink m_site{CABINETS, LOST_TICKS, SiteLink::stLine{}, 1};
    long m_now = 0;
};

// Seat 0 masters a battle of `first` (one cabinet leaving its race, or none), then
// battles of seats 0 and 1, the last of them of `last`, while a cabinet of the first
// keeps sending its word on it (race over or called off) until it fixes its next
// line-up: it sat out every battle between, or it kept running while seat 0 was switched
// off and on. The last battle is raced to its own end on every cabinet of it, however
// many battles seat 0 opened or forgot when it came on again.
TEST(BattleNumbers, AWordStillSentOnAnEarlierBattleNeverEndsOrCallsOffANewOne)
{
    struct Case {
        const char* what;
        int battles;
        int first;
        int last;
        int leaver;
        // The cabinet that keeps sending its word on the first battle.
        int holder;
        bool restart;
    };
    for (const Case& c : {
             Case{"seat 2 sat out six battles after a race over", 8, 0x07, 0x07, -1, 2, false},
             Case{"seat 2 sat out six battles after a call-off", 8, 0x07, 0x07, 1, 2, false},
             Case{"seat 0 restarted after a race over", 2, 0x03, 0x03, -1, 1, true},
             Case{"seat 0 restarted after a call-off", 2, 0x07, 0x03, 2, 1, true},
         }) {
        clLinkedBattles site;
        const std::vector<tEnd> first = site.race(c.first, FIRST_RANKS, c.leaver);
        const ScriptedBattleCabinet::emOutcome held =
            c.leaver < 0 ? ScriptedBattleCabinet::RACED : ScriptedBattleCabinet::CALLED_OFF;
        ASSERT_EQ(first[c.holder].outcome, held) << c.what << ": the word held";
        for (int battle = 2; battle < c.battles; ++battle) {
            const std::vector<tEnd> between = site.race(0x03, LATER_RANKS);
            ASSERT_EQ(between[1].outcome, ScriptedBattleCabinet::RACED) << c.what << ", battle " << battle;
        }
        if (c.restart) {
            site.restartSeatZero();
        }
        const std::vector<tEnd> last = site.race(c.last, LATER_RANKS);
        for (int seat = 0; seat < CABINETS; ++seat) {
            if ((c.last >> seat & 1) == 0) {
                continue;
            }
            const tEnd& end = last[seat];
            EXPECT_EQ(end.outcome, ScriptedBattleCabinet::RACED)
                << c.what << ": seat " << seat << " " << ScriptedBattleCabinet::describe(end);
            EXPECT_EQ(end.raceSeats, c.last) << c.what << ": seat " << seat;
            EXPECT_EQ(end.ranks, LATER_RANKS) << c.what << ": seat " << seat;
            EXPECT_EQ(end.number, last[0].number) << c.what << ": seat " << seat;
        }
    }
}

}  // namespace
