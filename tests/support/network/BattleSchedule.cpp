#include "tests/support/network/BattleSchedule.h"

#include <algorithm>
#include <bit>
#include <map>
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

ScriptedBattleCabinet::stPlan DrawPlan(clDraw& draw)
{
    ScriptedBattleCabinet::stPlan plan;
    plan.playFrames = draw.between(1, 90);
    plan.showFrames = draw.between(5, 40);
    const int linger = draw.chance(15) ? 200 : 40;
    for (int& frames : plan.selectFrames) {
        frames = draw.between(1, linger);
    }
    plan.courseVote = draw.between(0, 4);
    plan.pauseFrames = draw.between(2, 20);
    plan.showSlotsFrames = draw.between(2, 30);
    plan.tipsFrames = draw.between(2, 20);
    plan.finishFrame = draw.between(20, 200);
    plan.seeFinishFrame = draw.between(20, 220);
    plan.timeUpFrame = 300;
    plan.ranks = DrawRanks(draw);
    plan.resultFrames = draw.between(5, 40);
    plan.continueFrames = draw.between(5, 20);
    plan.leaveFrame = draw.chance(8) ? draw.between(1, 700) : -1;
    plan.limits.gatherFrames = 600;
    plan.limits.silentFrames = 120;
    return plan;
}

stBattleSchedule::stPace DrawPace(clDraw& draw, int lostTicks)
{
    stBattleSchedule::stPace pace;
    if (draw.chance(20)) {
        pace.frameTicks = draw.chance(25) ? draw.between(30, 60) : draw.between(2, 6);
        pace.slowFrom = draw.between(0, 600);
        pace.slowUntil = pace.slowFrom + draw.between(60, pace.frameTicks * 60);
    }
    if (draw.chance(10)) {
        pace.burstTicks = draw.between(4, 20);
        pace.slowFrom = draw.between(0, 600);
        pace.slowUntil = pace.slowFrom + draw.between(60, 900);
    }
    if (draw.chance(10)) {
        pace.hitchAt = draw.between(0, 700);
        pace.hitchTicks = draw.between(20, 720);
    }
    if (draw.chance(15)) {
        pace.stopAt = draw.between(0, 900);
        pace.stopTicks = draw.between(5, 3 * lostTicks);
    }
    if (draw.chance(7)) {
        pace.offAt = draw.between(0, 900);
    }
    return pace;
}

// One cabinet of a schedule the others lose: its process stopped past the loss, or
// switched off. A second would leave a cabinet that decided on the first loss lost in
// turn before its word reached anyone, which no cabinet can hear of: the others' stops
// stay short of the loss.
void KeepOneLoss(stBattleSchedule::stPace& pace, int lostTicks, bool& lost)
{
    const bool loses = pace.offAt >= 0 || pace.stopTicks >= lostTicks;
    if (loses && lost) {
        pace.offAt = -1;
        pace.stopTicks = std::min(pace.stopTicks, lostTicks / 2);
    }
    lost = lost || loses;
}

// The ticks a cabinet's script may take by itself, at its slowest.
long ScriptTicks(const stBattleSchedule::stCabinet& cabinet)
{
    const ScriptedBattleCabinet::stPlan& plan = cabinet.plan;
    const long frames = plan.playFrames + plan.showFrames + 2 * plan.limits.silentFrames +
                        std::accumulate(std::begin(plan.selectFrames), std::end(plan.selectFrames), 0) +
                        2 * plan.pauseFrames + plan.showSlotsFrames + plan.tipsFrames +
                        plan.timeUpFrame + plan.resultFrames + plan.continueFrames;
    return frames * cabinet.pace.frameTicks + cabinet.pace.hitchTicks + cabinet.pace.stopTicks;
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
    long slowest = 0;
    bool lost = false;
    for (int cabinet = 0; cabinet < cabinets; ++cabinet) {
        stCabinet drawn{DrawPlan(draw), DrawPace(draw, schedule.lostTicks)};
        KeepOneLoss(drawn.pace, schedule.lostTicks, lost);
        slowest = std::max(slowest, ScriptTicks(drawn));
        schedule.cabinets.push_back(drawn);
    }
    // A cabinet may wait at each of its battle's waits for the slowest of the others,
    // and for the link to lose one that went, besides its own script.
    schedule.boundTicks = 3 * slowest + 8L * schedule.lostTicks + 2L * ScriptedBattleCabinet::stPlan{}.limits.gatherFrames;
    return schedule;
}

