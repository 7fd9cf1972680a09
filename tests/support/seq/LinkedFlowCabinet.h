#pragma once

#include <filesystem>
#include <string>

// One cabinet of the game flow on the link, in a process of its own, for the tests whose
// cabinets must agree on a battle: its window on the test's X server, the flow with the
// game's own join-ins, bike, transmission and course selects (on their own timers) and
// line-up, the rest of the flow scripted, the link and the battle state on the machine's
// sockets, the game's own battle race on a race data tree. It takes a credit, asks to join
// a battle, and reports where that left it and, having raced, how its race ended; it
// does to its battle what its plan says a real cabinet may do (a player who takes every
// select's full time, a cabinet slowed, stalling or hitching, one given up, stopped,
// switched off, or up late), and traces its link state throughout (LinkFlowTrace) into
// its folder. Told so, it takes another credit once its battle is over and joins the
// next one. Frames are drawn only now and then, unrasterised, so that a run stays cheap.

// A moment of a cabinet's run: `frames` after it first shows the child named, the battle
// scene named or, with `raceStart`, its battle race under way (the countdown over);
// never when none is given.
struct stCabinetMoment {
    const char* child = nullptr;
    int scene = -1;
    bool raceStart = false;
    int frames = 0;
};

struct stCabinetPlan {
    // Takes every select's full time; otherwise presses START on each at once.
    bool lingers = false;
    // Plays a single race first, wins it and joins at its continue point with the bike
    // it won on (no bike or transmission select then).
    bool host = false;
    // Takes its credit once the host has won its single race.
    bool afterHost = false;
    // Each frame this much longer: throughout, or from `slowFrom` until its battle race.
    int slowFrameNs = 0;
    stCabinetMoment slowFrom;
    // This much still at each new child of the flow (a long load at each screen).
    int stallNs = 0;
    // Starts its link and its flow only once another cabinet gathers for a battle.
    bool late = false;
    // Gives up at its gather limit (shortened) before it could fix its members.
    bool givesUp = false;
    // Calls its join-in off as soon as it shows its members fixed.
    bool callsOffFixed = false;
    // Gives its battle up then, as a cabinet that leaves it; when `leavesOnceOneRaces`,
    // not before another cabinet races.
    stCabinetMoment leaves;
    bool leavesOnceOneRaces = false;
    // Its main loop stands still this long then (its network thread runs on).
    stCabinetMoment hitches;
    int hitchMs = 0;
    // Its whole process stands still this long then (its network thread too), as one the
    // system stopped.
    stCabinetMoment stops;
    int stopMs = 0;
    // Is switched off then (the process killed).
    stCabinetMoment switchedOff;
    // Its rider crosses the line once the test says so, though it is not its race's
    // master (whose rider otherwise does).
    bool crosses = false;
    // Leaves MOMENT_MARKER in the run's root then, for a helper of the run (the relay)
    // that acts from that moment.
    stCabinetMoment marks;
    // Started anew beside cabinets already running (bits of their seats): takes its first
    // credit only on WORD_AGAIN, as they take their next, and says so on its report pipe
    // (one byte) once its link counts them all connected.
    int restartsBeside = 0;
};

