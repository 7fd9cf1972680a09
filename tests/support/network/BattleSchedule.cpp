#include "tests/support/network/BattleSchedule.h"

#include <algorithm>
#include <bit>
#include <map>
#include <limits>
#include <memory>
#include <numeric>
#include <random>
#include <sstream>

#include "network/clBattle.h"
#include "network/clRecordStreak.h"

namespace {

using tEnd = ScriptedBattleCabinet::stEnd;

// Draws from a seeded generator.
class clDraw {
public:
    explicit clDraw(uint64_t seed) : m_random(seed) {}
    int between(int low, int high) { return low + static_cast<int>(m_random() % static_cast<uint64_t>(high - low + 1)); }
    bool chance(int percent) { return between(1, 100) <= percent; }
    template <class T>
    T pick(std::initializer_list<T> values)
    {
        return *(values.begin() + between(0, static_cast<int>(values.size()) - 1));
    }
    std::mt19937_64& engine() { return m_random; }

private:
    std::mt19937_64 m_random;
};

// Ranks 0..3 given to seats 0..3 in a drawn order, two bits a seat.
uint8_t DrawRanks(clDraw& draw)
{
    int order[4] = {0, 1, 2, 3};
    std::shuffle(std::begin(order), std::end(order), draw.engine());
    uint8_t ranks = 0;
    for (int seat = 0; seat < 4; ++seat) {
        ranks = static_cast<uint8_t>(ranks | order[seat] << (2 * seat));
    }
    return ranks;
}

// The ticks over which a cabinet's stops, switch-offs and cuts of the line are drawn, a
// battle's worth each.
constexpr long BATTLE_SPAN_TICKS = 900;

// One battle a cabinet asks to join. After its first it may sit out one or several of
// the others' battles at its play, or ask to join while they race; its race may run to
// the time-up.
ScriptedBattleCabinet::stPlan DrawPlan(clDraw& draw, bool first)
{
    ScriptedBattleCabinet::stPlan plan;
    const bool sitsOut = !first && draw.chance(20);
    plan.playFrames = first ? draw.between(1, 90) : sitsOut ? draw.between(300, 900) : draw.between(1, 200);
    plan.playOpenToJoinIns = !sitsOut;
    plan.showFrames = draw.between(5, 40);
    const int linger = draw.chance(15) ? 200 : 40;
    for (int& frames : plan.selectFrames) {
        frames = draw.between(1, linger);
    }
    plan.courseVote = draw.between(0, 4);
    plan.pauseFrames = draw.between(2, 20);
    plan.showSlotsFrames = draw.between(2, 30);
    plan.tipsFrames = draw.between(2, 20);
    plan.timeUpFrame = 300;
    const bool timeUp = draw.chance(20);
    plan.finishFrame = timeUp ? draw.between(plan.timeUpFrame, plan.timeUpFrame + 100) : draw.between(20, 200);
    plan.seeFinishFrame = timeUp ? draw.between(plan.timeUpFrame, plan.timeUpFrame + 120) : draw.between(20, 220);
    plan.ranks = DrawRanks(draw);
    plan.resultFrames = draw.between(5, 40);
    plan.continueFrames = draw.between(5, 20);
    plan.leaveFrame = draw.chance(8) ? draw.between(1, 700) : -1;
    plan.limits.gatherFrames = 600;
    plan.limits.silentFrames = 120;
    return plan;
}

// A cabinet switched off comes up again no sooner than the others lost it, as a real one
// takes its boot's seconds (`lineTicks`: a datagram sent before it went off may still
// be on the line, and keep it heard).
stBattleSchedule::stPace DrawPace(clDraw& draw, int lostTicks, long lineTicks, long span)
{
    stBattleSchedule::stPace pace;
    if (draw.chance(20)) {
        pace.frameTicks = draw.chance(25) ? draw.between(30, 60) : draw.between(2, 6);
        pace.slowFrom = draw.between(0, static_cast<int>(span));
        pace.slowUntil = pace.slowFrom + draw.between(60, pace.frameTicks * 60);
    }
    if (draw.chance(10)) {
        pace.burstTicks = draw.between(4, 20);
        pace.slowFrom = draw.between(0, static_cast<int>(span));
        pace.slowUntil = pace.slowFrom + draw.between(60, 900);
    }
    if (draw.chance(10)) {
        pace.hitchAt = draw.between(0, static_cast<int>(span));
        pace.hitchTicks = draw.between(20, 720);
    }
    if (draw.chance(15)) {
        pace.stopAt = draw.between(0, static_cast<int>(span));
        pace.stopTicks = draw.between(5, 3 * lostTicks);
    }
    if (draw.chance(10)) {
        pace.stopAfterEndFrames = draw.between(1, 3);
        pace.stopAfterEndTicks = draw.between(5, 3 * lostTicks);
    }
    if (draw.chance(10)) {
        pace.offAt = draw.between(0, static_cast<int>(span));
        pace.onAgainAt = draw.chance(60) ? pace.offAt + lostTicks + lineTicks + draw.between(5, 3 * lostTicks) : -1;
    }
    return pace;
}

// A cut of the line for a stretch, or for good (a cable broken between two cabinets):
// one way between any two cabinets, or both ways between two that are not seat 0 (the
// master of every battle it takes part in).
std::vector<SiteLink::stCut> DrawCuts(clDraw& draw, int cabinets, int lostTicks, long span)
{
    if (!draw.chance(15)) {
        return {};
    }
    SiteLink::stCut cut;
    cut.bothWays = cabinets > 2 && draw.chance(50);
    if (cut.bothWays) {
        cut.from = draw.between(1, cabinets - 1);
        cut.to = 1 + (cut.from - 1 + draw.between(1, cabinets - 2)) % (cabinets - 1);
    } else {
        cut.from = draw.between(0, cabinets - 1);
        cut.to = (cut.from + draw.between(1, cabinets - 1)) % cabinets;
    }
    cut.fromTick = draw.between(0, static_cast<int>(span));
    cut.untilTick = draw.chance(30) ? std::numeric_limits<long>::max()
                                    : cut.fromTick + draw.between(lostTicks / 2, 4 * lostTicks);
    return {cut};
}

// The cabinets a schedule's link loses at once stay few: one among three, two among
// four (a cut line the length of a loss counts as one). More would leave a cabinet that
// decided on a loss lost in turn before its word reached anyone, which no cabinet can
// hear of: the further stops stay short of the loss.
void KeepLossesFew(stBattleSchedule::stPace& pace, int lostTicks, int& losses)
{
    const bool loses = pace.offAt >= 0 || pace.stopTicks >= lostTicks || pace.stopAfterEndTicks >= lostTicks;
    if (loses && losses == 0) {
        pace.offAt = -1;
        pace.onAgainAt = -1;
        pace.stopTicks = std::min(pace.stopTicks, lostTicks / 2);
        pace.stopAfterEndTicks = std::min(pace.stopAfterEndTicks, lostTicks / 2);
    }
    losses -= loses && losses > 0 ? 1 : 0;
}

// The ticks one battle of a cabinet's script may take by itself, at its slowest.
long ScriptTicks(const ScriptedBattleCabinet::stPlan& plan, const stBattleSchedule::stPace& pace)
{
    const long frames = plan.playFrames + plan.showFrames + 2 * plan.limits.silentFrames +
                        std::accumulate(std::begin(plan.selectFrames), std::end(plan.selectFrames), 0) +
                        2 * plan.pauseFrames + plan.showSlotsFrames + plan.tipsFrames +
                        std::max(plan.timeUpFrame, plan.finishFrame) + plan.resultFrames + plan.continueFrames;
    return frames * std::max(pace.frameTicks, pace.burstTicks) + pace.hitchTicks + pace.stopTicks +
           pace.stopAfterEndTicks;
}

}  // namespace

