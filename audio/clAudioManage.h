#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include "audio/clAudioPerformance.h"
#include "audio/nsAudioTypes.h"

namespace nsAudio {

// The OpenAL manager: opens the device and context, keeps the listener and the
// Doppler settings, the list of loaded sounds, the operator's volumes and the
// per-sound settings of the one-shots.
class clAudioManage {
public:
    static constexpr int ONESHOT_COUNT = ONESHOT_TYPE_MAX;
    static constexpr int DEFAULT_FREQUENCY = 22050;
    static constexpr float INITIAL_VOLUME = 0.03f;

    // The settings of one one-shot number; they survive stops and replays.
    struct stOneshotSetting {
        float volPer = 1.0f;
        int frequency = DEFAULT_FREQUENCY;
        float position[3] = {};
        float velocity[3] = {};
    };

    clAudioManage() = default;
    virtual ~clAudioManage() = default;
    clAudioManage(const clAudioManage&) = delete;
    clAudioManage& operator=(const clAudioManage&) = delete;

    // Opens the default device and a context; false (and no sound from then on) when
    // either fails.
    bool initialize();
    // Deletes every listed sound, then closes the context and the device.
    bool release();

    // Creates a loaded sound and appends it to the list.
    clAudioPerformance* loadSound(int fileId);
    // Unlinks, destroys and frees a listed sound; false for none or an unlisted one.
    bool deleteSound(clAudioPerformance* sound);

    // Stored only: the one-shot controller hands it to OpenAL once per update.
    void setListenerPosition(float x, float y, float z);
    void setListenerVelocity(float x, float y, float z);
    void setListenerOrientation(float atX, float atY, float atZ, float upX, float upY, float upZ);
    void setListenerPosition(const geo::CVector3& p) { setListenerPosition(p.x, p.y, p.z); }
    void setListenerVelocity(const geo::CVector3& v) { setListenerVelocity(v.x, v.y, v.z); }
    void setListenerOrientation(const geo::CVector3& at, const geo::CVector3& up)
    {
        setListenerOrientation(at.x, at.y, at.z, up.x, up.y, up.z);
    }
    void resetListener();
    void setListenerEnvironment(int) {}
    void setDopplerFactor(float factor);
    void setSpeedOfSound(float speed);
    void controlPan(clALBuffer* voice, const geo::CVector3& position, bool);
    void controlDoppler(clALBuffer* voice, const geo::CVector3& velocity);

    const float* getListenerPosition() const { return m_listener_position; }
    const float* getListenerVelocity() const { return m_listener_velocity; }
    const float* getListenerAt() const { return m_listener_at; }
    const float* getListenerUp() const { return m_listener_up; }

    // Per-sound settings; a number above 270 fails and changes nothing. None of them
    // calls OpenAL: they take effect at the next request or update.
    static bool setOneshotVolPer(unsigned id, float factor);
    static bool setOneshotFrequency(unsigned id, int hz);
    static bool setOneshotPosition(unsigned id, float x, float y, float z);
    static bool setOneshotVelocity(unsigned id, float x, float y, float z);
    static float getOneshotVolPer(unsigned id);
    static int getOneshotFrequency(unsigned id);
    static const stOneshotSetting& getOneshotSetting(int id) { return ms_Oneshot[id]; }

    static ALCdevice* device;
    static ALCcontext* context;
    static clAudioPerformance* ms_pPerformance;

    static float ms_fMasterVolumePer;
    static float ms_fAttractVolumePer;
    // The volume every one-shot's gain is multiplied by: the one set or switched to last.
    static float ms_fUseVolumePer;

protected:
    static stOneshotSetting ms_Oneshot[ONESHOT_COUNT];

private:
    float m_listener_position[3] = {};
    float m_listener_velocity[3] = {};
    float m_listener_at[3] = {0.0f, 0.0f, -1.0f};
    float m_listener_up[3] = {0.0f, 1.0f, 0.0f};
};

}  // namespace nsAudio
