// The network check: the link put on this cabinet's seat, the seat list, the count-down
// that every cabinet coming on line starts again, and the screen without a link.
#include "seq/link/seqNetworkCheck.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/io/clTestModeManager.h"
#include "common/sprite/clSpriteFont.h"
#include "network/clNetwork.h"
#include "tests/seq/ScreenTest.h"
#include "tests/support/common/FakeClock.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/network/FakeUdpNet.h"
#include "tests/support/network/LinkConfigWriter.h"

namespace {

// The index is the seat, counted from 0, while the screen lists "PCB ID" from 1: Seats[1] is the
// address of PCB ID 2.
const std::array<std::string, 4> Seats = {"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4"};
constexpr double CHECK_SECONDS = 2.0;
// Fade-in, the count, fade-out, and the harness's frames around the screen's turns.
constexpr int PLAIN_FRAMES = 10 + 120 + 10 + 3;

// Narrows each wide character to a char, which keeps the text intact only for plain ASCII such as
// the strings compared here.
std::string Text(const clSpriteFont& font)
{
    const std::wstring& text = font.getString();
    return {text.begin(), text.end()};
}

// Cabinet number 2 (seat 1), its link on an in-memory network that the test does not
// tick: a seat is on line from `connect` until `disconnect`.
class NetworkCheckTest : public UnrasterisedScreenTest {
protected:
    ScreenHarness& start(bool link = true)
    {
        ScreenHarness& h = ScreenTest::start({{"network_check", CHECK_SECONDS}});
        // A test may call start() several times, as the table of cases does; the configuration is
        // written once and kept until TearDown.
        if (!m_config) {
            m_config = std::make_unique<LinkConfigScope>(m_dir.path(), Seats);
        }
        // The id counts from 1, so 2 means seat 1, whose address m_net also carries. It is set
        // before the link and the screen are made.
        m_settings.m_pcb_id = 2;
        if (link) {
            m_link = std::make_unique<clNetwork>(m_net, m_clock, false);
        }
        m_screen = static_cast<clSeqNetworkCheckThread*>(seqNetworkCheck(h.manager()));
        return h;
    }
    // Takes things down in the reverse of start(): the base's part first, then the link, then the
    // configuration.
    void TearDown() override
    {
        ScreenTest::TearDown();
        m_link.reset();
        m_config.reset();
    }

    // Frames to the screen's end, `act(frame)` after each.
    int runToEnd(const std::function<void(int)>& act = [](int) {})
    {
        return m_harness->runUntil(
            [&] {
                // Runs before the end is tested, so `act` is also called on the last frame, and a
                // seat it changes can affect the screen from the next frame at the earliest.
                act(m_harness->frameNumber());
                return !m_harness->last().running;
            },
            2000);
    }

    FakeShell m_shell;
    FakeClock m_clock;
    FakeUdpNet m_net{"10.0.0.2"};
    clTestModeManager m_settings;
    std::unique_ptr<LinkConfigScope> m_config;
    // Declared after m_clock and m_net, which it is built on, so it is destroyed before them.
    std::unique_ptr<clNetwork> m_link;
    clSeqNetworkCheckThread* m_screen = nullptr;
};

}  // namespace

TEST_F(NetworkCheckTest, TheLinkIsPutOnTheCabinetsSeatAndTheSeatsAreListed)
{
    ScreenHarness& h = start();
    // Read before any frame has run: the commands must already have been issued while the screen
    // was being made.
    const std::vector<std::string> commands = m_shell.entries();
    EXPECT_NE(std::find(commands.begin(), commands.end(), "su -c 'ifconfig eth0 10.0.0.2'"), commands.end());
    EXPECT_NE(std::find(commands.begin(), commands.end(), "su -c 'ifconfig eth0 up'"), commands.end());
    // Seat 2 comes on line before the first frame, so the list shows LINK at PCB ID 3, while the
    // seats off line end in a blank.
    m_link->connect(2);
    EXPECT_TRUE(m_link->isConnect(2)) << "the link is on";
    h.frame();
    EXPECT_EQ(Text(m_screen->getText(clSeqNetworkCheckThread::TITLE_KEY)), "Network Checking");
    EXPECT_EQ(Text(m_screen->getText(clSeqNetworkCheckThread::SEATS_KEY)),
              "PCB ID 1 : 10.0.0.1 : \n"
              "PCB ID 2 : 10.0.0.2 : MINE\n"
              "PCB ID 3 : 10.0.0.3 : LINK\n"
              "PCB ID 4 : 10.0.0.4 : \n");
    EXPECT_EQ(Text(m_screen->getText(clSeqNetworkCheckThread::SPARE_KEY)), "");
    EXPECT_EQ(Text(m_screen->getText(clSeqNetworkCheckThread::ERROR_KEY)), "");
    const struct {
        int key;
        float x;
        float y;
    } places[] = {{0, 680, 50}, {1, 300, 300}, {2, 300, 120}, {3, 300, 500}, {4, 1346, 614}};
    for (const auto& place : places) {
        const clSpriteFont& text = m_screen->getText(place.key);
        float x = 0.0f, y = 0.0f;
        text.getStartPosition(nullptr, nullptr, &x, &y);
        EXPECT_FLOAT_EQ(x, place.x) << place.key;
        EXPECT_FLOAT_EQ(y, place.y) << place.key;
        EXPECT_EQ(text.getFontType(), 6) << place.key;
    }
}

