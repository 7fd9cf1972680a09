#pragma once

#include "audio/clAudioStream.h"

// A streamed tune: its left and its right side. Every operation goes to both sides,
// left first.
class clAudioStereoStream {
public:
    void create();
    // Prepares both sides from the beginning of the tune and starts them; 0 without
    // effect for a number outside the music table.
    int play(nsAudio::emBgmType tune);
    // The same for the tune recorded last.
    int play();
    void pause();
    void stop();
    void release();
    void update();
    void setLoop(bool on);
    void setVolume(float volume);
    float getVolume() const;
    bool isPlaying() const;
    bool isFinished() const;
    int getProgress() const;
    nsAudio::emBgmType getBgmType() const { return m_tune; }
    void setListenerData(float px, float py, float pz, float fx, float fy, float fz);

    clAudioStream& getSide(int speaker) { return speaker == 0 ? m_left : m_right; }
    const clAudioStream& getSide(int speaker) const { return speaker == 0 ? m_left : m_right; }

private:
    nsAudio::emBgmType m_tune = nsAudio::BGM_NONE;
    clAudioStream m_left;
    clAudioStream m_right;
};
