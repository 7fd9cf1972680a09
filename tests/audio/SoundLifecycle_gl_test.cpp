/*
 * Runs the whole program through AppMain with a sequence that makes sound calls, then checks the
 * sound system from start-up to shut-down. The sequence notes in l_seen what can be observed only
 * while clAudio exists, and the lifecycle recorder collects "+name" and "-name" entries whose
 * positions give the order of creation and destruction. Sound files have to be written before
 * RunProgram is called.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "audio/SndInterface.h"
#include "audio/clAudio.h"
#include "common/app/AppMain.h"
#include "common/seq/clSeqControl.h"
#include "audio/clAudioService.h"
#include "tests/support/audio/OpenALWaveOutput.h"
#include "tests/support/audio/WavWriter.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/common/TempFolder.h"

using namespace nsAudio;

namespace {

constexpr int FRAMES = 20;
constexpr emOneshotType UNLOADED_ROW = static_cast<emOneshotType>(124);

// What the sequence saw of the sound system while the frame loop ran.
struct stSeen {
    bool facadeExisted = false;
    bool slotFreedByTheFrameLoop = false;
};
// Kept at file level because the fiber manager creates the sequence, so the tests have no object
// to ask for its results.
stSeen l_seen;

// Looks through the slots one by one. It uses the clAudio instance without a null check, so it may
// be called only while the program runs.
bool HoldsSlot(int id)
{
    for (int slot = 0; slot < clAudioControl::SLOT_COUNT; ++slot) {
        if (clAudio::getInstance()->control().getSlot(slot) == id) {
            return true;
        }
    }
    return false;
}

// A sequence that makes sound calls every frame and then ends the frame loop.
class clSoundCallsSequence : public clFiber {
public:
    void run(void*)
    {
        l_seen.facadeExisted = clAudio::getInstance() != nullptr;
        SNDOneshotPlay(UNLOADED_ROW);
        // Gives the frame loop a turn; the slot can be freed only there, so it is looked at after
        // this returns.
        yield();
        l_seen.slotFreedByTheFrameLoop = !HoldsSlot(UNLOADED_ROW);
        for (int frame = 0; frame < FRAMES; ++frame) {
            // Row 121 uses file 71, the sound file both tests write.
            SNDOneshotPlay(static_cast<emOneshotType>(121));
            SNDListenerSetPos(static_cast<float>(frame), 0.0f, 0.0f);
            SNDBikeEnginePlay(BIKE_ENGINE_TYPE_TRAFFIC, 1);
            SNDStreamPlay(static_cast<emBgmType>(0), SND_CTL_KEEP_PLAYING);
            yield();
        }
        // The first test reads these two values back after AppMain has returned, so they have to
        // outlive clAudio. The 1.5 must also come back without being cut to 1.
        SNDSetMasterVolume(0.25f);
        SNDOneshotSetVolPer(static_cast<emOneshotType>(7), 1.5f);
        // Ends by returning: the next frame finds no sequence left and the loop ends.
        clSeqControl::getInstance()->change(SEQ_ID_MAX);
    }
};

void StartSoundCalls(clFiberManager& manager)
{
    clSoundCallsSequence* sequence = nullptr;
    manager.createFiber(&sequence, nullptr);
}

stSeqCreatorTable SoundCallsTable()
{
    stSeqCreatorTable table{};
    // With every entry filled, the program starts this sequence whichever id it begins with.
    std::fill(std::begin(table.entry), std::end(table.entry), &StartSoundCalls);
    return table;
}

// Runs the whole program: its window, frame loop and shut-down.
std::vector<std::string> RunProgram()
{
    FakeShell commands;
    LinkProgramData(std::filesystem::current_path());
    std::vector<std::string> lifecycle;
    clAudioService sound;
    nsLifecycle::setRecorder(&lifecycle);
    const char* argv[] = {"a.elf"};
    const stSeqCreatorTable table = SoundCallsTable();
    // Not an ASSERT, since those need a function that returns void.
    EXPECT_EQ(AppMain(1, argv, table), 0);
    // The recorder was given the address of a local vector, so it is detached before that vector
    // leaves this function.
    nsLifecycle::setRecorder(nullptr);
    return lifecycle;
}

// Gives the position of the first match, or -1 when there is none.
int IndexOf(const std::vector<std::string>& entries, const std::string& entry)
{
    const auto it = std::find(entries.begin(), entries.end(), entry);
    return it == entries.end() ? -1 : static_cast<int>(it - entries.begin());
}

void ExpectSoundInItsPlaceOfStartUpAndShutDown(const std::vector<std::string>& lifecycle)
{
    const int buffers = IndexOf(lifecycle, "+clALBufferManager");
    const int audio = IndexOf(lifecycle, "+clAudio");
    // Without this, a missing entry at -1 would let an entry at position 0 pass the "buffers + 1"
    // check below.
    ASSERT_GE(buffers, 0);
    EXPECT_EQ(audio, buffers + 1);
    EXPECT_LT(IndexOf(lifecycle, "+clPerformanceMonitor"), buffers);
    EXPECT_GT(IndexOf(lifecycle, "+clSeqControl"), audio);
    // Destruction mirrors creation: clAudio goes first and its buffer manager directly after it. A
    // missing "-clAudio" gives -1, which fails both greater-than checks.
    const int audioGone = IndexOf(lifecycle, "-clAudio");
    EXPECT_EQ(IndexOf(lifecycle, "-clALBufferManager"), audioGone + 1);
    EXPECT_GT(audioGone, IndexOf(lifecycle, "-clPerformanceMonitor"));
    EXPECT_LT(audioGone, IndexOf(lifecycle, "-clSignalService"));
    EXPECT_GT(audioGone, IndexOf(lifecycle, "-clSeqControl"));
}

}  // namespace

TEST(SoundLifecycle, StartUpFrameLoopAndShutDownWithoutAnyDevice)
{
    SelectNoOpenALDevice();
    TempWorkDir root;
    WriteSoundFile(root.path(), 71, stToneWav());
    const std::vector<std::string> lifecycle = RunProgram();
    ExpectSoundInItsPlaceOfStartUpAndShutDown(lifecycle);
    EXPECT_TRUE(l_seen.facadeExisted);
    EXPECT_TRUE(l_seen.slotFreedByTheFrameLoop);
    EXPECT_EQ(clAudio::getInstance(), nullptr);
    EXPECT_EQ(SNDGetMasterVolume(), 0.25f);
    EXPECT_EQ(SNDOneshotGetVolPer(emOtherType(7)), 1.5f);
}

TEST(SoundLifecycle, FrameLoopUpdatesTheSoundOnTheNullDevice)
{
    TempWorkDir root;
    WriteSoundFile(root.path(), 71, stToneWav());
    const std::vector<std::string> lifecycle = RunProgram();
    ExpectSoundInItsPlaceOfStartUpAndShutDown(lifecycle);
    EXPECT_TRUE(l_seen.slotFreedByTheFrameLoop);
    // Start-up set the operator's factory level 8 before the sequence changed it.
    EXPECT_EQ(SNDGetAttractVolume(), VolumeLevelFactor(8));
}
