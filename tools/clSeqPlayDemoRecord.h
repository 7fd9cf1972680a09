#pragma once

#include "seq/race/clSeqPlayDemoSingle.h"

class clFiberManager;

// The developers' recorder of the attract's demo plays: the developer rides a single
// race (mode 0, automatic) on the work space's course and bike type against the course's
// rivals at the demo's level, through the same starts the demo race replays, while every
// step of the bike is kept as a ghost key and counted as a demo frame. The record key
// (0x400) opens the demo's window of 1680 frames, once a ride; the leave key (0x100) ends
// the race at once, without a result, while no window is open. The recording notice is
// drawn over the race.
//
// A ride that ended by itself after riding its whole window leaves the course's ghost
// "gh_playdemo_<code>.bin" and the demo-play record naming it (mode 0, the course, the
// window); a ride killed on the way, left before the key or ended before its window was
// ridden leaves both files as they were.
//
// Built and destroyed on the main thread, which also draws; `run` on the fiber's thread.
// The scene ends only the process-wide objects it made.
class clSeqPlayDemoRecord : public clSeqPlayDemoSingle {
public:
    clSeqPlayDemoRecord();
    ~clSeqPlayDemoRecord() override;

    void run(void*);
    void draw() override;
};

// The recorder in a free slot, entered into the draw list; null when no slot is free.
clFiber* seqPlayDemoRecord(clFiberManager& manager);
