/*
 * Drives the test mode frame by frame without a window and reads back the text lines it queued.
 * The constructor sets the clock, the save area, the settings store and the input device; open()
 * then makes the frame, or the first step() does. Each step runs the frame-start hook, refreshes
 * the input and updates the frame, after which the queries look at that frame's lines. The queries
 * other than reach() need an open frame.
 */
#include "tests/support/testmode/TestModeHarness.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "common/jvs/j8jvio.h"
#include "common/util/clDate.h"
#include "testmode/clTestModeScreen.h"
#include "tests/support/common/SaveDataWriter.h"

long long TestModeHarness::sm_now = TestModeHarness::DEFAULT_NOW;

namespace {

// Reads the static on each call, so a test that moves sm_now moves the game's time at once.
long long HarnessClock() { return TestModeHarness::sm_now; }

}  // namespace

clTestMode::enTextColor ColorOf(const clTestMode::stDrawData& line)
{
    for (int c = 0; c < clTestMode::COLOR_NUM; ++c) {
        const auto color = static_cast<clTestMode::enTextColor>(c);
        const std::array<float, 3>& rgb = clTestMode::getColor(color);
        if (line.red == rgb[0] && line.green == rgb[1] && line.blue == rgb[2] && line.alpha == 1.0f) {
            return color;
        }
    }
    return clTestMode::COLOR_NUM;
}

TestModeHarness::TestModeHarness(enTestModeId first, long long now, enSwitches switches) : m_first(first)
{
    sm_now = now;
    clDate::setSystemClock(&HarnessClock);
    MakeSaveArea(m_folder.path().string());
    m_settings = clTestModeManager::create();
    if (switches == enSwitches::Board) {
        m_device = std::make_unique<clInputDevice>();
    } else {
        auto scripted = std::make_unique<FakeInputDevice>();
        // The device owns the object and this pointer only borrows it. It stays null with the
        // board's switches, which is how step() tells the two modes apart.
        m_scripted = scripted.get();
        m_device = std::move(scripted);
    }
}

TestModeHarness::~TestModeHarness()
{
    // The frame goes first, since closing its screen saves and still needs the settings. The
    // folder is a member, so it outlives this body and the save has somewhere to go.
    m_frame.reset();
    m_device.reset();
    clTestModeManager::destroy();
    clDate::setSystemClock(nullptr);
}

clTestMode& TestModeHarness::open()
{
    m_frame = std::make_unique<clTestMode>(m_first);
    return *m_frame;
}

bool TestModeHarness::step()
{
    if (m_frame == nullptr) {
        open();
    }
    if (m_frame_start) {
        m_frame_start();
    }
    if (m_scripted == nullptr) {
        j8JvioClearTestSwitch();
    }
    m_device->update();
    return m_frame->update();
}

void TestModeHarness::steps(int frames)
{
    for (int i = 0; i < frames; ++i) {
        step();
    }
}

bool TestModeHarness::tap(uint32_t bits)
{
    hold(bits);
    const bool going = step();
    release(bits);
    // The second frame lets the game see the release, so that a following tap counts as a new
    // press; its answer is dropped.
    step();
    return going;
}

std::vector<stTestModeLine> TestModeHarness::lines() const
{
    std::vector<stTestModeLine> out;
    for (int i = 0; i < m_frame->getLineCount(); ++i) {
        const clTestMode::stDrawData& line = m_frame->getLine(i);
        out.push_back({line.text, line.font, line.x, line.y, ColorOf(line), line.just});
    }
    return out;
}

const clTestMode::stDrawData* TestModeHarness::find(const std::string& text) const
{
    for (int i = 0; i < m_frame->getLineCount(); ++i) {
        if (text == m_frame->getLine(i).text) {
            // Points into the frame's own queue, so it should not be kept across a step.
            return &m_frame->getLine(i);
        }
    }
    return nullptr;
}

std::vector<stTestModeLine> TestModeHarness::linesAfter(const std::string& label, clTestMode::enTextFont font) const
{
    const std::vector<stTestModeLine> all = lines();
    std::vector<stTestModeLine> after;
    auto line = std::find_if(all.begin(), all.end(), [&](const stTestModeLine& l) { return l.text == label; });
    if (line != all.end()) {
        for (++line; line != all.end() && line->font == font; ++line) {
            after.push_back(*line);
        }
    }
    return after;
}

clTestMode::enTextColor TestModeHarness::colorOf(const std::string& text) const
{
    const clTestMode::stDrawData* line = find(text);
    return line != nullptr ? ColorOf(*line) : clTestMode::COLOR_NUM;
}

bool TestModeHarness::reach(enTestModeId id)
{
    for (int i = 0; i < 5; ++i) {
        const clTestModeScreen* screen = m_frame != nullptr ? m_frame->getScreen() : nullptr;
        // Looking before stepping means a screen already up costs no frame. A screen that has
        // queued no line yet does not count as shown.
        if (screen != nullptr && screen->getId() == id && m_frame->getLineCount() > 0) {
            return true;
        }
        step();
    }
    return false;
}

bool TestModeHarness::stepWhileShown(const std::string& text)
{
    for (int i = 0; i < 10000; ++i) {
        if (find(text) == nullptr) {
            return true;
        }
        // The worker needs real time to get on, and 10000 turns of at least a millisecond bound
        // the wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        step();
    }
    return false;
}
