#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "audio/SndInterface.h"
#include "audio/clAudioService.h"
#include "audio/nsOneshotTable.h"
#include "common/io/clTestModeManager.h"
#include "common/lua/clConfig.h"
#include "common/seq/clSeqControl.h"
#include "common/system/clAppSystem.h"
#include "race/clEnemy.h"
#include "race/clOtherCar.h"
#include "race/clPlayerBike.h"
#include "race/clWorkSpaceService.h"
#include "race/sound/clBikeSoundManager.h"
#include "tests/support/audio/WavWriter.h"
#include "tests/support/common/FakeClock.h"
#include "tests/support/common/FakeInputDevice.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/GLOpeningState.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/PlayerBikeProbe.h"
#include "tests/support/race/RaceSoundScriptWriter.h"

namespace {

// The loops a race with the player on a naked bike, a rival on a super sports bike and
// the traffic channels plays.
constexpr int PLAYER_VOICE[] = {38, 39};
constexpr int RIVAL_VOICE[] = {88, 89};
constexpr int TRAFFIC_LOOPS[] = {102, 103, 104, 105, 106};

// What a turn of the race sequence sees and does.
struct stRace {
    std::function<void(int turn)> onTurn;
    std::unique_ptr<clBikeSoundManager> sounds;
    clPlayerBike player{0.0f, 0.0f, 0.0f, 0};
    clEnemy rival{1, clMatrix::identity(), nullptr};
    clOtherCar car;
};
stRace* g_race = nullptr;

// A race sequence as far as its sounds go: builds the manager, enters the player and a
// rival, starts their voices and the traffic channels, then feeds it every frame.
class RaceSoundSequence : public clFiber {
public:
    void run(void*)
    {
        stRace& race = *g_race;
        race.sounds = std::make_unique<clBikeSoundManager>();
        race.sounds->entry(0, race.player.getPostureMatrix(), 0, true);
        race.sounds->entry(1, race.rival.getPostureMatrix(), 1, false);
        race.sounds->play(0);
        race.sounds->play(1);
        race.sounds->otherEnginePlay();
        for (int turn = 1;; ++turn) {
            if (race.sounds != nullptr) {
                race.sounds->setData(&race.player, 0);
                race.sounds->setData(&race.rival, 1);
                race.sounds->setOtherCarData(&race.car);
                race.sounds->update(race.player.getPostureMatrix());
            }
            race.onTurn(turn);
            yield();
        }
    }
};

void StartRace(clFiberManager& manager)
{
    RaceSoundSequence* sequence = nullptr;
    manager.createFiber(&sequence, nullptr);
}

stSeqCreatorTable RaceTable()
{
    stSeqCreatorTable table{};
    for (tSeqCreator& entry : table.entry) {
        entry = &StartRace;
    }
    return table;
}

bool Playing(int sound) { return nsAudio::SNDOneshotIsPlaying(static_cast<nsAudio::emOneshotType>(sound)); }

// How many of the race's loops play now.
int LoopsPlaying()
{
    int playing = 0;
    for (const int* group : {std::begin(PLAYER_VOICE), std::begin(RIVAL_VOICE)}) {
        playing += (Playing(group[0]) ? 1 : 0) + (Playing(group[1]) ? 1 : 0);
    }
    for (int sound : TRAFFIC_LOOPS) {
        playing += Playing(sound) ? 1 : 0;
    }
    return playing;
}

class BikeSoundStopKey : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenTestWindow());
        clConfig::init();  // no configuration: the defaults
        clAppSystem::create();
        stToneWav tone;
        tone.frames = tone.sampleRate;
        for (int sound : {38, 39, 88, 89, 102, 103, 104, 105, 106}) {
            WriteSoundFile(m_work.path(), nsAudio::oneshot_se_table[sound].fileId, tone);
        }
        WriteObsSoundScripts(m_work.path());
        m_sound.startUp(15, 15);
        m_race_service.startUp();
        clPlayerBikeProbe(m_race.player).setThrottle(1.0f);  // both layers of the player's voice sound
        g_race = &m_race;
    }
    void TearDown() override
    {
        g_race = nullptr;
        m_race.sounds.reset();
        m_race_service.shutDown();
        m_sound.shutDown();
        clTestModeManager::destroy();
        clAppSystem::destroy();
        SDL_Quit();
    }

    // Runs the real frame loop until the race sequence ends it at `lastTurn`.
    void runUntilTurn(int lastTurn)
    {
        clSeqControl control(m_table, m_clock);
        auto onTurn = m_race.onTurn;
        m_race.onTurn = [&, onTurn, lastTurn](int turn) {
            onTurn(turn);
            if (turn == lastTurn) {
                control.change(SEQ_ID_MAX);
            }
        };
        control.run();
    }

    TempWorkDir m_work;
    FakeClock m_clock;
    FakeShell m_shell;
    std::unique_ptr<FakeInputDevice> m_input = std::make_unique<FakeInputDevice>();
    nsAudio::clAudioService m_sound;
    clWorkSpaceService m_race_service;
    stRace m_race;
    stSeqCreatorTable m_table = RaceTable();
};

}  // namespace

TEST_F(BikeSoundStopKey, TheBoardsSoundStopKeyStopsEveryBikeLoopInThatFramesSystemUpdate)
{
    std::vector<int> playing;
    std::vector<bool> playerVoice;
    m_race.onTurn = [&](int turn) {
        playing.push_back(LoopsPlaying());
        playerVoice.push_back(m_race.sounds->isEngPlaying(0));
        if (turn == 3) {
            m_input->press(0x10, clInputDevice::BACKEND_BOARD);
        }
    };
    runUntilTurn(8);
    m_input->release(0x10);
    ASSERT_EQ(playing.size(), 8u);
    // Pressed during turn 3: frame 4's system update stops the loops before turn 4.
    EXPECT_EQ(playing[0], 9);
    EXPECT_EQ(playing[2], 9);
    EXPECT_TRUE(playerVoice[2]);
    for (int turn = 4; turn <= 8; ++turn) {
        EXPECT_EQ(playing[turn - 1], 0) << turn;
        EXPECT_FALSE(playerVoice[turn - 1]) << turn;
    }
}

TEST_F(BikeSoundStopKey, WithoutABikeSoundManagerTheKeyDoesNothingAndTheLoopGoesOn)
{
    int turns = 0;
    int playingAfterPress = -1;
    m_race.onTurn = [&](int turn) {
        turns = turn;
        if (turn == 1) {
            m_race.sounds.reset();
        } else if (turn == 2) {
            // A loop this race did not start through the manager stays untouched.
            nsAudio::SNDBikeEnginePlay(nsAudio::BIKE_ENGINE_TYPE_TRAFFIC, 0);
            m_input->press(0x10, clInputDevice::BACKEND_BOARD);
        } else if (turn == 3) {
            playingAfterPress = Playing(102) ? 1 : 0;
        }
    };
    runUntilTurn(5);
    m_input->release(0x10);
    EXPECT_EQ(turns, 5);
    EXPECT_EQ(playingAfterPress, 1);
}
