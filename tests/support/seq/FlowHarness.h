#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "seq/flow/FlowChildren.h"

class clBookKeeping;
class clCoin;
class clFiber;
class clFiberManager;
class clRaceService;
class clSeqMainThread;
class clWorkSpace;
class FakeBattle;
class FakeInputDevice;
class FakeLampSwitch;
class FakeShell;
class GraphicFrameStack;
class SndCallRecorder;

// What one scripted child of the game flow does: it runs `frames` frames and ends, first
// writing its results into the work space; on given frames of its run (1 = its first)
// it raises a cause the flow watches for.
struct stChildScript {
    enum emCause {
        COIN,         // one coin
        CREDIT,       // coins up to the game start price
        TEST,         // the TEST switch, held from then on
        BOARD_ERROR,  // the I/O board falls into its error state
        START,        // START pressed for one frame
        JOIN,         // a linked cabinet outside this one's group asks to join in
        CALLED_OFF,   // the linked battle's master calls it off
    };

    int frames = 3;
    std::vector<std::pair<int, emCause>> causes;
    std::function<void(clWorkSpace&)> write;
    // The factory makes nothing, as with every slot taken.
    bool refuse = false;
    // The game's own screen of the flow's table is made instead (it needs the window and
    // the data it reads).
    bool own = false;
};

// Runs the game flow with scripted children as the frame loop would, without a window
// unless asked for one: the input device, coins, lamps, work space (with its race
// service), bookkeeping, a fiber manager and a shell that records commands. Each child
// the flow creates takes the next script queued under its name (or the default: three
// frames, nothing written) and is noted with its argument and the frame it was made in.
// Needs a working folder prepared by PrepareScreenFolder; with graphics also a GL context.
class FlowHarness {
public:
    struct stCreated {
        std::string name;
        int argument;
        int frame;
        int course;  // the work space's course when it was made
        // The child's fiber, for reaching into a game's own screen while it lives.
        clFiber* fiber = nullptr;
    };

    explicit FlowHarness(bool graphics = false);
    ~FlowHarness();
    FlowHarness(const FlowHarness&) = delete;
    FlowHarness& operator=(const FlowHarness&) = delete;

    void script(const std::string& name, const stChildScript& script);
    // The script of every visit to `name` once those queued for it are used up (in place
    // of the three plain frames).
    void scriptEvery(const std::string& name, const stChildScript& script);
    // Starts the flow (its table gives the scripted children); null when no slot is free.
    clSeqMainThread* start();

    void frame();
    // Draws the sequences only every `every` frames from now on (1: every frame), so
    // that a long run of a real race stays quick.
    void setDrawEvery(int every) { m_draw_every = every; }
    // Composes each drawn frame from now on as the frame loop does (the scene through the
    // sequence buffer, the sprite lists over it) onto the window's back buffer, for a
    // test that reads the picture back; needs graphics.
    void setComposed(bool composed) { m_composed = composed; }
    bool isComposed() const { return m_composed; }
    // Whether this frame was drawn.
    bool drawn() const { return m_frame % m_draw_every == 0; }
    // Frames until `done` holds after one, at most `limit`; the frames run.
    int runUntil(const std::function<bool()>& done, int limit = 5000);
    // Frames until the flow has created `count` children in all.
    int runToChildren(std::size_t count, int limit = 5000);

    const std::vector<stCreated>& created() const { return m_created; }
    std::vector<std::string> createdNames() const;
    int frameNumber() const { return m_frame; }

    clFiberManager& manager() { return *m_manager; }
    FakeInputDevice& input() { return *m_input; }
    clCoin& coin() { return *m_coin; }
    clWorkSpace& work() { return *m_work; }
    clBookKeeping& book() { return *m_book; }
    FakeShell& shell() { return *m_shell; }
    FakeLampSwitch& lamps() { return *m_lamps; }
    SndCallRecorder& sounds() { return *m_sounds; }
    // The battle state, which the link would keep; made on first use (the flow runs
    // without one until then).
    FakeBattle& battle();

    // The scripted children's table.
    static const stFlowChildTable& children();
    // Made by the table's factories on the main thread, in the manager they are given
    // (the harness's own, or a frame loop's).
    static clFiber* makeChild(clFiberManager& manager, emFlowChild child, int argument);

    // Raises a cause now, as a child does.
    void raise(stChildScript::emCause cause);

private:
    int m_frame = 0;
    int m_draw_every = 1;
    bool m_composed = false;
    int m_start_frame = 0;
    std::map<std::string, std::deque<stChildScript>> m_scripts;
    std::map<std::string, stChildScript> m_every;
    std::vector<stCreated> m_created;
    std::unique_ptr<FakeShell> m_shell;
    std::unique_ptr<SndCallRecorder> m_sounds;
    std::unique_ptr<GraphicFrameStack> m_graphics;
    std::unique_ptr<FakeInputDevice> m_input;
    std::unique_ptr<FakeLampSwitch> m_lamps;
    clCoin* m_coin = nullptr;
    std::unique_ptr<clWorkSpace> m_work;
    std::unique_ptr<clRaceService> m_race;
    std::unique_ptr<clBookKeeping> m_book;
    std::unique_ptr<clFiberManager> m_manager;
    std::unique_ptr<FakeBattle> m_battle;
};
