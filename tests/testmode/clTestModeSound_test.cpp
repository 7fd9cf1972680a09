/*
 * Plays the operator's part on the sound test screen and compares its state with the calls a
 * recorder collects from the sound system. SELECT moves the cursor, or changes a value once ENTER
 * has opened it for editing, and SERVICE plays the requested number. Several tests count frames
 * from that press, where a tap takes two: the press and the release. The master volume belongs to
 * the whole process, so the test that sets it puts it back.
 */
#include "testmode/clTestModeSound.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "audio/SndInterface.h"
#include "common/io/clInputBits.h"
#include "tests/support/audio/SndCallRecorder.h"
#include "tests/support/common/ConsolePage.h"
#include "tests/support/testmode/TestModeHarness.h"

namespace {

using nsInputBit::ENTER;
using nsInputBit::SELECT_DOWN;
using nsInputBit::SELECT_UP;
using nsInputBit::SERVICE;
using stSndCall = nsAudio::stSndCall;

// SOUND TEST on a harness of its own with a sound recorder.
class SoundTest : public testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so the tests can rely on the sound
    // screen being up.
    void SetUp() override { ASSERT_TRUE(m_harness.reach(TEST_MODE_SOUND)); }
    // Fetched afresh at each use, because a test may leave the screen and open it again.
    const clTestModeSound& sound() { return dynamic_cast<const clTestModeSound&>(*m_harness.frame().getScreen()); }
    // Call it with no value open for editing, unless the cursor is already on the row: during
    // editing SELECT changes the value and not the cursor, and the loop would not end.
    void moveTo(int row)
    {
        while (sound().getCursor() != row) {
            m_harness.tap(SELECT_DOWN);
        }
    }
    // Edits the request number's units digit.
    void editUnits()
    {
        moveTo(clTestModeSound::ROW_REQUEST);
        m_harness.tap(ENTER);
        m_harness.tap(ENTER);
        m_harness.tap(ENTER);
    }
    // Raises the units `times`, carrying into the tens.
    void raise(int times)
    {
        for (int i = 0; i < times; ++i) {
            m_harness.tap(SELECT_UP);
        }
    }

    // Declared before the harness, so the recorder exists before the screen is opened and outlives
    // it.
    SndCallRecorder m_sounds;
    TestModeHarness m_harness{TEST_MODE_SOUND};
};

// The console line of the master volume as the sound system holds it now.
std::string MasterVolumeLine()
{
    char line[64];
    // %f prints six decimals, so full volume reads MASTER VOLUME[1.000000].
    std::snprintf(line, sizeof line, "MASTER VOLUME[%f]", nsAudio::SNDGetMasterVolume());
    return line;
}

}  // namespace

TEST_F(SoundTest, TheConsoleShowsTheMasterVolumeEveryFrameAndTheMusicsProgressWhileItPlays)
{
    ConsolePage console(8);
    // The sound system's volume is the process's, an earlier test's last: full here, so
    // that a lowered volume shows.
    nsAudio::SNDSetMasterVolume(1.0f);
    const float volume = nsAudio::SNDGetMasterVolume();
    m_harness.step();
    EXPECT_EQ(console.line(15, 1), MasterVolumeLine());
    EXPECT_EQ(console.line(10, 1), "") << "nothing plays";

    moveTo(clTestModeSound::ROW_GAME);
    m_harness.tap(ENTER);
    m_harness.tap(SELECT_DOWN);
    const std::string lowered = MasterVolumeLine();
    EXPECT_NE(nsAudio::SNDGetMasterVolume(), volume);
    EXPECT_EQ(console.line(15, 1), lowered) << "the volume just set";

    // Closes the volume for editing; otherwise SELECT would go on changing it and moveTo could not
    // reach the request row.
    m_harness.tap(ENTER);
    editUnits();
    raise(2);
    m_harness.tap(SERVICE);
    ASSERT_TRUE(sound().isPlaying());
    EXPECT_EQ(console.line(10, 1), "STREAM PROGRESS[0]") << "no track is loaded here";
    nsAudio::SNDSetMasterVolume(volume);
}

TEST_F(SoundTest, TheRequestNumberCarriesBorrowsAndStaysWithin0To16)
{
    // From 0, nine presses give 9 and a tenth carries to 10; one down borrows back to 9. Seven up
    // reach the top, 16, from where up wraps to 0 and down wraps back to 16.
    editUnits();
    raise(9);
    EXPECT_EQ(sound().getNumber(), 9);
    raise(1);
    EXPECT_EQ(sound().getNumber(), 10);
    m_harness.tap(SELECT_DOWN);
    EXPECT_EQ(sound().getNumber(), 9);
    raise(7);
    EXPECT_EQ(sound().getNumber(), 16);
    raise(1);
    EXPECT_EQ(sound().getNumber(), 0);
    m_harness.tap(SELECT_DOWN);
    EXPECT_EQ(sound().getNumber(), 16);
}

