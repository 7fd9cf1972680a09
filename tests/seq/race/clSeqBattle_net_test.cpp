// Two cabinets race battle races over a real link: each a process of its own in its
// network namespace, with its own window, data tree and the linked battle state on the
// machine's sockets, the frame loop's link calls made 60 times a second, a relay between
// them losing some of their datagrams and delaying the rest. Seats 0 and 2 enter one
// battle; both pass the start wait and start the race together (within a link delay
// and a few frames, on the machine's clock, which both processes share); one seat is
// put over the line a few seconds into each race, and both cabinets end at that first
// finish and hold the same ranks, that seat first. In the race where
// seat 2's cabinet misbehaves, it sends every seventh race record with NaN in its
// posture and motion, and every race record but the one before each of those with a
// value no cabinet sends in one field, a float (the largest floats, 2^31) or an integer
// (the type's extremes, out-of-range enumeration values), with one field of a menu
// server, menu master, master or menu record it makes up for seat 0, every float and
// integer of every record in turn: seat 0 sees seat 2's bike through one race record in
// seven.
// Seat 0's link refuses the made-up values, and neither cabinet refuses anything the
// other sent in earnest. In another, seat 1's address, where no cabinet is, forges its
// way into the running battle's group, and neither cabinet counts it in the battle. In
// a third, the cabinets' riders ride a lap to its goal on a course with traffic on the
// rivals' lines, and neither cabinet refuses any record of that race: the rivals' line
// changes and avoids, their boosts and the riders' gears. In four more, the same ride,
// one cabinet draws a few frames a second (the member's or the master's), either rider is
// first of the two over the line, behind a rival or ahead of both, and the race ends alike
// for both at that rider's finish.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "common/gl/ScreenSize.h"
#include "common/lua/clConfig.h"
#include "common/system/clClock.h"
#include "network/clBattle.h"
#include "network/clNBServer.h"
#include "network/clNetwork.h"
#include "race/clLap.h"
#include "race/clPlayerBike.h"
#include "race/clWorkSpace.h"
#include "seq/flow/BattleLinkSteps.h"
#include "seq/link/seqIncursion.h"
#include "seq/race/clSeqBattle.h"
#include "tests/support/common/FakeInputDevice.h"
#include "tests/support/common/GLOpeningState.h"
#include "tests/support/common/PictureFile.h"
#include "tests/support/common/PixelProbe.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/common/ThreadStarts.h"
#include "tests/support/effect/ShadowTreeWriter.h"
#include "tests/support/network/BattleRecordFloats.h"
#include "tests/support/network/BattleRecordIntegers.h"
#include "tests/support/network/LinkConfigWriter.h"
#include "tests/support/network/LinkNamespaces.h"
#include "tests/support/network/LinkRelay.h"
#include "tests/support/race/DataTree.h"
#include "tests/support/race/DemoLineRider.h"
#include "tests/support/race/RecordEvents.h"
#include "tests/support/race/SetUpScriptWriter.h"
#include "tests/support/race_console/DataTree.h"
#include "tests/support/seq/ScreenHarness.h"
#include "tests/support/seq/SeqBattleProbe.h"