stBattleSchedule stBattleSchedule::Draw(uint64_t seed, int cabinets)
{
    clDraw draw(seed);
    stBattleSchedule schedule;
    schedule.seed = seed;
    schedule.lostTicks = draw.between(30, 60);
    schedule.line.delayTicks = draw.between(0, 3);
    schedule.line.jitterTicks = draw.between(0, 3);
    schedule.line.lossPercent = draw.pick({0, 0, 2, 5, 10, 20});
    schedule.line.doublePercent = draw.pick({0, 0, 2, 5});
    schedule.line.holdBackPercent = draw.pick({0, 0, 5, 10});
    schedule.line.longHoldPercent = draw.pick({0, 0, 1, 2});
    schedule.line.splitPercent = draw.pick({0, 0, 10, 50});
    const int battles = draw.between(2, 3);
    const long span = battles * BATTLE_SPAN_TICKS;
    schedule.cuts = DrawCuts(draw, cabinets, schedule.lostTicks, span);
    int losses = cabinets > 3 ? 2 : 1;
    for (const SiteLink::stCut& cut : schedule.cuts) {
        losses -= cut.untilTick - cut.fromTick >= schedule.lostTicks ? 1 : 0;
    }
    long slowestBattle = 0;
    long slowestCabinet = 0;
    for (int cabinet = 0; cabinet < cabinets; ++cabinet) {
        stCabinet drawn;
        for (int battle = 0; battle < battles; ++battle) {
            drawn.battles.push_back(DrawPlan(draw, battle == 0));
        }
        drawn.pace = DrawPace(draw, schedule.lostTicks, schedule.line.longestTicks(), span);
        KeepLossesFew(drawn.pace, schedule.lostTicks, losses);
        long ticks = drawn.pace.onAgainAt >= 0 ? drawn.pace.onAgainAt : 0;
        for (const ScriptedBattleCabinet::stPlan& plan : drawn.battles) {
            slowestBattle = std::max(slowestBattle, ScriptTicks(plan, drawn.pace));
            ticks += ScriptTicks(plan, drawn.pace);
        }
        slowestCabinet = std::max(slowestCabinet, ticks);
        schedule.cabinets.push_back(drawn);
    }
    // A cabinet may wait at each of its battle's waits for the slowest of the others,
    // and for the link to lose one that went or to come back from a cut, besides its
    // own script (a cut for good is a loss, which it waits for as long as for the longest
    // cut that heals).
    const long cutTicks = schedule.cuts.empty() ? 0
                                                : std::min(schedule.cuts.front().untilTick - schedule.cuts.front().fromTick,
                                                           4L * schedule.lostTicks);
    const long losing = 8L * schedule.lostTicks + cutTicks + 2L * ScriptedBattleCabinet::stPlan{}.limits.gatherFrames;
    schedule.waitTicks = 2 * slowestBattle + losing;
    schedule.boundTicks = 3 * slowestCabinet + battles * losing;
    return schedule;
}

