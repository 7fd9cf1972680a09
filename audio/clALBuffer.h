#pragma once

#include <AL/al.h>

#include "audio/clALBufferManager.h"

namespace nsAudio {

// One playable voice: an OpenAL source bound to a shared buffer of the buffer cache.
// OpenAL errors are cleared before each call and never acted on; a voice whose source
// could not be made ignores every setting and never reports playing.
class clALBuffer {
public:
    clALBuffer();
    ~clALBuffer();
    clALBuffer(const clALBuffer&) = delete;
    clALBuffer& operator=(const clALBuffer&) = delete;

    // Binds the voice to the cache entry of a file id; false when there is none.
    bool load(int fileId);
    // Plays from the beginning: stop, detach, attach the entry's current buffer, start.
    void play();
    void stop();
    bool isPlaying() const;

    void setVolume(float gain);
    // A pitch factor: 1.0 plays the buffer at its own rate.
    void setFreq(float pitch);
    float getFreq() const;
    void setLooping(bool on);
    void setPosition(float x, float y, float z);
    void setVelocity(float x, float y, float z);
    void setDirection(float x, float y, float z);
    void getPosition(float out[3]) const;

    // Deletes the source and then the shared buffer: every other voice of the same
    // file id plays silence from then on.
    void release();

    ALuint getSource() const { return m_source; }
    const clALBufferManager::stBuffer* getEntry() const { return m_entry; }

private:
    clALBufferManager::stBuffer* m_entry = nullptr;
    ALuint m_source = 0;
    float m_position[3] = {};
    float m_velocity[3] = {};
};

}  // namespace nsAudio
