#include "debug/clSeqTop.h"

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
#include "race/clWorkSpace.h"
#include "tests/support/common/ConsolePage.h"
#include "tests/support/common/FakeClock.h"
#include "tests/support/common/FakeInputDevice.h"
#include "tests/support/common/GLTestContext.h"
#include "tests/support/common/GraphicFrameStack.h"
#include "tests/support/common/PixelProbe.h"
#include "tests/support/common/ProgramData.h"

namespace {

constexpr int STICK_DOWN = 0x20000000;
constexpr int STICK_LEFT = 0x40000000;
constexpr int STICK_RIGHT = static_cast<int>(0x80000000u);
constexpr int DECIDE = 0x2;
constexpr int LEAVE = 0x100;
constexpr int QUIET_PAGE = 9;

// The sequences other than the top menu and the empty scene: each notes its id and ends
// the loop at once.
std::vector<int>* l_started = nullptr;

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

// The frame loop started on the top menu, driven a frame at a time by a script that runs
// at each frame's input update; reads what the console grid holds after each drawn frame.
class SeqTopTest : public GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        LinkProgramData(m_dir.path());
        l_started = &m_started;
        m_creators = NotingTable(std::make_integer_sequence<int, SEQ_ID_MAX>());
        m_creators.entry[SEQ_ID_TOP] = &seqTop;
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
            for (int row = 0; row < 40; ++row) {
                lines.push_back(ConsolePage::line(row, 0));
            }
            // The frames after a switch, while the ended sequences go, show nothing.
            if (std::any_of(lines.begin() + 1, lines.end(), [](const std::string& l) { return !l.empty(); })) {
                m_lines = lines;
                m_unbuffered = !control.m_use_frame_buffer;
                m_picture = ReadScreenRegion(0, 0, 330, 300);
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
    std::vector<std::string> m_lines;
    stPicture m_picture;
    clSeqTop::stChoice m_saved_choice;
    clWorkSpace* m_work = nullptr;
    int m_frames = 0;
    int m_saved_page = 0;
    int m_course = -1;
    int m_bike = -1;
    int m_color = -1;
    bool m_unbuffered = false;
};

TEST_F(SeqTopTest, TheTopMenuIsDrawnStraightToTheScreenWithItsRows)
{
    clSeqTop::setChoice({});
    run(SEQ_ID_TOP, {}, 3);
    EXPECT_EQ(m_lines[(20 + 2) / 12].substr(0, 8), "Top Menu");
    EXPECT_EQ(shown("Run [COURSE]"), "0");
    EXPECT_EQ(shown("    [BIKE COLOR]"), "1");
    EXPECT_NE(std::find(m_lines.begin(), m_lines.end(), "End"), m_lines.end());
    EXPECT_TRUE(m_unbuffered);
    const int blue = CountPixels(m_picture, [](const auto& p) { return p[0] == 0 && p[1] == 0 && p[2] == 255; });
    EXPECT_GT(blue, 300 * 11) << "the title bar";
    EXPECT_TRUE(m_started.empty());
}

TEST_F(SeqTopTest, RunKeepsTheChoiceInTheWorkSpaceAndShowsItNextTime)
{
    clSeqTop::setChoice({});
    // Course 3 (right three times), bike 4 (left once from 0), colour 2 (right once).
    run(SEQ_ID_TOP, {{STICK_RIGHT}, {STICK_RIGHT}, {STICK_RIGHT}, {STICK_DOWN}, {STICK_LEFT}, {STICK_DOWN},
                     {STICK_RIGHT}, {DECIDE}});
    EXPECT_EQ(m_started, std::vector<int>{SEQ_ID_RUN});
    EXPECT_EQ(m_course, 3);
    EXPECT_EQ(m_bike, 4);
    EXPECT_EQ(m_color, 2);

    m_started.clear();
    run(SEQ_ID_TOP, {}, 3);
    EXPECT_EQ(shown("Run [COURSE]"), "3");
    EXPECT_EQ(shown("    [BIKE TYPE]"), "4");
    EXPECT_EQ(shown("    [BIKE COLOR]"), "2");
}

TEST_F(SeqTopTest, AnUndecidedColourIsLostWhenAnotherRowIsDecided)
{
    clSeqTop::setChoice({});
    // Colour to 3, then down past the separator to "Viewer".
    run(SEQ_ID_TOP, {{STICK_DOWN}, {STICK_DOWN}, {STICK_RIGHT}, {STICK_RIGHT}, {STICK_DOWN}, {DECIDE}});
    EXPECT_EQ(m_started, std::vector<int>{SEQ_ID_VIEW});
    EXPECT_EQ(m_color, clWorkSpace().getBikeColor()) << "the work space's own start value";
    m_started.clear();
    run(SEQ_ID_TOP, {}, 3);
    EXPECT_EQ(shown("    [BIKE COLOR]"), "1");
}

TEST_F(SeqTopTest, EachButtonStartsItsSequenceAndEndEndsTheLoop)
{
    struct Case {
        int downs;
        int started;  // -1: none, the loop ended
    };
    const Case cases[] = {{4, SEQ_ID_TEST_RACE}, {5, SEQ_ID_MAIN}, {6, SEQ_ID_INITIALIZE}, {7, SEQ_ID_TEST_MODE},
                          {8, SEQ_ID_DEBUG_DELGANO}, {12, SEQ_ID_DEBUG_GOSTEL}, {13, -1}};
    for (const Case& c : cases) {
        m_started.clear();
        std::vector<stStep> steps;
        for (int i = 0; i < c.downs; ++i) {
            steps.push_back({STICK_DOWN});
        }
        steps.push_back({DECIDE});
        if (c.started == SEQ_ID_DEBUG_GOSTEL) {
            steps.push_back({0, 5});
            steps.push_back({LEAVE});
        }
        run(SEQ_ID_TOP, steps, 100);
        if (c.started == SEQ_ID_DEBUG_GOSTEL) {
            EXPECT_TRUE(m_started.empty()) << "the empty scene went back to the top menu";
            EXPECT_NE(std::find(m_lines.begin(), m_lines.end(), "End"), m_lines.end());
            continue;
        }
        EXPECT_EQ(m_started, c.started < 0 ? std::vector<int>{} : std::vector<int>{c.started}) << c.downs;
        EXPECT_LT(m_frames, 40) << c.downs;
    }
}

TEST_F(SeqTopTest, TheEmptySceneLeavesForTheTopMenuOnButtonEightOnly)
{
    run(SEQ_ID_DEBUG_GOSTEL, {{DECIDE}, {STICK_DOWN | STICK_LEFT | 0xff, 3}, {0, 3}}, 12);
    EXPECT_FALSE(std::find(m_lines.begin(), m_lines.end(), "End") != m_lines.end()) << "still the empty scene";
    run(SEQ_ID_DEBUG_GOSTEL, {{0, 3}, {LEAVE}}, 12);
    EXPECT_NE(std::find(m_lines.begin(), m_lines.end(), "End"), m_lines.end()) << "the top menu again";
}

}  // namespace
