#pragma once

#include <vector>

#include "audio/nsAudioTypes.h"

// The surroundings of the player's bike made audible: a tyre loop chosen by the ground
// under the tyres and levelled by the engine, the looping course sound of the nearest
// sound point, course sounds that play once a lap where the player reaches given points
// of the course line, and swish sounds where the player crosses short lines beside the
// road. The points and lines of the work space's course come from
// "data/lua/env_sound.lua"; a script that fails leaves the tyre loop alone.
//
// A race sequence makes one per race once the work space knows the course, feeds it the
// player every frame on the main thread and deletes it at the end, which silences every
// loop it started.
class clEnvironment {
public:
    static constexpr int PASS_SOUND_NUM = 5;
    // The swish of a sound line by its kind.
    static const nsAudio::emOneshotType passSnd[PASS_SOUND_NUM];

    clEnvironment();
    ~clEnvironment();
    clEnvironment(const clEnvironment&) = delete;
    clEnvironment& operator=(const clEnvironment&) = delete;

    // The tyre loop for this frame: `attributes` are the ground bits under both tyres,
    // speed in km/h, revolutions as displayed; silent in the air.
    void setGroundAttribute(unsigned long attributes, float speed, float revolutions, bool inJump);
    // The course sounds for this frame: `runner` is the player's lap record in the lap
    // tracker, (x, z) the player's position, speed in km/h. Nothing without a record.
    void setPlayerPoint(int runner, float x, float z, float speed);

    nsAudio::emOneshotType getGroundLoop() const { return m_ground_loop; }
    float getGroundVolume() const { return m_ground_volume; }
    int getPointNum() const { return static_cast<int>(m_points.size()); }
    int getLineNum() const { return static_cast<int>(m_lines.size()); }
    float getLineSpeed() const { return m_line_speed; }

private:
    struct stSoundPoint {
        nsAudio::emOneshotType sound;
        // -1 a looping point.
        int point;
        float volume;
        float x, y, z;
        bool played;
    };
    struct stSoundLine {
        float ax, az, bx, bz;
        int kind;
    };

    void load_(int course);
    nsAudio::emOneshotType chooseGroundLoop_(unsigned long attributes, float speed) const;
    void pointSounds_(int lap, int point, float x, float z);
    void crossLines_(float x, float z);

    nsAudio::emOneshotType m_ground_loop = nsAudio::ONESHOT_TYPE_MAX;
    std::vector<stSoundPoint> m_points;
    // The sound point whose loop plays; -1 none.
    int m_playing = -1;
    std::vector<stSoundLine> m_lines;
    int m_lap = 0;
    float m_prev_x = 0.0f;
    float m_prev_z = 0.0f;
    float m_line_speed = 0.0f;
    float m_ground_volume = 0.0f;
};
