/*
 * Plays a tune as two mono-positioned streams that are kept in step by giving both the same calls.
 * create() comes first, then play(), then update() regularly to keep both queues filled. The tune
 * number is kept here as well as in the sides, so it outlasts stop().
 */
#include "audio/clAudioStereoStream.h"

#include "audio/nsBgmData.h"

void clAudioStereoStream::create()
{
    m_left.create(clAudioStream::SPEAKER_LEFT);
    m_right.create(clAudioStream::SPEAKER_RIGHT);
}

int clAudioStereoStream::play(nsAudio::emBgmType tune)
{
    if (!nsAudio::IsBgmNumber(tune)) {
        return 0;
    }
    m_tune = tune;
    // Both sides are prepared before either starts, so no file access falls between the two
    // starts. A side that is still playing refuses preLoad(), so stop or pause it before choosing
    // another tune.
    m_left.preLoad(tune);
    m_right.preLoad(tune);
    m_left.play2();
    m_right.play2();
    return 1;
}

int clAudioStereoStream::play() { return play(m_tune); }

void clAudioStereoStream::pause()
{
    m_left.pause();
    m_right.pause();
}

void clAudioStereoStream::stop()
{
    m_left.stop();
    m_right.stop();
}

void clAudioStereoStream::release()
{
    m_left.release();
    m_right.release();
}

void clAudioStereoStream::update()
{
    m_left.update();
    m_right.update();
}

void clAudioStereoStream::setLoop(bool on)
{
    m_left.setLoop(on);
    m_right.setLoop(on);
}

void clAudioStereoStream::setVolume(float volume)
{
    m_left.setVolume(volume);
    m_right.setVolume(volume);
}

float clAudioStereoStream::getVolume() const { return (m_left.getVolume() + m_right.getVolume()) / 2.0f; }

// The sides can end in different updates: the tune plays while either side does and is finished
// only when both are.
bool clAudioStereoStream::isPlaying() const { return m_left.isPlaying() || m_right.isPlaying(); }

bool clAudioStereoStream::isFinished() const { return m_left.isFinished() && m_right.isFinished(); }

// Whole-number mean: 40 and 43 give 41.
int clAudioStereoStream::getProgress() const { return (m_left.getProgress() + m_right.getProgress()) / 2; }

void clAudioStereoStream::setListenerData(float px, float py, float pz, float fx, float fy, float fz)
{
    m_left.setListenerData(px, py, pz, fx, fy, fz);
    m_right.setListenerData(px, py, pz, fx, fy, fz);
}
