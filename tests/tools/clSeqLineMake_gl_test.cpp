// The rival line maker through its factory on the race console's data tree, run frame
// by frame as the frame loop runs it, ridden and keyed by the test.
#include "tools/clSeqLineMake.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "common/seq/clFiberManager.h"
#include "race/clWorkSpace.h"
#include "race/setup/LineFile.h"
#include "tests/support/common/ConsolePage.h"
#include "tests/support/common/FakeInputDevice.h"
#include "tests/support/common/GLTestContext.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/seq/ScreenHarness.h"
#include "tests/support/tools/FileText.h"
#include "tests/support/tools/RecorderScriptWriter.h"
#include "tests/support/tools/ToolSceneFolder.h"
#include "tools/clLineTracer.h"

namespace {

constexpr int TRACE = clSeqLineMake::TRACE_BIT;
constexpr int LEAVE = 0x100;
constexpr int FRAME_LIMIT = 200;
constexpr const char* COURSE_FILE = "data/line/hm_enemyline.bin";
constexpr const char* SCRATCH_FILE = "data/line/trace_enemyline.bin";

class SeqLineMakeTest : public GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        PrepareToolSceneFolder(m_dir.path());
        m_harness = std::make_unique<ScreenHarness>();
        // The drawn frames run their draw calls; no test here reads their pixels.
        m_harness->setRasterised(false);
        m_harness->setDrawEvery(8);
        m_harness->work().setCourse(2);
        m_harness->work().setBikeType(1);
    }
    void TearDown() override { m_harness.reset(); }

    void configure(bool overWrite, bool endJudge)
    {
        stLineConfig config;
        config.lineLength = 2.0f;
        config.overWrite = overWrite;
        config.endJudge = endJudge;
        WriteLineConfig(m_dir.path(), config);
    }

    // Runs the scene with the keys tapped on the given frames (counted from the scene's
    // first) at part throttle; `each` sees the scene after every frame while it lives.
    void ride(const std::map<int, int>& taps, const std::function<void(int, const clSeqLineMake&)>& each = {},
              int killAt = 0)
    {
        ScreenHarness& h = *m_harness;
        auto* scene = dynamic_cast<clSeqLineMake*>(seqLineMake(h.manager()));
        ASSERT_NE(scene, nullptr);
        for (int n = 1; h.manager().getMember() && n < FRAME_LIMIT; ++n) {
            if (n == killAt) {
                h.manager().killAll();
                h.runToEnd(5);
                break;
            }
            h.input().setAccel(0.7f);
            if (const auto tap = taps.find(n); tap != taps.end()) {
                h.tap(tap->second);
            }
            h.frame();
            if (each && h.manager().isAlive(scene)) {
                each(n, *scene);
            }
        }
        EXPECT_FALSE(h.manager().getMember());
    }

    TempWorkDir m_dir;
    std::unique_ptr<ScreenHarness> m_harness;
};

}  // namespace

// Over-write on writes the course's rival line file, off the scratch file; a stop right
// after a start, the closure test off, makes a line of two points; every line reads back.
TEST_F(SeqLineMakeTest, FinishedLinesGoToTheCourseOrScratchFile)
{
    struct Case {
        bool overWrite;
        const char* file;
    };
    for (const Case& c : {Case{true, COURSE_FILE}, Case{false, SCRATCH_FILE}}) {
        configure(c.overWrite, false);
        ride({{3, TRACE}, {5, TRACE}, {8, TRACE}, {40, TRACE}, {42, LEAVE}});
        const auto lines = ReadLineFile(c.file, true);
        ASSERT_TRUE(lines.has_value()) << c.file;
        ASSERT_EQ(lines->size(), 2u) << c.file;
        EXPECT_EQ((*lines)[0].size(), 2u) << c.file;
        EXPECT_GT((*lines)[1].size(), 3u) << c.file;
        EXPECT_GT((*lines)[1].back().speed, 0.0f) << c.file;
        std::filesystem::remove(c.file);
    }
}

// With the closure test a stop ahead of the newest point is refused: the failure shows
// (until the next point is kept) and the tracing goes on, the bike cannot be changed
// meanwhile; leaving then, or killing the
// scene even after a finished line, leaves the course's file as it was.
TEST_F(SeqLineMakeTest, ARefusedFinishKeepsTracingAndAVisitWithoutLinesWritesNothing)
{
    configure(true, true);
    WriteDataFile(m_dir.path().string(), COURSE_FILE, "old lines");
    const std::string before = FileText(COURSE_FILE);
    ConsolePage page(8);
    std::string status;
    bool tracing = false;
    int bike = -1;
    ride({{3, TRACE}, {40, TRACE}, {45, clSeqLineMake::BIKE_BIT}, {50, LEAVE}}, [&](int n, const clSeqLineMake& s) {
        if (n == 40) {
            status = ConsolePage::line(clConsole::height - 1, 1);
            tracing = s.getTracer().isTracing();
        }
        if (n == 46) {
            bike = s.getBikeType();
        }
    });
    EXPECT_EQ(status.substr(0, std::string(clLineTracer::FAILED_TEXT).size()), clLineTracer::FAILED_TEXT);
    EXPECT_TRUE(tracing);
    EXPECT_EQ(bike, 1);
    EXPECT_EQ(FileText(COURSE_FILE), before);

    configure(true, false);
    ride({{3, TRACE}, {10, TRACE}}, {}, 20);
    EXPECT_EQ(FileText(COURSE_FILE), before);
}

// The bike key steps through the five bikes round.
TEST_F(SeqLineMakeTest, TheBikeKeyStepsThroughTheFiveBikesRound)
{
    configure(false, false);
    std::vector<int> bikes;
    std::map<int, int> taps = {{30, LEAVE}};
    for (int n = 3; n <= 23; n += 4) {
        taps[n] = clSeqLineMake::BIKE_BIT;
    }
    ride(taps, [&](int n, const clSeqLineMake& s) {
        if (n % 4 == 0) {
            bikes.push_back(s.getBikeType());
        }
    });
    EXPECT_EQ(bikes, (std::vector<int>{2, 3, 4, 0, 1, 2, 2}));
}
