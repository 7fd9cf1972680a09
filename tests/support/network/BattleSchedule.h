#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/network/ScriptedBattleCabinet.h"
#include "tests/support/network/SiteLink.h"

// One schedule of a linked battle among two to four cabinets, drawn from a seed: each
// cabinet's screens (ScriptedBattleCabinet) with its own durations and moments, its
// frames at the game's rate or fewer, in bursts or stalled, its process stopped for a
// while (one of them past the link's loss, or switched off), its player leaving, over a
// line that delays, doubles, reorders and loses datagrams (SiteLink). Run, it reports whether the cabinets ended alike:
// every cabinet that raced a battle raced it with the same seats, race's end and ranks,
// and took its own rank from them, no battle was raced by fewer than two, no member of a
// raced battle had it called off or left it (but for one switched off, or leaving on its
// own, too shortly before its race's end for the master to learn it), and every cabinet
// that runs on is back at its play within the schedule's bound.
struct stBattleSchedule {
    // One cabinet's frames: a frame every `frameTicks` ticks within [slowFrom, slowUntil)
    // (one a tick outside), run in bursts every `burstTicks` ticks when set (the frames
    // missed, as frame skipping runs them); its main loop standing still for
    // `hitchTicks` from `hitchAt` (its network thread runs on); its whole process for
    // `stopTicks` from `stopAt`; switched off for good at `offAt`.
    struct stPace {
        int frameTicks = 1;
        long slowFrom = 0;
        long slowUntil = 0;
        int burstTicks = 0;
        long hitchAt = -1;
        int hitchTicks = 0;
        long stopAt = -1;
        int stopTicks = 0;
        long offAt = -1;
    };
    struct stCabinet {
        ScriptedBattleCabinet::stPlan plan;
        stPace pace;
    };

    uint64_t seed = 0;
    int lostTicks = 40;
    SiteLink::stLine line;
    std::vector<stCabinet> cabinets;
    // Every cabinet that runs on is back at its play by this tick.
    long boundTicks = 0;

    // The schedule of `cabinets` cabinets that `seed` draws.
    static stBattleSchedule Draw(uint64_t seed, int cabinets);
    std::string describe() const;
};

// What came of a schedule: empty `violations` when the cabinets ended alike; each
// cabinet's end, and where each one still in its battle stood at the bound.
struct stScheduleRun {
    std::vector<std::string> violations;
    std::vector<ScriptedBattleCabinet::stEnd> ends;
    // The tick each cabinet first sent that it left its battle; −1 for one that did not.
    std::vector<long> leftTicks;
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
