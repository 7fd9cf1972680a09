#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "common/seq/clCreditDisplay.h"
#include "common/seq/clFiberManager.h"
#include "common/seq/enSeqId.h"
#include "common/system/clClock.h"
#include "common/system/teSingleton.h"

class clFrontDisp;
class clLampSwitch;
class clLightControl;

// The sequence controller: owns the 60 Hz frame loop, starts the current top-level
// sequence from the table of entry functions, steps every live sequence once a frame,
// runs the per-frame system update, draws the frame, paces frames to 1/60 s and, while
// a race allows it, inserts update-only frames to catch up after a slow frame.
// Construction makes the cabinet objects of the frame loop, lets the sequences read their
// shared settings (through the sequence set-up service) and sets the coin prices and
// free play from the operator's settings, making their store when start-up has not; the
// store outlives the controller, and start-up deletes it.
class clSeqControl : public clFiberManager {
public:
    static constexpr float FRAME_SECONDS = 0.016666668f;
    static constexpr double PAD_LIMIT_SECONDS = 0.01655;  // frames up to this long are padded
    static constexpr float SKIP_THRESHOLD_SECONDS = 0.0168f;
    static constexpr int BATTLE_DELAY_FRAMES = 60;
    static constexpr int CONFINE_EVERY_FRAMES = 60;

    explicit clSeqControl(const stSeqCreatorTable& creators, clClockSource& clock = MonotonicClock());
    ~clSeqControl();

    static clSeqControl* getInstance() { return teSingleton<clSeqControl>::getInstance(); }

    // The sequence and frame loop; returns when a sequence asked for an id outside 0..13,
    // or once the sequences are gone after the input device's exit request.
    void run();
    // The sequence run() starts with (the game unless set); before run().
    void selectFirst(enSeqId id) { m_seq_id = id; }
    // Requests a switch: the next frame kills every running sequence.
    void change(enSeqId id);
    void setFrameSkip(bool on) { m_frame_skip = on; }
    // Called at the end of every drawn frame, its whole picture in the window's back
    // buffer just before the swap: where a frame grabber reads what the screen shows.
    void setDrawnFrameHook(std::function<void()> hook) { m_drawn_frame_hook = std::move(hook); }
    bool isFrameSkip() const { return m_frame_skip; }

    // The front overlays' switches; dropped while there are no overlays.
    void setDispNetworkPopErrorFlag(bool on);
    void setDispNetworkErrorFlag(bool on);
    void setDispCoinErrorFlag(bool on);
    void setDispAtrCoinFlag(bool on);
    void setDispIncursionFlag(bool on);
    void setDispTitleBattleMessage(bool on);
    bool isDispIncursion() const;
    clFrontDisp* getFrontDisp() const { return m_front_disp.get(); }

    enSeqId getSeqId() const { return m_seq_id; }
    int getSkipCount() const { return m_skip_count; }
    int getSkipHold() const { return m_skip_hold; }
    int getBattleDelay() const { return m_battle_delay; }
    stCreditDisplay* getCreditDisplay() const { return m_credit_disp.get(); }
    // The drawn frames whose drawing left the projection or modelview stack with more or
    // fewer records than it found: a push not popped, or a load or product made outside a
    // push. The loop empties the stacks after every frame, so such a frame shows nothing
    // wrong itself, but a drawing run without that (or run twice in a frame) finds its
    // matrices changed or the stack full. The first such frame is reported through the log.
    int getUnbalancedDraws() const { return m_unbalanced_draws; }

    bool m_use_frame_buffer = true;
    bool m_screen_shot = false;
    bool m_io_error = false;

private:
    void setUpCoin_();
    bool startSequence_();
    bool runFrame_(int holdLength);
    bool catchUp_(int frames, double drawnFrameSeconds);
    void updateSkip_(double frameSeconds, int holdLength);
    void sleepRest_(float seconds);

    // One frame, drawn or update-only, and the link's flush at its end.
    bool runBase_(bool skip);
    bool stepFrame_(bool skip);
    void updateSystem_();
    void updateSequence_();
    void draw_();
    // Draws the frame and counts it when its drawing leaves the matrix stacks changed.
    void drawChecked_();
    // True when the frame is drawn into the graphic frame's buffers and composed onto
    // the window.
    bool composes_() const;
    void updateDebug_();
    bool drawsConsole_() const;
    void updateScreenShot_();
    // Once a second, brings back within the process's CPUs the threads a library started
    // free of any binding since the last time (the GL driver grows its shader-cache
    // writers while it compiles).
    void confineStrayThreads_();

    const stSeqCreatorTable& m_creators;
    clClockSource& m_clock;

    enSeqId m_seq_id = SEQ_ID_TOP;
    bool m_kill_request = false;
    bool m_frame_skip = false;
    std::function<void()> m_drawn_frame_hook;
    int m_skip_hold = 0;
    int m_skip_count = 2;
    int m_battle_delay = BATTLE_DELAY_FRAMES;
    int m_unbalanced_draws = 0;
    int m_frames_to_confine = 0;
    std::unique_ptr<stCreditDisplay> m_credit_disp;
    std::unique_ptr<clLightControl> m_lights;
    std::unique_ptr<clLampSwitch> m_lamps;
    std::unique_ptr<clFrontDisp> m_front_disp;
    teSingletonRegistration<clSeqControl> m_registration{this};
};