namespace {

constexpr int NAMESPACES = 3;
// The relay between the cabinets loses 2 % of their datagrams and delays the rest by
// 40 ms, give or take 10, as a busy line would.
const stLinkImpairment RELAY_IMPAIRMENT{2, 0, 0, 58, 40, 10};
constexpr int SEATS[2] = {0, 2};
constexpr int FRAME_NS = 16666666;
// The link state runs from the 61st frame on, as in the frame loop.
constexpr int BATTLE_DELAY_FRAMES = 60;
constexpr int LINK_FRAMES_MAX = 900;
constexpr int RACE_FRAMES_MAX = 1500;
// A ridden race: its laps, and the frames it may take to its goal and through its result.
constexpr int RIDDEN_LAPS = 1;
constexpr int RIDDEN_FRAMES_MAX = 3000;
// A cabinet that draws a few frames a second, as a loaded one or one built with the
// sanitizers does: each drawn frame takes SLOW_DRAWN_NS, and the frames it missed then run
// without drawing, as the frame loop's frame skipping runs them after a slow frame (1 +
// the frames the drawn one took beyond its time), each SLOW_UPDATE_NS. Its frames run in
// bursts, 15 in 320 ms (47 a second, 3 bursts): its frame count falls behind the other
// cabinet's, its records come in bursts, the other cabinet's copy of its bike jumps from
// burst to burst and is stepped on ahead of them by their age, and it reads the other
// cabinet's records one a frame, ever further behind them.
constexpr int64_t SLOW_DRAWN_NS = 250000000;
constexpr int64_t SLOW_UPDATE_NS = 5000000;
constexpr int SLOW_SKIPPED = 1 + static_cast<int>((SLOW_DRAWN_NS - 16800000) / FRAME_NS);
// The throttle the rider of a ridden race's other seat keeps (stBattlePlan::firstRider),
// so that the first rider's seat is first of the two over the line.
constexpr float LAGGING_THROTTLE = 0.75f;
// The battle rivals' speeds in a ridden race with a slowed cabinet (WriteTreeBattleRivalsAt),
// that a rider or a rival wins well ahead of the rest: the tree's own rivals finish a lap
// about as a rider at full throttle does, now before and now after it. At the one a lap
// takes them some 13 s of the master's frames, at the other some 36 s, against some 22 s
// of a rider's at full throttle: the rivals finish first even where the master that drives
// them is the slowed cabinet, whose frames, and so its rivals, run a fifth slower than the
// clock, and last where the rider's cabinet is the slowed one.
constexpr float RIVALS_AHEAD_KMH = 300.0f;
constexpr float RIVALS_BEHIND_KMH = 100.0f;
// The burning-turn charge at which a rider stands its bike up to fire the boost, and for
// how long: the lean falls below the burning turn's threshold within a few frames and
// must stay there for its 25-frame wait, which takes 5 points a frame off the charge. Every
// bike's largest charge lies above this one, and its first level's below this less 125.
constexpr int STAND_UP_POINT = 700;
constexpr int STAND_UP_FRAMES = 45;
// Race frames before seat 2 crosses the line on its cabinet.
constexpr int FINISH_AFTER = 60;
// The result takes the ranks by its 120th frame at the latest.
constexpr int RESULT_TAKEN_BY = 130;
// How far apart in time the two cabinets may pass the start wait and start the race:
// a link delay and a few frames (30 frames, for the slow frames of the sanitizer runs).
// A cabinet that went on without the other would be seconds ahead of it.
constexpr double START_APART_MAX = 0.5;
// And how far apart they may end it: as far, a slowed cabinet's drawn frame (in which it
// hears nothing) and the master's frames from a finish's record to its race-over.
constexpr double END_APART_MAX = 1.0;
constexpr int CORRUPT_EVERY = 7;
// The result's frame seat 2's picture is kept at.
constexpr int SHOT_AT = RESULT_TAKEN_BY + 20;
constexpr int ENTRY_NUMBER = 0;
constexpr int COURSE = 0;
constexpr int GROUP_ENTERED = 2;

constexpr int RACES_MAX = 2;
// How the cabinets race: the seat put over the line FINISH_AFTER frames into each race,
// whether seat 2's cabinet sends every seventh race record with NaN in its posture and
// motion and the others with extreme values, and the races in a row, between which each
// cabinet leaves its battle and enters the next as the game flow does.
struct stBattlePlan {
    int winners[RACES_MAX] = {2, 2};
    bool corrupt = false;
    int races = 1;
    bool forged = false;  // seat 1's address forges its way into the running battle
    // Instead, one race of RIDDEN_LAPS laps ridden to its goal, on the course with traffic
    // on the rivals' lines (WriteTreeTrafficInRivalsWay), each rider steering along the
    // course's line at full throttle: nobody is put over the line.
    bool ridden = false;
    // The seat whose cabinet draws a few frames a second (SLOW_DRAWN_NS); -1 none.
    int slowedSeat = -1;
    // The seat whose rider keeps the full throttle, the other's LAGGING_THROTTLE; -1 both
    // at full throttle.
    int firstRider = -1;
    // The rivals' speed to their goal (WriteTreeBattleRivalsAt), the traffic then on the
    // course's own lines, out of their way; 0 the tree's rivals.
    float rivalsKmh = 0.0f;
};

// Seat 1's address, where no cabinet is: in the forged plan it claims the running
// battle's group from the countdown on.
constexpr int FORGED_SEAT = 1;
// How far ahead of the server's frame count the forged records are stamped, so that a
// cabinet would read them before the master's own.
constexpr uint32_t FORGED_LEAD = 2;
constexpr int FORGER_FRAMES_MAX = LINK_FRAMES_MAX * 3 + RACE_FRAMES_MAX;

// What the forger did: the frames it sent its menu record in, those it sent master
// records in (once the server listed it in the battle's group), and how many frames of
// menu records that took.
struct stForgery {
    int menuFrames = 0;
    int masterFrames = 0;
    int groupedAfter = -1;
};

// Set when the test tells the forger that the cabinets are done (SIGUSR1).
volatile std::sig_atomic_t l_forger_stop = 0;

// What one cabinet saw of a race.
struct stCabinetRace {
    bool linked = false;
    bool master = false;  // the cabinet was its group's master at the start
    // It held that role in every frame of its race from the start to its end (its goal or
    // time-up): no cabinet takes the role over from one that has left while it still races.
    bool roleKept = true;
    int enteredAt = -1;   // the frame the battle was entered
    bool raced = false;  // its race fiber ran to its end
    bool goal = false;
    bool timeUp = false;
    int raceFrames = 0;
    int ranks[4] = {-9, -9, -9, -9};
    // The goal time of the first player over the line (a rival may win a ridden race) as
    // this cabinet has it, and of the seat ranked first (a rival's where a rival won).
    float winnerTime = -9.0f;
    float firstTime = -9.0f;
    int nonFinite = 0;         // frames with a bike or rival off finite numbers
    bool shotKept = true;
    int extremesSent = 0;   // fields set to a value no cabinet sends
    long linkRefused = -1;  // records from the other cabinet its link refused; records naming another seat
    long linkWrongSeat = -1;
    long linkDropped = -1;
    int raceRefused = -1;  // times its race found a received record off its course
    long linkRefusedAny = -1;  // records its link refused from any seat, its own included
    // What the master records it sent or took and its own race records went through.
    stRecordEvents events;
    // When, on the machine's monotonic clock (the same in both cabinets' processes), the
    // cabinet passed its start wait (scene 18) and its countdown ended (the race
    // started); 0 never. And when its race ended (its goal or time-up).
    double countdownAt = 0.0;
    double startedAt = 0.0;
    double endedAt = 0.0;
    // What it saw of the forged seat until the race's end: its battle read as called off
    // (the game flow would leave it), the seat in the battle's group, in its field; and
    // the records from it the link dropped as from a seat without their role, as a role
    // handed over while they had not come for longer than the link's loss time, and as
    // role errors beyond. And the role errors of the two cabinets' own seats.
    bool calledOff = false;
    bool forgedGrouped = false;
    bool forgedInField = false;
    long forgedHandedOver = -1;
    long forgedRoleErrors = -1;
    long cabinetRoleErrors = -1;
};

// Seat 2's made-up values: even frames put a float extreme, odd frames an integer one,
// into one field of its race record and one field of a made-up menu server, menu master,
// master or menu record for seat 0. The integers of its rider's burning turn go with the
// burning turn in the state where a remote step reads them: some points, decaying,
// charging for the points, penalised for the penalty count.
class clExtremes {
public:
    clExtremes()
        : m_data(FloatsOfDataRecord()),
          m_master(FloatsOfMasterRecord()),
          m_dataIntegers(Refusable_(IntegersOfDataRecord())),
          m_masterIntegers(Refusable_(IntegersOfMasterRecord())),
          m_menuServerIntegers(Refusable_(IntegersOfMenuServer())),
          m_menuIntegers(Refusable_(IntegersOfMenuData()))
    {
    }
    // Made-up records that go through every field of the made-up records once.
    int madeUpRounds() const { return static_cast<int>(m_master.size() + 2 + integerRounds_()); }
    // Frames that go through every field of every record once.
    int frames() const
    {
        const std::size_t floats = std::max(m_data.size(), m_master.size() + 2);
        return static_cast<int>(2 * std::max(floats, std::max(m_dataIntegers.size(), integerRounds_())));
    }

    // Sets the race record's field for frame k, sends the made-up record and returns
    // what to put back after the record has gone.
    std::function<void()> apply(int k, clBattle& battle)
    {
        return k % 2 == 0 ? applyFloat_(k / 2, battle) : applyInteger_(k / 2, battle);
    }

private:
    static constexpr float VALUES[] = {std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                                       2147483648.0f};

    std::size_t integerRounds_() const
    {
        return m_masterIntegers.size() + m_menuServerIntegers.size() + m_menuIntegers.size();
    }

    std::function<void()> applyFloat_(int k, clBattle& battle)
    {
        const float value = VALUES[static_cast<std::size_t>(k) / m_data.size() % std::size(VALUES)];
        _battledata& data = battle.getData();
        const stRecordFloat& field = m_data[static_cast<std::size_t>(k) % m_data.size()];
        float kept = 0.0f;
        std::memcpy(&kept, reinterpret_cast<const char*>(&data) + field.offset, sizeof(kept));
        PutFloat(data, field.offset, value);
        sendMadeUp_(k, battle, value);
        return [&data, field, kept] { PutFloat(data, field.offset, kept); };
    }

    std::function<void()> applyInteger_(int k, clBattle& battle)
    {
        const std::size_t round = static_cast<std::size_t>(k);
        _battledata& data = battle.getData();
        const stRecordInteger& field = m_dataIntegers[round % m_dataIntegers.size()];
        const _battleplayer player = data.player;
        char* at = reinterpret_cast<char*>(&data) + field.offset;
        std::array<char, 4> kept{};
        std::memcpy(kept.data(), at, field.size);
        PrimeBurningTurn_(data, field.offset);
        PutInteger(data, field, Refused_(field, round / m_dataIntegers.size()));
        sendMadeUpInteger_(round % integerRounds_(), round / integerRounds_(), battle);
        return [&data, player, at, kept, size = field.size] {
            data.player = player;
            std::memcpy(at, kept.data(), size);
        };
    }

