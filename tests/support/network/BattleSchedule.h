#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/network/ScriptedBattleCabinet.h"
#include "tests/support/network/SiteLink.h"

// One schedule of linked battles among two to four cabinets, drawn from a seed: each
// cabinet asks to join battle after battle on the same battle state (ScriptedBattleCabinet
// once a battle, with its own durations and moments), or takes another's join-in where the
// game flow does (at its play, before its battle's seats are fixed), its frames at the
// game's rate or fewer, in bursts or stalled, its process stopped for a
// while (past the link's loss for one or, among four, two of them; a master just after
// its race's end), switched off for good or started anew as a new process, its player
// leaving, over a line that delays, doubles, reorders, loses and cuts datagrams into
// records, and is cut for a stretch one way or between two cabinets (SiteLink). Run, it
// reports whether the cabinets ended alike: every cabinet that raced a battle raced it
// with the same seats and the ranks its master's race gave, took its own rank from
// them, and only the one ranked first credited a win; no race was built before its seats
// were fixed, none was raced by fewer than two, and none raced on alone while the others
// were back at their play; none left a battle for a join-in once it went on from its
// line-up's course with the seats fixed; no member of a raced battle had it called off or
// left it (but for one switched off, or leaving on its own, too shortly before its race's
// end for the master to learn it); every wait of a battle ended within the schedule's bound for one,
// and every cabinet that runs on is back at its play after its last battle within the
// schedule's bound.
struct stBattleSchedule {
    // One cabinet's frames: a frame every `frameTicks` ticks within [slowFrom, slowUntil)
    // (one a tick outside), run in bursts every `burstTicks` ticks when set (the frames
    // missed, as frame skipping runs them); its main loop standing still for
    // `hitchTicks` from `hitchAt` (its network thread runs on); its whole process for
    // `stopTicks` from `stopAt`, and for `stopAfterEndTicks` once `stopAfterEndFrames`
    // frames passed after it ended a race as its battle's master; switched off at
    // `offAt`, and on again as a new process at `onAgainAt` (−1: off for good).
    struct stPace {
        int frameTicks = 1;
        long slowFrom = 0;
        long slowUntil = 0;
        int burstTicks = 0;
        long hitchAt = -1;
        int hitchTicks = 0;
        long stopAt = -1;
        int stopTicks = 0;
        int stopAfterEndFrames = 0;
        int stopAfterEndTicks = 0;
        long offAt = -1;
        long onAgainAt = -1;
    };
    // A cabinet's plan for each battle it asks to join, in turn, and its pace.
    struct stCabinet {
        std::vector<ScriptedBattleCabinet::stPlan> battles;
        stPace pace;
    };

    uint64_t seed = 0;
    int lostTicks = 40;
    SiteLink::stLine line;
    std::vector<SiteLink::stCut> cuts;
    std::vector<stCabinet> cabinets;
    // Every cabinet that runs on is back at its play after its last battle by this tick,
    // and none waits at one of a battle's waits longer than `waitTicks`.
    long boundTicks = 0;
    long waitTicks = 0;

    // The schedule of `cabinets` cabinets that `seed` draws.
    static stBattleSchedule Draw(uint64_t seed, int cabinets);
    std::string describe() const;
};

// What came of a schedule: empty `violations` when the cabinets ended alike; each
// cabinet's battles as they ended, and where each one stood at the end of the run.
struct stScheduleRun {
    // One battle a cabinet asked to join, as it ended: the battle it took part in (an id
    // the run gives each battle once, though battle numbers come round; −1 for none),
    // the tick it settled, or was switched off at, and the tick it first sent that it
    // left its battle (−1 for none).
    struct stBattleEnd {
        ScriptedBattleCabinet::stEnd end;
        int battle = -1;
        bool switchedOff = false;
        long tick = -1;
        long leftTick = -1;
    };
    std::vector<std::string> violations;
    std::vector<std::vector<stBattleEnd>> ends;
    std::vector<std::string> states;
    // Each change of what a cabinet showed or held of its battle, in time order: its
    // screen and scene, its entry and its word on the battle, its role, the seats its
    // link counts; the last `traceLines` of them.
    std::vector<std::string> trace;
    long ticks = 0;

    std::string describe() const;
};

// Runs the schedule to its end: until every cabinet that runs on settled, or its bound.
stScheduleRun RunBattleSchedule(const stBattleSchedule& schedule, std::size_t traceLines = 60);
