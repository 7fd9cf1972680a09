/*
 * Checks what the debug logger puts in its file: plain lines with their length limit, labelled
 * vectors and matrices, and nothing at all while disabled or without a file. The fixture's written
 * makes a logger on a temporary file, lets a callback print to it, and returns the file's text for
 * comparison.
 */
#include "debug/clDebugLogger.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "common/math/clMatrix.h"
#include "common/math/stVector3.h"
#include "tests/support/common/TempFolder.h"

namespace {

// A logger on a file of its own in a temporary folder; `text` reads the file once the
// logger has gone.
class DebugLoggerTest : public testing::Test {
protected:
    // write is a plain function pointer, so the lambdas passed here cannot capture anything.
    std::string written(void (*write)(clDebugLogger&), bool enabled = true)
    {
        const std::string path = (folder.path() / "log.txt").string();
        {
            // Opening with "w" empties the file, so a second call in the same test does not see
            // the first one's text. The inner scope ends the logger before the file is read, so
            // that its output has arrived.
            clDebugLogger logger(std::fopen(path.c_str(), "w"));
            logger.m_enabled = enabled;
            write(logger);
        }
        std::ifstream in(path);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    TempFolder folder;
};

TEST_F(DebugLoggerTest, ALineIsWrittenWhenItFitsTwoHundredFiftyFiveCharacters)
{
    struct Case {
        int length;
        bool written;
    };
    // Static so that the lambda can read it without a capture.
    static int l_length = 0;
    for (const Case& c : {Case{255, true}, Case{256, false}, Case{1000, false}}) {
        l_length = c.length;
        const std::string text =
            written([](clDebugLogger& logger) { logger.print("%s", std::string(l_length, 'x').c_str()); });
        // The newline is not part of the limit: 255 characters give a file of 256. A line of 256
        // is dropped whole, not cut short.
        EXPECT_EQ(text, c.written ? std::string(c.length, 'x') + "\n" : "") << c.length;
    }
}

TEST_F(DebugLoggerTest, VectorsAndMatricesAreWrittenLabelled)
{
    const std::string text = written([](clDebugLogger& logger) {
        const stVector3 v{1.0f, -2.5f, 0.0f};
        const clMatrix identity = clMatrix::identity();
        // The pointer's type selects the overload, and the text before it is then a label and not
        // a format.
        logger.print("pos", &v);
        logger.print("m", &identity);
    });
    EXPECT_EQ(text,
              "pos [1.000000,-2.500000,0.000000]\n"
              "--- m ---\n"
              "1.000000, 0.000000, 0.000000, 0.000000, \n"
              "0.000000, 1.000000, 0.000000, 0.000000, \n"
              "0.000000, 0.000000, 1.000000, 0.000000, \n"
              "0.000000, 0.000000, 0.000000, 1.000000, \n");
}

TEST_F(DebugLoggerTest, NothingIsWrittenWhileDisabledOrWithoutAFile)
{
    EXPECT_EQ(written([](clDebugLogger& logger) { logger.print("line %d", 1); }, false), "");
    // Made without a file: the two prints below have nothing to write to and just have to return.
    // Constructing it also makes it the instance that getInstance gives.
    clDebugLogger program;
    const stVector3 v{};
    program.print("line %d", 1);
    program.print("v", &v);
    EXPECT_EQ(clDebugLogger::getInstance(), &program);
}

}  // namespace
