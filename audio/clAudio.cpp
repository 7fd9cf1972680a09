/*
 * Builds the controller and the streamer and steps them in a fixed order: the controller comes
 * first at start-up and in updates, and last in quitSystem, because its release closes OpenAL.
 */
#include "audio/clAudio.h"

namespace nsAudio {

clAudio* clAudio::create() { return teSingletonStore<clAudio>::create(); }

void clAudio::destroy() { teSingletonStore<clAudio>::destroy(); }

clAudio::clAudio()
    : m_control(std::make_unique<clAudioControl>()), m_stream(std::make_unique<clAudioStreamManage>())
{
    m_control->initialize();
    m_stream->initialize();
}

clAudio::~clAudio() = default;

void clAudio::update()
{
    m_control->update();
    m_stream->update();
}

void clAudio::quitSystem()
{
    m_stream->release();
    m_control->release();
}

}  // namespace nsAudio
