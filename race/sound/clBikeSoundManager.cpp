/*
 * Runs the sounds of a race's bikes and traffic from state that is handed in every frame. Each
 * bike gets an entry, whose index the later calls use; setData copies the bike's state into it
 * and, for the player, also triggers the incidental sounds such as hits, landings and gear
 * changes. The update then gives the playing entries pitch, volume and place, hands the traffic
 * channels to the nearest cars, and steps the repeat guards. It has to come after the frame's
 * setData and setOtherCarData calls, since it empties the traffic list at its end.
 */
#include "race/sound/clBikeSoundManager.h"

#include <algorithm>
#include <iterator>

#include "audio/SndInterface.h"
#include "common/draw/clConsole.h"
#include "common/lua/clLuaObject.h"
#include "common/util/nsRand.h"
#include "race/CarData.h"
#include "race/clEnemy.h"
#include "race/clGhostBike.h"
#include "race/clOtherCar.h"
#include "race/clPlayerBike.h"
#include "race/clWorkSpace.h"
#include "race/sound/SoundRange.h"

using nsAudio::emOneshotType;

namespace {

constexpr emOneshotType S(int n) { return static_cast<emOneshotType>(n); }

constexpr nsAudio::emBikeEngineType TRAFFIC = nsAudio::BIKE_ENGINE_TYPE_TRAFFIC;

// The player's incidental sounds.
constexpr emOneshotType BRAKE_SQUEAL = S(2);
constexpr emOneshotType DRIFT_LOOP = S(4);
constexpr emOneshotType LANDING = S(6);
constexpr emOneshotType AFTER_FIRE = S(7);
constexpr emOneshotType DOWNSHIFT_LOAD = S(8);
constexpr emOneshotType CAR_HIT = S(10);
constexpr emOneshotType WALL_HIT = S(11);
constexpr emOneshotType SPARK_LOOP = S(19);
constexpr emOneshotType TYRE_LIFT = S(35);
constexpr emOneshotType BURNING_TOP_LEVEL = S(37);
constexpr emOneshotType PASS_TRAFFIC = S(136);
constexpr emOneshotType PASS_OBSTACLE = S(139);

// The idle value shared by the timers that count down and the guards that count up; 0 already
// means running.
constexpr int READY = -1;
constexpr int HIT_GUARD_UPDATES = 31;
constexpr int SPARK_UPDATES = 30;
constexpr int LANDING_UPDATES = 10;
constexpr int DOWNSHIFT_UPDATES = 10;
constexpr int PASS_GUARD_UPDATES = 24;
constexpr float CAR_HIT_SPARK_ANGLE = 75.0f;
constexpr float BRAKE_INPUT = 0.05f;
constexpr float BRAKE_SQUEAL_RPM = 3000.0f;
// A full fade between silence and 1 takes 50 updates.
constexpr float VOLUME_STEP = 0.02f;
// The drift loop's level: from 0.4 at 40 % of the revolutions to 3.5 at the top.
constexpr float DRIFT_LOW_SHARE = 0.4f;
constexpr float DRIFT_VOLUME_MIN = 0.4f;
constexpr float DRIFT_VOLUME_MAX = 3.5f;
// Where the diagnostics console shows the drift loop's level (rows from the bottom) and
// the player's voice (rows below its entry's index).
constexpr int DRIFT_LINE_FROM_BOTTOM = 11;
constexpr int VOICE_LINE_ROW = 25;
constexpr int VOICE_LINE_PAGE = 8;

const char* const OBS_DATA_SCRIPT = "data/lua/obs_sound_data.lua";
const char* const OBS_SCRIPT = "data/lua/obs_sound.lua";

stVector3 Translation(const clMatrix& m) { return {m.m[12], m.m[13], m.m[14]}; }

// Counts a running timer (0 or more) down; true when it has just run out.
bool CountDown(int& timer)
{
    if (timer < 0) {
        return false;
    }
    // The step from 0 to -1 is the one that reports, so a timer set to 10 runs out on the eleventh
    // call.
    timer -= 1;
    return timer == READY;
}

// The work space's play as the sounds read it; a fresh one's while there is none.
struct stPlay {
    int course = 0;
    int bikeType = 0;
    bool started = false;
};

stPlay CurrentPlay()
{
    const clWorkSpace* work = clWorkSpace::getInstance();
    // Without a work space the play counts as not started, which keeps the brake and drift sounds
    // from starting and the rivals' volumes from fading.
    if (work == nullptr) {
        return {};
    }
    return {work->getCourse(), work->getBikeType(), work->isStart()};
}

bool IsBikeType(int type) { return type >= 0 && type < clBikeEngineSound::BIKE_TYPE_NUM; }

}  // namespace

