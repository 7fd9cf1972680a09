#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/draw/clConsole.h"
#include "common/io/clTestModeManager.h"
#include "common/seq/clSeqControl.h"
#include "debug/clSeqDebugGostel.h"
#include "debug/clSeqInitializeThread.h"
#include "debug/clSeqTop.h"
#include "race/clWorkSpace.h"
#include "tests/support/common/ConsolePage.h"
#include "tests/support/common/FakeClock.h"
#include "tests/support/common/FakeInputDevice.h"
#include "tests/support/common/GLTestContext.h"
#include "tests/support/common/GraphicFrameStack.h"
#include "tests/support/common/PixelProbe.h"
#include "tests/support/common/ProgramData.h"

constexpr int STICK_DOWN = 0x20000000;
constexpr int STICK_LEFT = 0x40000000;
constexpr int STICK_RIGHT = static_cast<int>(0x80000000u);
constexpr int DECIDE = 0x2;
constexpr int LEAVE = 0x100;
constexpr int QUIET_PAGE = 9;

// The sequences that are not developer scenes built here: each notes its id and ends the
// loop at once.
inline std::vector<int>* l_started = nullptr;

template <int ID>
void NotingEntry(clFiberManager&)
{
    l_started->push_back(ID);
    clSeqControl::getInstance()->change(SEQ_ID_MAX);
}

template <int... IDS>
stSeqCreatorTable NotingTable(std::integer_sequence<int, IDS...>)
{
    return {{&NotingEntry<IDS>...}};
}

// The frame loop started on a developer scene, driven a frame at a time by a script of
// held input bits; keeps what the console grid held after the last drawn frame that
// showed anything, and a picture of the panel's corner of the screen then.
class DebugSceneTest : public GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        LinkProgramData(m_dir.path());
        l_started = &m_started;
        m_creators = NotingTable(std::make_integer_sequence<int, SEQ_ID_MAX>());
        m_creators.entry[SEQ_ID_TOP] = &seqTop;
        m_creators.entry[SEQ_ID_INITIALIZE] = &seqInitialize;
        m_creators.entry[SEQ_ID_DEBUG_GOSTEL] = &seqDebugGostel;
        m_saved_choice = clSeqTop::getChoice();
        // A page nothing in these runs writes: only the panel's texts are on the grid.
        m_saved_page = clConsole::target;
        clConsole::SetTarget(QUIET_PAGE);
    }
    void TearDown() override
    {
        clSeqTop::setChoice(m_saved_choice);
        clConsole::SetTarget(m_saved_page);
        l_started = nullptr;
        clTestModeManager::destroy();  // made by the frame loop, left to start-up to delete
        GLTestContext::TearDown();
    }

    // One step of the script: the bits to hold over `frames` frames, released after.
    struct stStep {
        int bits;
        int frames = 1;
    };
    // Runs the loop from `first` through the steps (then idle frames) until it ends or
    // `limit` frames have passed; the rows of the panel's texts at every drawn frame.
    void run(enSeqId first, const std::vector<stStep>& steps, int limit = 200)
    {
        m_lines.clear();
        GraphicFrameStack stack;
        clWorkSpace work;
        m_work = &work;
        clSeqControl control(m_creators, m_clock);
        control.selectFirst(first);
        std::vector<int> script;
        for (const stStep& step : steps) {
            script.insert(script.end(), step.frames, step.bits);
            script.push_back(0);
        }
        int frame = 0;
        control.setDrawnFrameHook([&] {
            std::vector<std::string> lines;
            for (int row = 0; row < clConsole::height; ++row) {
                lines.push_back(ConsolePage::line(row, 0));
            }
            // The frames after a switch, while the ended sequences go, show nothing.
            if (std::any_of(lines.begin() + 1, lines.end(), [](const std::string& l) { return !l.empty(); })) {
                m_lines = lines;
                m_unbuffered = !control.m_use_frame_buffer;
                m_picture = ReadScreenRegion(0, 0, 330, 300);
            }
            if (m_on_frame) {
                m_on_frame(frame);
            }
            m_input.release(~0);
            if (frame < static_cast<int>(script.size())) {
                m_input.press(script[frame]);
            } else if (frame >= limit) {
                control.change(SEQ_ID_MAX);
            }
            frame += 1;
        });
        control.run();
        m_frames = frame;
        m_unbalanced_draws = control.getUnbalancedDraws();
        m_course = work.getCourse();
        m_bike = work.getBikeType();
        m_color = work.getBikeColor();
        m_work = nullptr;
    }
    // The value shown on the panel row of `label`, or "" when the row is not shown.
    std::string shown(const std::string& label) const
    {
        for (const std::string& line : m_lines) {
            if (line.rfind(label + " ", 0) == 0) {
                return line.substr(label.size() + 1);
            }
        }
        return "";
    }

    TempWorkDir m_dir;
    FakeClock m_clock;
    FakeInputDevice m_input;
    stSeqCreatorTable m_creators{};
    std::vector<int> m_started;
    // Runs after every drawn frame with its number (from 0), before the next frame's input.
    std::function<void(int frame)> m_on_frame;
    std::vector<std::string> m_lines;
    stPicture m_picture;
    clSeqTop::stChoice m_saved_choice;
    clWorkSpace* m_work = nullptr;
    int m_frames = 0;
    // The drawn frames that left the matrix stacks otherwise than they found them.
    int m_unbalanced_draws = 0;
    int m_saved_page = 0;
    int m_course = -1;
    int m_bike = -1;
    int m_color = -1;
    bool m_unbuffered = false;
};

