#pragma once

class clFiberManager;
class FakeInputDevice;

// What a race played in the running program showed: made, started, its time up, ended
// with every race object gone (set-up, bike sounds, plane hits, ghosts), and how many
// turns of the frame loop the watcher saw.
struct stAppMainRace {
    bool created = false;
    bool started = false;
    bool timeUp = false;
    bool ended = false;
    bool scenesGone = false;
    int turns = 0;
};

// Starts the race the work space is set up for; true when its sequence was made.
using tRaceStarter = bool (*)(clFiberManager&);

// Runs AppMain in a window, every sequence slot starting the race through `start`, beside
// a watcher that rides it as a player would (full throttle along the demo line through
// `input`'s joystick), cuts its rest time to two seconds once it has started, and
// closes the window once the race has gone (`RunAppMainOnEntry`). Returns the program's
// exit status; `seen` holds what the watcher saw.
int PlayRaceInAppMain(tRaceStarter start, FakeInputDevice& input, stAppMainRace& seen);