const emOneshotType clBikeSoundManager::BIKE_ROUND_SOUND[BIKE_ROUND_NUM] = {S(13), S(14), S(15), S(16), S(17)};
const emOneshotType clBikeSoundManager::BURNING_GAGE_BEEP[BURNING_LEVEL_NUM] = {S(37), S(37), S(37)};
// Indexed by sound group, not by obstacle type; OBS_PLAY_SOUND turns the one into the other.
// Obstacle type 24 is group 5 and so plays S(27).
const emOneshotType clBikeSoundManager::OBS_HIT_SOUND[OBS_SOUND_NUM] = {S(23), S(26), S(24), S(31),
                                                                        S(22), S(27), S(28), S(32)};
const int clBikeSoundManager::OBS_PLAY_SOUND[OBS_TYPE_NUM] = {
    0, 1, 2, 3, 4, 5,                    // 0..5
    6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6,  // 6..17
    4, 3,                                // 18, 19
    7, 7, 7, 7,                          // 20..23
    5, 0, 4,                             // 24..26
};
// Used for the level of the drift loop. The engine pitch has a table of its own in
// clBikeEngineSound, with a different top for type 3.
const float clBikeSoundManager::MAX_RPM[clBikeEngineSound::BIKE_TYPE_NUM] = {13000.0f, 14000.0f, 10000.0f, 5200.0f,
                                                                             9000.0f};

int BurningTurnLevel(int levels, int t1, int t2, int t3, int points)
{
    // Tested from the top down, and a level above the bike's own number of levels is passed over.
    // With 2 levels, thresholds 100, 200 and 300 and 350 points, the result is 2.
    if (levels >= 3 && points >= t3) {
        return 3;
    }
    if (levels >= 2 && points >= t2) {
        return 2;
    }
    return points >= t1 ? 1 : 0;
}

clBikeSoundManager::clBikeSoundManager()
{
    m_traffic.reserve(TRAFFIC_LIST_RESERVE);
    // The guards start idle, so the first hit of each group sounds.
    std::fill(std::begin(m_obs_guards), std::end(m_obs_guards), READY);
    ReadObsFrames(m_obs_frames);
}

clBikeSoundManager::~clBikeSoundManager()
{
    // This ends the engines and the traffic; the player's brake, drift and spark sounds belong to
    // no entry and are stopped one by one.
    stop();
    nsAudio::SNDOneshotStop(DRIFT_LOOP);
    nsAudio::SNDOneshotStop(BRAKE_SQUEAL);
    // The spark loop of a hit in the race's last 30 updates would go on looping.
    nsAudio::SNDOneshotSetLooping(SPARK_LOOP, false);
    nsAudio::SNDOneshotStop(SPARK_LOOP);
}

bool clBikeSoundManager::ReadObsFrames(int (&frames)[OBS_SOUND_NUM])
{
    clLuaObject lua;
    lua.load(OBS_DATA_SCRIPT);
    lua.addOpen(OBS_SCRIPT);
    // Read into a local array first, so a script that fails halfway leaves the caller's frames as
    // they were rather than half replaced.
    int read[OBS_SOUND_NUM] = {};
    for (int group = 0; group < OBS_SOUND_NUM; ++group) {
        if (lua.isFailed() || !lua.call("%s%d", "getFrameData", group)) {
            return false;
        }
        read[group] = static_cast<int>(LuaNumberToInteger(lua.getResultNumber()));
        lua.finish();
    }
    std::copy(std::begin(read), std::end(read), std::begin(frames));
    return true;
}

