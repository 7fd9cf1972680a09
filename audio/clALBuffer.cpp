/*
 * Drives one OpenAL source that plays a buffer owned by the cache. load only remembers the cache
 * entry; play attaches whatever buffer name the entry holds at that moment, which is how a buffer
 * deleted by another voice shows up as silence. A source of 0 marks a voice that could not be made
 * or has been released, and stop and the setters return early on it.
 */
#include "audio/clALBuffer.h"

#include <algorithm>

namespace nsAudio {

clALBuffer::clALBuffer()
{
    // Clears an older error, so the check below reports on alGenSources alone.
    alGetError();
    alGenSources(1, &m_source);
    if (alGetError() != AL_NO_ERROR) {
        m_source = 0;
    }
}

clALBuffer::~clALBuffer() { release(); }

bool clALBuffer::load(int fileId)
{
    clALBufferManager* manager = clALBufferManager::getInstance();
    m_entry = manager != nullptr ? manager->getBuffer(fileId) : nullptr;
    return m_entry != nullptr;
}

void clALBuffer::play()
{
    alGetError();
    // OpenAL refuses to change the buffer of a playing source, so the stop has to come first.
    alSourceStop(m_source);
    alSourcei(m_source, AL_BUFFER, 0);
    alSourcei(m_source, AL_BUFFER, m_entry != nullptr ? static_cast<ALint>(m_entry->name) : 0);
    alSourcePlay(m_source);
}

void clALBuffer::stop()
{
    if (m_source == 0) {
        return;
    }
    alGetError();
    alSourceStop(m_source);
    alSourcei(m_source, AL_BUFFER, 0);
}

bool clALBuffer::isPlaying() const
{
    if (m_source == 0) {
        return false;
    }
    ALint state = AL_INITIAL;
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void clALBuffer::setVolume(float gain)
{
    if (m_source == 0) {
        return;
    }
    alGetError();
    alSourcef(m_source, AL_GAIN, std::max(gain, 0.0f));
}

void clALBuffer::setFreq(float pitch)
{
    if (m_source == 0) {
        return;
    }
    alGetError();
    alSourcef(m_source, AL_PITCH, std::max(pitch, 0.0f));
}

float clALBuffer::getFreq() const
{
    // This 0 is what comes back if OpenAL rejects the source.
    float pitch = 0.0f;
    alGetSourcef(m_source, AL_PITCH, &pitch);
    return pitch;
}

void clALBuffer::setLooping(bool on)
{
    if (m_source == 0) {
        return;
    }
    alGetError();
    alSourcei(m_source, AL_LOOPING, on ? AL_TRUE : AL_FALSE);
}

void clALBuffer::setPosition(float x, float y, float z)
{
    if (m_source == 0) {
        return;
    }
    m_position[0] = x;
    m_position[1] = y;
    m_position[2] = z;
    alGetError();
    alSource3f(m_source, AL_POSITION, x, y, z);
}

void clALBuffer::setVelocity(float x, float y, float z)
{
    if (m_source == 0) {
        return;
    }
    m_velocity[0] = x;
    m_velocity[1] = y;
    m_velocity[2] = z;
    alGetError();
    alSource3f(m_source, AL_VELOCITY, x, y, z);
}

void clALBuffer::setDirection(float x, float y, float z)
{
    if (m_source == 0) {
        return;
    }
    alGetError();
    alSource3f(m_source, AL_DIRECTION, x, y, z);
}

void clALBuffer::getPosition(float out[3]) const
{
    // Without a source, out is left untouched, so the caller should fill it beforehand.
    if (m_source == 0) {
        return;
    }
    std::copy(m_position, m_position + 3, out);
}

void clALBuffer::release()
{
    // Makes a second release harmless, such as the destructor's after an explicit one.
    if (m_source == 0) {
        return;
    }
    // Also detaches the buffer, since OpenAL will not delete one that is attached to a source.
    stop();
    alDeleteSources(1, &m_source);
    m_source = 0;
    if (m_entry != nullptr && m_entry->name != 0) {
        alDeleteBuffers(1, &m_entry->name);
        // The entry is shared, so the 0 tells other voices and the manager's destructor that the
        // buffer is gone. The manager has to outlive the voice for this access.
        m_entry->name = 0;
    }
}

}  // namespace nsAudio
