#include "audio/clAudioService.h"

#include "audio/SndInterface.h"
#include "audio/clAudio.h"

namespace nsAudio {

clAudioService::clAudioService() = default;

clAudioService::~clAudioService() { shutDown(); }

void clAudioService::startUp(int gameLevel, int attractLevel)
{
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

void clAudioService::updateDuringLoad(clSimpleTimer& timer) { updateSound(timer); }

}  // namespace nsAudio