int clBikeSoundManager::entry(int bikeType, const clMatrix& place, int, bool isPlayer)
{
    if (m_entry_num >= ENTRY_MAX) {
        return -1;
    }
    // Brought into range before the comparison, because getBikeType returns the type in that form
    // too.
    const int type = clBikeEngineSound::voiceBikeType(bikeType);
    int variant = 0;
    for (int i = 0; i < m_entry_num; ++i) {
        // Counts the rivals of this type already entered, which gives the first variant 0, the
        // second 1 and so on. The player is left out because its voice has recordings of its own.
        // From variant 7 on, init falls back to 0.
        variant += !m_entries[i].player && m_entries[i].sound.getBikeType() == type ? 1 : 0;
    }
    stEntry& e = m_entries[m_entry_num];
    // Cleared before init, so no volume, drift or playing mark of an earlier use remains.
    e = stEntry{};
    e.sound.init(type, variant, isPlayer);
    e.position = Translation(place);
    e.player = isPlayer;
    m_entry_num += 1;
    return m_entry_num - 1;
}

const clBikeEngineSound* clBikeSoundManager::getEngineSound(int index) const
{
    return isValid_(index) ? &m_entries[index].sound : nullptr;
}

// --- feeding the entries --------------------------------------------------------------

void clBikeSoundManager::setData(clPlayerBike* bike, int index)
{
    if (bike == nullptr || !isValid_(index)) {
        return;
    }
    stEntry& e = m_entries[index];
    e.revolutions = bike->getDrawRPM2();
    e.gear = bike->getGear();
    // The old throttle has to be saved before the new one is written over it.
    e.prevThrottle = e.throttle;
    e.throttle = bike->getThrottle();
    // A player entry gets no new place or velocity, as its voice is not placed in the world; it
    // goes on to the incidental sounds instead.
    if (!e.player) {
        e.position = Translation(bike->getPostureMatrix());
        e.velocity = bike->getForce();
        return;
    }
    playerSounds_(*bike, e);
}

void clBikeSoundManager::setData(const clEnemy* bike, int index)
{
    if (bike == nullptr || !isValid_(index)) {
        return;
    }
    stEntry& e = m_entries[index];
    e.position = Translation(bike->getPostureMatrix());
    e.revolutions = bike->getRPM();
    e.gear = bike->getGear();
    const stVector3& v = bike->getVelocity();
    const float scale = nsSoundRange::VELOCITY_SCALE;
    // A rival's velocity is per frame and needs the scale, whereas the other two bike classes hand
    // over their force unscaled.
    e.velocity = {v.x * scale, v.y * scale, v.z * scale};
    e.prevThrottle = e.throttle;
    // A rival has no throttle to read, so it counts as fully open unless the rival is holding
    // back. That in turn switches its sub layer.
    e.throttle = bike->getHoldBack() <= 0 ? 1.0f : 0.0f;
}

void clBikeSoundManager::setData(const clGhostBike* bike, int index)
{
    if (bike == nullptr || !isValid_(index)) {
        return;
    }
    stEntry& e = m_entries[index];
    e.position = Translation(bike->getPostureMatrix());
    e.velocity = bike->getForce();
    e.revolutions = bike->getDrawRPM();
    e.gear = bike->getGear();
    e.prevThrottle = e.throttle;
    e.throttle = bike->getThrottle();
}

// The pointer is kept until the end of the next update, so the car must live that long and has to
// be handed in again each frame.
void clBikeSoundManager::setOtherCarData(const clOtherCar* car) { m_traffic.push_back(car); }

// --- the player's incidental sounds ---------------------------------------------------

void clBikeSoundManager::playerSounds_(clPlayerBike& bike, stEntry& entry)
{
    const stPlay play = CurrentPlay();
    const stVector3 at = Translation(bike.getPostureMatrix());
    burningLevel_(bike, play.course, play.bikeType);
    hits_(bike, at);
    const bool wipe = bike.getWipe();
    // Has to come before the brake and the drift, which read the jump state it stores.
    groundContact_(bike, entry, wipe);
    if (play.started) {
        brake_(bike, wipe);
        // Of the bike types, just 3 and 4 have the drift loop.
        if (play.bikeType == 3 || play.bikeType == 4) {
            drift_(bike, entry, wipe);
        }
    }
    gears_(bike, play.bikeType, wipe);
    // Comes last, so a hit guard, spark or landing timer set in this update is already stepped
    // once in it.
    countTimers_();
}

