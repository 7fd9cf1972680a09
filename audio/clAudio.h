#pragma once

#include <memory>

#include "audio/clAudioControl.h"
#include "audio/clAudioStreamManage.h"
#include "common/system/teSingleton.h"

namespace nsAudio {

// The audio facade: owns the one-shot controller and the music streamer, which every
// SND function reaches through it.
class clAudio {
public:
    // The facade, made on the first call: the controller opens OpenAL and the streamer
    // makes its streams. Without a device both go on silent.
    static clAudio* create();
    static void destroy();
    static clAudio* getInstance() { return teSingleton<clAudio>::getInstance(); }
    ~clAudio();
    clAudio(const clAudio&) = delete;
    clAudio& operator=(const clAudio&) = delete;

    // The per-frame step: one-shots, then music.
    void update();
    // Releases the music and every loaded sound, then closes OpenAL.
    void quitSystem();

    clAudioControl& control() { return *m_control; }
    clAudioStreamManage& stream() { return *m_stream; }

    void addCache(emBgmType tune) { m_stream->addCache(tune); }
    void freeCache(emBgmType tune) { m_stream->freeCache(tune); }
    void freeAllCache() { m_stream->freeAllCache(); }
    void setNoPlayStream(bool on) { m_stream->setNoPlayStream(on); }
    emBgmType getNextStreamType() const { return m_stream->getNextStreamType(); }
    emBgmType getPlayingStreamType() const { return m_stream->getPlayingStreamType(); }

private:
    friend class teSingletonStore<clAudio>;
    clAudio();

    std::unique_ptr<clAudioControl> m_control;
    std::unique_ptr<clAudioStreamManage> m_stream;
    teSingletonRegistration<clAudio> m_registration{this};
};

}  // namespace nsAudio