std::string stBattleSchedule::describe() const
{
    std::ostringstream text;
    text << "schedule " << cabinets.size() << ":" << seed << " (loss after " << lostTicks << " ticks; line delay "
         << line.delayTicks << "+" << line.jitterTicks << ", " << line.lossPercent << "% lost, " << line.doublePercent
         << "% doubled, " << line.holdBackPercent << "% held back, " << line.longHoldPercent << "% held long; bound " << boundTicks
         << " ticks)\n";
    for (std::size_t seat = 0; seat < cabinets.size(); ++seat) {
        const ScriptedBattleCabinet::stPlan& p = cabinets[seat].plan;
        const stPace& pace = cabinets[seat].pace;
        text << "  seat " << seat << ": play " << p.playFrames << ", show " << p.showFrames << ", selects "
             << p.selectFrames[0] << "/" << p.selectFrames[1] << "/" << p.selectFrames[2] << ", vote "
             << p.courseVote << ", pause " << p.pauseFrames << ", slots " << p.showSlotsFrames << ", tips "
             << p.tipsFrames << ", finish " << p.finishFrame << ", sees a finish " << p.seeFinishFrame << ", ranks "
             << static_cast<int>(p.ranks) << ", result " << p.resultFrames << ", continue " << p.continueFrames
             << ", leaves " << p.leaveFrame << "; a frame every " << pace.frameTicks << " ticks, bursts of "
             << pace.burstTicks << ", from " << pace.slowFrom << " to " << pace.slowUntil << "; hitch " << pace.hitchAt
             << "+" << pace.hitchTicks << ", stop " << pace.stopAt << "+" << pace.stopTicks << ", off " << pace.offAt
             << "\n";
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
    }
    text << "  what the cabinets showed and held, as it changed:\n";
    for (const std::string& line : trace) {
        text << "    " << line << "\n";
    }
    return text.str();
}

