#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/io/clTestModeManager.h"
#include "testmode/clTestMode.h"
#include "tests/support/common/FakeInputDevice.h"
#include "tests/support/common/TempFolder.h"

// One queued line of a frame as a test compares it.
struct stTestModeLine {
    std::string text;
    clTestMode::enTextFont font;
    float x;
    float y;
    clTestMode::enTextColor color;  // COLOR_NUM for a colour outside the four
    clTestMode::enTextJust just;

    bool operator==(const stTestModeLine&) const = default;
};

// Runs a test-mode frame as its fiber does, one update a frame, in a fresh working
// folder with the save area made, the operator settings store loaded from it and a
// scripted input device, or the cabinet's own input device reading the I/O board's
// game-side records, which each frame takes over first as the frame loop does; the
// game's clock stands at `now` (seconds since 1970 as the system clock reads them).
// Nothing here needs a window.
class TestModeHarness {
public:
    static constexpr long long DEFAULT_NOW = 1262304000LL;  // 2010-01-01 00:00:00

    enum class enSwitches { Scripted, Board };

    explicit TestModeHarness(enTestModeId first = TEST_MODE_TOP, long long now = DEFAULT_NOW,
                             enSwitches switches = enSwitches::Scripted);
    ~TestModeHarness();
    TestModeHarness(const TestModeHarness&) = delete;
    TestModeHarness& operator=(const TestModeHarness&) = delete;

    // Makes the frame; tests that set the store or the input first call it themselves.
    clTestMode& open();
    clTestMode& frame() { return *m_frame; }
    // Ends the frame as the test mode's end does: the screen closes (and saves).
    void close() { m_frame.reset(); }
    clTestModeManager& settings() { return *m_settings; }
    // The scripted input device (not with the board's switches).
    FakeInputDevice& input() { return *m_scripted; }
    clInputDevice& device() { return *m_device; }
    // The working folder the save area lies in.
    std::string root() const { return m_folder.path().string(); }

    // Runs at the start of every frame, before the input's update (a board's hand-over).
    void setFrameStart(std::function<void()> start) { m_frame_start = std::move(start); }
    // One frame: the input's update, then the frame's; the frame's answer.
    bool step();
    void steps(int frames);
    // Holds `bits` for one frame and lets them go in the next; the first frame's answer.
    bool tap(uint32_t bits);
    void hold(uint32_t bits) { m_scripted->press(static_cast<int>(bits)); }
    void release(uint32_t bits) { m_scripted->release(static_cast<int>(bits)); }

    // The lines the last frame queued, in queue order.
    std::vector<stTestModeLine> lines() const;
    // The first line of the last frame with this text, or null.
    const clTestMode::stDrawData* find(const std::string& text) const;
    // The lines of the last frame queued right after the first line `label` while they are
    // in `font`: the values of a labelled row.
    std::vector<stTestModeLine> linesAfter(const std::string& label, clTestMode::enTextFont font) const;
    // The colour of the first line with this text; COLOR_NUM when there is none.
    clTestMode::enTextColor colorOf(const std::string& text) const;
    // Steps until the frame shows screen `id` (at most 5 frames); true when it does.
    bool reach(enTestModeId id);
    // Steps while a line with this text is queued (a worker's progress), at most about
    // ten seconds; true when it went.
    bool stepWhileShown(const std::string& text);

    // The game clock's reading, in seconds since 1970; tests may move it.
    static long long sm_now;

private:
    TempWorkDir m_folder;
    clTestModeManager* m_settings;
    FakeInputDevice* m_scripted = nullptr;
    std::unique_ptr<clInputDevice> m_device;
    std::unique_ptr<clTestMode> m_frame;
    enTestModeId m_first;
    std::function<void()> m_frame_start;
};

// The colour of a queued line, COLOR_NUM when it is none of the four.
clTestMode::enTextColor ColorOf(const clTestMode::stDrawData& line);
