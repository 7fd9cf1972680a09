/*
 * Turns a bike's revolutions, throttle and gear into the pitch and layering of its looping engine
 * sounds. The choice of recordings is made once in init; after play, setRev runs per update and
 * switches the sub layer before it sets the pitch. A gear change starts a countdown, and until it
 * is back at -1 the sub layer gets no new pitch, place or velocity. Voices without a sub layer go
 * through the same calls, where the sub steps do nothing.
 */
#include "race/sound/clBikeEngineSound.h"

#include <algorithm>

#include "audio/SndInterface.h"

using nsAudio::emOneshotType;

namespace {

constexpr emOneshotType S(int n) { return static_cast<emOneshotType>(n); }
constexpr emOneshotType NONE = nsAudio::ONESHOT_TYPE_MAX;

constexpr float IDLE_RPM = 800.0f;
constexpr float RIVAL_MAX_RPM = 12000.0f;
constexpr float TOP_FACTOR = 4.0f;
constexpr float FLOOR_FACTOR = 0.5f;
constexpr float SUB_THROTTLE = 0.1f;
constexpr int SUB_HOLD_UPDATES = 10;

}  // namespace

// The variant plays no part in the player's tables: there is one recording per bike type and
// layer.
const emOneshotType clBikeEngineSound::PLAYER_MAIN_TABLE[BIKE_TYPE_NUM] = {S(38), S(40), S(42), S(44), S(45)};
const emOneshotType clBikeEngineSound::PLAYER_SUB_TABLE[BIKE_TYPE_NUM] = {S(39), S(41), S(43), NONE, NONE};
// A row is a bike type and a column a variant: type 2 with variant 3 is entry 17, S(59), and its
// sub layer is entry 17 of the table below, S(60).
const emOneshotType clBikeEngineSound::RIVAL_MAIN_TABLE[BIKE_TYPE_NUM * VARIANT_NUM] = {
    S(74), S(76), S(78), S(80), S(82), S(84), S(86),   // naked
    S(88), S(90), S(92), S(94), S(96), S(98), S(100),  // super sports
    S(53), S(55), S(57), S(59), S(61), S(63), S(65),   // big scooter
    S(46), S(47), S(48), S(49), S(50), S(51), S(52),   // american
    S(67), S(68), S(69), S(70), S(71), S(72), S(73),   // motard
};
const emOneshotType clBikeEngineSound::RIVAL_SUB_TABLE[BIKE_TYPE_NUM * VARIANT_NUM] = {
    S(75), S(77), S(79), S(81), S(83), S(85), S(87),   // naked
    S(89), S(91), S(93), S(95), S(97), S(99), S(101),  // super sports
    S(54), S(56), S(58), S(60), S(62), S(64), S(66),   // big scooter
    NONE,  NONE,  NONE,  NONE,  NONE,  NONE,  NONE,    // american: no sub layer
    NONE,  NONE,  NONE,  NONE,  NONE,  NONE,  NONE,    // motard: no sub layer
};
const float clBikeEngineSound::MAX_RPM[BIKE_TYPE_NUM] = {13000.0f, 14000.0f, 10000.0f, 6000.0f, 9000.0f};

clBikeEngineSound::clBikeEngineSound(int bikeType, int variant, bool isPlayer) { init(bikeType, variant, isPlayer); }

void clBikeEngineSound::init(int bikeType, int variant, bool isPlayer)
{
    // Both numbers are brought into range before they index the tables.
    m_bike_type = voiceBikeType(bikeType);
    variant = variant >= 0 && variant < VARIANT_NUM ? variant : 0;
    m_player = isPlayer;
    if (isPlayer) {
        m_main = PLAYER_MAIN_TABLE[m_bike_type];
        m_sub = PLAYER_SUB_TABLE[m_bike_type];
    } else {
        m_main = RIVAL_MAIN_TABLE[m_bike_type * VARIANT_NUM + variant];
        m_sub = RIVAL_SUB_TABLE[m_bike_type * VARIANT_NUM + variant];
    }
    m_has_sub = m_sub != NONE;
    // The sub layer's playing mark is not reset here, so a sounding voice has to be stopped before
    // it is given new recordings.
    m_sub_countdown = -1;
    m_last_gear = 0;
}