TEST_F(SoundTest, VolumesStopAtTheirEndsAndEveryChangeIsSaved)
{
    // The volume is changed while the top menu is up, and the sound screen is then opened again
    // and shows the 15.
    m_harness.frame().m_request_id = TEST_MODE_TOP;
    ASSERT_TRUE(m_harness.reach(TEST_MODE_TOP));
    m_harness.settings().m_game_volume = 15;
    m_harness.frame().m_request_id = TEST_MODE_SOUND;
    ASSERT_TRUE(m_harness.reach(TEST_MODE_SOUND));
    moveTo(clTestModeSound::ROW_GAME);
    m_harness.tap(ENTER);
    m_harness.tap(SELECT_UP);
    EXPECT_EQ(sound().getValue(clTestModeSound::VALUE_GAME), 15);
    moveTo(clTestModeSound::ROW_GAME);
    m_harness.tap(SELECT_DOWN);
    EXPECT_EQ(sound().getValue(clTestModeSound::VALUE_GAME), 14);
    clTestModeManager& settings = m_harness.settings();
    // Overwritten in memory, so that the 14 has to come from the file saved by the last press.
    settings.m_game_volume = 0;
    settings.dataLoad(clTestModeManager::SCREEN_SOUND);
    EXPECT_EQ(settings.m_game_volume, 14);
}

TEST_F(SoundTest, TheSpeakerTestPlaysLeftRightAndCentre110FramesApartNamingEach)
{
    editUnits();
    raise(1);
    // Drops the calls recorded so far; the tap after it already plays sound 269, the first of the
    // three.
    m_sounds.clear();
    m_harness.tap(SERVICE);
    struct Step {
        int id;
        float x;
        const char* message;
    };
    const Step steps[] = {{269, -240.0f, "LEFT+BASS"}, {270, 240.0f, "RIGHT+BASS"}, {268, 0.0f, "LEFT+RIGHT+BASS"}};
    std::vector<int> played;
    std::vector<int> frames;
    // The tap took counts 0 and 1, so frame n of this loop is count n + 2: frame 108 is count 110
    // and frame 218 is count 220. The loop runs on to count 341, long enough for the last sound to
    // end as well.
    for (int frame = 0; frame < 340; ++frame) {
        const std::size_t before = m_sounds.of(stSndCall::PLAY).size();
        m_harness.step();
        if (m_sounds.of(stSndCall::PLAY).size() > before) {
            played.push_back(m_sounds.of(stSndCall::PLAY).back().id);
            frames.push_back(frame);
            // Sound 269 came before the loop and is not in `played`, so after the first push the
            // size is 1 and picks the entry of 270.
            const Step& step = steps[played.size()];
            EXPECT_NE(m_harness.find(step.message), nullptr) << step.message;
            EXPECT_FLOAT_EQ(m_sounds.last(stSndCall::POSITION, step.id).x, step.x) << step.id;
        }
    }
    EXPECT_EQ(played, (std::vector<int>{270, 268}));
    ASSERT_EQ(frames.size(), 2u);
    // The first sound came with SERVICE, its release frame was the counter's first.
    EXPECT_EQ(frames[0], 108);
    EXPECT_EQ(frames[1] - frames[0], 110);
    EXPECT_EQ(m_sounds.plays(269), 1);
    EXPECT_FLOAT_EQ(m_sounds.last(stSndCall::POSITION, 269).x, -240.0f);
    EXPECT_FALSE(sound().isPlaying());
}

TEST_F(SoundTest, MusicFadesAt600ADigitChangeStopsItAVolumeChangeDoesNot)
{
    editUnits();
    raise(2);
    m_harness.tap(SERVICE);
    ASSERT_EQ(m_sounds.of(stSndCall::MUSIC_PLAY).size(), 1u);
    EXPECT_EQ(m_sounds.of(stSndCall::MUSIC_PLAY)[0].tune, 0);
    EXPECT_NE(m_harness.find("   *"), nullptr);
    // SERVICE's frame counts 0, its release 1: the 600th comes 599 frames later.
    m_harness.steps(598);
    EXPECT_TRUE(m_sounds.of(stSndCall::MUSIC_FADE_OUT).empty());
    m_harness.step();
    ASSERT_EQ(m_sounds.of(stSndCall::MUSIC_FADE_OUT).size(), 1u);
    // A fade of 60 updates from count 600 gives the end at 660.
    EXPECT_EQ(m_sounds.of(stSndCall::MUSIC_FADE_OUT)[0].updates, 60);

    // The music ends 660 frames after its request; SERVICE then plays it again.
    m_harness.steps(61);
    EXPECT_EQ(m_harness.find("   *"), nullptr);
    m_harness.tap(SERVICE);
    ASSERT_TRUE(sound().isPlaying());
    // Leaves the request number, so that SELECT moves the cursor again and the music plays on.
    m_harness.tap(ENTER);
    moveTo(clTestModeSound::ROW_GAME);
    m_harness.tap(ENTER);
    m_harness.tap(SELECT_DOWN);
    EXPECT_TRUE(sound().isPlaying());
    // Earlier actions may have recorded stops too, so the number is taken here and one more is
    // expected.
    const std::size_t stops = m_sounds.of(stSndCall::MUSIC_STOP).size();
    m_harness.tap(ENTER);
    editUnits();
    m_harness.tap(SELECT_UP);
    EXPECT_FALSE(sound().isPlaying());
    EXPECT_EQ(m_sounds.of(stSndCall::MUSIC_STOP).size(), stops + 1);
}

TEST_F(SoundTest, WithoutTheBoardTheJoysticksBrakeButtonLeavesEditMode)
{
    moveTo(clTestModeSound::ROW_ATTRACT);
    m_harness.tap(ENTER);
    // The mode is 0 while a value is being edited and 1 when SELECT moves between the rows.
    EXPECT_EQ(sound().m_cursor_mode, 0);
    m_harness.tap(nsInputBit::JOYPAD_BRAKE);
    EXPECT_EQ(sound().m_cursor_mode, 1);
    EXPECT_EQ(m_harness.colorOf(" 8"), clTestMode::COLOR_GREEN);
}
