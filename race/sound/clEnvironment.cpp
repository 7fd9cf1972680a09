/*
 * Plays the ambient sounds of one course: a tyre loop that follows the ground under the bike,
 * one-shots at points of the course line, the nearest of several fixed looping sources, and pass
 * sounds when the player's path crosses a marked line. The constructor reads the points and lines
 * for the course from a Lua script, and the ground and position calls then work from those lists.
 * What is sounding is remembered between calls, so a loop is only stopped or started on a change.
 * The destructor stops the loops.
 */
#include "race/sound/clEnvironment.h"

#include <algorithm>
#include <climits>

#include "audio/SndInterface.h"
#include "common/lua/clLuaObject.h"
#include "common/math/stVector3.h"
#include "common/system/RangeError.h"
#include "race/clWorkSpace.h"
#include "race/coll/clGroundColl.h"
#include "race/hit/calcIntersection.h"
#include "race/sound/RunnerLap.h"

using nsAudio::emOneshotType;

namespace {

constexpr emOneshotType S(int n) { return static_cast<emOneshotType>(n); }
// Stands for "no tyre loop"; it must not reach the sound calls, so they are guarded by a
// comparison with it.
constexpr emOneshotType NONE = nsAudio::ONESHOT_TYPE_MAX;

const char* const SCRIPT = "data/lua/env_sound.lua";
// The script's sound numbers 0..3 are the stage sounds from 117 on.
constexpr int STAGE_SOUND_BASE = 117;
// A sound point with this number is a fixed source that loops while it is the nearest one; other
// numbers are matched against the runner's course-line point.
constexpr int LOOPING_POINT = -1;

// Ground bits and their tyre loops.
constexpr unsigned long GROUND_ASPHALT = 0x1;
constexpr unsigned long GROUND_SNOW = 0x2;
constexpr unsigned long GROUND_METAL = 0x4;
// Either of the two bits selects the sand loop.
constexpr unsigned long GROUND_SAND = 0x8 | 0x10;
constexpr unsigned long GROUND_PLATE = 0x20;
constexpr unsigned long GROUND_SHALLOW = 0x20000;
constexpr emOneshotType LOOP_ASPHALT = S(111);
constexpr emOneshotType LOOP_SNOW = S(112);
constexpr emOneshotType LOOP_SHALLOW_SNOW = S(113);
constexpr emOneshotType LOOP_SAND = S(114);
constexpr emOneshotType LOOP_PLATE = S(115);
constexpr emOneshotType LOOP_METAL = S(116);

constexpr float STANDING_SPEED = 0.1f;
// Revolutions for a full tyre loop, and its step toward that level per call.
constexpr float FULL_LEVEL_RPM = 5000.0f;
// A climb from 0 to 1 takes about 100 calls, so the rate depends on how often the caller feeds the
// ground.
constexpr float LEVEL_STEP = 0.01f;

// One numeric result of a script function; 0 when it cannot be called.
template <class... tArgs>
double Call(clLuaObject& lua, const char* format, const char* name, tArgs... args)
{
    // The result is read and finish() called only after a successful call.
    if (!lua.call(format, name, args...)) {
        return 0.0;
    }
    const double value = lua.getResultNumber();
    lua.finish();
    return value;
}

// A script number truncated to an int (out of range: the nearest end).
int ToInt(double value) { return static_cast<int>(std::clamp<int64_t>(LuaNumberToInteger(value), INT_MIN, INT_MAX)); }

void StopLoop(emOneshotType sound)
{
    nsAudio::SNDOneshotSetLooping(sound, false);
    nsAudio::SNDOneshotStop(sound);
}

}  // namespace

// Indexed by a line's kind; kinds 3 and 4 repeat the sounds of kinds 0 and 1.
const emOneshotType clEnvironment::passSnd[PASS_SOUND_NUM] = {S(136), S(137), S(138), S(136), S(137)};

clEnvironment::clEnvironment()
{
    // Without a work space the sounds of course 0 are loaded.
    const clWorkSpace* work = clWorkSpace::getInstance();
    load_(work != nullptr ? work->getCourse().getIndex() : 0);
}