void clBikeSoundManager::burningLevel_(const clPlayerBike& bike, int course, int bikeType)
{
    // Both numbers are checked apart, because a bike type out of range could still give a valid
    // index into another course's row.
    if (course < 0 || course >= nsCarData::COURSE_NUM || !IsBikeType(bikeType)) {
        return;
    }
    const _st_car_status_& status = *nsCarData::CarStatusCarDataList[course * nsCarData::BIKE_NUM + bikeType];
    const int level = BurningTurnLevel(status.bt_level, status.tpoint_1, status.tpoint_2, status.tpoint_3,
                                       bike.getBurningturnPoint());
    // Sounds on a rise alone. A fall is stored silently, so reaching the same level again sounds
    // again.
    if (level > m_burning_level) {
        nsAudio::SNDOneshotPlay(level == status.bt_level ? BURNING_TOP_LEVEL : BURNING_GAGE_BEEP[level - 1]);
    }
    m_burning_level = level;
}

void clBikeSoundManager::hits_(clPlayerBike& bike, const stVector3& at)
{
    // A hit that leads to a crash or a wipe-out makes no wall sound here.
    if (bike.isWallHit() && !bike.checkCrash() && !bike.checkWipe()) {
        if (m_hit_guard == READY) {
            nsAudio::SNDOneshotPlay(WALL_HIT);
        }
        if (m_spark_timer == READY) {
            startSpark_(at);
        }
        // Set back to 0 in every update with contact, so scraping along a wall sounds once; the
        // next hit sounds after 30 updates without contact. Cars share this guard, so a wall hit
        // also holds back the car sound.
        m_hit_guard = 0;
    }
    const int kind = bike.getCrashCarType();
    if (bike.checkCarCrash() && (kind == clPlayerBike::CRASH_CAR_RIVAL || kind == clPlayerBike::CRASH_CAR_TRAFFIC)) {
        // The sparks depend on the angle and their own timer, not on the hit guard, so they can
        // start in an update where the hit sound is held back.
        if (bike.getCarCrashAngle() > CAR_HIT_SPARK_ANGLE && m_spark_timer == READY) {
            startSpark_(at);
        }
        if (m_hit_guard == READY) {
            nsAudio::SNDOneshotPlay(CAR_HIT);
        }
        m_hit_guard = 0;
    }
}

void clBikeSoundManager::startSpark_(const stVector3& at)
{
    nsAudio::SNDOneshotSetLooping(SPARK_LOOP, true);
    nsAudio::SNDOneshotSetPos(SPARK_LOOP, at.x, at.y, at.z);
    nsAudio::SNDOneshotPlay(SPARK_LOOP);
    m_spark_timer = SPARK_UPDATES;
}

void clBikeSoundManager::groundContact_(const clPlayerBike& bike, const stEntry& entry, bool wipe)
{
    // The old state is kept for the comparison: a landing is the change from in the air to on the
    // ground. It stays silent while the drift loop runs or the bike wipes out.
    const bool wasInJump = m_jump;
    m_jump = bike.checkJump();
    if (!entry.driftLoop && wasInJump && !m_jump && !wipe) {
        m_landing_timer = LANDING_UPDATES;
        nsAudio::SNDOneshotPlay(LANDING);
    }
    if (!wipe && !m_jump && (bike.getGapFront() > 0.0f || bike.getGapRear() > 0.0f)) {
        nsAudio::SNDOneshotPlay(TYRE_LIFT);
    }
}

