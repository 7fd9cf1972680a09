/*
 * Opens and closes OpenAL, owns the loaded sounds and keeps the settings they are played with.
 * initialize() comes before other OpenAL work and release() ends it. The device, the context, the
 * sound list and the one-shot table are static and so shared by all instances, while the listener
 * values belong to one instance. Loaded sounds form a chain that starts at ms_pPerformance and is
 * freed through deleteSound(). The one-shot setters only write the table, whereas controlPan() and
 * controlDoppler() hand their values straight to a voice.
 */
#include "audio/clAudioManage.h"

namespace nsAudio {

namespace {

constexpr float DOPPLER_FACTOR = 0.5f;
constexpr float SPEED_OF_SOUND = 343.3f;

}  // namespace

ALCdevice* clAudioManage::device = nullptr;
ALCcontext* clAudioManage::context = nullptr;
clAudioPerformance* clAudioManage::ms_pPerformance = nullptr;
float clAudioManage::ms_fMasterVolumePer = INITIAL_VOLUME;
float clAudioManage::ms_fAttractVolumePer = INITIAL_VOLUME;
float clAudioManage::ms_fUseVolumePer = INITIAL_VOLUME;
clAudioManage::stOneshotSetting clAudioManage::ms_Oneshot[ONESHOT_COUNT];

bool clAudioManage::initialize()
{
    device = alcOpenDevice(nullptr);
    if (device == nullptr) {
        context = nullptr;
        return false;
    }
    context = alcCreateContext(device, nullptr);
    if (context == nullptr) {
        // The device stays open here; release() closes it, since it tests context and device
        // separately.
        return false;
    }
    alcMakeContextCurrent(context);
    // The attract level is in use from here until another volume is set or switched to.
    ms_fUseVolumePer = ms_fAttractVolumePer;
    for (stOneshotSetting& setting : ms_Oneshot) {
        setting = stOneshotSetting();
    }
    resetListener();
    setDopplerFactor(DOPPLER_FACTOR);
    setSpeedOfSound(SPEED_OF_SOUND);
    return true;
}

bool clAudioManage::release()
{
    // deleteSound() moves the head on to the next sound, so the loop ends with an empty list. It
    // runs first because the voices are to be stopped and released while the context is still
    // current.
    while (ms_pPerformance != nullptr) {
        deleteSound(ms_pPerformance);
    }
    // The order matters: a context must not be current when it is destroyed, and a device closes
    // only once its contexts are gone.
    alcMakeContextCurrent(nullptr);
    if (context != nullptr) {
        alcDestroyContext(context);
        context = nullptr;
    }
    if (device != nullptr) {
        alcCloseDevice(device);
        device = nullptr;
    }
    return true;
}

clAudioPerformance* clAudioManage::loadSound(int fileId)
{
    clAudioPerformance* sound = new clAudioPerformance(fileId);
    if (ms_pPerformance == nullptr) {
        ms_pPerformance = sound;
    } else {
        ms_pPerformance->addNext(sound);
    }
    return sound;
}

bool clAudioManage::deleteSound(clAudioPerformance* sound)
{
    if (sound == nullptr || ms_pPerformance == nullptr) {
        return false;
    }
    // The chain's release() searches only behind the sound it is called on, so it can't find the
    // head; the head is replaced here instead, and its successor is read before the delete.
    if (sound == ms_pPerformance) {
        ms_pPerformance = sound->getNext();
    } else if (!ms_pPerformance->release(sound)) {
        return false;
    }
    delete sound;
    return true;
}

void clAudioManage::setListenerPosition(float x, float y, float z)
{
    m_listener_position[0] = x;
    m_listener_position[1] = y;
    m_listener_position[2] = z;
}

void clAudioManage::setListenerVelocity(float x, float y, float z)
{
    m_listener_velocity[0] = x;
    m_listener_velocity[1] = y;
    m_listener_velocity[2] = z;
    alListener3f(AL_VELOCITY, x, y, z);
}

void clAudioManage::setListenerOrientation(float atX, float atY, float atZ, float upX, float upY, float upZ)
{
    const float orientation[6] = {atX, atY, atZ, upX, upY, upZ};
    for (int i = 0; i < 3; ++i) {
        m_listener_at[i] = orientation[i];
        m_listener_up[i] = orientation[3 + i];
    }
    alListenerfv(AL_ORIENTATION, orientation);
}

void clAudioManage::resetListener()
{
    setListenerPosition(0.0f, 0.0f, 0.0f);
    m_listener_velocity[0] = m_listener_velocity[1] = m_listener_velocity[2] = 0.0f;
    // Sent directly, because setListenerPosition() only stores the values.
    alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
    alListener3f(AL_VELOCITY, m_listener_velocity[0], m_listener_velocity[1], m_listener_velocity[2]);
    setListenerOrientation(0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f);
}

void clAudioManage::setDopplerFactor(float factor) { alDopplerFactor(factor); }

void clAudioManage::setSpeedOfSound(float speed) { alDopplerVelocity(speed); }

void clAudioManage::controlPan(clALBuffer* voice, const geo::CVector3& position, bool)
{
    voice->setPosition(position.x, position.y, position.z);
}

void clAudioManage::controlDoppler(clALBuffer* voice, const geo::CVector3& velocity)
{
    voice->setVelocity(velocity.x, velocity.y, velocity.z);
}

bool clAudioManage::setOneshotVolPer(unsigned id, float factor)
{
    // The unsigned parameter lets one comparison reject both ends: -1 arrives as 4294967295. A
    // factor of 0 is accepted, a negative one is not.
    if (id >= ONESHOT_COUNT || factor < 0.0f) {
        return false;
    }
    ms_Oneshot[id].volPer = factor;
    return true;
}

bool clAudioManage::setOneshotFrequency(unsigned id, int hz)
{
    if (id >= ONESHOT_COUNT) {
        return false;
    }
    ms_Oneshot[id].frequency = hz;
    return true;
}

bool clAudioManage::setOneshotPosition(unsigned id, float x, float y, float z)
{
    if (id >= ONESHOT_COUNT) {
        return false;
    }
    float* p = ms_Oneshot[id].position;
    p[0] = x;
    p[1] = y;
    p[2] = z;
    return true;
}

bool clAudioManage::setOneshotVelocity(unsigned id, float x, float y, float z)
{
    if (id >= ONESHOT_COUNT) {
        return false;
    }
    float* v = ms_Oneshot[id].velocity;
    v[0] = x;
    v[1] = y;
    v[2] = z;
    return true;
}

// An unknown number gives 0, not the default factor of 1.
float clAudioManage::getOneshotVolPer(unsigned id) { return id < ONESHOT_COUNT ? ms_Oneshot[id].volPer : 0.0f; }

int clAudioManage::getOneshotFrequency(unsigned id) { return id < ONESHOT_COUNT ? ms_Oneshot[id].frequency : 0; }

}  // namespace nsAudio