std::string stBattleSchedule::describe() const
{
    std::ostringstream text;
    text << "schedule " << cabinets.size() << ":" << seed << " (loss after " << lostTicks << " ticks; line delay "
         << line.delayTicks << "+" << line.jitterTicks << ", " << line.lossPercent << "% lost, " << line.doublePercent
         << "% doubled, " << line.holdBackPercent << "% held back, " << line.longHoldPercent << "% held long, "
         << line.splitPercent << "% split into records; bound " << boundTicks << " ticks, " << waitTicks
         << " a wait)\n";
    for (const SiteLink::stCut& cut : cuts) {
        text << "  line cut from seat " << cut.from << " to " << cut.to << (cut.bothWays ? " and back" : "")
             << " from tick " << cut.fromTick << " to "
             << (cut.untilTick == std::numeric_limits<long>::max() ? "the end" : std::to_string(cut.untilTick)) << "\n";
    }
    for (std::size_t seat = 0; seat < cabinets.size(); ++seat) {
        const stPace& pace = cabinets[seat].pace;
        text << "  seat " << seat << ": a frame every " << pace.frameTicks << " ticks, bursts of " << pace.burstTicks
             << ", from " << pace.slowFrom << " to " << pace.slowUntil << "; hitch " << pace.hitchAt << "+"
             << pace.hitchTicks << ", stop " << pace.stopAt << "+" << pace.stopTicks << ", stop "
             << pace.stopAfterEndFrames << " frames after its race's end as master +" << pace.stopAfterEndTicks
             << ", off " << pace.offAt << ", on again " << pace.onAgainAt << "\n";
        for (const ScriptedBattleCabinet::stPlan& p : cabinets[seat].battles) {
            text << "    battle: play " << p.playFrames << ", show " << p.showFrames << ", selects "
                 << p.selectFrames[0] << "/" << p.selectFrames[1] << "/" << p.selectFrames[2] << ", vote "
                 << p.courseVote << ", pause " << p.pauseFrames << ", slots " << p.showSlotsFrames << ", tips "
                 << p.tipsFrames << ", finish " << p.finishFrame << ", sees a finish " << p.seeFinishFrame << ", ranks "
                 << static_cast<int>(p.ranks) << ", result " << p.resultFrames << ", continue " << p.continueFrames
                 << ", leaves " << p.leaveFrame << "\n";
        }
    }
    return text.str();
}

std::string stScheduleRun::describe() const
{
    std::ostringstream text;
    for (const std::string& violation : violations) {
        text << "  violation: " << violation << "\n";
    }
    for (std::size_t seat = 0; seat < states.size(); ++seat) {
        text << "  seat " << seat << " at tick " << ticks << ": " << states[seat] << "\n";
        for (const stBattleEnd& end : ends[seat]) {
            text << "    battle " << end.battle << ": " << ScriptedBattleCabinet::describe(end.end)
                 << (end.switchedOff ? ", switched off" : "") << " at tick " << end.tick << ", left at " << end.leftTick
                 << "\n";
        }
    }
    text << "  what the cabinets showed and held, as it changed:\n";
    for (const std::string& line : trace) {
        text << "    " << line << "\n";
    }
    return text.str();
}

