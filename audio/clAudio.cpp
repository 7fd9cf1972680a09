#include "audio/clAudio.h"

#include "audio/SndInterface.h"
#include "common/system/SoundSystemHooks.h"

namespace nsAudio {

clAudioControl* clAudio::audioControl = nullptr;
clAudioStreamManage* clAudio::audioStream = nullptr;

namespace {

void PlayOneshotHook(int id) { SNDOneshotPlay(static_cast<emOneshotType>(id)); }

}  // namespace

clAudio* clAudio::create()
{
    if (getInstance() == nullptr) {
        new clAudio();
    }
    return getInstance();
}

clAudio::clAudio()
{
    teSingleton<clAudio>::setInstance(this);
    audioControl = new clAudioControl();
    audioStream = new clAudioStreamManage();
    audioControl->initialize();
    audioStream->initialize();
    SoundSystemHooks.update = &clAudio::update;
    SoundSystemHooks.oneshotPlay = &PlayOneshotHook;
    SoundSystemHooks.updateSound = &updateSound;
}

clAudio::~clAudio()
{
    SoundSystemHooks.update = nullptr;
    SoundSystemHooks.oneshotPlay = nullptr;
    SoundSystemHooks.updateSound = nullptr;
    delete audioControl;
    audioControl = nullptr;
    delete audioStream;
    audioStream = nullptr;
    if (getInstance() == this) {
        teSingleton<clAudio>::setInstance(nullptr);
    }
}

void clAudio::update()
{
    audioControl->update();
    audioStream->update();
}

void clAudio::quitSystem()
{
    audioStream->release();
    audioControl->release();
}

void StartUpSoundSystem(int gameLevel, int attractLevel)
{
    if (clALBufferManager::getInstance() == nullptr) {
        new clALBufferManager();
    }
    clAudio::create();
    SNDOneshotInitialize();
    SNDSetMasterVolumeType(gameLevel);
    SNDSetAttractVolumeType(attractLevel);
    SNDSwitchVolumeType(VOLUME_TYPE_MASTER);
}

void ShutDownSoundSystem()
{
    if (clAudio* audio = clAudio::getInstance()) {
        SNDOneshotRelease();
        audio->quitSystem();
        delete audio;
    }
    delete clALBufferManager::getInstance();
}

void InstallSoundSystemHooks()
{
    SoundSystemHooks.startUp = &StartUpSoundSystem;
    SoundSystemHooks.shutDown = &ShutDownSoundSystem;
}

}  // namespace nsAudio
