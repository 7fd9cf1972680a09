/*
 * Checks sound loading against a real OpenAL device. Tests that need sound write small WAV files
 * into a temporary folder and load them by file id, through the buffer manager directly or through
 * a voice that shares its entries. The results are then read back from OpenAL as well as from the
 * classes' own getters. The fixture opens the device before each test and closes it afterwards.
 */
#include <gtest/gtest.h>

#include <AL/al.h>

#include "audio/clALBuffer.h"
#include "audio/clALBufferManager.h"
#include "audio/clAudioManage.h"
#include "audio/nsAudioFileTable.h"
#include "tests/support/audio/WavWriter.h"
#include "tests/support/common/TempFolder.h"

using namespace nsAudio;

namespace {

class BufferManager : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_manage.initialize()); }
    void TearDown() override
    {
        // Voices are locals of the test bodies, so they are already destroyed when the device is
        // released here.
        m_manage.release();
        delete m_buffers;
    }

    static ALint BufferValue(const clALBufferManager::stBuffer* entry, ALenum what)
    {
        // A failed query leaves the value untouched, and -1 matches no size, rate, channel or bit
        // count. The entry is dereferenced, so it must not be null.
        ALint value = -1;
        alGetBufferi(entry->name, what, &value);
        return value;
    }

    TempWorkDir m_root;
    clAudioManage m_manage;
    // Voices reach this manager without being handed it: a clALBuffer loaded for an id holds the
    // very entry that getBuffer returns for that id.
    clALBufferManager* m_buffers = new clALBufferManager();
};

stToneWav Tone(int channels, int bits, int rate = 22050)
{
    stToneWav tone;
    tone.channels = channels;
    tone.bitsPerSample = bits;
    tone.sampleRate = rate;
    // Kept tiny: mono 16-bit gives 400 bytes, about 9 ms at 22050 Hz.
    tone.frames = 200;
    return tone;
}

}  // namespace

// Entries are keyed by file id, not by file name: asking for an id again returns the same pointer,
// while two ids naming one file load it twice.
TEST_F(BufferManager, OneEntryAndOneBufferPerFileId)
{
    WriteSoundFile(m_root.path(), 4, Tone(1, 16));
    clALBufferManager::stBuffer* first = m_buffers->getBuffer(4);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->name, 0u);
    EXPECT_EQ(first->fileId, 4);
    EXPECT_EQ(m_buffers->getBuffer(4), first);
    // Id 6 names the same file and still gets its own buffer.
    clALBufferManager::stBuffer* twin = m_buffers->getBuffer(6);
    ASSERT_NE(twin, nullptr);
    EXPECT_NE(twin, first);
    EXPECT_NE(twin->name, first->name);
    EXPECT_EQ(m_buffers->getBuffer(4), first);
}

TEST_F(BufferManager, FormatFromChannelsAndBits)
{
    struct stCase {
        int fileId;
        stToneWav tone;
        ALint channels;
        ALint bits;
    };
    const stCase cases[] = {
        {0, Tone(1, 8), 1, 8},
        {1, Tone(1, 16), 1, 16},
        {2, Tone(2, 8), 2, 8},
        {3, Tone(2, 16), 2, 16},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.fileId);
        WriteSoundFile(m_root.path(), c.fileId, c.tone);
        const clALBufferManager::stBuffer* entry = m_buffers->getBuffer(c.fileId);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(BufferValue(entry, AL_CHANNELS), c.channels);
        EXPECT_EQ(BufferValue(entry, AL_BITS), c.bits);
    }
}

// The factor of four hangs on the id, not on the file or its rate: 43 turns 22050 into 88200 and
// 49 turns 11025 into 44100. Nothing is written for 44 and 50, which read a file written for
// another id and keep its plain rate. Id 45 is the ordinary case with a file of its own.
TEST_F(BufferManager, QuadRateOnlyForTheTwoEngineIds)
{
    WriteSoundFile(m_root.path(), 43, Tone(1, 16, 22050));
    WriteSoundFile(m_root.path(), 49, Tone(1, 16, 11025));
    WriteSoundFile(m_root.path(), 45, Tone(1, 16, 22050));
    EXPECT_EQ(BufferValue(m_buffers->getBuffer(43), AL_FREQUENCY), 4 * 22050);
    EXPECT_EQ(BufferValue(m_buffers->getBuffer(44), AL_FREQUENCY), 22050);
    EXPECT_EQ(BufferValue(m_buffers->getBuffer(49), AL_FREQUENCY), 4 * 11025);
    EXPECT_EQ(BufferValue(m_buffers->getBuffer(50), AL_FREQUENCY), 11025);
    EXPECT_EQ(BufferValue(m_buffers->getBuffer(45), AL_FREQUENCY), 22050);
}