namespace {

using tBattleEnd = stScheduleRun::stBattleEnd;

// How many frames a cabinet runs in a tick, and whether its network thread ticks.
struct stTurn {
    bool network = false;
    int frames = 0;
};

bool IsOff(const stBattleSchedule::stPace& pace, long tick)
{
    return pace.offAt >= 0 && tick >= pace.offAt && (pace.onAgainAt < 0 || tick < pace.onAgainAt);
}

stTurn TurnOf(const stBattleSchedule::stPace& pace, long tick)
{
    const auto within = [tick](long from, long ticks) { return from >= 0 && tick >= from && tick < from + ticks; };
    if (IsOff(pace, tick) || within(pace.stopAt, pace.stopTicks)) {
        return {};
    }
    if (within(pace.hitchAt, pace.hitchTicks)) {
        return {true, 0};
    }
    if (tick < pace.slowFrom || tick >= pace.slowUntil) {
        return {true, 1};
    }
    if (pace.burstTicks > 0) {
        return {true, (tick - pace.slowFrom) % pace.burstTicks == 0 ? pace.burstTicks : 0};
    }
    return {true, (tick - pace.slowFrom) % pace.frameTicks == 0 ? 1 : 0};
}

// The most ticks a frame of a cabinet takes, but for its stops and hitches.
long SlowestFrameTicks(const stBattleSchedule& schedule)
{
    long slowest = 1;
    for (const stBattleSchedule::stCabinet& cabinet : schedule.cabinets) {
        slowest = std::max<long>({slowest, cabinet.pace.frameTicks, cabinet.pace.burstTicks});
    }
    return slowest;
}

// The battles of a schedule told apart, though their numbers come round: a number that
// a cabinet's word takes while no other cabinet's word carries it is a new battle's.
// For each, when it opened, when its race was first over on some cabinet, and the ranks
// of the first master that ended its race.
class clBattleBook {
public:
    struct stBattle {
        long openedAt = 0;
        long overAt = -1;
        int masterSeat = -1;
        uint8_t masterRanks = 0;
    };

    explicit clBattleBook(int seats) : m_number(static_cast<std::size_t>(seats), 0), m_id(m_number.size(), -1) {}

    // Seat `seat`'s word carries `number` at `tick`.
    void follow(int seat, int number, long tick)
    {
        int& held = m_number[static_cast<std::size_t>(seat)];
        if (number == held) {
            return;
        }
        held = number;
        int& id = m_id[static_cast<std::size_t>(seat)];
        id = -1;
        for (std::size_t other = 0; other < m_number.size() && number != 0; ++other) {
            if (other != static_cast<std::size_t>(seat) && m_number[other] == number) {
                id = m_id[other];
            }
        }
        if (number != 0 && id < 0) {
            id = static_cast<int>(m_battles.size());
            m_battles.push_back({tick});
        }
    }
    // Seat `seat` is switched off: its word is gone.
    void forget(int seat) { follow(seat, 0, 0); }
    int of(int seat) const { return m_id[static_cast<std::size_t>(seat)]; }
    stBattle& at(int battle) { return m_battles[static_cast<std::size_t>(battle)]; }
    const stBattle& at(int battle) const { return m_battles[static_cast<std::size_t>(battle)]; }

private:
    std::vector<int> m_number;
    std::vector<int> m_id;
    std::vector<stBattle> m_battles;
};

// Checks the ends: a battle raced alike by all its seats, with its master's ranks.
class clAgreement {
public:
    clAgreement(const stBattleSchedule& schedule, const stScheduleRun& run, const clBattleBook& book)
        : m_schedule(schedule), m_run(run), m_book(book)
    {
    }

    std::vector<std::string> violations()
    {
        std::map<int, int> wins;
        for (std::size_t seat = 0; seat < m_run.ends.size(); ++seat) {
            for (const tBattleEnd& end : m_run.ends[seat]) {
                checkEnd_(static_cast<int>(seat), end);
                wins[end.battle] += end.end.won ? 1 : 0;
            }
        }
        for (const auto& [battle, count] : wins) {
            if (count > 1) {
                m_violations.push_back(std::to_string(count) + " cabinets credited a win of battle " +
                                       std::to_string(battle));
            }
        }
        return m_violations;
    }

private:
    void checkEnd_(int seat, const tBattleEnd& battleEnd)
    {
        const tEnd& end = battleEnd.end;
        if (end.started && std::popcount(static_cast<unsigned>(end.raceSeats)) < 2) {
            fail_(seat, battleEnd, "started a race alone");
        }
        if (battleEnd.switchedOff) {
            return;
        }
        if (end.outcome != ScriptedBattleCabinet::RACED) {
            if (end.won) {
                fail_(seat, battleEnd, "credited a win of a battle it did not race to its end");
            }
            if (end.outcome == ScriptedBattleCabinet::JOINED_IN && end.courseTaken) {
                fail_(seat, battleEnd, "left its battle for a join-in once its seats were fixed");
            }
            return;
        }
        if (std::popcount(static_cast<unsigned>(end.raceSeats)) < 2) {
            fail_(seat, battleEnd, "raced its battle alone");
        }
        if (end.rank != (end.ranks >> (2 * seat) & 3)) {
            fail_(seat, battleEnd, "took a rank of its own");
        }
        const clBattleBook::stBattle& battle = m_book.at(battleEnd.battle);
        if (battle.masterSeat < 0 || battle.masterRanks != end.ranks) {
            fail_(seat, battleEnd,
                  "took ranks its master's race did not give (master seat " + std::to_string(battle.masterSeat) +
                      ", ranks " + std::to_string(battle.masterRanks) + ")");
        }
        if (end.won && (battle.masterRanks >> (2 * seat) & 3) != 0) {
            fail_(seat, battleEnd, "credited a win its master's race did not rank first");
        }
        for (int other = 0; other < static_cast<int>(m_run.ends.size()); ++other) {
            if (other != seat && (end.raceSeats >> other & 1) != 0) {
                checkFellow_(seat, battleEnd, other);
            }
        }
    }

