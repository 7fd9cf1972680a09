#pragma once

#include "audio/clAudioManage.h"

namespace nsAudio {

// The one-shot controller: 32 playing slots of one-shot numbers. A request takes a
// slot and starts the sound; once per frame every sound in a slot gets its pitch, gain
// and position again, and the slots of sounds that have ended are freed.
class clAudioControl : public clAudioManage {
public:
    static constexpr int SLOT_COUNT = 32;
    static constexpr int NO_SOUND = -1;

    clAudioControl();
    ~clAudioControl() override = default;

    void OneshotSndLoad();
    void OneshotSndEnd();
    // Starts a sound from its beginning; dropped when all slots hold other sounds.
    void OneshotSndReq(long id);
    // Stops the sound and switches its looping off; the next update frees its slot.
    void OneshotSndStop(long id);
    void OneshotSndLooping(long id, bool on);
    bool OneshotSndStatus(long id) const;
    static int OneshotDefaultFreq(int id);

    // The slot a request for `id` takes (freeing every slot that holds it first), or -1.
    int bind(long id);
    void unbind(int slot);
    int getSlot(int slot) const { return m_slots[slot]; }

    void setRaceSoundVolPer(float factor);
    float getRaceSoundVolPer() const { return m_race_volume; }

    void update();
    void OneshotSndCtrl(int id);
    void checkOneshotEnd();
    void ListenerCtrl();

private:
    static bool isValid_(long id) { return static_cast<unsigned long>(id) < ONESHOT_COUNT; }
    static clALBuffer* voiceOf_(long id);
    void applyPitchAndGain_(int id, clALBuffer* voice, bool withRaceVolume) const;

    int m_slots[SLOT_COUNT];
    float m_race_volume = 1.0f;
};

}  // namespace nsAudio
