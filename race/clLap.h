#pragma once

#include "common/math/clMatrix.h"
#include "common/math/stVector3.h"

// Tracks up to nine runners of one race (the player's bike, rivals, ghosts, demo bikes)
// along the course's centre line, whose point 0 lies on the goal line: for each the next
// centre-line point ahead and the distance to it, the lap count, the rank, whether it has
// finished and passed the final corner, and a rider-action cue for its rider (0 or 1 a
// look back to one side, 2..5 a stir motion, -1 none).
//
// A lap counts when a runner's movement of the last frame crosses the goal line; the
// count is re-armed only once the runner has reached the middle third of the line, so
// wavering across the line counts once. A runner whose laps another cabinet counts (a
// bike placed from that cabinet's records) counts none here: it takes the laps reported
// for it, and is ranked and measured by where its copy rides here (its road lap). One
// course at a time: everything is static.
// `create` starts it for a race (after the race's set-up), `destroy` ends it. Without a
// course, or for a slot outside 0..8, every operation does nothing and answers 0, false,
// -1 or null.
class clLap {
public:
    static constexpr int ENTRY_MAX = 9;

    // The kind of a runner.
    enum enOwnerID {
        OWNER_PLAYER = 0,
        OWNER_ENEMY = 1,
        OWNER_ENEMY_SUB = 2,
        OWNER_OTHER_CAR = 3,
        OWNER_GHOST = 4,
        OWNER_NONE = 5,
        OWNER_SCENE = 6,
    };

    enum enLapState {
        LAP_STATE_WAIT = 0,  // entered but neither ranked nor finishing
        LAP_STATE_RACE = 2,  // races and is ranked
    };

    // One runner. Its point is the index of the next centre-line point ahead; once the
    // runner has reached point 51 of a lap, points 0..9 are held as the point count +
    // 0..9 until it crosses the goal line, so that ranks stay in running order there (a
    // reported runner's road lap turns as its copy passes point 0 instead: its point is
    // held at no update's end).
    struct _stlap {
        int owner;          // the owner's id; -1: a free slot
        int lap;            // 0 at entry, 1 after the first crossing of the goal line
        int point;          // the next centre-line point ahead
        int rank;           // 0 first; 9 at entry, -1 while not ranked
        int prevRank;       // the rank before this frame's update
        int lookTimer;      // frames left of a look back
        int overtakeCount;  // frames before overtakes are noted
        int overtaken;      // the slot of the runner overtaken; -1 none
        int stirCount;      // which stir motion comes next, 0..19
        int action;         // the rider-action cue; -1 none
        bool goal;          // finished the final lap
        bool actionEnable;  // its rider takes cues
        bool lapStart;      // reached point 51 since the last lap counted
        bool lapArm;        // the next goal-line crossing counts a lap
        bool finalCorner;   // on the final lap, past the course's final corner
        int reportedLap;    // the lap its own cabinet reports; -1: its laps count here
        int roadLap;        // a reported runner's lap along the line, where its copy rides
        enOwnerID kind;     // what runs
        float length;       // the distance to the next point, along the line
        enLapState state;   // whether it races
        stVector3 pos;      // where it is
        stVector3 prevPos;  // where it was a frame ago
        clMatrix matrix;    // its posture; identity until one is set
    };

    // Reserves the segment length table; start-up calls it once, and the table lives for
    // the run.
    static void initialize();
    // Starts tracking on `course` (0..5) with the set-up's centre line: false when already
    // created, for a course outside 0..5, or when the set-up or its centre line is
    // missing. A runner is finished once its lap exceeds `finalLap`. `debug` is kept for
    // the developer scenes (isDebug).
    static bool create(int course, int finalLap, bool debug);
    static void destroy();