    // The fields that have values a cabinet refuses (a rival's line-change count has none).
    static std::vector<stRecordInteger> Refusable_(std::vector<stRecordInteger> fields)
    {
        std::erase_if(fields, [](const stRecordInteger& field) { return field.refused.empty(); });
        return fields;
    }

    static long long Refused_(const stRecordInteger& field, std::size_t cycle)
    {
        return field.refused[cycle % field.refused.size()];
    }

    static void PrimeBurningTurn_(_battledata& data, std::size_t offset)
    {
        const std::size_t block = offsetof(_battledata, player) + offsetof(_battleplayer, burningTurn);
        brn::btData bt = nsBattlePlayer::DecodeBurningTurn(data.player.burningTurn);
        bt.point = 1;
        bt.judge = offset == block + offsetof(brn::btData, penaltyCount) ? brn::BURNING_JUDGE_PENALTY
                   : offset == block + offsetof(brn::btData, point)      ? brn::BURNING_JUDGE_CHARGE
                                                                         : brn::BURNING_JUDGE_IDLE;
        nsBattlePlayer::EncodeBurningTurn(bt, data.player.burningTurn);
    }

    void sendMadeUp_(int k, clBattle& battle, float value)
    {
        const std::size_t round = static_cast<std::size_t>(k) % (m_master.size() + 2);
        if (round < m_master.size()) {
            _battlemaster master = battle.getMasterRing().current();
            master.setSeat(battle.getPCBID());
            PutFloat(master, m_master[round].offset, value);
            battle.send(0, reinterpret_cast<char*>(&master), clBattle::MASTER_SIZE);
        } else if (round == m_master.size()) {
            _battlemenuserver menuServer = battle.getReciveMenuServer();
            menuServer.setSeat(2);
            PutFloat(menuServer, TimerOfMenuServer().offset, value);
            battle.send(0, reinterpret_cast<char*>(&menuServer), clBattle::MENU_SERVER_SIZE);
        } else {
            _battlemenumaster menuMaster = battle.getReciveMenuMaster();
            menuMaster.setSeat(battle.getPCBID());
            PutFloat(menuMaster, TimerOfMenuMaster().offset, value);
            battle.send(0, reinterpret_cast<char*>(&menuMaster), clBattle::MENU_MASTER_SIZE);
        }
    }

    void sendMadeUpInteger_(std::size_t round, std::size_t cycle, clBattle& battle)
    {
        if (round < m_masterIntegers.size()) {
            _battlemaster master = battle.getMasterRing().current();
            master.setSeat(battle.getPCBID());
            PutInteger(master, m_masterIntegers[round], Refused_(m_masterIntegers[round], cycle));
            battle.send(0, reinterpret_cast<char*>(&master), clBattle::MASTER_SIZE);
            return;
        }
        round -= m_masterIntegers.size();
        if (round < m_menuServerIntegers.size()) {
            _battlemenuserver menuServer = battle.getReciveMenuServer();
            menuServer.setSeat(2);
            PutInteger(menuServer, m_menuServerIntegers[round], Refused_(m_menuServerIntegers[round], cycle));
            battle.send(0, reinterpret_cast<char*>(&menuServer), clBattle::MENU_SERVER_SIZE);
            return;
        }
        round -= m_menuServerIntegers.size();
        _battlemenudata menu = battle.getMenuData();
        PutInteger(menu, m_menuIntegers[round], Refused_(m_menuIntegers[round], cycle));
        battle.send(0, reinterpret_cast<char*>(&menu), clBattle::MENU_SIZE);
    }

