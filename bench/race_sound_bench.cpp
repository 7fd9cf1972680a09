// One race frame of the race sounds on OpenAL's null back-end, through the real one-shot
// layer: the bike sound manager with nine bikes and twenty traffic cars.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "audio/clAudioService.h"
#include "audio/nsOneshotTable.h"
#include "race/clEnemy.h"
#include "race/clOtherCar.h"
#include "race/clPlayerBike.h"
#include "race/clWorkSpace.h"
#include "race/sound/clBikeSoundManager.h"
#include "tests/support/audio/WavWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/RaceSoundScriptWriter.h"

using nsSystem::nsMath::clMatrix44f;

namespace {

clMatrix44f At(float x, float z)
{
    clMatrix44f m = clMatrix44f::identity();
    m.m[12] = x;
    m.m[14] = z;
    return m;
}

// A working folder with every one-shot's file and the race sounds' scripts, the sound
// system started on the null back-end and a work space of a started race.
class clSoundBench {
public:
    clSoundBench()
    {
        setenv("ALSOFT_DRIVERS", "null", 0);
        stToneWav tone;
        tone.frames = tone.sampleRate / 2;
        for (const nsAudio::stOneshotWaveDesc& row : nsAudio::oneshot_se_table) {
            WriteSoundFile(m_work.path(), row.fileId, tone);
        }
        WriteRaceSoundScripts(m_work.path());
        m_sound.startUp(15, 15);
        m_race.setStart(true);
    }
    ~clSoundBench() { m_sound.shutDown(); }

    clWorkSpace& race() { return m_race; }

private:
    TempWorkDir m_work;
    nsAudio::clAudioService m_sound;
    clWorkSpace m_race;
};

void BM_BikeSoundManagerFrame(benchmark::State& state)
{
    clSoundBench bench;
    clBikeSoundManager manager;
    clPlayerBike player;
    player.setThrottle(1.0f);
    player.setDrawRPM2(8000.0f);
    std::vector<clEnemy> rivals(8);
    manager.entry(0, player.getPostureMatrix(), 0, true);
    for (int i = 0; i < 8; ++i) {
        rivals[i].setPostureMatrix(At(40.0f * static_cast<float>(i - 4), 100.0f * static_cast<float>(i)));
        rivals[i].setRPM(4000.0f + 500.0f * static_cast<float>(i));
        rivals[i].setVelocity({0.0f, 0.0f, 1.0f});
        manager.entry(i % 5, rivals[i].getPostureMatrix(), i, false);
    }
    for (int i = 0; i < 9; ++i) {
        manager.play(i);
    }
    manager.otherEnginePlay();
    std::vector<clOtherCar> cars(20);
    for (int i = 0; i < 20; ++i) {
        cars[i].setPostureMatrix(At(30.0f * static_cast<float>(i % 5), 80.0f * static_cast<float>(i)));
        cars[i].setMaxSpeed(120.0f);
        cars[i].setSpeed(40.0f + 3.0f * static_cast<float>(i));
    }
    int frame = 0;
    for (auto _ : state) {
        player.setGear(1 + (frame / 60) % 5);
        manager.setData(&player, 0);
        for (int i = 0; i < 8; ++i) {
            manager.setData(&rivals[i], i + 1);
        }
        for (const clOtherCar& car : cars) {
            manager.setOtherCarData(&car);
        }
        manager.update(player.getPostureMatrix());
        frame += 1;
    }
}
BENCHMARK(BM_BikeSoundManagerFrame);

}  // namespace