    // Enters a runner at (x, y, z) in the first free slot and finds its point: the first
    // from point 0 on whose segment it has not passed, so runners are entered on the
    // start grid near the goal line. A waiting runner is neither ranked nor finishes until
    // its state becomes LAP_STATE_RACE. -1 when no slot is free or `owner` is -1.
    static int entry(int owner, float x, float y, float z, bool action, enOwnerID kind, bool waiting);
    static void del(int slot);
    // The runner's record, free or in use.
    static _stlap* getStLap(int slot);
    // The record of the runner with that owner id.
    static _stlap* searchStLap(int owner);
    static void setState(int slot, enLapState state);
    // The runner's laps are those its own cabinet counts, `lap` (0 or more) being the
    // last it reported: a bike placed here from that cabinet's records comes in jumps and
    // is stepped on ahead of them, so that where it crosses the goal line here says
    // nothing of the laps it rode. From the first report on, no crossing counts a lap or
    // a finish for it: it takes a reported lap at once, wherever its copy is, and a report
    // below its lap changes nothing.
    // Its copy comes over the line here up to a second or so before or after the report
    // (a cabinet drawing a few frames a second sends its records late and in bursts), so
    // its rank and its distances go by its road lap instead: the lap its copy rides on
    // here by the copy's own passing of point 0, either way, kept to its lap, one more
    // while the copy is in the first half of the line or one less in the second half
    // (a crossing missed here is put right by the reports).
    static void setReportedLap(int slot, int lap);
    // The runner's new position (and posture); the last one becomes the previous.
    static void setPos(int slot, const clMatrix* matrix);
    static void setPos(int slot, float x, float y, float z);

    // Once per frame after every position is set: each runner's point is searched from
    // offset `start` up to (not including) `window` from its last one, and, for a runner
    // past every one of them, on ahead up to a quarter of the line (a bike placed from
    // another cabinet's records jumps further than a frame takes it); then laps, ranks
    // (a runner whose lap has just passed the final one ahead of those racing on, these by
    // their place along the line), finishes and the rider cues.
    static void update(int window, int start);

    // The runner's point brought below the point count.
    static int getPoint(int slot);
    // The lap the runner's point lies on along the line: its lap, or a reported runner's
    // road lap (see setReportedLap).
    static int getRoadLap(int slot);
    // The distance the runner has covered along the line since its lap 0 began, by its
    // road lap; a point held past the count lies on the next lap.
    static float getRunDistance(int slot);
    // The distance along the line from runner a forward to runner b, negative when b is
    // behind.
    static float getLineLength(int a, int b);
    // The distance along the line by which runner a leads runner b by rank (negative
    // when behind); 0 unless both slots are below the number of racing runners.
    static float calcDistance(int a, int b);
    // The runner's point + n, wrapped into the line.
    static int getOffset(const _stlap* lap, int n);

    static bool checkGoal(int slot);
    // Whether any runner in use has finished.
    static bool checkGoal();
    // Whether every runner in use has finished.
    static bool checkGoalAll();
    // The lap of the runner ranked first.
    static int getTopLap();
    // The last lap a runner rides before it is finished, as `create` was given it.
    static int getFinalLap();
    // The number of racing runners ranked at the last update.
    static int getEntryNum();
    // The number of centre-line points.
    static int getCenterMax();
    static bool isDebug();

    // Whether segment 1-2 and segment 3-4 meet (ends included); never when either has no
    // length or they are parallel.
    static bool checkLineCross(float x1, float z1, float x2, float z2, float x3, float z3, float x4, float z4);
    // Whether the movement from (px, pz) to (x, z) crosses the goal line.
    static bool checkGoalLine(float x, float z, float px, float pz);
    // A look back at `other`, riding 75..80 units away and not ahead: 1 towards the
    // negative side of self's side axis, else 0; -1 no look.
    static int checkLook(const clMatrix* self, const clMatrix* other);
    // The stir motion after overtaking `other`: 2 or 4 by the stir table's entry `count`,
    // + 1 when `other` lies on the negative side of self's side axis.
    static int checkStir(int count, const clMatrix* self, const clMatrix* other);
};
