/*
 * Connects the program's sound service interface to the audio facade, the one-shot functions and
 * the buffer cache. startUp() builds them in order of dependence and shutDown() takes them down in
 * reverse, with the cache last. In between, most calls look up the clAudio instance each time and
 * do nothing when there is none.
 */
#include "audio/clAudioService.h"

#include "audio/SndInterface.h"
#include "audio/clAudio.h"

namespace nsAudio {

clAudioService::clAudioService() = default;

clAudioService::~clAudioService() { shutDown(); }

void clAudioService::startUp(int gameLevel, int attractLevel)
{
    // A manager that already exists is used as it is and stays with its owner; m_buffers is then
    // empty, and shutDown() leaves that manager alone.
    if (clALBufferManager::getInstance() == nullptr) {
        m_buffers = std::make_unique<clALBufferManager>();
    }
    clAudio::create();
    SNDOneshotInitialize();
    SNDSetMasterVolumeType(gameLevel);
    SNDSetAttractVolumeType(attractLevel);
    SNDSwitchVolumeType(VOLUME_TYPE_MASTER);
}

void clAudioService::shutDown()
{
    // The destructor comes here too, so a call without a clAudio instance must be harmless: it
    // skips to the reset, which does nothing on an empty pointer.
    if (clAudio* audio = clAudio::getInstance()) {
        SNDOneshotRelease();
        audio->quitSystem();
        clAudio::destroy();
    }
    m_buffers.reset();
}

void clAudioService::update()
{
    if (clAudio* audio = clAudio::getInstance()) {
        audio->update();
    }
}

void clAudioService::playOneshot(int id)
{
    if (clAudio::getInstance() != nullptr) {
        SNDOneshotPlay(static_cast<emOneshotType>(id));
    }
}

void clAudioService::playMusic(int tune, int control)
{
    if (clAudio* audio = clAudio::getInstance()) {
        // The relative volume is set before the start, so the tune doesn't begin at the level of
        // the one before. The numbers are cast without a range check here.
        audio->stream().setRelativeVolume(static_cast<emBgmType>(tune), BGM_NONE);
        audio->stream().play(static_cast<emBgmType>(tune), static_cast<emSndCtlType>(control));
    }
}

void clAudioService::stopMusic()
{
    if (clAudio* audio = clAudio::getInstance()) {
        audio->stream().stop();
    }
}

void clAudioService::setMusicLoop(bool on)
{
    if (clAudio* audio = clAudio::getInstance()) {
        audio->stream().setLoop(on);
    }
}

bool clAudioService::isMusicPlaying() const
{
    clAudio* audio = clAudio::getInstance();
    return audio != nullptr && audio->stream().isPlaying();
}

void clAudioService::resetListener()
{
    if (clAudio* audio = clAudio::getInstance()) {
        audio->control().resetListener();
        audio->stream().resetListener();
    }
}

void clAudioService::updateDuringLoad(clSimpleTimer& timer) { updateSound(timer); }

}  // namespace nsAudio