    // A seat of a battle `seat` raced: it raced the same race, or was switched off before
    // it could, or left it, but not so long before the race's end that the link had lost
    // it, or the master had learnt its leave, first. Its part in the battle is its end in
    // it, or else its first end from the battle's opening on (a cabinet that came up
    // anew, or whose join-in gave none, may join a line-up its master still holds open).
    void checkFellow_(int seat, const tBattleEnd& battleEnd, int other)
    {
        constexpr long LOSS_MARGIN_TICKS = 10;
        const clBattleBook::stBattle& battle = m_book.at(battleEnd.battle);
        const std::vector<tBattleEnd>& ends = m_run.ends[static_cast<std::size_t>(other)];
        auto part = std::find_if(ends.begin(), ends.end(), [&](const tBattleEnd& end) {
            return end.battle == battleEnd.battle && end.end.outcome == ScriptedBattleCabinet::RACED;
        });
        part = part != ends.end() ? part : std::find_if(ends.begin(), ends.end(), [&](const tBattleEnd& end) {
            return end.tick >= battle.openedAt;
        });
        if (part == ends.end()) {
            return;
        }
        const long over = battle.overAt;
        const long line = m_schedule.line.longestTicks() + LOSS_MARGIN_TICKS;
        if (part->end.outcome == ScriptedBattleCabinet::CALLED_OFF && isCutAtTheEnd_(seat, other, battle)) {
            return;
        }
        if (part->switchedOff) {
            if (over >= 0 && part->tick + m_schedule.lostTicks + line < over) {
                fail_(seat, battleEnd, "raced a battle whose seat " + std::to_string(other) + " the link lost in it");
            }
            return;
        }
        if (part->end.outcome == ScriptedBattleCabinet::LEFT && part->battle == battleEnd.battle) {
            // The master reads a few of the leaver's records before it drops it.
            const long heardBy =
                part->leftTick + line + clRecordStreak::CONFIRMING_RECORDS * SlowestFrameTicks(m_schedule);
            if (over >= 0 && heardBy < over) {
                fail_(seat, battleEnd, "raced a battle that seat " + std::to_string(other) + " left before its end");
            }
            return;
        }
        if (part->end.outcome != ScriptedBattleCabinet::RACED || part->battle != battleEnd.battle) {
            fail_(seat, battleEnd,
                  "raced a battle that seat " + std::to_string(other) + " ended as " +
                      ScriptedBattleCabinet::describe(part->end) + " (its battle " + std::to_string(part->battle) +
                      ")");
        } else if (part->end.raceSeats != battleEnd.end.raceSeats || part->end.ranks != battleEnd.end.ranks) {
            fail_(seat, battleEnd, "raced other seats or ranks than seat " + std::to_string(other));
        }
    }

    // A line cut both ways between the battle's master and a member, from before the
    // master's end could reach the member: neither can learn what the other took, so the
    // master may take the end its link no longer hears questioned while the member calls
    // the battle off.
    bool isCutAtTheEnd_(int seat, int other, const clBattleBook::stBattle& battle) const
    {
        const long line = m_schedule.line.longestTicks();
        const bool masterOfIt = battle.masterSeat == seat || battle.masterSeat == other;
        return masterOfIt &&
               std::any_of(m_schedule.cuts.begin(), m_schedule.cuts.end(), [&](const SiteLink::stCut& cut) {
                   const bool between = (cut.from == seat && cut.to == other) || (cut.from == other && cut.to == seat);
                   return cut.bothWays && between && cut.fromTick <= battle.overAt + line &&
                          cut.untilTick >= battle.overAt;
               });
    }

