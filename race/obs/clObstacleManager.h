#pragma once

#include <memory>
#include <vector>

#include "common/system/teSingleton.h"
#include "race/obs/clObstacle.h"

// One entry of a course's obstacle map: where an obstacle stands, its heading in
// degrees and its type 0..26.
struct stObstacleMapEntry {
    float x;
    float z;
    float heading;
    int type;
};

// The obstacle map of the course being raced and the pass-by sound settings. A race-like
// sequence creates it when none exists, asks it for one obstacle per map entry
// (`newObstacle`) and deletes it when the race ends. A map that is missing or damaged
// gives an empty map and the race runs without obstacles.
class clObstacleManager {
public:
    static clObstacleManager* getInstance() { return teSingleton<clObstacleManager>::getInstance(); }

    // Reads the map of the work space's course (the attract map with `attract`), then
    // the pass-by sound settings from "data/lua/env_sound.lua" (0 when missing).
    explicit clObstacleManager(bool attract);
    ~clObstacleManager();
    clObstacleManager(const clObstacleManager&) = delete;
    clObstacleManager& operator=(const clObstacleManager&) = delete;

    // The map file of a course (0..4; any other value is course 0's) or the attract map.
    static const char* getMapPath(int course, bool attract);

    // A new obstacle for entry i, standing on the earlier stack bases it overlaps, with
    // scatter index i mod 30; null for i outside the map.
    std::unique_ptr<clObstacle> newObstacle(int i) const;

    // The model file of type 0..25; any other value is reported and gives the pole's.
    static const char* getModelPath(int type);
    // Plays a type's hit sound unless it is already playing.
    static void playHitSound(int type);

    int getCount() const { return static_cast<int>(m_entry.size()); }
    const std::vector<stObstacleMapEntry>& getEntries() const { return m_entry; }
    // The pass-by sound's speed (km/h) and range (world units).
    float getEffectSpeed() const { return m_effect_speed; }
    float getEffectRange() const { return m_effect_range; }

private:
    void loadMap_(const char* path);
    void loadSettings_();

    teSingletonRegistration<clObstacleManager> m_registration{this};
    std::vector<stObstacleMapEntry> m_entry;
    float m_effect_speed = 0.0f;
    float m_effect_range = 0.0f;
};