// What a cabinet saw: first where its join-ins left it, racing a battle (the battle's
// course and laps, the seats of its field and battle as its line-up ended) or back at
// its play (and whether it kept anything of a battle), how its join-ins went and the
// seats it held as members at any frame of a line-up; then, having raced, how its battle
// went on once another cabinet was switched off or its own process stood still; and how
// its race ended. Throughout, whether it did what no cabinet may: race a battle alone,
// wait at its line-up or its race's start for nobody, or stay at its race's result, past
// the bound (a fault, on which it reports at once and ends).
struct stCabinetReport {
    bool raced = false;
    int course = -1;
    int laps = -1;
    int field = 0;
    int members = 0;
    bool kept = false;
    bool joinCalledOff = false;
    bool fixedThenCalledOff = false;
    bool calledOff = false;
    bool released = false;
    // Raced on with others while a seat it counted as it settled was lost, or for a while
    // after its own process stood still in its race, its battle not called off.
    bool racedOn = false;
    int heldAtLineUp = 0;
    // Frames of its last line-up.
    int lineUpFrames = 0;
    // At its race's end (the race over): the seats of its battle and field then, the
    // master seat the race started under, the ranks of seats 0..3, its own rank and win,
    // and the time the result shows for the seat ranked first.
    bool raceEnded = false;
    int endMembers = 0;
    int endField = 0;
    int master = -1;
    int ranks[4] = {-9, -9, -9, -9};
    int rank = -9;
    bool won = false;
    float winnerTime = -1.0f;
    // Its battle win count rose in this battle.
    bool creditedWin = false;
    // Its race ran on while no other cabinet showed its battle's entry, or was over with
    // no other cabinet seen in it.
    bool racedAlone = false;
    // The longest stretch it showed its line-up or its race's start while it waited for
    // nobody (no other cabinet of its battle was still before its race's start, or its
    // field held a seat gone: lost, or out of its battle), or showed its race's result
    // (which lasts seconds once the race's end is held): seconds, its own frames, and the
    // battle scene it waited at.
    float waitedSeconds = 0.0f;
    int waitedFrames = 0;
    int waitedScene = -1;
};

class LinkedFlowCabinet {
public:
    // The laps the server cabinet's operator set (the others set other counts).
    static constexpr int SERVER_LAPS = 5;
    static constexpr int OTHER_LAPS = 8;
    // Each select's time limit.
    static constexpr double SELECT_SECONDS = 13.0;
    // The trace file in each cabinet's folder.
    static constexpr const char* TRACE_FILE = "link-trace.txt";
    // The file a cabinet leaves in the run's root at the moment its plan `marks`.
    static constexpr const char* MOMENT_MARKER = "moment";
    // The test's words on a cabinet's word pipe: start; the master's rider may cross the
    // line; its battle over, take another credit and join the next one.
    static constexpr char WORD_START = 1;
    static constexpr char WORD_FINISH = 2;
    static constexpr char WORD_AGAIN = 3;
    // A wait for nobody, or a result, past both a minute and 720 of its frames (the
    // race's own start wait of 600 and a margin, so that a cabinet drawing a frame a
    // second is not taken for one that waits) is a fault.
    static constexpr float WAIT_BOUND_SECONDS = 60.0f;
    static constexpr int WAIT_BOUND_FRAMES = 720;

    // Cabinet `cabinet` (seat `cabinet`) in its folder below `root`, whose data it writes.
    LinkedFlowCabinet(const std::filesystem::path& root, int cabinet, const stCabinetPlan& plan);

    // The process's body: says it is ready on `reportFd`, waits for WORD_START on
    // `wordFd`, then plays; for each battle it writes one report once settled and, having
    // raced, one once its battle was called off or raced on (a seat lost, or its own
    // process stood still), and one at its race's end; and one on a fault, then ends. Its
    // rider crosses the line, when it is its race's master, once WORD_FINISH came; on
    // WORD_AGAIN it goes on to another battle; it runs on until the test closes `wordFd`.
    void run(int reportFd, int wordFd);

    static std::string folderName(int cabinet);
    static std::string describe(const stCabinetReport& report);
    static std::string describeRace(const stCabinetReport& report);
    // Whether the report shows a fault: a battle raced alone, or a wait past the bound.
    static bool isFault(const stCabinetReport& report);
    static bool waitedPastBound(const stCabinetReport& report);

private:
    class clRun;

    void script_(class FlowHarness& flow) const;
    bool hasMarker_(const char* name) const;
    bool waitForMarker_(const char* name) const;
    void mark_(const char* name) const;

    std::filesystem::path m_root;
    std::filesystem::path m_folder;
    int m_cabinet;
    stCabinetPlan m_plan;
};
