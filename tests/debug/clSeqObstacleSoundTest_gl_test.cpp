/*
 * Plays the obstacle sound scene with scripted stick and button steps, then checks its last
 * readout and the data file it leaves behind. The fixture puts SoundEntry into the creator table;
 * the entry keeps the scene in l_sound, and a hook after the drawn frames copies the readout into
 * m_readout while that scene lives. Scripts have to be written before run(), and a test that runs
 * the scene more than once sets l_starts back to 0 first.
 */
#include "debug/clSeqObstacleSoundTest.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "common/file/FileUtil.h"
#include "tests/debug/DebugSceneTest.h"
#include "tests/support/race/RaceSoundScriptWriter.h"

namespace {

clSeqObstacleSoundTest* l_sound = nullptr;
// Scenes started: the loop starts its sequence anew once the first has ended.
int l_starts = 0;

void SoundEntry(clFiberManager& manager)
{
    l_sound = static_cast<clSeqObstacleSoundTest*>(seqObstacleSoundTest(manager));
    l_starts += 1;
}

class ObstacleSoundTest : public DebugSceneTest {
protected:
    void SetUp() override
    {
        DebugSceneTest::SetUp();
        l_sound = nullptr;
        l_starts = 0;
        m_creators.entry[SEQ_ID_DEBUG_ORBISTEN] = &SoundEntry;
        m_on_frame = [this](int) {
            // Once the sequence has started anew, l_starts is 2 and the hook stops copying, so
            // m_readout keeps what the first scene showed last. The scene is asked for its readout
            // only after isAlive has confirmed the pointer.
            if (l_starts == 1 && clSeqControl::getInstance()->isAlive(l_sound)) {
                m_readout = l_sound->getReadout();
            }
        };
    }
    void TearDown() override
    {
        l_sound = nullptr;
        DebugSceneTest::TearDown();
    }
    std::string dataFile() const
    {
        std::string text;
        ReadWholeFile((m_dir.path() / clSeqObstacleSoundTest::DATA_FILE).string(), text);
        return text;
    }

    std::string m_readout;
};

TEST_F(ObstacleSoundTest, LeavingWritesThePeriodsAsTheGameReadsThem)
{
    struct Case {
        std::vector<stStep> steps;
        int firstSlot;
        const char* readout;
    };
    const Case cases[] = {
        {{{LEAVE}}, 10, "No. 0 sound  loop frame : 10"},
        {{{STICK_RIGHT}, {STICK_RIGHT}, {STICK_LEFT}, {LEAVE}}, 11, "No. 0 sound  loop frame : 11"},
    };
    for (const Case& c : cases) {
        WriteObsSoundScripts(m_dir.path(), {10, 10, 10, 10, 10, 10, 10, 10});
        // Without this the second case would begin at a count of 1, the hook would not copy, and
        // the readout checked would be the first case's.
        l_starts = 0;
        run(SEQ_ID_DEBUG_ORBISTEN, c.steps, 10);
        EXPECT_EQ(m_readout, c.readout);
        const std::string text = dataFile();
        std::string expected = "loopFrame = {\n  " + std::to_string(c.firstSlot) + ",\n";
        for (int slot = 1; slot < clSeqObstacleSoundTest::SLOT_NUM; ++slot) {
            expected += "  10,\n";
        }
        expected += "}\n";
        EXPECT_EQ(text, expected);
        // Built after the run, so the periods it returns come from the file as just written.
        const clBikeSoundManager sounds;
        EXPECT_EQ(sounds.getObsFrameCount(0), c.firstSlot);
        EXPECT_EQ(sounds.getObsFrameCount(7), 10);
    }
    // 14 characters for the opening line, 8 lines of 6 and 2 for the closing one: 14 + 48 + 2 =
    // 64.
    EXPECT_EQ(clSeqObstacleSoundTest::fileText({10, 10, 10, 10, 10, 10, 10, 10}).size(), 64u);
}

TEST_F(ObstacleSoundTest, APeriodAtZeroStaysAndTheSlotsWrap)
{
    WriteObsSoundScripts(m_dir.path(), {3, 0, 0, 0, 0, 0, 0, -2});
    // Up from slot 0 to slot 7 (-2 falls to -3), up to slot 6 (0 stays 0).
    run(SEQ_ID_DEBUG_ORBISTEN, {{0x10000000}, {STICK_LEFT}, {0x10000000}, {STICK_LEFT}, {LEAVE}}, 14);
    // Zero holds a period but is no lower bound: the one that starts at -2 still counts down.
    EXPECT_EQ(m_readout, "No. 6 sound  loop frame : 0");
    EXPECT_EQ(dataFile(), "loopFrame = {\n  3,\n  0,\n  0,\n  0,\n  0,\n  0,\n  0,\n  -3,\n}\n");
}

// Periods that were not all read, whatever loaded after the failure, are not written:
// the file keeps what it held, even when the game could not read it either.
TEST_F(ObstacleSoundTest, PeriodsThatCouldNotBeReadAreNeverWritten)
{
    const std::filesystem::path data = m_dir.path() / clSeqObstacleSoundTest::DATA_FILE;
    const std::filesystem::path script = m_dir.path() / "data/lua/obs_sound.lua";
    const struct {
        const char* what;
        std::function<void()> spoil;
    } cases[] = {
        {"no companion script", [&] { std::filesystem::remove(script); }},
        {"a data file missing a comma",
         [&] { std::ofstream(data, std::ios::trunc) << "loopFrame = {\n  10,\n  10\n  10,\n  10,\n}\n"; }},
        {"no getFrameData", [&] { std::ofstream(script, std::ios::trunc) << "function getFrame(k) return 10 end\n"; }},
        {"getFrameData failing on slot 3",
         [&] {
             std::ofstream(script, std::ios::trunc)
                 << "function getFrameData(k) if k == 3 then error('slot 3') end return 10 end\n";
         }},
    };
    for (const auto& c : cases) {
        WriteObsSoundScripts(m_dir.path(), {10, 10, 10, 10, 10, 10, 10, 10});
        c.spoil();
        // Taken after the spoiling, because one case spoils the data file itself and that broken
        // text is what has to survive.
        const std::string before = dataFile();
        l_starts = 0;
        m_readout.clear();
        run(SEQ_ID_DEBUG_ORBISTEN, {{STICK_RIGHT}, {LEAVE}}, 10);
        // One step right from 0, not from 10: a failed read leaves the periods at 0, even where
        // the script still answers 10 for other slots. It also shows that the edit took place and
        // only the writing was held back.
        EXPECT_EQ(m_readout, "No. 0 sound  loop frame : 1") << c.what;
        EXPECT_EQ(dataFile(), before) << c.what;
    }
}

}  // namespace