TEST_F(BufferManager, ExtraChunksAndOddDataAreRead)
{
    stToneWav tone = Tone(1, 8);
    // 301 frames of one byte make an odd data chunk. RIFF puts a pad byte after such a chunk
    // without counting it, so the buffer must hold 301 bytes, not 302, and the chunk that follows
    // must not end up in the samples.
    tone.frames = 301;
    tone.listBeforeFmt = true;
    tone.chunkAfterData = true;
    WriteSoundFile(m_root.path(), 8, tone);
    const clALBufferManager::stBuffer* entry = m_buffers->getBuffer(8);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(BufferValue(entry, AL_SIZE), 301);
}

TEST_F(BufferManager, NoBufferForUnusableFiles)
{
    stToneWav floating = Tone(1, 32);
    // Tag 3 is IEEE float and 0xFFFE the extensible format; both are refused, although the second
    // carries an otherwise playable 16-bit stereo layout.
    floating.formatTag = 3;
    stToneWav extensible = Tone(2, 16);
    extensible.formatTag = 0xFFFE;
    WriteSoundFile(m_root.path(), 10, floating);
    WriteSoundFile(m_root.path(), 11, extensible);
    const std::vector<uint8_t> whole = BuildToneWav(Tone(1, 16));
    // With its last 10 bytes cut off, the data chunk announces 400 bytes where 390 are left.
    WriteBytes(m_root.path() / FileTable[12], std::vector<uint8_t>(whole.begin(), whole.end() - 10));
    std::vector<uint8_t> formatOnly;
    // A format chunk with no data chunk after it.
    AppendChunk(formatOnly, "fmt ", FormatChunkPayload(Tone(1, 16)));
    WriteBytes(m_root.path() / FileTable[13], RiffFile(formatOnly));
    // Samples that are not whole 16-bit stereo frames are refused by OpenAL.
    std::vector<uint8_t> ragged;
    AppendChunk(ragged, "fmt ", FormatChunkPayload(Tone(2, 16)));
    // Six bytes are one and a half frames of four bytes each.
    AppendChunk(ragged, "data", std::vector<uint8_t>(6, 0));
    WriteBytes(m_root.path() / FileTable[15], RiffFile(ragged));

    // Nothing is written here for 14, and -1 is no index at all; both must give null, not a crash.
    const int unusable[] = {10, 11, 12, 13, 14, 15, -1, 220};
    for (int id : unusable) {
        SCOPED_TRACE(id);
        EXPECT_EQ(m_buffers->getBuffer(id), nullptr);
    }
}

// OpenAL plays one or two channels of 8 or 16 bits; any other PCM layout would play its
// bytes as noise, so it gets no buffer and a line naming the file.
TEST_F(BufferManager, NoBufferForLayoutsOpenALCannotPlay)
{
    stToneWav surround = Tone(6, 24);
    surround.frames = 2;  // 36 bytes: they would pass as whole 16-bit stereo frames
    stToneWav deep = Tone(1, 24);
    // Four frames of three bytes are 12 bytes, which would also pass as whole 16-bit frames, so
    // the size alone cannot get this file refused.
    deep.frames = 4;
    WriteSoundFile(m_root.path(), 16, surround);
    WriteSoundFile(m_root.path(), 17, deep);
    for (int id : {16, 17}) {
        SCOPED_TRACE(id);
        // Captured afresh for each id, so the line found must name this id's file.
        testing::internal::CaptureStdout();
        EXPECT_EQ(m_buffers->getBuffer(id), nullptr);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_NE(printed.find(FileTable[id]), std::string::npos) << printed;
    }
}

// Voices of one file share one entry, and releasing any of them deletes the OpenAL buffer for all.
// The entry itself stays with the manager, its name 0, and getBuffer hands it out again without
// reloading the file.
TEST_F(BufferManager, ReleasingOneVoiceSilencesTheOthersOfItsFile)
{
    WriteSoundFile(m_root.path(), 16, Tone(1, 16));
    clALBuffer first;
    clALBuffer second;
    ASSERT_TRUE(first.load(16));
    ASSERT_TRUE(second.load(16));
    EXPECT_EQ(first.getEntry(), second.getEntry());
    first.release();
    EXPECT_EQ(first.getSource(), 0u);
    EXPECT_EQ(second.getEntry()->name, 0u);
    EXPECT_EQ(m_buffers->getBuffer(16), second.getEntry());
    // Playing a source with no buffer attached ends at once, so the second voice is silent instead
    // of failing.
    second.play();
    ALint attached = -1;
    alGetSourcei(second.getSource(), AL_BUFFER, &attached);
    EXPECT_EQ(attached, 0);
    EXPECT_FALSE(second.isPlaying());
}