clEnvironment::~clEnvironment()
{
    // Goes through every looping source rather than only the one in m_playing.
    for (const stSoundPoint& p : m_points) {
        if (p.point == LOOPING_POINT) {
            StopLoop(p.sound);
        }
    }
    if (m_ground_loop != NONE) {
        StopLoop(m_ground_loop);
    }
}

void clEnvironment::load_(int course)
{
    clLuaObject lua;
    lua.load(SCRIPT);
    m_line_speed = lua.get<float>("BG_EFFECT_SPEED");
    // A negative count reads as none.
    const int points = std::max(ToInt(Call(lua, "%s%d", "getDataNum", course)), 0);
    for (int i = 0; i < points; ++i) {
        stSoundPoint p{};
        // Script number 2, for example, becomes sound 119.
        p.sound = S(ToInt(Call(lua, "%s%d%d", "getSndId", course, i)) + STAGE_SOUND_BASE);
        p.point = ToInt(Call(lua, "%s%d%d", "getPoint", course, i));
        p.volume = static_cast<float>(Call(lua, "%s%d%d", "getVolume", course, i));
        p.x = static_cast<float>(Call(lua, "%s%d%d", "getX", course, i));
        p.y = static_cast<float>(Call(lua, "%s%d%d", "getY", course, i));
        p.z = static_cast<float>(Call(lua, "%s%d%d", "getZ", course, i));
        if (p.point < LOOPING_POINT) {
            // Kept: it never matches a course-line point, so it never sounds.
            error<int>("LOAD DATA LUA ERROR", "clEnvironment", p.point);
        }
        m_points.push_back(p);
    }
    const int lines = std::max(ToInt(Call(lua, "%s%d", "getLineDataNum", course)), 0);
    for (int j = 0; j < lines; ++j) {
        stSoundLine l{};
        l.ax = static_cast<float>(Call(lua, "%s%d%d%d", "getLineData", course, j, 0));
        l.az = static_cast<float>(Call(lua, "%s%d%d%d", "getLineData", course, j, 1));
        l.bx = static_cast<float>(Call(lua, "%s%d%d%d", "getLineData", course, j, 2));
        l.bz = static_cast<float>(Call(lua, "%s%d%d%d", "getLineData", course, j, 3));
        l.kind = ToInt(Call(lua, "%s%d%d%d", "getLineData", course, j, 4));
        m_lines.push_back(l);
    }
}

// --- the tyre loop --------------------------------------------------------------------

void clEnvironment::setGroundAttribute(unsigned long attributes, float speed, float revolutions, bool inJump)
{
    // 2500 revolutions give a target of 0.5. The min and max below stop at the target, so a level
    // of 0.495 goes to 0.5 and not past it.
    const float target = revolutions / FULL_LEVEL_RPM;
    m_ground_volume = m_ground_volume < target ? std::min(m_ground_volume + LEVEL_STEP, target)
                                               : std::max(m_ground_volume - LEVEL_STEP, target);
    const emOneshotType loop = chooseGroundLoop_(attributes, speed);
    // Play is called only when the choice changes; the level below is set on each call while a
    // loop is on.
    if (loop != m_ground_loop) {
        if (m_ground_loop != NONE) {
            StopLoop(m_ground_loop);
        }
        if (loop != NONE) {
            nsAudio::SNDOneshotPlay(loop);
            nsAudio::SNDOneshotSetLooping(loop, true);
        }
        m_ground_loop = loop;
    }
    if (m_ground_loop != NONE) {
        // A jump mutes the loop without stopping it, and the level keeps moving meanwhile, so
        // landing on the same ground resumes at the current level.
        nsAudio::SNDOneshotSetVolPer(m_ground_loop, inJump ? 0.0f : m_ground_volume);
    }
}