TEST_F(NetworkCheckTest, CabinetsComingOnLineRestartTheCountAndAllFourEndIt)
{
    const struct {
        const char* what;
        // Subtracting 4 maps seats 0 to 3 onto -4 to -1, so that seat 0 can leave too: 2 - 4 = -2,
        // and -2 + 4 gives seat 2 back.
        std::vector<std::pair<int, int>> changes;  // frame, seat (negative: seat − 4 leaves)
        int frames;
    } cases[] = {
        {"alone", {}, PLAIN_FRAMES},
        {"a second comes at 60", {{1, 1}, {60, 2}}, PLAIN_FRAMES + 50},
        {"one of two leaves at 60", {{1, 2}, {1, 3}, {60, 2 - 4}}, PLAIN_FRAMES},
        {"all four at 40", {{1, 1}, {1, 2}, {1, 3}, {40, 0}}, 40 + 10 + 3},
    };
    // The count begins after 10 frames of fade-in, so a restart at frame 60 throws away 50 counted
    // frames: 143 + 50 = 193. A seat leaving costs nothing, and the fourth seat at frame 40 leaves
    // only the fade-out and the harness's 3 frames, 53 in all.
    for (const auto& c : cases) {
        start();
        const int frames = runToEnd([&](int frame) {
            for (const auto& [at, seat] : c.changes) {
                if (at == frame && seat >= 0) {
                    m_link->connect(seat);
                } else if (at == frame) {
                    m_link->disconnect(seat + 4);
                }
            }
        });
        EXPECT_NEAR(frames, c.frames, 1) << c.what;
        // The harness goes before the link, and both go before the next start(), so no seat stays
        // on line from one case to the next.
        m_harness.reset();
        m_link.reset();
    }
}

TEST_F(NetworkCheckTest, TheCountShowsWholeSecondsDownToZero)
{
    ScreenHarness& h = start();
    const clSpriteFont& count = m_screen->getText(clSeqNetworkCheckThread::COUNT_KEY);
    // Ten frames of fade-in and one of the count: just under 2 s remain, shown as 1 because the
    // fraction is dropped. After 60 more, about 0.98 s remain, shown as 0 although time is left.
    h.frames(11);
    EXPECT_EQ(Text(count), "1") << "the first counted frame";
    h.frames(60);
    EXPECT_EQ(Text(count), "0");
    EXPECT_GT(m_screen->getRemainingTime(), 0.0f);
}

TEST_F(NetworkCheckTest, WithoutTheLinkTheErrorShowsAndTheTimeRunsOut)
{
    ScreenHarness& h = start(false);
    h.frame();
    const std::string error = Text(m_screen->getText(clSeqNetworkCheckThread::ERROR_KEY));
    // Searching backwards from position 0 can match only at the start, so this checks how the text
    // begins.
    EXPECT_EQ(error.rfind("**ERROR**\ncan't use network.\n", 0), 0u) << error;
    EXPECT_NE(error.find("please check application arg \"netuse\" option.\n"), std::string::npos);
    EXPECT_EQ(Text(m_screen->getText(clSeqNetworkCheckThread::SEATS_KEY)), "");
    // The 1 added is the frame already run above, before runToEnd() began to count.
    EXPECT_NEAR(runToEnd() + 1, PLAIN_FRAMES, 1);
}