    void fail_(int seat, const tBattleEnd& end, const std::string& what)
    {
        m_violations.push_back("seat " + std::to_string(seat) + " in battle " + std::to_string(end.battle) + " " +
                               what);
    }

    const stBattleSchedule& m_schedule;
    const stScheduleRun& m_run;
    const clBattleBook& m_book;
    std::vector<std::string> m_violations;
};

// What a cabinet shows and holds of its battle, for the trace: its menu record's word
// (entry, scene, the battle's word, its master bit) and the seats its link counts.
struct stShown {
    uint32_t word = 0;
    uint32_t battle = 0;
    int connected = 0;

    bool operator==(const stShown&) const = default;
};

stShown ShownBy(SiteLink& site, int seat)
{
    const _battlemenudata& menu = site.battle(seat).getMenuData();
    return {menu.word, static_cast<uint32_t>(menu.lineUp | menu.battle << 8 | menu.ranks << 16), site.connected(seat)};
}

std::string Described(SiteLink& site, int seat, const ScriptedBattleCabinet& script)
{
    const clBattle& battle = site.battle(seat);
    const _battlemenudata& menu = battle.getMenuData();
    const std::string screen = script.describe();
    std::ostringstream text;
    text << screen.substr(0, screen.find(" for ")) << ", scene " << menu.getScene() << ", entry "
         << menu.getEntryState() << ", word " << menu.getBattleNumber() << "/" << static_cast<int>(menu.getBattleStage())
         << " seats " << static_cast<int>(menu.lineUp) << " ranks " << static_cast<int>(menu.ranks)
         << (battle.isMaster() ? ", master" : "") << ", counts " << site.connected(seat);
    return text.str();
}

// A schedule run tick by tick: each cabinet's network tick and frames, its battles one
// after the other, and what is checked as it runs (a race built before its seats were
// fixed, a wait past its bound, a race raced on alone).
class clScheduleRunner {
public:
    clScheduleRunner(const stBattleSchedule& schedule, std::size_t traceLines)
        : m_schedule(schedule),
          m_trace_lines(traceLines),
          m_count(static_cast<int>(schedule.cabinets.size())),
          m_site(m_count, schedule.lostTicks, schedule.line, schedule.seed * 7919 + 1, schedule.cuts),
          m_book(m_count),
          m_seats(static_cast<std::size_t>(m_count))
    {
        m_run.ends.resize(m_seats.size());
        for (int seat = 0; seat < m_count; ++seat) {
            nextBattle_(seat);
        }
    }

    stScheduleRun run()
    {
        std::mt19937_64 order(m_schedule.seed);
        std::vector<int> seats(static_cast<std::size_t>(m_count));
        std::iota(seats.begin(), seats.end(), 0);
        for (m_run.ticks = 0; m_run.ticks < m_schedule.boundTicks && isRunning_(); ++m_run.ticks) {
            std::shuffle(seats.begin(), seats.end(), order);
            for (const int seat : seats) {
                tick_(seat);
            }
        }
        for (int seat = 0; seat < m_count; ++seat) {
            const stSeat& state = seat_(seat);
            m_run.states.push_back(state.script != nullptr ? state.script->describe() : "done");
            if (state.script != nullptr && !IsOff(pace_(seat), m_run.ticks)) {
                fail_(seat, "has not ended its battles at the bound: " + state.script->describe());
            }
        }
        const std::vector<std::string> found = clAgreement(m_schedule, m_run, m_book).violations();
        m_run.violations.insert(m_run.violations.end(), found.begin(), found.end());
        if (m_run.trace.size() > m_trace_lines) {
            m_run.trace.erase(m_run.trace.begin(), m_run.trace.end() - static_cast<long>(m_trace_lines));
        }
        return m_run;
    }

private:
    // A cabinet's run: its battle now (none once it asked to join its last), the next,
    // and what is watched of the battle now.
    struct stSeat {
        std::unique_ptr<ScriptedBattleCabinet> script;
        std::size_t next = 0;
        bool joined = false;
        bool courseTaken = false;
        bool built = false;
        bool taken = false;
        bool ended = false;
        bool stoppedAfterEnd = false;
        int framesAfterEnd = 0;
        long stoppedUntil = -1;
        long leftTick = -1;
        long waitTicks = 0;
        long aloneTicks = 0;
        bool waitReported = false;
        bool aloneReported = false;
        stShown shown;
    };

    stSeat& seat_(int seat) { return m_seats[static_cast<std::size_t>(seat)]; }
    const stBattleSchedule::stPace& pace_(int seat) const
    {
        return m_schedule.cabinets[static_cast<std::size_t>(seat)].pace;
    }

