/*
 * Turns a file id into a shared OpenAL buffer. getBuffer searches the entries already made and on
 * a miss calls load_, which reads the file, checks its format, hands the samples to OpenAL and
 * appends the entry. A failed load leaves no entry, so the next request for that id tries the file
 * again. The OpenAL calls need a current context.
 */
#include "audio/clALBufferManager.h"

#include <vector>

#include "audio/nsAudioFileTable.h"
#include "common/system/clLog.h"

namespace nsAudio {

namespace {

// Files read at four times their header's rate.
bool IsQuadRateFile(int fileId) { return fileId == 43 || fileId == 49; }

}  // namespace

struct clALBufferManager::stPimpl {
    std::vector<stBuffer> buffers;
};

ALenum ALFormatOf(int channels, int bitsPerSample)
{
    if ((channels != 1 && channels != 2) || (bitsPerSample != 8 && bitsPerSample != 16)) {
        return AL_NONE;
    }
    const bool eightBit = bitsPerSample == 8;
    if (channels == 1) {
        return eightBit ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    }
    return eightBit ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

bool IsPlayableLayout(const clWaveFile::stFormat& format, const char* path)
{
    if (ALFormatOf(format.channels, format.bitsPerSample) != AL_NONE) {
        return true;
    }
    Log() << path << ": " << format.channels << " channels of " << format.bitsPerSample
          << " bits cannot be played\n";
    return false;
}

clALBufferManager::clALBufferManager() : m_pimpl(std::make_unique<stPimpl>())
{
    m_pimpl->buffers.reserve(FILE_TABLE_SIZE);
}

clALBufferManager::~clALBufferManager()
{
    for (stBuffer& entry : m_pimpl->buffers) {
        // A name of 0 means a voice's release already deleted this buffer.
        if (entry.name != 0) {
            alDeleteBuffers(1, &entry.name);
            entry.name = 0;
        }
        entry.wave.release();
    }
}

clALBufferManager::stBuffer* clALBufferManager::getBuffer(int fileId)
{
    for (stBuffer& entry : m_pimpl->buffers) {
        // A match is returned even if its name is 0, so a released sound is not read again.
        if (entry.fileId == fileId) {
            return &entry;
        }
    }
    if (fileId < 0 || fileId >= FILE_TABLE_SIZE) {
        return nullptr;
    }
    return load_(fileId);
}

clALBufferManager::stBuffer* clALBufferManager::load_(int fileId)
{
    stBuffer entry;
    entry.fileId = fileId;
    if (!entry.wave.loadFile(FileTable[fileId], true)) {
        return nullptr;
    }
    const clWaveFile::stFormat& format = entry.wave.getFormat();
    // The layout check comes last, so its log line appears only for PCM files that have sample
    // data.
    if (format.formatTag != clWaveFile::FORMAT_PCM || !entry.wave.hasDataChunk() ||
        !IsPlayableLayout(format, FileTable[fileId])) {
        return nullptr;
    }
    // A header rate of 11025 is passed as 44100, which plays the file four times as fast.
    const ALsizei rate = static_cast<ALsizei>(IsQuadRateFile(fileId) ? format.samplesPerSec * 4 : format.samplesPerSec);
    alGetError();
    alGenBuffers(1, &entry.name);
    if (alGetError() != AL_NO_ERROR || entry.name == 0) {
        return nullptr;
    }
    alBufferData(entry.name, ALFormatOf(format.channels, format.bitsPerSample), entry.wave.getSamples().data(),
                 static_cast<ALsizei>(entry.wave.getChunkHeader().size), rate);
    if (alGetError() != AL_NO_ERROR) {
        // The entry is dropped on return and nothing else holds the name, so the buffer would leak
        // without this.
        alDeleteBuffers(1, &entry.name);
        return nullptr;
    }
    // Only ids missing from the list get here, so there is at most one entry per id and the
    // reserved room is enough.
    m_pimpl->buffers.push_back(std::move(entry));
    return &m_pimpl->buffers.back();
}

}  // namespace nsAudio
