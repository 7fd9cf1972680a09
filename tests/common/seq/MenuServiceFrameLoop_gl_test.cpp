// The frame loop reaches the in-menu overlay through its seam: once in every frame's
// system update, and on drawn frames after the sequences and before the fader.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/draw/clGraphicFrame.h"
#include "common/io/clTestModeManager.h"
#include "common/seq/clSeqControl.h"
#include "common/sprite/clFader.h"
#include "common/system/clMenuService.h"
#include "tests/support/common/FakeClock.h"
#include "tests/support/common/FakeInputDevice.h"
#include "tests/support/common/GLTestContext.h"
#include "tests/support/common/GraphicFrameStack.h"
#include "tests/support/common/ProgramData.h"

namespace {

// What happened in the frame loop, in order, with the fader's value where it matters.
std::vector<std::string>* l_events = nullptr;

std::string Fade() { return std::to_string(clGraphicFrame::getInstance()->getFader()->getFade()); }

class RecordingMenuService final : public clMenuService {
public:
    void update() override { l_events->push_back("menu update"); }
    void draw() override { l_events->push_back("menu draw " + Fade()); }

private:
    teSingletonRegistration<clMenuService> m_registration{this};
};

constexpr int TURNS = 4;

class ProbeFiber : public clFiber {
public:
    void run(void*)
    {
        for (int turn = 1; turn <= TURNS; ++turn) {
            l_events->push_back("turn");
            yield();
        }
        clSeqControl::getInstance()->change(SEQ_ID_MAX);
    }
    void draw() override { l_events->push_back("sequence draw " + Fade()); }
};

void ProbeEntry(clFiberManager& manager)
{
    ProbeFiber* fiber = nullptr;
    if (manager.createFiber(&fiber, nullptr)) {
        manager.appendDrawList(fiber);
    }
}

class MenuServiceFrameLoopTest : public GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        LinkProgramData(m_dir.path());
        l_events = &m_events;
        m_creators.entry[SEQ_ID_MAIN] = ProbeEntry;
    }
    void TearDown() override
    {
        l_events = nullptr;
        clTestModeManager::destroy();  // made by the frame loop, left to start-up to delete
    }

    void run()
    {
        GraphicFrameStack stack;
        FakeInputDevice input;
        clGraphicFrame::getInstance()->getFader()->setFade(0.0f, 1.0f, 0.16666667f, true);
        clSeqControl control(m_creators, m_clock);
        control.run();
        m_frames = input.updates();
    }

    TempWorkDir m_dir;
    FakeClock m_clock;
    stSeqCreatorTable m_creators{};
    std::vector<std::string> m_events;
    int m_frames = 0;
};

TEST_F(MenuServiceFrameLoopTest, TheOverlayIsUpdatedOnceAFrameAndDrawnAfterTheSequencesBeforeTheFader)
{
    RecordingMenuService menus;
    run();
    // Each of the probe's frames: the system update, the probe's turn, then the drawing.
    const std::vector<std::string> frame = {"menu update", "turn", "sequence draw", "menu draw"};
    std::vector<std::string> kinds;
    for (const std::string& event : m_events) {
        kinds.push_back(event.substr(0, event.find(" 0") == std::string::npos ? event.size() : event.find(" 0")));
    }
    for (int k = 0; k < TURNS; ++k) {
        for (std::size_t i = 0; i < frame.size(); ++i) {
            ASSERT_LT(k * frame.size() + i, kinds.size());
            EXPECT_EQ(kinds[k * frame.size() + i], frame[i]) << "frame " << k + 1;
        }
    }
    int updates = 0;
    for (const std::string& kind : kinds) {
        updates += kind == "menu update" ? 1 : 0;
    }
    EXPECT_EQ(updates, m_frames) << "one update in every frame the loop ran";
    // The overlay sees the fader as the sequences saw it: not yet stepped this frame.
    EXPECT_EQ(m_events[2], "sequence draw " + std::to_string(0.0f));
    EXPECT_EQ(m_events[3], "menu draw " + std::to_string(0.0f));
    EXPECT_EQ(m_events[7], "menu draw " + std::to_string(0.1f));
}

TEST_F(MenuServiceFrameLoopTest, WithoutAnOverlayServiceTheLoopRunsAsBefore)
{
    run();
    EXPECT_EQ(m_events.front(), "turn");
    EXPECT_EQ(m_events.size(), 2u * TURNS);
}

}  // namespace