TEST_F(BufferManager, VoiceSettersReachTheSource)
{
    WriteSoundFile(m_root.path(), 17, Tone(1, 16));
    clALBuffer voice;
    ASSERT_TRUE(voice.load(17));
    // OpenAL refuses a negative gain and keeps the old one, so reading 0 shows that the voice
    // clamps before it calls. There is no upper clamp at 1: the 3.0 below arrives unchanged.
    voice.setVolume(-1.0f);
    voice.setFreq(-2.0f);
    float gain = -1.0f;
    alGetSourcef(voice.getSource(), AL_GAIN, &gain);
    EXPECT_EQ(gain, 0.0f);
    EXPECT_EQ(voice.getFreq(), 0.0f);
    voice.setVolume(3.0f);
    alGetSourcef(voice.getSource(), AL_GAIN, &gain);
    EXPECT_EQ(gain, 3.0f);
    voice.setFreq(1.5f);
    EXPECT_FLOAT_EQ(voice.getFreq(), 1.5f);
    voice.setPosition(1.0f, 2.0f, 3.0f);
    float stored[3] = {};
    voice.getPosition(stored);
    EXPECT_EQ(stored[2], 3.0f);
    m_manage.controlPan(&voice, geo::CVector3{4.0f, 5.0f, 6.0f}, true);
    float position[3];
    alGetSource3f(voice.getSource(), AL_POSITION, &position[0], &position[1], &position[2]);
    EXPECT_EQ(position[1], 5.0f);
    m_manage.controlDoppler(&voice, geo::CVector3{7.0f, 8.0f, 9.0f});
    float velocity[3];
    alGetSource3f(voice.getSource(), AL_VELOCITY, &velocity[0], &velocity[1], &velocity[2]);
    EXPECT_EQ(velocity[2], 9.0f);
    // Looping goes on before play: the 9 ms tone could otherwise be over before isPlaying is
    // asked.
    voice.setLooping(true);
    voice.play();
    EXPECT_TRUE(voice.isPlaying());
    voice.stop();
    EXPECT_FALSE(voice.isPlaying());
}

TEST_F(BufferManager, ListenerResetFacesForward)
{
    // The listener is first turned and moved away, so that values left from start-up cannot pass
    // for a reset. The orientation is three floats of facing followed by three of up.
    m_manage.setListenerOrientation(1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    m_manage.setListenerPosition(5.0f, 5.0f, 5.0f);
    m_manage.resetListener();
    float orientation[6] = {};
    alGetListenerfv(AL_ORIENTATION, orientation);
    const float expected[6] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(orientation[i], expected[i]);
    }
    EXPECT_EQ(m_manage.getListenerAt()[2], -1.0f);
    EXPECT_EQ(m_manage.getListenerUp()[1], 1.0f);
    EXPECT_EQ(m_manage.getListenerPosition()[0], 0.0f);
    EXPECT_FLOAT_EQ(alGetFloat(AL_DOPPLER_FACTOR), 0.5f);
    EXPECT_FLOAT_EQ(alGetFloat(AL_DOPPLER_VELOCITY), 343.3f);
}

// The sounds form a singly linked list whose head is the static ms_pPerformance. Deleting from the
// middle joins the neighbours, and deleting the head moves it on to the next sound. No sound files
// are written here, yet the sounds are still listed.
TEST_F(BufferManager, LoadedSoundsListInLoadingOrder)
{
    clAudioPerformance* a = m_manage.loadSound(20);
    clAudioPerformance* b = m_manage.loadSound(21);
    clAudioPerformance* c = m_manage.loadSound(22);
    EXPECT_EQ(clAudioManage::ms_pPerformance, a);
    EXPECT_EQ(a->getNext(), b);
    EXPECT_EQ(b->getNext(), c);
    EXPECT_TRUE(m_manage.deleteSound(b));
    EXPECT_EQ(a->getNext(), c);
    // An object on the stack: deleteSound has to search its list before freeing anything, and it
    // answers false for an unlisted sound as for null.
    clAudioPerformance stranger(23);
    EXPECT_FALSE(m_manage.deleteSound(&stranger));
    EXPECT_FALSE(m_manage.deleteSound(nullptr));
    EXPECT_TRUE(m_manage.deleteSound(a));
    EXPECT_EQ(clAudioManage::ms_pPerformance, c);
}