void clBikeEngineSound::play()
{
    // Looping is set before the start and taken back before the stop, in both layers alike.
    nsAudio::SNDOneshotSetLooping(m_main, true);
    nsAudio::SNDOneshotPlay(m_main);
    subPlay();
}

void clBikeEngineSound::stop()
{
    nsAudio::SNDOneshotSetLooping(m_main, false);
    nsAudio::SNDOneshotStop(m_main);
    subStop();
}

void clBikeEngineSound::subPlay()
{
    if (!m_has_sub) {
        return;
    }
    // Set after the check for a sub layer, so the mark stays false for voices without one.
    m_sub_playing = true;
    nsAudio::SNDOneshotSetLooping(m_sub, true);
    nsAudio::SNDOneshotPlay(m_sub);
}

void clBikeEngineSound::subStop()
{
    if (!m_has_sub) {
        return;
    }
    m_sub_playing = false;
    nsAudio::SNDOneshotSetLooping(m_sub, false);
    nsAudio::SNDOneshotStop(m_sub);
}

void clBikeEngineSound::setRev(float rev, float throttle, float gear)
{
    const float r = std::max(rev, 0.0f);
    // The playing mark makes this act on crossing 0.1 of throttle rather than restarting the loop
    // in every update.
    if (m_sub_playing && throttle <= SUB_THROTTLE) {
        subStop();
    } else if (!m_sub_playing && throttle > SUB_THROTTLE) {
        subPlay();
    }
    if (m_has_sub) {
        // Gears are compared as whole numbers. A change while the countdown runs sets it back to
        // 10; from 10 it takes 11 further updates to reach -1.
        if (static_cast<int>(gear) != m_last_gear) {
            m_sub_countdown = SUB_HOLD_UPDATES;
            subStop();
        } else if (m_sub_countdown >= 0) {
            m_sub_countdown -= 1;
            if (m_sub_countdown == -1) {
                subPlay();
            }
        }
    }
    // Stored for voices without a sub layer too, after the comparison that needs the old gear.
    m_last_gear = static_cast<int>(gear);
    const float factor = pitchFactor_(r);
    setFrequency_(m_main, factor);
    if (m_has_sub && m_sub_countdown == -1) {
        setFrequency_(m_sub, factor);
    }
}

float clBikeEngineSound::pitchFactor_(float rev) const
{
    // The player's top depends on the bike type, while rivals share one top whatever they ride.
    const float top = m_player ? MAX_RPM[m_bike_type] : RIVAL_MAX_RPM;
    const float c = std::clamp(rev, IDLE_RPM, top);
    // For a player bike with a top of 13000, 6900 revolutions give 4 × 6100 / 12200 = 2. The floor
    // of 0.5 holds up to 2325 revolutions, so the pitch does not change below that.
    return std::max(TOP_FACTOR * (c - IDLE_RPM) / (top - IDLE_RPM), FLOOR_FACTOR);
}

void clBikeEngineSound::setFrequency_(emOneshotType sound, float factor) const
{
    const float rate = static_cast<float>(nsAudio::SNDOneshotGetDefaultFreq(sound));
    // The factor is halved here, so 2 plays the recording at its own rate, 0.5 at a quarter and 4
    // at double.
    nsAudio::SNDOneshotSetFrequency(sound, static_cast<int>(rate * 0.5f * factor));
}

void clBikeEngineSound::setPos(float x, float y, float z)
{
    nsAudio::SNDOneshotSetPos(m_main, x, y, z);
    if (m_has_sub && m_sub_countdown == -1) {
        nsAudio::SNDOneshotSetPos(m_sub, x, y, z);
    }
}

void clBikeEngineSound::setVel(float x, float y, float z)
{
    nsAudio::SNDOneshotSetVelocity(m_main, x, y, z);
    if (m_has_sub && m_sub_countdown == -1) {
        nsAudio::SNDOneshotSetVelocity(m_sub, x, y, z);
    }
}

void clBikeEngineSound::setVolPer(float factor)
{
    nsAudio::SNDOneshotSetVolPer(m_main, factor);
    // Volume reaches the sub layer during the countdown as well, so both layers fade together.
    if (m_has_sub) {
        nsAudio::SNDOneshotSetVolPer(m_sub, factor);
    }
}
