#pragma once

#include <vector>

#include "audio/nsAudioTypes.h"
#include "common/math/clMatrix.h"
#include "common/math/stVector3.h"
#include "common/system/teSingleton.h"
#include "race/sound/clBikeEngineSound.h"

class clEnemy;
class clGhostBike;
class clOtherCar;
class clPlayerBike;

// The sounds of the bikes of one race: an engine voice for each of up to nine bikes (the
// player, the other riders of a linked race, the rivals), fed from the bikes every frame
// and levelled by their distance to the listener; five engine channels for the traffic
// cars nearest to the listener; and the player's incidental sounds (burning-turn beeps,
// wall and vehicle hits with sparks, landings, tyre lift, brake squeal, drift, gear
// changes) with the pass-by, obstacle-hit and crash-tumble sounds others ask for.
//
// A race sequence makes one per race, enters the bikes, starts their voices and the
// traffic channels, feeds it on the main thread and deletes it at the end, which stops
// every loop it started. While one exists it is the instance that traffic cars,
// obstacles, the crash tumble and the frame loop's stop key reach.
class clBikeSoundManager {
public:
    static constexpr int ENTRY_MAX = 9;
    static constexpr int TRAFFIC_CHANNEL_NUM = 5;
    static constexpr int TRAFFIC_LIST_RESERVE = 128;
    static constexpr int BIKE_ROUND_NUM = 5;
    static constexpr int BURNING_LEVEL_NUM = 3;
    // Obstacle-hit groups, and the obstacle types 0..26 that map onto them.
    static constexpr int OBS_SOUND_NUM = 8;
    static constexpr int OBS_TYPE_NUM = 27;
    static const nsAudio::emOneshotType BIKE_ROUND_SOUND[BIKE_ROUND_NUM];
    static const nsAudio::emOneshotType BURNING_GAGE_BEEP[BURNING_LEVEL_NUM];
    static const nsAudio::emOneshotType OBS_HIT_SOUND[OBS_SOUND_NUM];
    static const int OBS_PLAY_SOUND[OBS_TYPE_NUM];
    // The revolutions the drift loop's level is measured against, by bike type.
    static const float MAX_RPM[clBikeEngineSound::BIKE_TYPE_NUM];

    static clBikeSoundManager* getInstance() { return teSingleton<clBikeSoundManager>::getInstance(); }
    // The obstacle-hit frame counts of "data/lua/obs_sound_data.lua", asked of
    // "data/lua/obs_sound.lua"'s getFrameData slot by slot in one Lua state: false, and
    // `frames` untouched, when either script fails to load (the second loading does not
    // make up for the first) or a call does not answer.
    static bool ReadObsFrames(int (&frames)[OBS_SOUND_NUM]);

    // Reads the obstacle-hit frame counts from "data/lua/obs_sound_data.lua" and
    // "data/lua/obs_sound.lua"; when they fail to load every obstacle hit sounds.
    clBikeSoundManager();
    ~clBikeSoundManager();
    clBikeSoundManager(const clBikeSoundManager&) = delete;
    clBikeSoundManager& operator=(const clBikeSoundManager&) = delete;

    // Enters a bike at the place's translation; the entry index, or -1 when nine exist.
    // A rival's voice is the next variant of its bike type. The third argument (the
    // callers' rider or rival number) has no effect.
    int entry(int bikeType, const clMatrix& place, int, bool isPlayer);
    // Copy one bike's state into its entry; the player's entry also plays the player's
    // incidental sounds. Ignored for an invalid index or a null bike.
    void setData(clPlayerBike* bike, int index);
    void setData(const clEnemy* bike, int index);
    void setData(const clGhostBike* bike, int index);
    // Registers a traffic car for this frame's choice of the traffic channels.
    void setOtherCarData(const clOtherCar* car);
    // The per-frame step, the listener being the player's posture: pitch and level of
    // every playing voice, the traffic channels, the guards.
    void update(const clMatrix& listener);

