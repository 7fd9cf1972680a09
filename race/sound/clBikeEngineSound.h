#pragma once

#include "audio/nsAudioTypes.h"

// One bike's engine voice: a main loop and, for most bikes, a sub loop under it that
// sounds while the throttle is open, both one-shot sounds whose pitch follows the
// revolutions. The player's voice and the rivals' come from different recordings, and
// every rival of one bike type takes a variant of its own, because one one-shot number
// plays as one sound at a time.
class clBikeEngineSound {
public:
    static constexpr int BIKE_TYPE_NUM = 5;
    static constexpr int VARIANT_NUM = 7;
    static const nsAudio::emOneshotType PLAYER_MAIN_TABLE[BIKE_TYPE_NUM];
    static const nsAudio::emOneshotType PLAYER_SUB_TABLE[BIKE_TYPE_NUM];
    // Indexed by bike type × 7 + variant.
    static const nsAudio::emOneshotType RIVAL_MAIN_TABLE[BIKE_TYPE_NUM * VARIANT_NUM];
    static const nsAudio::emOneshotType RIVAL_SUB_TABLE[BIKE_TYPE_NUM * VARIANT_NUM];
    // The revolutions at which the player's voice reaches its top pitch.
    static const float MAX_RPM[BIKE_TYPE_NUM];

    // The bike type a voice is chosen for: one outside 0..4 counts as 0.
    static int voiceBikeType(int bikeType) { return bikeType >= 0 && bikeType < BIKE_TYPE_NUM ? bikeType : 0; }

    clBikeEngineSound(int bikeType, int variant, bool isPlayer);

    // Chooses the voice; a bike type outside 0..4 and a variant outside 0..6 count as 0.
    void init(int bikeType, int variant, bool isPlayer);
    // Both layers looping; `stop` ends both.
    void play();
    void stop();
    void subPlay();
    void subStop();
    // The per-update step of a playing voice: the sub layer by throttle and gear
    // changes, then the pitch of both layers from the revolutions, from a quarter of
    // the recording's rate at idle up to twice it at the top.
    void setRev(float rev, float throttle, float gear);
    // Place and velocity of the main layer, and of the sub layer unless it is held
    // after a gear change.
    void setPos(float x, float y, float z);
    void setVel(float x, float y, float z);
    void setVolPer(float factor);

    // The bike type the voice was chosen for (one outside 0..4 reads 0).
    int getBikeType() const { return m_bike_type; }
    nsAudio::emOneshotType getMainSound() const { return m_main; }
    // ONESHOT_TYPE_MAX when the voice has no sub layer.
    nsAudio::emOneshotType getSubSound() const { return m_sub; }
    bool isSubPlaying() const { return m_sub_playing; }

private:
    float pitchFactor_(float rev) const;
    void setFrequency_(nsAudio::emOneshotType sound, float factor) const;

    nsAudio::emOneshotType m_main = nsAudio::ONESHOT_TYPE_MAX;
    nsAudio::emOneshotType m_sub = nsAudio::ONESHOT_TYPE_MAX;
    int m_bike_type = 0;
    int m_last_gear = 0;
    // Updates left before the sub layer follows again after a gear change; -1 idle.
    int m_sub_countdown = -1;
    bool m_player = false;
    bool m_sub_playing = false;
    bool m_has_sub = false;
};
