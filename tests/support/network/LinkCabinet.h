#pragma once

#include <filesystem>

// How a test runs one linked cabinet.
struct stLinkCabinetPlan {
    int maxFrames = 600;
    // The silent ticks that lose a seat: ten seconds rather than the game's 2.5, so that
    // a loaded machine (the sanitizers' suites above all) may starve a cabinet's process
    // for seconds without the others counting it lost.
    int lostTicks = 600;
    // Run the linked battle state on the link as the frame loop runs it (updated from the
    // 61st frame on); without, the lowest connected seat sends the server record each
    // frame, as the battle state would.
    bool battle = false;
    // A seat the test stops from outside once every cabinet has counted four seats for a
    // second: that cabinet stops itself (SIGSTOP) there. Each other one waits until it
    // counts that seat lost and (with the battle state) hears the next seat's menu server
    // record, notes what it sees a second later, writes one byte to `lostFd` and runs on
    // until it counts four seats again for a second.
    int stoppedSeat = -1;
    int lostFd = -1;
    // A seat whose cabinet, once linked, finds another machine's address in its own
    // "./save0/tmp/arping.txt" and runs until it has counted no seat for a second. Each
    // other cabinet runs until it has counted three seats for a second.
    int conflictSeat = -1;
    // Once linked, seats 0 and 1 enter one battle (entry number 0, group 2), and seats 2
    // and 3, each once it sees that group, another (entry number 1, group 3): each pair
    // asks for entry, enters with `setEntry` when the server shows both its seats asking,
    // notes what it sees half a second after it sees both groups, and runs on until every
    // cabinet has noted.
    bool twoGroups = false;
    // A seat whose cabinet, once linked, has one slow frame: its frame loop is held
    // `slowFrameSeconds`, as a screen's first frame may hold it, then, as the frame loop
    // does with frame skipping on, runs that frame's catch-up frames back to back, each
    // with the link's calls and its records sent. Every cabinet runs on for a second
    // after it has seen that seat's catch-up done, then notes what its link dropped for
    // want of room.
    int slowFrameSeat = -1;
    double slowFrameSeconds = 1.0;
    // A seat whose cabinet lags as one that a loaded machine starves: each of its frames
    // takes `slowedFrameNs` longer (about 21 frames a second rather than 60 with the
    // default), its link calls and records as often, and its network thread, short of
    // ticks, counts a silent seat lost `slowedLostTicks` ticks after the others do.
    int slowedSeat = -1;
    int slowedFrameNs = 30000000;
    int slowedLostTicks = 120;
    // A seat whose cabinet comes up `lateSeconds` after the others: its link and frame
    // loop start then.
    int lateSeat = -1;
    double lateSeconds = 2.0;
};

// What a linked cabinet saw by the end of its run (and, with a stopped seat, while that
// seat was lost).
struct stLinkCabinetRun {
    int most = -1;         // the most seats it counted connected at once
    bool server = false;   // its battle state made it the server seat
    int heardServer = -1;  // the sender seat of the menu server record its battle state heard
    int lostCount = -1;    // the seats it counted while the stopped or conflicting one was lost
    bool lostServer = false;
    int lostHeardServer = -1;
    bool lostConflict = false;  // it counted the lost one in conflict (its 0xFE packet)
    // With two groups: the groups it saw at the end, whether it was its group's master, the
    // master seat it named, and the seats (bits 0..3) it counted members of its battle and
    // of its group as the race asks.
    int groups[4] = {-9, -9, -9, -9};
    bool master = false;
    int masterID = -1;
    int members = 0;
    bool raceMaster = false;
    int raceFieldMembers = 0;
    // Datagrams its link dropped without room for them, by the end.
    long dropped = -1;
    // Server and master records its link dropped as from a seat without their role, by
    // the end: as role errors, and as a role handed over.
    long roleErrors = -1;
    long handedOver = -1;
};

// One linked cabinet as a test runs it in a process of its own: in `folder` (with its
// configuration and save folders), on seat `seat`, with the machine's sockets and the
// link's own network thread, the frame loop's link calls made 60 times a second in real
// time and the shell recorded. Each change of what it knows of the link goes to its
// folder's state log (`clLinkStateLog`). It runs until it has counted four connected seats for a
// second (twice, around a stopped seat), or for the plan's most frames.
stLinkCabinetRun RunLinkCabinet(const std::filesystem::path& folder, int seat, const stLinkCabinetPlan& plan);
