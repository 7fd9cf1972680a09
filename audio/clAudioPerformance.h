#pragma once

#include "audio/clALBuffer.h"

#include <memory>

namespace nsAudio {

// One loaded sound: the voice it owns and the next sound of the list of all loaded
// sounds (kept by clAudioManage).
class clAudioPerformance {
public:
    explicit clAudioPerformance(int fileId);
    ~clAudioPerformance();
    clAudioPerformance(const clAudioPerformance&) = delete;
    clAudioPerformance& operator=(const clAudioPerformance&) = delete;

    // Replaces the voice with a new one bound to the file id; false when the file has
    // no buffer.
    bool load(int fileId);
    void play();
    void stop();
    void setLooping(bool on);
    bool isPlaying() const;
    clALBuffer* getALBufferPtr() const { return m_voice.get(); }

    clAudioPerformance* getNext() const { return m_next; }
    // Appends `sound` after the last sound of the chain that starts here.
    void addNext(clAudioPerformance* sound);
    // Unlinks `sound` from the chain after this one; false when it is not there.
    bool release(clAudioPerformance* sound);

private:
    void deleteVoice_();

    std::unique_ptr<clALBuffer> m_voice;
    clAudioPerformance* m_next = nullptr;
};

}  // namespace nsAudio