void clBikeSoundManager::brake_(const clPlayerBike& bike, bool wipe)
{
    if (bike.getBrake() > BRAKE_INPUT && bike.getSpeed() > 0.0f && !m_jump && !wipe) {
        // The revolutions matter for starting alone: a squeal that has begun goes on below 3000
        // until the brake is released, the bike stands, jumps or wipes out. The mark keeps it from
        // restarting every update.
        if (!m_brake_squeal && bike.getDrawRPM2() > BRAKE_SQUEAL_RPM) {
            nsAudio::SNDOneshotPlay(BRAKE_SQUEAL);
            m_brake_squeal = true;
        }
    } else if (m_brake_squeal) {
        nsAudio::SNDOneshotStop(BRAKE_SQUEAL);
        m_brake_squeal = false;
    }
}

void clBikeSoundManager::drift_(const clPlayerBike& bike, stEntry& entry, bool wipe)
{
    const bool rolling = bike.getRoolEffect();
    // A jump or wipe-out keeps the loop from starting but does not end it; during a jump
    // driftVolume_ sets it to 0 instead, so it can come back after landing.
    if (rolling && !entry.driftLoop && !m_jump && !wipe) {
        nsAudio::SNDOneshotSetLooping(DRIFT_LOOP, true);
        nsAudio::SNDOneshotPlay(DRIFT_LOOP);
        entry.driftLoop = true;
    } else if (!rolling && entry.driftLoop) {
        nsAudio::SNDOneshotStop(DRIFT_LOOP);
        nsAudio::SNDOneshotSetLooping(DRIFT_LOOP, false);
        entry.driftLoop = false;
    }
}

void clBikeSoundManager::gears_(const clPlayerBike& bike, int bikeType, bool wipe)
{
    const int gear = bike.getGear();
    if ((bikeType == 0 || bikeType == 1) && !wipe && gear > m_last_gear) {
        nsAudio::SNDOneshotPlay(AFTER_FIRE);
    }
    // A downshift while the timer runs does not restart the sound but falls to the second branch,
    // which must be reached in every other update to count the timer down.
    if (gear < m_last_gear && m_downshift_timer == READY && bike.checkHighLoad() && !wipe) {
        nsAudio::SNDOneshotPlay(DOWNSHIFT_LOAD);
        m_downshift_timer = DOWNSHIFT_UPDATES;
    } else if (CountDown(m_downshift_timer)) {
        nsAudio::SNDOneshotStop(DOWNSHIFT_LOAD);
    }
    m_last_gear = gear;
}

void clBikeSoundManager::countTimers_()
{
    // Counts up, unlike the two timers below, because each contact puts it back to 0.
    if (m_hit_guard >= 0) {
        m_hit_guard += 1;
        if (m_hit_guard == HIT_GUARD_UPDATES) {
            m_hit_guard = READY;
        }
    }
    if (CountDown(m_spark_timer)) {
        nsAudio::SNDOneshotStop(SPARK_LOOP);
    }
    if (CountDown(m_landing_timer)) {
        nsAudio::SNDOneshotStop(LANDING);
    }
}

// --- the per-frame step ---------------------------------------------------------------

void clBikeSoundManager::update(const clMatrix& listener)
{
    const bool started = CurrentPlay().started;
    for (int i = 0; i < m_entry_num; ++i) {
        // An entry that is not playing keeps taking data from setData but sends nothing to the
        // sound system.
        if (m_entries[i].playing) {
            updateEntry_(i, listener, started);
        }
    }
    updateTraffic_(listener);
    updateGuards_();
    m_traffic.clear();
}

void clBikeSoundManager::updateEntry_(int index, const clMatrix& listener, bool started)
{
    stEntry& entry = m_entries[index];
    entry.sound.setRev(entry.revolutions, entry.throttle, static_cast<float>(entry.gear));
    if (entry.driftLoop) {
        driftVolume_(entry, started);
    }
    if (entry.player) {
        // The player's voice stays at the listener.
        entry.sound.setVolPer(entry.volume * m_master_volume);
        clConsole::Print(VOICE_LINE_PAGE, 1, VOICE_LINE_ROW + index, "engine[%d] vol[%.5f] ctrl[%.5f]", index,
                         entry.volume, m_master_volume);
        return;
    }
    entry.sound.setPos(entry.position.x, entry.position.y, entry.position.z);
    // Before the start the volume stays as setEngineVolume left it, whatever the distance.
    if (started) {
        const bool heard =
            nsSoundRange::IsHeard(entry.position.x - listener.m[12], entry.position.z - listener.m[14], listener);
        const float target = heard ? 1.0f : 0.0f;
        // The min and max stop the fade exactly at the target, so it does not swing around it. A
        // volume set above 1 is brought down to 1 in the same steps.
        entry.volume = entry.volume < target ? std::min(entry.volume + VOLUME_STEP, target)
                                             : std::max(entry.volume - VOLUME_STEP, target);
    }
    entry.sound.setVolPer(entry.volume * m_master_volume);
    entry.sound.setVel(entry.velocity.x, entry.velocity.y, entry.velocity.z);
}

