// One race frame of the race sounds on OpenAL's null back-end, through the real one-shot
// layer: the bike sound manager with nine bikes and twenty traffic cars, the course
// ambience with eight sound points and sixteen swish lines, and the announcer watching
// eight rivals.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "audio/clAudioService.h"
#include "audio/nsOneshotTable.h"
#include "race/clEnemy.h"
#include "race/clLap.h"
#include "race/clOtherCar.h"
#include "race/clPlayerBike.h"
#include "race/clWorkSpace.h"
#include "race/setup/clCPUSetUp.h"
#include "race/sound/clAnnounce.h"
#include "race/sound/clBikeSoundManager.h"
#include "race/sound/clEnvironment.h"
#include "tests/support/audio/WavWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/EnemyProbe.h"
#include "tests/support/race/PlayerBikeProbe.h"
#include "tests/support/race/RaceSoundScriptWriter.h"
#include "tests/support/race/RoundCourse.h"


namespace {

// Only the translation changes: x goes to element 12 and z to element 14, so the axes stay
// unrotated and the height stays 0.
clMatrix At(float x, float z)
{
    clMatrix m = clMatrix::identity();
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
        // The last argument 0 keeps a value already set in the environment. The variable has to be
        // in place before startUp, as OpenAL Soft reads it when it initialises.
        setenv("ALSOFT_DRIVERS", "null", 0);
        stToneWav tone;
        // Half a second of sound at whatever the fixture's sample rate is; every row of the table
        // gets this same tone.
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
    const std::filesystem::path& folder() const { return m_work.path(); }

private:
    // Members are destroyed in reverse order, so the folder outlasts the sound service and the
    // work space.
    TempWorkDir m_work;
    nsAudio::clAudioService m_sound;
    clWorkSpace m_race;
};

// The player takes sound slot 0 and rival i slot i + 1. The bench is declared first, so the sound
// system is shut down only after the manager and the bikes are gone.
void BM_BikeSoundManagerFrame(benchmark::State& state)
{
    clSoundBench bench;
    clBikeSoundManager manager;
    clPlayerBike player(0.0f, 0.0f, 0.0f, 0);
    clPlayerBikeProbe probe(player);
    probe.setThrottle(1.0f);
    probe.setDrawRPM2(8000.0f);
    std::vector<std::unique_ptr<clEnemy>> rivals;
    manager.entry(0, player.getPostureMatrix(), 0, true);
    for (int i = 0; i < 8; ++i) {
        rivals.push_back(std::make_unique<clEnemy>(i, clMatrix::identity(), nullptr));
        clEnemyProbe rival(*rivals.back());
        // The rivals spread from x -160, z 0 for the first to x 120, z 700 for the last, with 4000
        // to 7500 rpm.
        rival.setPostureMatrix(At(40.0f * static_cast<float>(i - 4), 100.0f * static_cast<float>(i)));
        rival.setRPM(4000.0f + 500.0f * static_cast<float>(i));
        rival.setVelocity({0.0f, 0.0f, 1.0f});
        manager.entry(i % 5, rivals.back()->getPostureMatrix(), i, false);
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
        // The gear steps up every 60 frames: 1 for frames 0 to 59, 5 for 240 to 299, then 1 again
        // at frame 300. Nothing else fed to the manager changes between frames.
        probe.setGear(1 + (frame / 60) % 5);
        manager.setData(&player, 0);
        for (int i = 0; i < 8; ++i) {
            manager.setData(rivals[i].get(), i + 1);
        }
        for (const clOtherCar& car : cars) {
            manager.setOtherCarData(&car);
        }
        manager.update(player.getPostureMatrix());
        frame += 1;
    }
}
BENCHMARK(BM_BikeSoundManagerFrame);

// The lap tracker of a round course with nine runners, the player in slot 0, standing
// where they were entered.
class clLapRace {
public:
    // The tracker is reached through clLap's static calls, so one clLapRace may live at a time.
    // The set-up is built from m_course, which is initialised before the body runs.
    explicit clLapRace(const std::filesystem::path& folder) : m_course(0, 200)
    {
        m_set_up = MakeRoundCourseSetUp(folder, 0, m_course);
        clLap::create(0, 3, false);
        for (int slot = 0; slot < clLap::ENTRY_MAX; ++slot) {
            // Neighbours stand 0.004 of a lap apart, four frames of player()'s riding; slot 0 is
            // where player(0) is.
            const stVector3 p = m_course.at(0.004 * slot);
            clLap::entry(slot, p.x, p.y, p.z, false, slot == 0 ? clLap::OWNER_PLAYER : clLap::OWNER_ENEMY, false);
        }
    }
    ~clLapRace() { clLap::destroy(); }
    // Where the player rides at a frame: once round in 1000 frames.
    stVector3 player(int frame) const { return m_course.at(0.001 * (frame % 1000)); }

private:
    clRoundCourse m_course;
    std::unique_ptr<clCPUSetUp> m_set_up;
};

void BM_EnvironmentFrame(benchmark::State& state)
{
    clSoundBench bench;
    clLapRace race(bench.folder());
    stAmbienceFixture ambience;
    stAmbienceCourseFixture& course = ambience.courses[0];
    for (int i = 0; i < 8; ++i) {
        // Steps of 375 frames wrap at 1000 (0, 375, 750, 125, ...), which leaves the eight points
        // an even 125 frames apart.
        const stVector3 p = race.player(375 * i);
        course.points.push_back({i % 4, i % 2 == 0 ? -1 : 25 * i, 1.0f, p.x + 50.0f, 0.0f, p.z});
    }
    for (int j = 0; j < 16; ++j) {
        // After wrapping, the lines lie 57 or 65 frames apart round the lap. Each is a diagonal
        // whose midpoint the player passes exactly, the first one at frame 90.
        const stVector3 p = race.player(187 * j + 90);
        course.lines.push_back({p.x - 30.0f, p.z - 30.0f, p.x + 30.0f, p.z + 30.0f, j % 5});
    }
    // The points and lines reach the environment through this script, so it is written before the
    // environment is made.
    WriteAmbienceScript(bench.folder(), ambience);
    clEnvironment environment;
    const unsigned long grounds[] = {0x1, 0x2, 0x20001, 0x20};
    int frame = 0;
    for (auto _ : state) {
        const stVector3 p = race.player(frame);
        // Each ground lasts 90 frames. The cycle of 360 does not divide the 1000-frame lap, so the
        // changes fall at other places each lap and repeat after 9000 frames.
        environment.setGroundAttribute(grounds[(frame / 90) % 4], 120.0f, 6000.0f, false);
        environment.setPlayerPoint(0, p.x, p.z, 120.0f);
        frame += 1;
    }
}
BENCHMARK(BM_EnvironmentFrame);

// No runner is moved inside the loop, so this times the announcer's checks over unchanged
// standings, not a change of place.
void BM_AnnounceFrame(benchmark::State& state)
{
    clSoundBench bench;
    clLapRace race(bench.folder());
    clAnnounce announce(true);
    for (int slot = 0; slot < clLap::ENTRY_MAX; ++slot) {
        announce.entry(slot, slot == 0);
    }
    announce.setActive(true);
    for (auto _ : state) {
        announce.update(0);
    }
}
BENCHMARK(BM_AnnounceFrame);

}  // namespace