    // Engine control. `stop()` stops every voice and the traffic channels;
    // `otherEnginePlay` starts the traffic channels muted.
    void play(int index);
    void stop(int index);
    void stop();
    bool isEngPlaying(int index) const;
    void otherEnginePlay();
    // The master level, kept within 0..1, and one entry's level (not clamped).
    void setEngineVolume(float volume);
    void setEngineVolume(int index, float volume);

    // A traffic car passing the player (`traffic`) or an obstacle passed closely: each
    // kind sounds at most once per 24 updates.
    void passSoundPlay(float x, float y, float z, bool traffic);
    // The player hit an obstacle of type 0..26; a second hit of its group stays silent
    // for the group's frame count.
    void obsHitPlay(int obstacleType);
    // An impact of the crash tumble: the next of the five tumble sounds.
    void bikeRoundPlay(float px, float py, float pz, float vx, float vy, float vz);

    int getEntryNum() const { return m_entry_num; }
    // One entry's level; 0 for an invalid index.
    float getEngineVolume(int index) const { return isValid_(index) ? m_entries[index].volume : 0.0f; }
    // The voice of an entry; null for an invalid index.
    const clBikeEngineSound* getEngineSound(int index) const;
    // The frame count of obstacle-hit group 0..7 as read from the scripts.
    int getObsFrameCount(int group) const { return m_obs_frames[group]; }

private:
    struct stEntry {
        clBikeEngineSound sound{0, 0, false};
        stVector3 position = {0.0f, 0.0f, 0.0f};
        stVector3 velocity = {0.0f, 0.0f, 0.0f};
        float volume = 1.0f;
        float revolutions = 0.0f;
        float throttle = 0.0f;
        float prevThrottle = 0.0f;
        int gear = 0;
        bool player = false;
        bool playing = false;
        bool driftLoop = false;
    };

    bool isValid_(int index) const { return index >= 0 && index < m_entry_num; }
    void playerSounds_(clPlayerBike& bike, stEntry& entry);
    void burningLevel_(const clPlayerBike& bike, int course, int bikeType);
    void hits_(clPlayerBike& bike, const stVector3& at);
    void startSpark_(const stVector3& at);
    void groundContact_(const clPlayerBike& bike, const stEntry& entry, bool wipe);
    void brake_(const clPlayerBike& bike, bool wipe);
    void drift_(const clPlayerBike& bike, stEntry& entry, bool wipe);
    void gears_(const clPlayerBike& bike, int bikeType, bool wipe);
    void countTimers_();
    void updateEntry_(int index, const clMatrix& listener, bool started);
    void driftVolume_(const stEntry& entry, bool started) const;
    void updateTraffic_(const clMatrix& listener);
    void updateGuards_();

    stEntry m_entries[ENTRY_MAX];
    int m_entry_num = 0;
    int m_traffic_state[TRAFFIC_CHANNEL_NUM] = {};
    std::vector<const clOtherCar*> m_traffic;
    float m_master_volume = 1.0f;
    // Pass-by guards: A for traffic cars, B for obstacles; -1 ready.
    int m_pass_guard_traffic = -1;
    int m_pass_guard_obstacle = -1;
    bool m_brake_squeal = false;
    bool m_jump = false;
    int m_burning_level = 0;
    int m_last_gear = -1;
    // -1 ready or idle.
    int m_hit_guard = -1;
    int m_landing_timer = -1;
    int m_spark_timer = -1;
    int m_downshift_timer = -1;
    int m_obs_guards[OBS_SOUND_NUM];
    int m_obs_frames[OBS_SOUND_NUM] = {};
    // Index into BIKE_ROUND_SOUND of the tumble sound last played; -1 none.
    int m_tumble = -1;
    teSingletonRegistration<clBikeSoundManager> m_registration{this};
};

// The burning-turn level that `points` charge points reach on a bike whose car status
// has `levels` levels with thresholds t1..t3: 0 below the first.
int BurningTurnLevel(int levels, int t1, int t2, int t3, int points);