// The console shows the level as the revolutions give it and as the loop gets it.
void clBikeSoundManager::driftVolume_(const stEntry& entry, bool started) const
{
    float level = 0.0f;
    float volume = 0.0f;
    // Not started or in the air, both values stay 0, below the minimum that the clamp would
    // otherwise give.
    if (started && !m_jump) {
        const int bikeType = CurrentPlay().bikeType;
        const float top = MAX_RPM[IsBikeType(bikeType) ? bikeType : 0];
        const float low = DRIFT_LOW_SHARE * top;
        // For bike type 3 the top is 5200 and the low end 2080, so 3640 revolutions give 1560 /
        // 3120 × 3.5 = 1.75. Below the low end the level is negative and the clamp raises it to
        // 0.4.
        level = (entry.revolutions - low) / (top - low) * DRIFT_VOLUME_MAX;
        volume = std::clamp(level, DRIFT_VOLUME_MIN, DRIFT_VOLUME_MAX);
    }
    clConsole::Print(clConsole::ALWAYS_PAGE, 1, clConsole::height - DRIFT_LINE_FROM_BOTTOM, "SKEL VOL[%.5f]P_VOL[%.5f]",
                     level, volume);
    nsAudio::SNDOneshotSetVolPer(DRIFT_LOOP, volume);
}

void clBikeSoundManager::updateTraffic_(const clMatrix& listener)
{
    for (int channel = 0; channel < TRAFFIC_CHANNEL_NUM; ++channel) {
        // Channels left without a car are muted rather than stopped, so they can be used again in
        // a later frame.
        if (m_traffic.empty()) {
            nsAudio::SNDBikeEngineSetVolPer(TRAFFIC, channel, 0.0f);
            continue;
        }
        // Each channel takes the nearest car still in the list and removes it, so channel 0 has
        // the nearest, channel 1 the next. Distances are squared and in plan view, as only their
        // order counts.
        auto nearest = m_traffic.begin();
        float best = 0.0f;
        for (auto it = m_traffic.begin(); it != m_traffic.end(); ++it) {
            const float dx = (*it)->getPosX() - listener.m[12];
            const float dz = (*it)->getPosZ() - listener.m[14];
            const float squared = dx * dx + dz * dz;
            // On equal distance the later car in the list.
            if (it == m_traffic.begin() || squared <= best) {
                nearest = it;
                best = squared;
            }
        }
        (*nearest)->setUpEngineSnd(channel, m_traffic_state[channel], listener);
        // Removed after its use, or the next channel would pick the same car. The state passed
        // above belongs to the channel and stays with it when another car takes over.
        m_traffic.erase(nearest);
    }
}

void clBikeSoundManager::updateGuards_()
{
    for (int group = 0; group < OBS_SOUND_NUM; ++group) {
        int& guard = m_obs_guards[group];
        if (guard >= 0) {
            guard += 1;
            // The limit comes from the script, so it is tested with at least: a limit of 0 frees
            // the guard in the first update.
            if (guard >= m_obs_frames[group]) {
                guard = READY;
            }
        }
    }
    for (int* guard : {&m_pass_guard_traffic, &m_pass_guard_obstacle}) {
        if (*guard >= 0) {
            *guard += 1;
            if (*guard == PASS_GUARD_UPDATES) {
                *guard = READY;
            }
        }
    }
    // Once the last tumble sound has ended, the next one starts from a random pick again.
    if (m_tumble != -1 && !nsAudio::SNDOneshotIsPlaying(BIKE_ROUND_SOUND[m_tumble])) {
        m_tumble = -1;
    }
}