    std::vector<stRecordFloat> m_data;
    std::vector<stRecordFloat> m_master;
    std::vector<stRecordInteger> m_dataIntegers;
    std::vector<stRecordInteger> m_masterIntegers;
    std::vector<stRecordInteger> m_menuServerIntegers;
    std::vector<stRecordInteger> m_menuIntegers;
};

// The seat ranked first; -1 none.
int FirstSeat(const int (&ranks)[4])
{
    const int* first = std::find(std::begin(ranks), std::end(ranks), 0);
    return first != std::end(ranks) ? static_cast<int>(first - std::begin(ranks)) : -1;
}

// The cabinets' seat ranked first of them; -1 none.
int FirstPlayerSeat(const int (&ranks)[4])
{
    int first = -1;
    for (const int seat : SEATS) {
        if (ranks[seat] >= 0 && (first < 0 || ranks[seat] < ranks[first])) {
            first = seat;
        }
    }
    return first;
}

bool Finite(const stVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The frame loop of one cabinet: the link's update, the battle state's, every screen's
// turn, the link's sending, each 1/60 s.
class clBattleCabinet {
public:
    clBattleCabinet(int seat, const stBattlePlan& plan) : m_seat(seat), m_plan(plan)
    {
        m_link.reset(seat, false, true);
        clBattle::create(false)->setPCBID(seat);
        m_harness = std::make_unique<ScreenHarness>(false);
        // A drawn frame holds a cabinet's loop for many frame times on a busy machine,
        // while the other cabinet's frames run on: only the result's picture is drawn.
        m_harness->setDrawEvery(ScreenHarness::NEVER_DRAWN);
        clWorkSpace& work = m_harness->work();
        work.setCourse(COURSE);
        work.setBikeType(0);
        work.setGameMode(GAME_MODE_BATTLE);
        m_harness->input().setAccel(seat == 0 ? 1.0f : 0.9f);
        if (plan.ridden) {
            work.setBattleMaxLap(RIDDEN_LAPS);
            work.setTransmission(TRANSMISSION_AUTOMATIC);
        }
    }
    ~clBattleCabinet()
    {
        m_harness.reset();
        clBattle::destroy();
    }

    // `aroundSending` may change this cabinet's records just before the battle state
    // sends them, and gives what puts them back after.
    void frame(const std::function<void()>& beforeSending = {},
               const std::function<std::function<void()>()>& aroundSending = {})
    {
        m_link.update();
        if (m_frame >= BATTLE_DELAY_FRAMES) {
            const std::function<void()> putBack = aroundSending ? aroundSending() : std::function<void()>{};
            battle().update();
            if (putBack) {
                putBack();
            }
        }
        m_harness->frame();
        if (beforeSending) {
            beforeSending();
        }
        m_link.flushBuffer();
        m_frame += 1;
        if (m_paced) {
            pace_();
        }
    }
    // Frames until `done` holds, at most `limit`; whether it held.
    template <class tDone>
    bool frameUntil(tDone done, int limit)
    {
        for (int i = 0; i < limit && !done(); ++i) {
            frame();
        }
        return done();
    }

    // Both seats ask for entry, gathering as the join-in does, then enter battle 0
    // together.
    bool enter()
    {
        m_paced = true;
        clBattle& b = battle();
        const auto both = [&](int lo, int hi) {
            for (const int seat : SEATS) {
                if (b.getGroup(seat) < lo || b.getGroup(seat) > hi) {
                    return false;
                }
            }
            return true;
        };
        if (!frameUntil([&] { return m_link.getConnectCount() == 2 && m_frame > BATTLE_DELAY_FRAMES; },
                        LINK_FRAMES_MAX)) {
            return false;
        }
        b.getMenuData().setEntryRequest(true);
        b.setScene(clSeqIncursionThread::SCENE_GATHERING);
        if (!frameUntil([&] { return both(1, GROUP_ENTERED); }, LINK_FRAMES_MAX)) {
            return false;
        }
        b.setEntry(ENTRY_NUMBER);
        b.getMenuData().setEntryRequest(false);
        return frameUntil([&] { return both(GROUP_ENTERED, GROUP_ENTERED); }, LINK_FRAMES_MAX);
    }

    // The race that seat `winner` wins; what the cabinet saw at each change goes to `log`.
    void race(stCabinetRace& seen, int winner, std::string& log)
    {
        clFiber* fiber = seqRaceBattle(m_harness->manager());
        if (fiber == nullptr) {
            return;
        }
        clSeqBattleProbe probe(*fiber);
        const float nan = std::numeric_limits<float>::quiet_NaN();
        clWorkSpace& work = m_harness->work();
        int goalFrames = 0;
        std::string last;
        const int framesMax = m_plan.ridden ? RIDDEN_FRAMES_MAX : RACE_FRAMES_MAX;
        for (int i = 0; i < framesMax && m_harness->manager().getMember(); ++i) {
            seen.raceFrames += work.isStart() ? 1 : 0;
            if (seen.raceFrames == 1) {
                seen.master = battle().isMaster();
                seen.startedAt = MonotonicClock().now();
            }
            if (seen.countdownAt == 0.0 && battle().getMenuData().getScene() == clSeqBattle::SCENE_RACE) {
                seen.countdownAt = MonotonicClock().now();
            }
            // The winner crosses the line on its cabinet; the other cabinet takes that finish
            // from the winner's records.
            if (m_plan.ridden) {
                m_rider.ride(m_harness->input());
                if (m_plan.firstRider >= 0 && m_seat != m_plan.firstRider) {
                    m_harness->input().setAccel(LAGGING_THROTTLE);
                }
                standUpToBoost_(work);
            } else if (m_seat == winner && seen.raceFrames == FINISH_AFTER) {
                probe.putOverTheLine(winner);
            }
            const bool corrupt =
                m_plan.corrupt && m_seat == 2 && seen.raceFrames > 0 && seen.raceFrames % CORRUPT_EVERY == 0;
            const bool extreme = m_plan.corrupt && m_seat == 2 && seen.raceFrames > 0 && !corrupt;
            frame(
                [&] {
                    if (corrupt) {
                        _battledata& data = battle().getData();
                        data.posture[9] = nan;
                        data.player.position[0] = nan;
                        data.speed = nan;
                    }
                },
                [&] { return extreme ? m_extremes.apply(seen.extremesSent++, battle()) : std::function<void()>{}; });
            if (!m_harness->manager().getMember()) {
                break;
            }
            // The game flow watches the battle until the race's end shows (the result
            // then leaves the battle on a cabinet that lost).
            if (battle().getScene() < clSeqBattle::SCENE_OVER) {
                seen.calledOff = seen.calledOff || battle().isCalledOff();
                seen.forgedGrouped = seen.forgedGrouped || battle().getGroup(FORGED_SEAT) == GROUP_ENTERED;
                seen.forgedInField = seen.forgedInField || battle().isFieldMember(FORGED_SEAT);
            }
            // Read while the race lives: its fiber frees it when the result is over.
            seen.raceRefused = probe.refusedRecords();
            noteEvents_(seen);
            noteChange_(probe, log, last);
            const bool racing = seen.raceFrames > 0 && !work.isGoal() && !work.isTimeUp();
            seen.roleKept = seen.roleKept && (!racing || battle().isMaster() == seen.master);
            goalFrames += work.isGoal() ? 1 : 0;
            if (seen.endedAt == 0.0 && (work.isGoal() || work.isTimeUp())) {
                seen.endedAt = MonotonicClock().now();
            }
            m_paced = goalFrames <= RESULT_TAKEN_BY;
            keepShot_(goalFrames, seen);
            for (const int seat : SEATS) {
                seen.nonFinite += Finite(probe.seatPosition(seat)) ? 0 : 1;
            }
            for (int rival = 0; rival < probe.rivalCount(); ++rival) {
                seen.nonFinite += Finite(probe.rivalPosition(rival)) ? 0 : 1;
            }
        }
        seen.raced = !m_harness->manager().getMember();
        seen.goal = work.isGoal();
        seen.timeUp = work.isTimeUp();
        for (int seat = 0; seat < 4; ++seat) {
            seen.ranks[seat] = work.getRank(seat);
        }
        seen.winnerTime = work.getGoalTime(m_plan.ridden ? FirstPlayerSeat(seen.ranks) : winner);
        seen.firstTime = work.getGoalTime(FirstSeat(seen.ranks));
    }

    int frameCount() const { return m_frame; }
    const clLinkFaults& faults() const { return m_link.getFaults(); }

private:
    clBattle& battle() { return *clBattle::getInstance(); }

    // A frame's time: 1/60 s, or on the slowed seat a drawn frame's or a skipped one's.
    void pace_()
    {
        if (m_plan.slowedSeat != m_seat) {
            MonotonicClock().sleepNs(FRAME_NS);
            return;
        }
        if (m_skipped_left == 0) {
            MonotonicClock().sleepNs(SLOW_DRAWN_NS);
            m_skipped_left = SLOW_SKIPPED;
            return;
        }
        MonotonicClock().sleepNs(SLOW_UPDATE_NS);
        m_skipped_left -= 1;
    }

    // The ridden course is one long bend, through which the rider's lean charges its
    // burning turn but never lets it fire: a boost fires only once the lean has stayed
    // released for its wait. Once the charge holds a boost's worth beyond what that wait
    // takes off it, the rider stands the bike up for the wait, as a player does.
    void standUpToBoost_(const clWorkSpace& work)
    {
        const clPlayerBike* bike = work.getPlayer();
        if (m_standing_up == 0 && bike != nullptr && bike->getBurningturnPoint() >= STAND_UP_POINT) {
            m_standing_up = STAND_UP_FRAMES;
        }
        if (m_standing_up > 0) {
            --m_standing_up;
            m_harness->input().setHandle(0.0f);
        }
    }

    // The events in the master record this cabinet sent (as the master) or took, and in
    // its own race record, once the race has started.
    void noteEvents_(stCabinetRace& seen)
    {
        if (seen.raceFrames == 0) {
            return;
        }
        clBattle& b = battle();
        const _battlemaster& master = b.isMaster() ? b.getMasterData() : b.getMasterRing().current();
        for (int rival = 0; rival < _battlemaster::ENEMY_NUM; ++rival) {
            m_events.noteRival(rival, master.enemy[rival]);
        }
        const _battledata& own = b.getData();
        m_events.noteRider(own.player, own.trackLap, own.bikeHit != 0 || own.carHit != 0xffff);
        seen.events = m_events.events();
    }

    // A line into `log` whenever what the cabinet sees of the race (its scene and role,
    // the work space's state, the master record's end bit and ranks, the seats' goal
    // times) differs from the `last` frame's, with the frame and the race clock.
    void noteChange_(const clSeqBattleProbe& probe, std::string& log, std::string& last)
    {
        clBattle& b = battle();
        const clWorkSpace& work = m_harness->work();
        const _battlemaster& master = b.isMaster() ? b.getMasterData() : b.getMasterRing().current();
        const teBattleRing<_battlemaster>& held = b.getMasterRing();
        const bool heldOver = (held.at(held.getWrite() - 1).flags & 0x02) != 0;
        const int otherSeat = m_seat == 0 ? 2 : 0;
        const _battledata& other = b.getDataRing(otherSeat).current();
        const clLap::_stlap* otherLap = clLap::getStLap(probe.seatRunner(otherSeat));
        char line[320];
        std::snprintf(
            line, sizeof(line),
            "scene %d master %d start %d goal %d time-up %d lap %d rank %d | master record: over %d (newest "
            "held %d) ranks %d %d %d %d | goal times: own %.3f other %.3f | other's lap: here %d, in its record %d",
            b.getMenuData().getScene(), b.isMaster(), work.isStart(), work.isGoal(), work.isTimeUp(), work.getLap(),
            work.getRank(), (master.flags & 0x02) != 0, heldOver, master.rank[0], master.rank[1], master.rank[2],
            master.rank[3], b.getData().goalTime, other.goalTime, otherLap != nullptr ? otherLap->lap : -1,
            other.trackLap);
        if (last != line) {
            last = line;
            char at[96];
            std::snprintf(at, sizeof(at), "seat %d frame %d at %.3f s clock %.3f: ", m_seat, m_frame,
                          MonotonicClock().now(), probe.raceClock());
            log += std::string(at) + line + "\n";
        }
    }

    // Seat 2's picture of its result, kept when SHOT_DIR names a folder. Drawn and read
    // back once the ranks are taken: the slow frames would hold up its link before.
    void keepShot_(int goalFrames, stCabinetRace& seen)
    {
        if (m_seat != 2 || goalFrames < SHOT_AT - 1 || goalFrames > SHOT_AT) {
            return;
        }
        if (goalFrames == SHOT_AT - 1) {
            m_harness->setComposed(true);
            m_harness->setDrawEvery(1);
            return;
        }
        seen.shotKept = KeepShot(ReadScreenRegion(0, 0, DRAW_SCREEN_W, DRAW_SCREEN_H), "battle_cabinet_seat2.png");
        m_harness->setComposed(false);
        m_harness->setDrawEvery(ScreenHarness::NEVER_DRAWN);
    }

    int m_seat;
    const stBattlePlan& m_plan;
    int m_frame = 0;
    // Frames keep to 1/60 s until both cabinets have taken the results; the result's
    // hold then runs on at once.
    bool m_paced = true;
    int m_standing_up = 0;
    // The frames the slowed seat still runs without drawing after its drawn one.
    int m_skipped_left = 0;
    clNetwork m_link;
    std::unique_ptr<ScreenHarness> m_harness;
    clExtremes m_extremes;
    clDemoLineRider m_rider;
    clRecordEvents m_events;
};

// The file in a cabinet's folder that holds what it saw of race `race` (from 0).
std::string LogName(int race) { return "race" + std::to_string(race + 1) + ".log"; }

// One cabinet's races in a row, each on the battle it entered: after each it leaves that
// battle and, once it has entered the next, starts the play over, as the game flow does
// between two battles; what it saw of each race is left in its folder.
void RunCabinet(const std::filesystem::path& folder, int seat, const stBattlePlan& plan,
                stCabinetRace (&seen)[RACES_MAX])
{
    std::filesystem::current_path(folder);
    clConfig::init();
    if (!OpenTestWindow()) {
        return;
    }
    clBattleCabinet cabinet(seat, plan);
    for (int race = 0; race < plan.races; ++race) {
        stCabinetRace& s = seen[race];
        if (race > 0) {
            nsBattleLink::EndBattle();
        }
        s.linked = cabinet.enter();
        s.enteredAt = cabinet.frameCount();
        if (!s.linked) {
            return;
        }
        if (race > 0) {
            nsBattleLink::StartPlay();
        }
        std::string log;
        cabinet.race(s, plan.winners[race], log);
        std::ofstream(LogName(race)) << log;
        // The link's counts since the cabinet started.
        s.linkRefused = cabinet.faults().count(clLinkFaults::REFUSED, seat == 0 ? 2 : 0);
        s.linkRefusedAny = cabinet.faults().count(clLinkFaults::REFUSED);
        s.linkWrongSeat = cabinet.faults().count(clLinkFaults::WRONG_SEAT);
        s.linkDropped = cabinet.faults().count(clLinkFaults::BUFFER_OVER);
        s.forgedHandedOver = cabinet.faults().count(clLinkFaults::HANDED_OVER, FORGED_SEAT);
        s.forgedRoleErrors = cabinet.faults().count(clLinkFaults::WRONG_ROLE, FORGED_SEAT);
        s.cabinetRoleErrors = cabinet.faults().count(clLinkFaults::WRONG_ROLE, SEATS[0]) +
                              cabinet.faults().count(clLinkFaults::WRONG_ROLE, SEATS[1]);
        std::printf(
            "seat %d race %d: entered at frame %d, master %d, raced %d, goal %d, %d race frames, ranks %d %d %d %d, "
            "first's time %.3f s; %d extremes sent, %ld records refused by the link, %d times by the race; countdown "
            "at %.3f s, started at %.3f s, ended at %.3f s\n",
            seat, race + 1, s.enteredAt, s.master, s.raced, s.goal, s.raceFrames, s.ranks[0], s.ranks[1], s.ranks[2],
            s.ranks[3], s.firstTime, s.extremesSent, s.linkRefused, s.raceRefused, s.countdownAt, s.startedAt,
            s.endedAt);
        if (plan.ridden) {
            const stRecordEvents& e = s.events;
            std::printf(
                "seat %d race %d: %d line changes (count up to %d), %d avoiding, %d rival and %d own boosts, %d "
                "gear changes, %d hits, lap %d\n",
                seat, race + 1, e.lineChanges, e.changeLineCountMax, e.avoidFrames, e.rivalBoosts, e.riderBoosts,
                e.gearChanges, e.hitFrames, e.lapMax);
        }
        std::fflush(stdout);
    }
}

// Seat 1's address forging its way into the battle seats 0 and 2 race: on the link
// like a cabinet, hearing what they send, but sending nothing of its own until both
// show the race (the countdown). From then on, each frame, a menu record with the
// battle's entry state (the master bit and the race scene too), and once the server
// lists the seat in the battle's group, master records calling the battle off, ending
// the race and ranking the seat first, and menu master records naming a course.
void RunForger(const std::filesystem::path& folder, stForgery& forged)
{
    std::filesystem::current_path(folder);
    clConfig::init();
    clNetwork link;
    link.reset(FORGED_SEAT, false, true);
    clBattle& battle = *clBattle::create(false);
    battle.setPCBID(FORGED_SEAT);
    bool started = false;
    uint8_t counter = 0;
    for (int frame = 0; frame < FORGER_FRAMES_MAX && l_forger_stop == 0; ++frame) {
        battle.readReciveBuffer();
        const auto racing = [&battle](int seat) {
            return battle.getReciveMenuData(seat).getScene() == clSeqBattle::SCENE_RACE;
        };
        if (!started && racing(SEATS[0]) && racing(SEATS[1])) {
            started = true;
            link.getServer().setSendFlag(true);
        }
        if (started) {
            battle.clearFrame(battle.getReciveMenuData(SEATS[0]).frame + FORGED_LEAD);
            _battlemenudata menu;
            menu.setSeat(FORGED_SEAT);
            menu.setEntryState(GROUP_ENTERED);
            menu.setScene(clSeqBattle::SCENE_RACE);
            menu.setMaster(true);
            // The battle's word as the cabinets send it, its stage a call-off.
            menu.battle = battle.getReciveMenuData(SEATS[0]).battle;
            menu.lineUp = 0x0f;
            menu.setBattleStage(_battlemenudata::BATTLE_CALLED_OFF);
            _battlemaster master;
            clearBATTLEmaster(&master);
            master.flags = 0x03;
            master.setSeat(FORGED_SEAT);
            const int8_t ranks[4] = {1, 0, 2, 3};
            std::copy(std::begin(ranks), std::end(ranks), master.rank);
            master.counter = counter++;
            _battlemenumaster menuMaster;
            menuMaster.setCourse(4);
            menuMaster.setSeat(FORGED_SEAT);
            if (forged.groupedAfter < 0 && battle.getGroup(FORGED_SEAT) == GROUP_ENTERED) {
                forged.groupedAfter = forged.menuFrames;
            }
            for (const int seat : SEATS) {
                battle.send(seat, reinterpret_cast<char*>(&menu), clBattle::MENU_SIZE);
                if (forged.groupedAfter >= 0) {
                    battle.send(seat, reinterpret_cast<char*>(&master), clBattle::MASTER_SIZE);
                    battle.send(seat, reinterpret_cast<char*>(&menuMaster), clBattle::MENU_MASTER_SIZE);
                }
            }
            forged.menuFrames += 1;
            forged.masterFrames += forged.groupedAfter >= 0 ? 1 : 0;
        }
        link.flushBuffer();
        MonotonicClock().sleepNs(FRAME_NS);
    }
    clBattle::destroy();
}

// What each of the two cabinets saw of each race, at its end and at each change, what
// the relay did and what the forger did; no relay counts when the namespaces could not
// be made.
struct stCabinetRaces {
    bool spaces = false;
    std::array<std::array<stCabinetRace, RACES_MAX>, 2> seen{};
    std::array<std::array<std::string, RACES_MAX>, 2> logs;
    stLinkRelayCounts relay;
    stForgery forgery;
};

// The forger in seat 1's namespace, forked; its report comes through `report`.
pid_t StartForger(const LinkNamespaces& spaces, const std::filesystem::path& folder,
                  const std::array<std::string, 4>& addresses, int& report)
{
    std::filesystem::create_directories(folder);
    WriteLinkConfig(folder, addresses);
    int ends[2];
    EXPECT_EQ(::pipe(ends), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        std::signal(SIGUSR1, [](int) { l_forger_stop = 1; });
        stForgery forged;
        if (spaces.enter(FORGED_SEAT)) {
            RunForger(folder, forged);
        }
        const ssize_t written = ::write(ends[1], &forged, sizeof(forged));
        ::_exit(written == sizeof(forged) ? 0 : 1);
    }
    ::close(ends[1]);
    report = ends[0];
    return child;
}

// Ends the forger once the cabinets are done and reads what it did.
stForgery StopForger(pid_t forger, int report)
{
    stForgery forged;
    ::kill(forger, SIGUSR1);
    int status = 0;
    ::waitpid(forger, &status, 0);
    if (::read(report, &forged, sizeof(forged)) != static_cast<ssize_t>(sizeof(forged))) {
        forged = {};
    }
    ::close(report);
    std::printf("forged seat %d: menu records in %d frames, in the battle's group after %d, master records in %d\n",
                FORGED_SEAT, forged.menuFrames, forged.groupedAfter, forged.masterFrames);
    return forged;
}

// Seats 0 and 2 play `plan`, each in its namespace, behind the relay.
stCabinetRaces RaceCabinets(const stBattlePlan& plan)
{
    stCabinetRaces out;
    LinkNamespaces spaces(NAMESPACES, LinkNamespaces::RELAY);
    out.spaces = spaces.isReady();
    if (!out.spaces) {
        std::printf("network namespaces cannot be made here: %s\n", spaces.failure().c_str());
        return out;
    }
    LinkRelay relay(spaces, RELAY_IMPAIRMENT);
    TempFolder root;
    std::array<std::string, 4> addresses;
    for (int seat = 0; seat < 4; ++seat) {
        addresses[static_cast<std::size_t>(seat)] = LinkNamespaces::address(seat);
    }
    int forgerReport = -1;
    const pid_t forger = plan.forged ? StartForger(spaces, root.path() / "forger", addresses, forgerReport) : -1;
    std::array<pid_t, 2> children{};
    std::array<int, 2> pipes{};
    for (int i = 0; i < 2; ++i) {
        const int seat = SEATS[i];
        const std::filesystem::path folder = root.path() / ("cabinet" + std::to_string(seat));
        std::filesystem::create_directories(folder);
        PrepareScreenFolder(folder);
        WriteRaceConsoleDataTree(folder);
        WriteShadowTree(folder);
        WriteCpuConfigScripts(folder, stCpuConfigFixture{});
        if (plan.rivalsKmh > 0.0f) {
            WriteTreeBattleRivalsAt(folder, COURSE, plan.rivalsKmh);
        } else if (plan.ridden) {
            WriteTreeTrafficInRivalsWay(folder, COURSE);
        }
        WriteLinkConfig(folder, addresses);
        int ends[2];
        EXPECT_EQ(::pipe(ends), 0);
        children[static_cast<std::size_t>(i)] = ::fork();
        if (children[static_cast<std::size_t>(i)] == 0) {
            ::close(ends[0]);
            stCabinetRace seen[RACES_MAX] = {};
            if (spaces.enter(seat)) {
                RunCabinet(folder, seat, plan, seen);
            }
            const ssize_t written = ::write(ends[1], seen, sizeof(seen));
            ::_exit(written == sizeof(seen) ? 0 : 1);
        }
        ::close(ends[1]);
        pipes[static_cast<std::size_t>(i)] = ends[0];
    }
    for (int i = 0; i < 2; ++i) {
        std::array<stCabinetRace, RACES_MAX>& seen = out.seen[static_cast<std::size_t>(i)];
        const auto size = static_cast<ssize_t>(sizeof(stCabinetRace) * RACES_MAX);
        if (::read(pipes[static_cast<std::size_t>(i)], seen.data(), static_cast<std::size_t>(size)) != size) {
            seen = {};
        }
        ::close(pipes[static_cast<std::size_t>(i)]);
        int status = 0;
        ::waitpid(children[static_cast<std::size_t>(i)], &status, 0);
        for (int race = 0; race < RACES_MAX; ++race) {
            std::ifstream in(root.path() / ("cabinet" + std::to_string(SEATS[i])) / LogName(race));
            out.logs[static_cast<std::size_t>(i)][static_cast<std::size_t>(race)].assign(
                std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    if (forger > 0) {
        out.forgery = StopForger(forger, forgerReport);
    }
    out.relay = relay.stop();
    std::printf("relay: %ld datagrams, %ld lost, %ld delayed\n", out.relay.datagrams, out.relay.lost,
                out.relay.delayed);
    return out;
}

// Both cabinets ran race `race` to the winner's finish and hold the same ranks and the
// same finish time of the winner, the winner first. On a failure, what each cabinet saw
// of the race at each change is printed.
void ExpectSameFinish(const stCabinetRaces& races, int race, int winner)
{
    const struct PrintOnFailure {
        const stCabinetRaces& races;
        int race;
        ~PrintOnFailure()
        {
            if (::testing::Test::HasFailure()) {
                for (const auto& logs : races.logs) {
                    std::printf("%s", logs[static_cast<std::size_t>(race)].c_str());
                }
            }
        }
    } print{races, race};
    const std::string at = "race " + std::to_string(race + 1);
    for (int i = 0; i < 2; ++i) {
        const stCabinetRace& s = races.seen[static_cast<std::size_t>(i)][static_cast<std::size_t>(race)];
        const std::string seat = at + ", seat " + std::to_string(SEATS[i]);
        ASSERT_TRUE(s.linked) << seat;
        EXPECT_TRUE(s.raced) << seat;
        EXPECT_TRUE(s.goal) << seat;
        EXPECT_FALSE(s.timeUp) << seat;
        EXPECT_GT(s.raceFrames, FINISH_AFTER / 2) << seat;
        EXPECT_EQ(s.nonFinite, 0) << seat;
        EXPECT_TRUE(s.shotKept) << seat;
        EXPECT_GT(s.winnerTime, 0.0f) << seat;
    }
    const stCabinetRace& a = races.seen[0][static_cast<std::size_t>(race)];
    const stCabinetRace& b = races.seen[1][static_cast<std::size_t>(race)];
    EXPECT_LE(std::fabs(a.countdownAt - b.countdownAt), START_APART_MAX) << at << ": the countdowns begin together";
    EXPECT_LE(std::fabs(a.startedAt - b.startedAt), START_APART_MAX) << at << ": and end together";
    EXPECT_LE(std::fabs(a.endedAt - b.endedAt), END_APART_MAX) << at << ": the race ends together";
    EXPECT_EQ(std::vector<int>(a.ranks, a.ranks + 4), std::vector<int>(b.ranks, b.ranks + 4)) << at;
    EXPECT_EQ(a.ranks[winner], 0) << at << ": the first over the line wins";
    EXPECT_EQ(a.winnerTime, b.winnerTime) << at;
    for (const stCabinetRace* s : {&a, &b}) {
        EXPECT_EQ(s->linkWrongSeat, 0) << at;
        EXPECT_EQ(s->linkDropped, 0) << at
                                     << ": no datagram without room, not even in the unpaced frames of the result";
    }
}

TEST(BattleRaceCabinets, TwoCabinetsRaceToTheFirstFinishAndHoldTheSameRanksThoughOneSendsNaNAndExtremes)
{
    stBattlePlan plan;
    plan.corrupt = true;
    const stCabinetRaces races = RaceCabinets(plan);
    if (!races.spaces) {
        GTEST_SKIP() << "network namespaces cannot be made here";
    }
    ASSERT_TRUE(races.relay.started) << "the relay could not open the hub's ports";
    EXPECT_GT(races.relay.lost, 0);
    EXPECT_GT(races.relay.delayed, 0);
    ExpectSameFinish(races, 0, plan.winners[0]);
    // Seat 2 went through every float and integer of every record with an extreme value.
    const stCabinetRace& seat0 = races.seen[0][0];
    const stCabinetRace& seat2 = races.seen[1][0];
    const clExtremes extremes;
    EXPECT_GE(seat2.extremesSent, extremes.frames());
    EXPECT_GT(seat0.linkRefused, extremes.madeUpRounds()) << "seat 0 refused the made-up values";
    EXPECT_EQ(seat2.linkRefused, 0) << "seat 2 refused nothing seat 0 sent";
    EXPECT_EQ(seat2.raceRefused, 0) << "seat 2's race refused nothing seat 0 sent";
}

// Seat 1's address, where no cabinet is, claims the running battle's group from the
// countdown on: its menu records carry the battle's entry state, and the battle's word
// with a call-off, so the server (seat 0) lists it in group 2 as it lists any seat by its
// own record; it then sends master records that call the battle off, end the race and
// rank it first, and menu master records naming a course. Neither cabinet takes them or counts the seat in its battle:
// both race on to the same finish with the same ranks and never read their battle as
// called off, which would make the game flow leave it.
TEST(BattleRaceCabinets, AnAddressThatNeverJoinedChangesNothingOfTheRunningBattleWhoseGroupItClaims)
{
    stBattlePlan plan;
    plan.forged = true;
    const stCabinetRaces races = RaceCabinets(plan);
    if (!races.spaces) {
        GTEST_SKIP() << "network namespaces cannot be made here";
    }
    ASSERT_TRUE(races.relay.started) << "the relay could not open the hub's ports";
    ExpectSameFinish(races, 0, plan.winners[0]);
    EXPECT_GE(races.forgery.groupedAfter, 0) << "the server listed the forged seat in the battle's group";
    EXPECT_GT(races.forgery.masterFrames, FINISH_AFTER) << "it forged master records through the race";
    for (int i = 0; i < 2; ++i) {
        const stCabinetRace& seen = races.seen[static_cast<std::size_t>(i)][0];
        const std::string seat = "seat " + std::to_string(SEATS[i]);
        EXPECT_FALSE(seen.calledOff) << seat;
        EXPECT_TRUE(seen.forgedGrouped) << seat;
        EXPECT_FALSE(seen.forgedInField) << seat;
        EXPECT_GT(seen.forgedHandedOver + seen.forgedRoleErrors, FINISH_AFTER)
            << seat << ": its master records dropped";
        EXPECT_EQ(seen.cabinetRoleErrors, 0) << seat << ": none of the two cabinets' records, which came up together";
    }
}

// Seat 2 wins a battle, and the same two cabinets race the next one, which the master
// (seat 0, the group's lowest seat) wins: nothing of the first race's end (the race-over
// bit of the master's record above all) carries into the second, the cabinet that comes
// first to the second start waits for the other there and both count down together, and
// each race ends for both cabinets at its winner's finish with the same ranks, the
// master's own finish counted in the ranks it sends.
TEST(BattleRaceCabinets, TwoBattlesInARowEndAtTheSameFinishWithTheSameRanks)
{
    // Each cabinet starts the link's network thread and the races' fibers: the
    // ThreadSanitizer suite runs the test.
    NoteThreadStarted();
    stBattlePlan plan;
    plan.races = 2;
    plan.winners[1] = 0;
    const stCabinetRaces races = RaceCabinets(plan);
    if (!races.spaces) {
        GTEST_SKIP() << "network namespaces cannot be made here";
    }
    ASSERT_TRUE(races.relay.started) << "the relay could not open the hub's ports";
    for (int race = 0; race < plan.races; ++race) {
        ExpectSameFinish(races, race, plan.winners[race]);
        EXPECT_TRUE(races.seen[0][static_cast<std::size_t>(race)].master) << "seat 0 is the master";
        EXPECT_FALSE(races.seen[1][static_cast<std::size_t>(race)].master);
    }
}

// One race of a lap to its goal, on a course whose rivals meet traffic on their lines, each
// cabinet's rider steering along the course's line at full throttle through its gears:
// the rivals close in on the cars, pass them on other lines and come back, their
// line-change counts rising far above 1 through each change, and each rider stands its
// bike up to fire its burning turn once charged. Neither cabinet's link refuses a record the other sent, nor one
// of its own that the link delivered back to it, nor its race one it read: the master
// records through every line change and avoid come through, and both end at the same
// finish with the same ranks.
TEST(BattleRaceCabinets, ARaceOfLineChangesAvoidsAndBoostsToTheGoalHasNoRecordRefused)
{
    stBattlePlan plan;
    plan.ridden = true;
    const stCabinetRaces races = RaceCabinets(plan);
    if (!races.spaces) {
        GTEST_SKIP() << "network namespaces cannot be made here";
    }
    ASSERT_TRUE(races.relay.started) << "the relay could not open the hub's ports";
    const stCabinetRace& seat0 = races.seen[0][0];
    const stCabinetRace& seat2 = races.seen[1][0];
    const int winner = FirstSeat(seat0.ranks);
    ASSERT_GE(winner, 0) << "nobody first";
    ExpectSameFinish(races, 0, winner);
    EXPECT_TRUE(seat0.master);
    for (const stCabinetRace* s : {&seat0, &seat2}) {
        const std::string at = s == &seat0 ? "seat 0" : "seat 2";
        EXPECT_EQ(s->linkRefusedAny, 0) << at;
        EXPECT_EQ(s->raceRefused, 0) << at;
        EXPECT_GT(s->events.lineChanges, 0) << at;
        EXPECT_GT(s->events.changeLineCountMax, 1) << at;
        EXPECT_GT(s->events.avoidFrames, 0) << at;
        EXPECT_GT(s->events.riderBoosts, 0) << at;
        EXPECT_GT(s->events.gearChanges, 0) << at;
    }
    EXPECT_GT(std::max(seat0.events.lapMax, seat2.events.lapMax), RIDDEN_LAPS) << "a rider rode its laps to the goal";
}

// The same ride to the goal with one cabinet drawing a few frames a second (its frames in
// bursts after each slow drawn one, fewer than 60 a second), the member's or the master's,
// and one rider keeping the full throttle while the other keeps three quarters of it, so
// that the first rider's seat is first of the two over the line. The other cabinet's copy
// of the slowed cabinet's bike jumps from burst to burst and is stepped on ahead of its
// records by their age, and the slowed cabinet reads the other's records one a frame, ever
// further behind them. The rivals keep a speed that leaves them well behind both riders
// or well ahead: then a rival crosses the line before the first rider, the master loses
// whichever rider that is, and takes its results and cancels its entry while a slowed
// member still rides, or while it is itself slowed and far behind the member's records.
// The race still ends alike for both at the first rider's finish: together, with the same
// ranks, and the winner's time, a rival's where a rival won, in both results; and neither
// cabinet takes the other's role while it races.
struct stSlowedRide {
    const char* name;
    int slowedSeat;
    int firstRider;
    bool rivalsAhead;
};

void PrintTo(const stSlowedRide& ride, std::ostream* out) { *out << ride.name; }

class SlowedBattleRaceCabinets : public testing::TestWithParam<stSlowedRide> {};

INSTANTIATE_TEST_SUITE_P(BothWays, SlowedBattleRaceCabinets,
                         testing::Values(stSlowedRide{"MemberSlowedItsRiderFirst", 2, 2, false},
                                         stSlowedRide{"MasterSlowedItsRiderFirst", 0, 0, false},
                                         stSlowedRide{"MemberSlowedMasterFirstBehindARival", 2, 0, true},
                                         stSlowedRide{"MasterSlowedMemberFirstBehindARival", 0, 2, true}),
                         [](const testing::TestParamInfo<stSlowedRide>& ride) { return std::string(ride.param.name); });

TEST_P(SlowedBattleRaceCabinets, ARaceRiddenToTheGoalEndsAlikeThoughOneCabinetDrawsAFewFramesASecond)
{
    const stSlowedRide& ride = GetParam();
    stBattlePlan plan;
    plan.ridden = true;
    plan.slowedSeat = ride.slowedSeat;
    plan.firstRider = ride.firstRider;
    plan.rivalsKmh = ride.rivalsAhead ? RIVALS_AHEAD_KMH : RIVALS_BEHIND_KMH;
    const stCabinetRaces races = RaceCabinets(plan);
    if (!races.spaces) {
        GTEST_SKIP() << "network namespaces cannot be made here";
    }
    ASSERT_TRUE(races.relay.started) << "the relay could not open the hub's ports";
    for (int i = 0; i < 2; ++i) {
        const stCabinetRace& seen = races.seen[static_cast<std::size_t>(i)][0];
        EXPECT_EQ(seen.master, SEATS[i] == 0) << "seat " << SEATS[i] << ": seat 0 is the master";
        EXPECT_TRUE(seen.roleKept) << "seat " << SEATS[i] << " changed its role while it raced";
    }
    const stCabinetRace& seat0 = races.seen[0][0];
    EXPECT_EQ(FirstPlayerSeat(seat0.ranks), plan.firstRider) << "the first rider's seat first of the two";
    const int winner = FirstSeat(seat0.ranks);
    EXPECT_GE(winner, 0) << "nobody first";
    EXPECT_EQ(winner != SEATS[0] && winner != SEATS[1], ride.rivalsAhead) << "a rival first over the line";
    // A rider's finish time comes to the other cabinet in the rider's record (ExpectSameFinish
    // holds it alike in both results); a rival's in the master's record, as the master timed
    // it, so the winner's time is the same in both results however slow either cabinet ran.
    for (int i = 0; i < 2; ++i) {
        EXPECT_GT(races.seen[static_cast<std::size_t>(i)][0].firstTime, 0.0f)
            << "seat " << SEATS[i] << ": the winner's time in its result";
    }
    EXPECT_EQ(races.seen[0][0].firstTime, races.seen[1][0].firstTime) << "the winner's time alike in both results";
    // Prints what each cabinet saw on any failure above too.
    ExpectSameFinish(races, 0, std::max(winner, 0));
}

}  // namespace