    bool isRunning_() const
    {
        for (int seat = 0; seat < m_count; ++seat) {
            const stBattleSchedule::stPace& pace = pace_(seat);
            const bool offForGood = pace.offAt >= 0 && pace.onAgainAt < 0 && m_run.ticks >= pace.offAt;
            if (!offForGood && (m_seats[static_cast<std::size_t>(seat)].script != nullptr ||
                                (pace.onAgainAt >= 0 && m_run.ticks <= pace.onAgainAt))) {
                return true;
            }
        }
        return false;
    }

    // A join-in it took as its battle ended runs on its next plan, or on its last when
    // none is left: the game flow takes it whatever the cabinet's player meant to do next.
    void nextBattle_(int seat, ScriptedBattleCabinet::emStart start = ScriptedBattleCabinet::AT_PLAY)
    {
        stSeat& state = seat_(seat);
        const std::vector<ScriptedBattleCabinet::stPlan>& battles =
            m_schedule.cabinets[static_cast<std::size_t>(seat)].battles;
        const bool stopped = state.stoppedAfterEnd;
        const std::size_t next =
            start == ScriptedBattleCabinet::AT_JOIN_IN ? std::min(state.next, battles.size() - 1) : state.next;
        state = {};
        state.stoppedAfterEnd = stopped;
        state.next = next;
        if (next < battles.size()) {
            state.script = std::make_unique<ScriptedBattleCabinet>(m_site.battle(seat), battles[next], start);
            state.next += 1;
        }
    }

    // A cabinet that leaves as it settles sends it with its next frame's records.
    void record_(int seat, bool switchedOff)
    {
        const stSeat& state = seat_(seat);
        const ScriptedBattleCabinet::stEnd& end = state.script->end();
        const bool left = end.outcome == ScriptedBattleCabinet::LEFT && state.leftTick < 0;
        m_run.ends[static_cast<std::size_t>(seat)].push_back(
            {end, state.joined ? m_book.of(seat) : -1, switchedOff, m_run.ticks, left ? m_run.ticks : state.leftTick});
    }

    void tick_(int seat)
    {
        const stBattleSchedule::stPace& pace = pace_(seat);
        if (m_run.ticks == pace.offAt && seat_(seat).script != nullptr) {
            record_(seat, true);
            seat_(seat).script.reset();
        }
        if (m_run.ticks == pace.offAt) {
            m_book.forget(seat);
        }
        if (m_run.ticks == pace.onAgainAt) {
            m_site.restart(seat);
            nextBattle_(seat);
        }
        const stTurn turn = TurnOf(pace, m_run.ticks);
        if (!turn.network || seat_(seat).stoppedUntil > m_run.ticks) {
            return;
        }
        SiteLink::clScope scope(m_site, seat);
        m_site.tick(seat, m_run.ticks);
        for (int frame = 0; frame < turn.frames && seat_(seat).stoppedUntil <= m_run.ticks; ++frame) {
            frame_(seat);
        }
        const _battlemenudata& menu = m_site.battle(seat).getMenuData();
        const int battle = m_book.of(seat);
        if (menu.getBattleStage() == _battlemenudata::BATTLE_RACE_OVER && battle >= 0 && m_book.at(battle).overAt < 0) {
            m_book.at(battle).overAt = m_run.ticks;
        }
        watchWait_(seat);
        if (turn.frames > 0) {
            watchAlone_(seat);
        }
    }

    void frame_(int seat)
    {
        stSeat& state = seat_(seat);
        m_site.battle(seat).update();
        if (state.script != nullptr) {
            state.script->frame();
        }
        m_site.flush(seat, m_run.ticks);
        m_book.follow(seat, m_site.battle(seat).getMenuData().getBattleNumber(), m_run.ticks);
        if (state.script == nullptr) {
            return;
        }
        trace_(seat);
        state.joined = state.joined || state.script->isInBattle();
        // Before its join-in's end its word is still on its last battle, which it may have left.
        const bool left = m_site.battle(seat).getMenuData().getBattleStage() == _battlemenudata::BATTLE_LEFT;
        state.leftTick = left && state.joined && state.leftTick < 0 ? m_run.ticks : state.leftTick;
        watchBuild_(seat);
        watchResults_(seat);
        watchRaceEnd_(seat);
        if (state.script->isSettled()) {
            record_(seat, false);
            nextBattle_(seat, state.script->end().toJoinIn ? ScriptedBattleCabinet::AT_JOIN_IN
                                                           : ScriptedBattleCabinet::AT_PLAY);
        }
    }

    void trace_(int seat)
    {
        stSeat& state = seat_(seat);
        const stShown now = ShownBy(m_site, seat);
        if (!(now == state.shown)) {
            m_run.trace.push_back("tick " + std::to_string(m_run.ticks) + " seat " + std::to_string(seat) + ": " +
                                  Described(m_site, seat, *state.script));
            state.shown = now;
        }
    }

