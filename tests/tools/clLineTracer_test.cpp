#include "tools/clLineTracer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/common/TempFolder.h"
#include "tests/support/tools/FileText.h"
#include "tests/support/tools/RecorderScriptWriter.h"

namespace {

stLineConfig Config(float spacing, bool closure, bool overWrite = false)
{
    stLineConfig config;
    config.lineLength = spacing;
    config.endJudge = closure;
    config.overWrite = overWrite;
    return config;
}

stLineFilePoint At(float x, float z, float speed = 100.0f) { return {x, z, speed}; }

// A trace along +x from 0 to `to`, a point every `step`.
void Trace(clLineTracer& tracer, float to, float step)
{
    tracer.toggle(At(0.0f, 0.0f));
    for (float x = step; x <= to; x += step) {
        tracer.ride(At(x, 0.0f));
    }
}

}  // namespace

// A stop right after a start, the closure test off, makes a line of two points.
TEST(LineTracer, AStopRightAfterAStartMakesATwoPointLine)
{
    clLineTracer tracer(Config(100.0f, false));
    tracer.toggle(At(1.0f, 2.0f));
    EXPECT_EQ(tracer.statusText(), clLineTracer::TRACING_TEXT);
    tracer.toggle(At(3.0f, 4.0f));
    ASSERT_EQ(tracer.getLines().size(), 1u);
    EXPECT_EQ(tracer.getLines()[0].size(), 2u);
    EXPECT_TRUE(tracer.getTrace().empty());
    EXPECT_FALSE(tracer.isTracing());
}

// A point exactly at the spacing from the last is not kept; one just beyond it is.
TEST(LineTracer, APointExactlyAtTheSpacingIsNotRecorded)
{
    clLineTracer tracer(Config(100.0f, false));
    tracer.toggle(At(0.0f, 0.0f));
    tracer.ride(At(60.0f, 80.0f));
    EXPECT_EQ(tracer.getTrace().size(), 1u);
    tracer.ride(At(60.0f, 80.01f));
    EXPECT_EQ(tracer.getTrace().size(), 2u);
}

// With the closure test: a stop far from the trace leaves it open and silent, a stop near
// but past the newest point is refused and tracing goes on, a stop beside the first
// segment closes the line.
TEST(LineTracer, WithTheClosureTestATraceFinishesOnlyBesideItsOwnSegment)
{
    clLineTracer tracer(Config(100.0f, true));
    Trace(tracer, 2000.0f, 150.0f);
    const std::size_t points = tracer.getTrace().size();

    tracer.toggle(At(5000.0f, 5000.0f));
    EXPECT_FALSE(tracer.isTracing());
    EXPECT_EQ(tracer.statusText(), "");
    EXPECT_EQ(tracer.getTrace().size(), points);
    EXPECT_TRUE(tracer.getLines().empty());

    tracer.toggle(At(2100.0f, 0.0f));
    EXPECT_TRUE(tracer.isTracing());
    tracer.toggle(At(2150.0f, 10.0f));
    EXPECT_TRUE(tracer.isTracing());
    EXPECT_EQ(tracer.statusText(), clLineTracer::FAILED_TEXT);
    EXPECT_TRUE(tracer.getLines().empty());
    tracer.ride(At(tracer.getTrace().back().x + 200.0f, 0.0f));
    EXPECT_EQ(tracer.statusText(), clLineTracer::TRACING_TEXT);

    tracer.toggle(At(75.0f, 20.0f));
    EXPECT_FALSE(tracer.isTracing());
    ASSERT_EQ(tracer.getLines().size(), 1u);
    EXPECT_EQ(tracer.getLines()[0].back().x, 75.0f);
}

// The cancel button drops a trace, else switches the erase mode; erasing moves the later
// lines down and leaves the mode; the selection wraps.
TEST(LineTracer, LinesAreErasedBySelection)
{
    clLineTracer tracer(Config(10.0f, false));
    for (float x : {1.0f, 2.0f, 3.0f}) {
        tracer.toggle(At(x, 0.0f));
        tracer.toggle(At(x, 100.0f));
    }
    tracer.toggle(At(9.0f, 0.0f));
    tracer.cancel();
    EXPECT_FALSE(tracer.isTracing());
    EXPECT_TRUE(tracer.getTrace().empty());
    EXPECT_EQ(tracer.getLines().size(), 3u);

    tracer.cancel();
    EXPECT_EQ(tracer.statusText(), clLineTracer::ERASE_TEXT);
    tracer.select(-1);
    EXPECT_EQ(tracer.getSelection(), 2);
    tracer.select(1);
    EXPECT_EQ(tracer.getSelection(), 0);
    tracer.select(1);
    tracer.toggle(At(0.0f, 0.0f));
    EXPECT_FALSE(tracer.isTracing());
    tracer.erase();
    EXPECT_FALSE(tracer.isErasing());
    ASSERT_EQ(tracer.getLines().size(), 2u);
    EXPECT_EQ(tracer.getLines()[0][0].x, 1.0f);
    EXPECT_EQ(tracer.getLines()[1][0].x, 3.0f);

    clLineTracer empty(Config(10.0f, false));
    empty.cancel();
    empty.select(-1);
    EXPECT_EQ(empty.getSelection(), 0);
    empty.erase();
    EXPECT_TRUE(empty.isErasing());
}

// Over-write on writes the course's rival line file, off the scratch file; both read
// back; a visit without a finished line leaves the old file.
TEST(LineTracer, TheLinesGoWholeToTheCourseOrScratchFile)
{
    TempWorkDir work;
    std::filesystem::create_directories("data/line");
    for (bool overWrite : {true, false}) {
        clLineTracer tracer(Config(100.0f, false, overWrite));
        Trace(tracer, 1000.0f, 150.0f);
        tracer.toggle(At(1200.0f, 0.0f, 42.0f));
        Trace(tracer, 200.0f, 150.0f);
        ASSERT_TRUE(tracer.dump(2));
        const std::string path = overWrite ? "data/line/hm_enemyline.bin" : "data/line/trace_enemyline.bin";
        EXPECT_EQ(tracer.path(2), path);
        const auto read = ReadLineFile(path, true);
        ASSERT_TRUE(read.has_value()) << path;
        ASSERT_EQ(read->size(), 1u) << path;
        EXPECT_EQ((*read)[0].size(), tracer.getLines()[0].size()) << path;
        EXPECT_EQ((*read)[0].back().speed, 42.0f) << path;
    }
    EXPECT_EQ(clLineTracer(Config(1.0f, false, true)).path(5), "");

    const std::string before = FileText("data/line/hm_enemyline.bin");
    clLineTracer none(Config(100.0f, false, true));
    Trace(none, 500.0f, 150.0f);
    EXPECT_FALSE(none.dump(2));
    EXPECT_EQ(FileText("data/line/hm_enemyline.bin"), before);
}

TEST(LineTracer, TheConfigurationReadsZeroWhenMissing)
{
    TempWorkDir work;
    const stLineConfig missing = stLineConfig::read();
    EXPECT_EQ(missing.lineLength, 0.0f);
    EXPECT_FALSE(missing.overWrite);
    WriteLineConfig(work.path(), {150.0f, true, true, 1.0f, 0.05f, 2});
    const stLineConfig read = stLineConfig::read();
    EXPECT_EQ(read.lineLength, 150.0f);
    EXPECT_TRUE(read.overWrite);
    EXPECT_TRUE(read.endJudge);
    EXPECT_FLOAT_EQ(read.deltaRatio, 0.05f);
    EXPECT_EQ(read.focusEnemy, 2);
}