// --- engine control -------------------------------------------------------------------

void clBikeSoundManager::play(int index)
{
    if (!isValid_(index)) {
        return;
    }
    stEntry& e = m_entries[index];
    e.playing = true;
    // The volume is set before the start, so the voice does not begin at a level left from
    // earlier.
    e.sound.setVolPer(e.volume * m_master_volume);
    e.sound.play();
}

void clBikeSoundManager::stop(int index)
{
    if (!isValid_(index)) {
        return;
    }
    // Without clearing this, the next update would go on feeding the voice and could start its sub
    // layer again.
    m_entries[index].playing = false;
    m_entries[index].sound.stop();
}

void clBikeSoundManager::stop()
{
    for (int i = 0; i < m_entry_num; ++i) {
        stop(i);
    }
    nsAudio::SNDBikeEngineStop(TRAFFIC);
}

bool clBikeSoundManager::isEngPlaying(int index) const { return isValid_(index) && m_entries[index].playing; }

void clBikeSoundManager::otherEnginePlay()
{
    for (int channel = 0; channel < TRAFFIC_CHANNEL_NUM; ++channel) {
        // The channels run from here on but silent, until updateTraffic_ gives them a car.
        nsAudio::SNDBikeEngineSetVolPer(TRAFFIC, channel, 0.0f);
        nsAudio::SNDBikeEnginePlay(TRAFFIC, channel);
    }
}

// Scales every entry on top of its own volume and takes effect at the next update or play.
void clBikeSoundManager::setEngineVolume(float volume) { m_master_volume = std::clamp(volume, 0.0f, 1.0f); }

void clBikeSoundManager::setEngineVolume(int index, float volume)
{
    if (isValid_(index)) {
        // Stored without a limit; once the race has started, the fade moves a rival's volume on
        // from this value.
        m_entries[index].volume = volume;
    }
}

// --- sounds others ask for ------------------------------------------------------------

void clBikeSoundManager::passSoundPlay(float x, float y, float z, bool traffic)
{
    // Traffic and obstacles have separate guards, so passing one does not silence the other.
    int& guard = traffic ? m_pass_guard_traffic : m_pass_guard_obstacle;
    if (guard != READY) {
        return;
    }
    guard = 0;
    const emOneshotType sound = traffic ? PASS_TRAFFIC : PASS_OBSTACLE;
    nsAudio::SNDOneshotSetPos(sound, x, y, z);
    nsAudio::SNDOneshotPlay(sound);
}

void clBikeSoundManager::obsHitPlay(int obstacleType)
{
    if (obstacleType < 0 || obstacleType >= OBS_TYPE_NUM) {
        return;
    }
    const int group = OBS_PLAY_SOUND[obstacleType];
    int& guard = m_obs_guards[group];
    // The guard belongs to the group, so a hit on obstacle type 6 also holds back type 9. The
    // second test lets a hit through when the group's limit is 0, even before an update frees the
    // guard.
    if (guard == READY || guard >= m_obs_frames[group]) {
        guard = 0;
        nsAudio::SNDOneshotPlay(OBS_HIT_SOUND[group]);
    }
}

void clBikeSoundManager::bikeRoundPlay(float px, float py, float pz, float vx, float vy, float vz)
{
    // While the last tumble sound still plays, the next in the table is taken, with 4 going round
    // to 0, so quick repeats overlap with different sounds instead of cutting one off.
    m_tumble = m_tumble == -1 ? static_cast<int>(nsRand::Generate(0, BIKE_ROUND_NUM)) : (m_tumble + 1) % BIKE_ROUND_NUM;
    const emOneshotType sound = BIKE_ROUND_SOUND[m_tumble];
    nsAudio::SNDOneshotSetVelocity(sound, vx, vy, vz);
    nsAudio::SNDOneshotSetPos(sound, px, py, pz);
    nsAudio::SNDOneshotPlay(sound);
}
