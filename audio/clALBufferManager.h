#pragma once

#include <AL/al.h>

#include <memory>

#include "audio/clWaveFile.h"
#include "common/system/teSingleton.h"

namespace nsAudio {

// OpenAL sample format of a PCM file of one or two channels of 8 or 16 bits; AL_NONE for
// any other layout, which OpenAL cannot play.
ALenum ALFormatOf(int channels, int bitsPerSample);
// True when ALFormatOf knows the layout; otherwise prints a line naming the file.
bool IsPlayableLayout(const clWaveFile::stFormat& format, const char* path);

// The process-wide buffer cache: each sound file id is read once and becomes one
// OpenAL buffer that every voice of that id shares. Entries are only appended, and
// room for every id is reserved up front, so pointers to entries stay valid.
class clALBufferManager {
public:
    struct stPimpl;

    clALBufferManager();
    ~clALBufferManager();
    clALBufferManager(const clALBufferManager&) = delete;
    clALBufferManager& operator=(const clALBufferManager&) = delete;

    static clALBufferManager* getInstance() { return teSingleton<clALBufferManager>::getInstance(); }

    // The entry of a file id, loading it on first use; none when the id is outside the
    // table or the file is missing, not PCM, without whole sample data, or refused by
    // OpenAL. An entry whose buffer was deleted is still returned.
    struct stBuffer;
    stBuffer* getBuffer(int fileId);

private:
    stBuffer* load_(int fileId);

    std::unique_ptr<stPimpl> m_pimpl;
    teSingletonRegistration<clALBufferManager> m_registration{this};
};

struct clALBufferManager::stBuffer {
    ALuint name = 0;  // 0 once the buffer has been deleted
    clWaveFile wave;  // keeps the samples for the life of the entry
    int fileId = -1;
};

}  // namespace nsAudio