// Several bits may be set at once, so the order of the tests is the priority. With the shallow bit
// only asphalt and snow count: 0x20002 gives the shallow snow loop, while 0x20008 keeps the
// current loop although a sand bit is set.
emOneshotType clEnvironment::chooseGroundLoop_(unsigned long attributes, float speed) const
{
    if (attributes == 0 || speed < STANDING_SPEED) {
        return NONE;
    }
    if (attributes & GROUND_SHALLOW) {
        if (attributes & GROUND_ASPHALT) {
            return LOOP_ASPHALT;
        }
        return attributes & GROUND_SNOW ? LOOP_SHALLOW_SNOW : m_ground_loop;
    }
    if (attributes & GROUND_ASPHALT) {
        return LOOP_ASPHALT;
    }
    if (attributes & GROUND_SNOW) {
        return LOOP_SNOW;
    }
    if (attributes & GROUND_SAND) {
        return LOOP_SAND;
    }
    if (attributes & GROUND_PLATE) {
        return LOOP_PLATE;
    }
    // Bits without a loop of their own leave the current one running, which may be none.
    return attributes & GROUND_METAL ? LOOP_METAL : m_ground_loop;
}

// --- the course sounds ----------------------------------------------------------------

void clEnvironment::setPlayerPoint(int runner, float x, float z, float speed)
{
    stRunnerLap lap{};
    if (!ReadRunnerLap(runner, lap)) {
        return;
    }
    // The points are judged from the position in the lap record, the lines from the position
    // passed in.
    pointSounds_(lap.lap, lap.point, lap.x, lap.z);
    if (!m_lines.empty() && speed >= m_line_speed) {
        crossLines_(x, z);
    }
}

void clEnvironment::pointSounds_(int lap, int point, float x, float z)
{
    // Any change of lap number, up or down, lets the one-shot points sound again.
    if (lap != m_lap) {
        for (stSoundPoint& p : m_points) {
            p.played = false;
        }
        m_lap = lap;
    }
    int nearest = -1;
    float best = 0.0f;
    for (int i = 0; i < static_cast<int>(m_points.size()); ++i) {
        stSoundPoint& p = m_points[i];
        if (p.point == LOOPING_POINT) {
            // Distance is taken on the ground plane and left squared, as only the order matters:
            // offsets of 3 and 4 give 25. On a tie the earlier source wins.
            const float squared = (p.x - x) * (p.x - x) + (p.z - z) * (p.z - z);
            if (nearest < 0 || squared < best) {
                nearest = i;
                best = squared;
            }
        } else if (p.point == point && !p.played) {
            nsAudio::SNDOneshotPlay(p.sound);
            p.played = true;
        }
    }
    // Also leaves early when the course has no looping source.
    if (nearest < 0 || nearest == m_playing) {
        return;
    }
    // The old loop must stop before the new one starts: two sources may share a sound number, and
    // stopping afterwards would silence the new one.
    if (m_playing >= 0) {
        StopLoop(m_points[m_playing].sound);
    }
    const stSoundPoint& loop = m_points[nearest];
    nsAudio::SNDOneshotSetPos(loop.sound, loop.x, loop.y, loop.z);
    nsAudio::SNDOneshotPlay(loop.sound);
    nsAudio::SNDOneshotSetLooping(loop.sound, true);
    m_playing = nearest;
}

void clEnvironment::crossLines_(float x, float z)
{
    // Heights are set to zero so that the crossing is tested on the ground plane, whatever the
    // height of the road.
    const stVector3 from = {m_prev_x, 0.0f, m_prev_z};
    const stVector3 to = {x, 0.0f, z};
    for (const stSoundLine& line : m_lines) {
        const stVector3 a = {line.ax, 0.0f, line.az};
        const stVector3 b = {line.bx, 0.0f, line.bz};
        if (!isSegmentCross(&from, &to, &a, &b)) {
            continue;
        }
        if (line.kind < 0 || line.kind >= PASS_SOUND_NUM) {
            // The movement is measured from the same place next time.
            return;
        }
        stVector3 at = {0.0f, 0.0f, 0.0f};
        calcIntersection(&from, &to, &a, &b, &at);
        float height = 0.0f;
        // Puts the sound at ground level; where no ground is found it keeps the height of the
        // intersection.
        if (clGroundColl::chkPoint(&at, &height, nullptr, nullptr)) {
            at.y = height;
        }
        nsAudio::SNDOneshotSetPos(passSnd[line.kind], at.x, at.y, at.z);
        nsAudio::SNDOneshotPlay(passSnd[line.kind]);
        // Only the first crossed line in script order sounds in one call.
        break;
    }
    m_prev_x = x;
    m_prev_z = z;
}
