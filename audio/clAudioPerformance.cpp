/*
 * Wraps one voice and links it into a chain of sounds. A sound owns its voice but not its
 * successor: addNext() and release() only change links, and deleting an unlinked sound is the
 * caller's task. Playback calls pass through to the voice and do nothing without one.
 */
#include "audio/clAudioPerformance.h"

namespace nsAudio {

// The result of load() is dropped, so a sound whose file has no buffer still exists and has a
// voice object.
clAudioPerformance::clAudioPerformance(int fileId) { load(fileId); }

clAudioPerformance::~clAudioPerformance() { deleteVoice_(); }

void clAudioPerformance::deleteVoice_()
{
    if (m_voice == nullptr) {
        return;
    }
    m_voice->stop();
    m_voice->release();
    m_voice.reset();
}

bool clAudioPerformance::load(int fileId)
{
    deleteVoice_();
    m_voice = std::make_unique<clALBuffer>();
    return m_voice->load(fileId);
}

void clAudioPerformance::play()
{
    if (m_voice != nullptr) {
        m_voice->play();
    }
}

void clAudioPerformance::stop()
{
    if (m_voice != nullptr) {
        m_voice->stop();
    }
}

void clAudioPerformance::setLooping(bool on)
{
    if (m_voice != nullptr) {
        m_voice->setLooping(on);
    }
}

bool clAudioPerformance::isPlaying() const { return m_voice != nullptr && m_voice->isPlaying(); }

void clAudioPerformance::addNext(clAudioPerformance* sound)
{
    clAudioPerformance* last = this;
    while (last->m_next != nullptr) {
        last = last->m_next;
    }
    // The link of the added sound is left as it is, so it must not already be in this chain, or
    // the chain would become a loop.
    last->m_next = sound;
}

bool clAudioPerformance::release(clAudioPerformance* sound)
{
    for (clAudioPerformance* p = this; p->m_next != nullptr; p = p->m_next) {
        if (p->m_next == sound) {
            p->m_next = sound->m_next;
            sound->m_next = nullptr;
            return true;
        }
    }
    return false;
}

}  // namespace nsAudio