namespace {

// How many frames a cabinet runs in a tick, and whether its network thread ticks.
struct stTurn {
    bool network = false;
    int frames = 0;
};

stTurn TurnOf(const stBattleSchedule::stPace& pace, long tick)
{
    const auto within = [tick](long from, long ticks) { return from >= 0 && tick >= from && tick < from + ticks; };
    if ((pace.offAt >= 0 && tick >= pace.offAt) || within(pace.stopAt, pace.stopTicks)) {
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

bool IsOff(const stBattleSchedule::stPace& pace, long tick) { return pace.offAt >= 0 && tick >= pace.offAt; }

// The most ticks a frame of a cabinet takes, but for its stops and hitches.
long SlowestFrameTicks(const stBattleSchedule& schedule)
{
    long slowest = 1;
    for (const stBattleSchedule::stCabinet& cabinet : schedule.cabinets) {
        slowest = std::max<long>({slowest, cabinet.pace.frameTicks, cabinet.pace.burstTicks});
    }
    return slowest;
}

// Checks the ends: a battle raced alike by all its seats.
class clAgreement {
public:
    clAgreement(const stBattleSchedule& schedule, const stScheduleRun& run, const std::map<int, long>& overAt)
        : m_schedule(schedule), m_run(run), m_over_at(overAt)
    {
    }

    std::vector<std::string> violations()
    {
        for (std::size_t seat = 0; seat < m_run.ends.size(); ++seat) {
            checkCabinet_(static_cast<int>(seat));
        }
        return m_violations;
    }

private:
    void checkCabinet_(int seat)
    {
        const tEnd& end = m_run.ends[static_cast<std::size_t>(seat)];
        const stBattleSchedule::stPace& pace = m_schedule.cabinets[static_cast<std::size_t>(seat)].pace;
        if (end.settledAt < 0 && !IsOff(pace, m_run.ticks)) {
            fail_(seat, "is still in its battle at the bound: " + m_run.states[static_cast<std::size_t>(seat)]);
        }
        if (end.started && std::popcount(static_cast<unsigned>(end.raceSeats)) < 2) {
            fail_(seat, "started a race alone");
        }
        if (end.settledAt < 0 || end.outcome != ScriptedBattleCabinet::RACED) {
            return;
        }
        if (std::popcount(static_cast<unsigned>(end.raceSeats)) < 2) {
            fail_(seat, "raced its battle alone");
        }
        if (end.rank != (end.ranks >> (2 * seat) & 3)) {
            fail_(seat, "took a rank of its own");
        }
        for (int other = 0; other < static_cast<int>(m_run.ends.size()); ++other) {
            if (other != seat && (end.raceSeats >> other & 1) != 0) {
                checkFellow_(seat, other);
            }
        }
    }

    // A seat of a battle `seat` raced: it raced the same race, or was switched off before
    // it could, but not so long before the race's end that the link had lost it first.
    void checkFellow_(int seat, int other)
    {
        constexpr long LOSS_MARGIN_TICKS = 10;
        const tEnd& end = m_run.ends[static_cast<std::size_t>(seat)];
        const tEnd& fellow = m_run.ends[static_cast<std::size_t>(other)];
        const stBattleSchedule::stPace& pace = m_schedule.cabinets[static_cast<std::size_t>(other)].pace;
        const auto over = m_over_at.find(end.number);
        const long line = m_schedule.line.longestTicks() + LOSS_MARGIN_TICKS;
        if (fellow.settledAt < 0 && IsOff(pace, m_run.ticks)) {
            if (over != m_over_at.end() && pace.offAt + m_schedule.lostTicks + line < over->second) {
                fail_(seat, "raced a battle whose seat " + std::to_string(other) + " the link lost in it");
            }
            return;
        }
        if (fellow.outcome == ScriptedBattleCabinet::LEFT && fellow.number == end.number) {
            // The master reads a few of the leaver's records before it drops it.
            const long heardBy = m_run.leftTicks[static_cast<std::size_t>(other)] + line +
                                 clRecordStreak::CONFIRMING_RECORDS * SlowestFrameTicks(m_schedule);
            if (over != m_over_at.end() && heardBy < over->second) {
                fail_(seat, "raced a battle that seat " + std::to_string(other) + " left before its end");
            }
            return;
        }
        if (fellow.outcome != ScriptedBattleCabinet::RACED || fellow.number != end.number) {
            fail_(seat, "raced a battle that seat " + std::to_string(other) + " ended as " +
                            ScriptedBattleCabinet::describe(fellow));
        } else if (fellow.raceSeats != end.raceSeats || fellow.ranks != end.ranks) {
            fail_(seat, "raced other seats or ranks than seat " + std::to_string(other));
        }
    }

    void fail_(int seat, const std::string& what)
    {
        m_violations.push_back("seat " + std::to_string(seat) + " " + what);
    }

    const stBattleSchedule& m_schedule;
    const stScheduleRun& m_run;
    const std::map<int, long>& m_over_at;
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

}  // namespace

stScheduleRun RunBattleSchedule(const stBattleSchedule& schedule, std::size_t traceLines)
{
    const int count = static_cast<int>(schedule.cabinets.size());
    SiteLink site(count, schedule.lostTicks, schedule.line, schedule.seed * 7919 + 1);
    std::vector<std::unique_ptr<ScriptedBattleCabinet>> scripts;
    for (int seat = 0; seat < count; ++seat) {
        scripts.push_back(std::make_unique<ScriptedBattleCabinet>(site.battle(seat), schedule.cabinets[seat].plan));
    }
    std::mt19937_64 order(schedule.seed);
    std::vector<int> seats(static_cast<std::size_t>(count));
    std::iota(seats.begin(), seats.end(), 0);
    // The tick each battle's race was first over on some cabinet.
    std::map<int, long> overAt;
    std::vector<stShown> shown(static_cast<std::size_t>(count));
    stScheduleRun run;
    run.leftTicks.assign(static_cast<std::size_t>(count), -1);
    for (run.ticks = 0; run.ticks < schedule.boundTicks; ++run.ticks) {
        std::shuffle(seats.begin(), seats.end(), order);
        for (const int seat : seats) {
            const stTurn turn = TurnOf(schedule.cabinets[static_cast<std::size_t>(seat)].pace, run.ticks);
            if (!turn.network) {
                continue;
            }
            SiteLink::clScope scope(site, seat);
            site.tick(seat, run.ticks);
            for (int frame = 0; frame < turn.frames; ++frame) {
                site.battle(seat).update();
                scripts[static_cast<std::size_t>(seat)]->frame();
                site.flush(seat, run.ticks);
                const stShown now = ShownBy(site, seat);
                if (!(now == shown[static_cast<std::size_t>(seat)])) {
                    run.trace.push_back("tick " + std::to_string(run.ticks) + " seat " + std::to_string(seat) + ": " +
                                        Described(site, seat, *scripts[static_cast<std::size_t>(seat)]));
                    shown[static_cast<std::size_t>(seat)] = now;
                }
            }
            const _battlemenudata& menu = site.battle(seat).getMenuData();
            long& left = run.leftTicks[static_cast<std::size_t>(seat)];
            if (menu.getBattleStage() == _battlemenudata::BATTLE_LEFT && left < 0) {
                left = run.ticks;
            }
            if (menu.getBattleStage() == _battlemenudata::BATTLE_RACE_OVER) {
                overAt.emplace(menu.getBattleNumber(), run.ticks);
            }
        }
        const bool running = std::any_of(seats.begin(), seats.end(), [&](int seat) {
            return !scripts[static_cast<std::size_t>(seat)]->isSettled() &&
                   !IsOff(schedule.cabinets[static_cast<std::size_t>(seat)].pace, run.ticks);
        });
        if (!running) {
            break;
        }
    }
    for (int seat = 0; seat < count; ++seat) {
        run.ends.push_back(scripts[static_cast<std::size_t>(seat)]->end());
        run.states.push_back(scripts[static_cast<std::size_t>(seat)]->describe());
    }
    run.violations = clAgreement(schedule, run, overAt).violations();
    if (run.trace.size() > traceLines) {
        run.trace.erase(run.trace.begin(), run.trace.end() - static_cast<long>(traceLines));
    }
    return run;
}