    // A line-up takes its slots' riders with the master's course, and the race is built
    // with them: with the seats its master fixed, never before.
    void watchBuild_(int seat)
    {
        stSeat& state = seat_(seat);
        const ScriptedBattleCabinet::stEnd& end = state.script->end();
        if (end.courseTaken && !state.courseTaken) {
            state.courseTaken = true;
            if (!m_site.battle(seat).isSeatsFixed()) {
                fail_(seat, "went on from its line-up's course before its seats were fixed");
            }
        }
        if (end.built && !state.built) {
            state.built = true;
            if (!m_site.battle(seat).isSeatsFixed()) {
                fail_(seat, "built its race before its seats were fixed");
            }
        }
    }

    // A race's results are taken once every other seat of the race that this cabinet's
    // link counts, still in the battle, holds its end: none of them still races it.
    void watchResults_(int seat)
    {
        stSeat& state = seat_(seat);
        const ScriptedBattleCabinet::stEnd& end = state.script->end();
        if (!end.taken || state.taken) {
            return;
        }
        state.taken = true;
        const int battle = m_book.of(seat);
        for (int other = 0; other < m_count; ++other) {
            const bool counted =
                other != seat && (end.raceSeats >> other & 1) != 0 && (m_site.connected(seat) >> other & 1) != 0;
            if (counted && m_book.of(other) == battle && m_site.battle(other).getMenuData().isBattleOpen()) {
                fail_(seat, "took its results while seat " + std::to_string(other) + " still held its race open");
            }
        }
    }

    // The first master to end a battle's race gives its ranks; a master whose plan says
    // so stands still a few frames after.
    void watchRaceEnd_(int seat)
    {
        stSeat& state = seat_(seat);
        const stBattleSchedule::stPace& pace = pace_(seat);
        if (state.ended && !state.stoppedAfterEnd && pace.stopAfterEndFrames > 0 &&
            ++state.framesAfterEnd == pace.stopAfterEndFrames) {
            state.stoppedAfterEnd = true;
            state.stoppedUntil = m_run.ticks + pace.stopAfterEndTicks;
        }
        if (!state.script->end().endedAsMaster || state.ended) {
            return;
        }
        state.ended = true;
        const int battle = m_book.of(seat);
        if (battle >= 0 && m_book.at(battle).masterSeat < 0) {
            m_book.at(battle).masterSeat = seat;
            m_book.at(battle).masterRanks = state.script->end().masterRanks;
        }
    }

    void watchWait_(int seat)
    {
        stSeat& state = seat_(seat);
        const bool waiting = state.script != nullptr && state.script->isWaiting();
        state.waitTicks = waiting ? state.waitTicks + 1 : 0;
        if (state.waitTicks > m_schedule.waitTicks && !state.waitReported) {
            state.waitReported = true;
            fail_(seat, "waited past the bound of a wait: " + state.script->describe());
        }
    }

    // A cabinet racing while every other seat of its race is back at its play (or
    // switched off) learns it within the line's delay and a loss, counted in the ticks
    // its main loop runs frames in: one standing still reads nothing.
    void watchAlone_(int seat)
    {
        stSeat& state = seat_(seat);
        if (state.script == nullptr || !state.script->isRacing()) {
            state.aloneTicks = 0;
            return;
        }
        const int battle = m_book.of(seat);
        bool accompanied = false;
        for (int other = 0; other < m_count; ++other) {
            const stSeat& fellow = seat_(other);
            accompanied =
                accompanied || (other != seat && (state.script->end().raceSeats >> other & 1) != 0 &&
                                fellow.script != nullptr && fellow.script->isInBattle() && m_book.of(other) == battle);
        }
        state.aloneTicks = accompanied ? 0 : state.aloneTicks + 1;
        const long bound = m_schedule.line.longestTicks() + m_schedule.lostTicks +
                           (clRecordStreak::CONFIRMING_RECORDS + 2) * SlowestFrameTicks(m_schedule) + 10;
        if (state.aloneTicks > bound && !state.aloneReported) {
            state.aloneReported = true;
            fail_(seat, "raced on alone while the others were back at their play");
        }
    }

    void fail_(int seat, const std::string& what)
    {
        m_run.violations.push_back("seat " + std::to_string(seat) + " at tick " + std::to_string(m_run.ticks) + " " +
                                   what);
    }

    const stBattleSchedule& m_schedule;
    std::size_t m_trace_lines;
    int m_count;
    SiteLink m_site;
    clBattleBook m_book;
    std::vector<stSeat> m_seats;
    stScheduleRun m_run;
};

}  // namespace

stScheduleRun RunBattleSchedule(const stBattleSchedule& schedule, std::size_t traceLines)
{
    return clScheduleRunner(schedule, traceLines).run();
}
