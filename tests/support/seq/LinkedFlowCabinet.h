#pragma once

#include <filesystem>
#include <string>

// One cabinet of the game flow on the link, in a process of its own, for the tests whose
// cabinets must agree on a battle: its window on the test's X server, the flow with the
// game's own join-ins, bike, transmission and course selects (on their own timers) and
// line-up, the rest of the flow scripted, the link and the battle state on the machine's
// sockets. It takes a credit, asks to join a battle, and reports where that left it; it
// does to its battle what its plan says a real cabinet may do (a player who takes every
// select's full time, a cabinet slowed or stalling, one given up, switched off, or up
// late), and traces its link state throughout (LinkFlowTrace) into its folder.

// A moment of a cabinet's run: `frames` after it first shows the child named (or, when
// none is named, the battle scene), never when neither is given.
struct stCabinetMoment {
    const char* child = nullptr;
    int scene = -1;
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
    // Gives its battle up then, as a cabinet that leaves it.
    stCabinetMoment leaves;
    // Is switched off then (the process killed).
    stCabinetMoment switchedOff;
};

// What a cabinet saw: first where its join-ins left it, racing a battle (the battle's
// course and laps, the seats of its field and battle) or back at its play (and whether
// it kept anything of a battle), and how its join-ins went; then, having raced, how its
// battle ended once another cabinet was switched off.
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
    bool racedOn = false;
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

    // Cabinet `cabinet` (seat `cabinet`) in its folder below `root`, whose data it writes.
    LinkedFlowCabinet(const std::filesystem::path& root, int cabinet, const stCabinetPlan& plan);

    // The process's body: says it is ready on `reportFd`, waits for the word to start on
    // `wordFd`, then plays; it writes one report once settled and, having raced, one
    // once its battle ended; it runs on until the test closes `wordFd`.
    void run(int reportFd, int wordFd);

    static std::string folderName(int cabinet);
    static std::string describe(const stCabinetReport& report);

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
