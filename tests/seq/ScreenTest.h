#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/common/GLTestContext.h"
#include "tests/support/common/SeqTimerWriter.h"
#include "tests/support/seq/ScreenHarness.h"

// A screen test: a fresh working folder with the program's data, the save folders and
// the menu screens' animations; `start` writes the time limits and makes the harness.
class ScreenTest : public GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        PrepareScreenFolder(m_dir.path());
    }
    void TearDown() override { m_harness.reset(); }

    ScreenHarness& start(const std::vector<std::pair<std::string, double>>& limits, bool link = false)
    {
        WriteSeqTimers(m_dir.path().string(), limits);
        m_harness = std::make_unique<ScreenHarness>(link);
        m_harness->setRasterised(m_rasterised);
        return *m_harness;
    }

    // The frames in which the sound log has `request` ("play 124").
    std::vector<int> framesOf(const std::string& request) const
    {
        std::vector<int> frames;
        for (const std::string& entry : m_harness->soundLog()) {
            const std::size_t colon = entry.find(": ");
            if (entry.substr(colon + 2) == request) {
                frames.push_back(std::stoi(entry.substr(0, colon)));
            }
        }
        return frames;
    }
    bool heard(const std::string& request) const { return !framesOf(request).empty(); }
    bool lampsDid(const std::string& event) const
    {
        const std::vector<std::string>& log = m_harness->lampLog();
        return std::any_of(log.begin(), log.end(),
                           [&](const std::string& entry) { return entry.substr(entry.find(": ") + 2) == event; });
    }

    TempWorkDir m_dir;
    std::unique_ptr<ScreenHarness> m_harness;
    // Whether the harness `start` makes rasterises its drawn frames.
    bool m_rasterised = true;
};

// A screen test whose checks read the screens' state, sprites, sounds and draw calls and
// never a pixel: its harness issues every draw call of the drawn frames but rasterises
// none (ScreenHarness::setRasterised), which spares the software renderer nearly all
// of a drawn frame's time.
class UnrasterisedScreenTest : public ScreenTest {
protected:
    UnrasterisedScreenTest() { m_rasterised = false; }
};

// The frames of a choice screen: it fades in over frames 1-10 and reads the input
// from frame 11 (its first pass; input switched on there sees a press from frame 12).
constexpr int FIRST_PASS_FRAME = 11;
constexpr int FIRST_START_FRAME = 12;
