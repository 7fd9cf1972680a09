/*
 * Plays one-shot sounds by id and tracks the running ones in a fixed set of slots. A request binds
 * the id to a slot, sets pitch and gain and starts the voice; each update then re-applies the
 * stored settings to the bound sounds, places the listener and frees the slots of sounds that have
 * ended. OneshotSndLoad has to run first, since an id without a loaded sound stays silent.
 */
#include "audio/clAudioControl.h"

#include <algorithm>
#include <cmath>

#include "audio/nsOneshotTable.h"

namespace nsAudio {

namespace {

// World positions reach OpenAL at this share of their distance from the listener.
constexpr float POSITION_SCALE = 0.005f;

// The credit and start sounds always sound at the game volume, also during attract.
bool UsesMasterVolume(int id) { return id == 121 || id == 122; }

}  // namespace

clAudioControl::clAudioControl() { std::fill(m_slots, m_slots + SLOT_COUNT, NO_SOUND); }

// The id must already have passed isValid_, because the descriptor pointer is used unchecked.
clALBuffer* clAudioControl::voiceOf_(long id)
{
    clAudioPerformance* sound = clAudioDataManage::GetOneshotDescPtr(static_cast<int>(id))->sound;
    return sound != nullptr ? sound->getALBufferPtr() : nullptr;
}

void clAudioControl::OneshotSndLoad()
{
    for (int id = 0; id < ONESHOT_COUNT; ++id) {
        stOneshotDesc* desc = clAudioDataManage::GetOneshotDescPtr(id);
        // Lets the load be repeated without leaking the earlier sounds.
        if (desc->sound != nullptr) {
            deleteSound(desc->sound);
        }
        desc->sound = loadSound(oneshot_se_table[id].fileId);
        desc->level = oneshot_se_table[id].level;
    }
}

void clAudioControl::OneshotSndEnd()
{
    for (int id = 0; id < ONESHOT_COUNT; ++id) {
        stOneshotDesc* desc = clAudioDataManage::GetOneshotDescPtr(id);
        deleteSound(desc->sound);
        desc->sound = nullptr;
    }
}

int clAudioControl::bind(long id)
{
    if (!isValid_(id)) {
        return NO_SOUND;
    }
    // Gives up the id's old slot first, so replaying a running sound restarts it without taking a
    // second slot.
    std::replace(m_slots, m_slots + SLOT_COUNT, static_cast<int>(id), NO_SOUND);
    int* free = std::find(m_slots, m_slots + SLOT_COUNT, NO_SOUND);
    // With the slots full the new sound is dropped; no running one is pushed out.
    if (free == m_slots + SLOT_COUNT) {
        return NO_SOUND;
    }
    *free = static_cast<int>(id);
    return static_cast<int>(free - m_slots);
}

void clAudioControl::unbind(int slot)
{
    if (slot >= 0 && slot < SLOT_COUNT) {
        m_slots[slot] = NO_SOUND;
    }
}

void clAudioControl::OneshotSndReq(long id)
{
    if (bind(id) == NO_SOUND) {
        return;
    }
    clALBuffer* voice = voiceOf_(id);
    // The slot stays bound here, and the next update frees it because the status is false.
    if (voice == nullptr) {
        return;
    }
    // Set before the start so that the sound does not begin at stale values. The race volume is
    // left out here and joins at the next update.
    applyPitchAndGain_(static_cast<int>(id), voice, false);
    voice->play();
}

void clAudioControl::OneshotSndStop(long id)
{
    if (!isValid_(id)) {
        return;
    }
    if (clALBuffer* voice = voiceOf_(id)) {
        voice->stop();
        // Otherwise a later plain request for this id would loop. The slot itself is freed by the
        // next update.
        voice->setLooping(false);
    }
}

void clAudioControl::OneshotSndLooping(long id, bool on)
{
    if (!isValid_(id)) {
        return;
    }
    if (clALBuffer* voice = voiceOf_(id)) {
        voice->setLooping(on);
    }
}

bool clAudioControl::OneshotSndStatus(long id) const
{
    if (!isValid_(id)) {
        return false;
    }
    clALBuffer* voice = voiceOf_(id);
    return voice != nullptr && voice->isPlaying();
}

int clAudioControl::OneshotDefaultFreq(int id)
{
    return isValid_(id) ? oneshot_se_table[id].referenceRate : DEFAULT_FREQUENCY;
}

void clAudioControl::setRaceSoundVolPer(float factor) { m_race_volume = std::max(factor, 0.0f); }

void clAudioControl::applyPitchAndGain_(int id, clALBuffer* voice, bool withRaceVolume) const
{
    const stOneshotWaveDesc& row = oneshot_se_table[id];
    const stOneshotSetting& setting = ms_Oneshot[id];
    // A setting of 22050 Hz over a reference rate of 11025 gives pitch 2.0.
    voice->setFreq(static_cast<float>(setting.frequency) / static_cast<float>(row.referenceRate));
    const float level = std::pow(10.0f, row.level / 20.0f);
    // The row's level is in decibels: -20 gives 0.1, and with volPer 0.5 and a volume in use of
    // 1.0 the gain is 0.05. Ids 121 and 122 skip volPer as well as the volume in use.
    float gain = UsesMasterVolume(id) ? level * ms_fMasterVolumePer : level * setting.volPer * ms_fUseVolumePer;
    const bool raceKind = row.kind == ONESHOT_KIND_LISTENER_RACE || row.kind == ONESHOT_KIND_POSITIONED_RACE;
    if (withRaceVolume && raceKind) {
        gain *= m_race_volume;
    }
    voice->setVolume(gain);
}

void clAudioControl::OneshotSndCtrl(int id)
{
    if (!isValid_(id)) {
        return;
    }
    clALBuffer* voice = voiceOf_(id);
    if (voice == nullptr) {
        return;
    }
    applyPitchAndGain_(id, voice, true);
    const float* listener = getListenerPosition();
    stOneshotSetting& setting = ms_Oneshot[id];
    const emOneshotKind kind = oneshot_se_table[id].kind;
    if (kind == ONESHOT_KIND_LISTENER || kind == ONESHOT_KIND_LISTENER_RACE) {
        // Sounds of the listener kinds follow the listener, so a position set for them is
        // overwritten at each update while they are bound.
        std::copy(listener, listener + 3, setting.position);
        const float* velocity = getListenerVelocity();
        const float* at = getListenerAt();
        voice->setPosition(listener[0], listener[1], listener[2]);
        voice->setVelocity(velocity[0], velocity[1], velocity[2]);
        voice->setDirection(at[0], at[1], at[2]);
        return;
    }
    float placed[3];
    for (int i = 0; i < 3; ++i) {
        // Pulls the sound toward the listener and keeps its direction: listener at 100 and sound
        // at 300 give 100 + 0.005 * 200 = 101.
        placed[i] = listener[i] + POSITION_SCALE * (setting.position[i] - listener[i]);
    }
    voice->setPosition(placed[0], placed[1], placed[2]);
    voice->setVelocity(setting.velocity[0], setting.velocity[1], setting.velocity[2]);
}

void clAudioControl::ListenerCtrl()
{
    const float* p = getListenerPosition();
    alListener3f(AL_POSITION, p[0], p[1], p[2]);
}

void clAudioControl::checkOneshotEnd()
{
    for (int& slot : m_slots) {
        if (slot == NO_SOUND) {
            continue;
        }
        if (!OneshotSndStatus(slot)) {
            // The voice has already ended, but the stop also detaches its buffer and clears
            // looping before the slot is given up.
            OneshotSndStop(slot);
            slot = NO_SOUND;
        }
    }
}

void clAudioControl::update()
{
    for (int id : m_slots) {
        if (id != NO_SOUND) {
            OneshotSndCtrl(id);
        }
    }
    ListenerCtrl();
    checkOneshotEnd();
}

}  // namespace nsAudio
