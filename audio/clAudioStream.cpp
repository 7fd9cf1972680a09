/*
 * Streams one side of a tune through a ring of OpenAL buffers, from a cached block or from a file.
 * preLoad() picks the data source, fills the first blocks and queues them; play2() then starts the
 * source. Each update() takes back played blocks, refills them and queues them again. When the
 * data ends without looping, blocks are only drained, and the last one back sets STATE_FINISHED.
 * m_remaining counts the bytes not yet read, and both the end test and the progress come from it.
 */
#include "audio/clAudioStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio/nsBgmData.h"
#include "common/draw/clConsole.h"

using nsAudio::l_bgm_format_data;
using nsAudio::l_cache;

// Only the file and the cache entry are given up here; the source and buffers go in release(),
// which needs the context to be still current.
clAudioStream::~clAudioStream()
{
    closeFile_();
    leaveCacheSlot_();
}

void clAudioStream::create(enSpeaker speaker)
{
    m_speaker = speaker;
    makeOpenALObjects_();
    const float x = speaker == SPEAKER_LEFT ? -SPEAKER_DISTANCE : SPEAKER_DISTANCE;
    alSource3f(m_source, AL_POSITION, x, 0.0f, 0.0f);
}

void clAudioStream::create() { makeOpenALObjects_(); }

void clAudioStream::makeOpenALObjects_()
{
    // Clears any older error, so that the checks below see only the calls made here. A failure
    // leaves zeros, which deleteOpenALObjects_() takes as nothing to delete.
    alGetError();
    alGenBuffers(BLOCK_COUNT, m_buffers);
    if (alGetError() != AL_NO_ERROR) {
        std::fill(m_buffers, m_buffers + BLOCK_COUNT, 0);
    }
    alGenSources(1, &m_source);
    if (alGetError() != AL_NO_ERROR) {
        m_source = 0;
    }
}

void clAudioStream::deleteOpenALObjects_()
{
    // The source goes first, because OpenAL refuses to delete a buffer that is still attached to a
    // source.
    if (m_source != 0) {
        alSourceStop(m_source);
        alDeleteSources(1, &m_source);
        m_source = 0;
    }
    // One buffer stands for all: alGenBuffers gives the whole set or none.
    if (m_buffers[0] != 0) {
        alDeleteBuffers(BLOCK_COUNT, m_buffers);
        std::fill(m_buffers, m_buffers + BLOCK_COUNT, 0);
    }
}

// Stops the source and takes every queued block back.
void clAudioStream::detachQueue_()
{
    // OpenAL refuses to clear the buffer of a playing source, so the stop has to come first.
    alSourceStop(m_source);
    alSourcei(m_source, AL_BUFFER, 0);
}

void clAudioStream::closeFile_()
{
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

void clAudioStream::leaveCacheSlot_()
{
    // The count is the number of streams using the entry. Setting the slot to -1 keeps a second
    // call from lowering it twice.
    if (m_cache_slot >= 0) {
        l_cache[m_cache_slot].count -= 1;
    }
    m_cache_slot = -1;
    m_cache_offset = -1;
}

// The tune indexes the tables unchecked, so the caller has to check it first, as
// clAudioStereoStream::play() does. Returns 0 while playing, with nothing changed, and also when
// the file can't be opened.
int clAudioStream::preLoad(nsAudio::emBgmType tune)
{
    if (m_state == STATE_PLAYING) {
        return 0;
    }
    m_tune = tune;
    // The format table and the cache hold neighbouring entries for the two sides of a tune: tune 5
    // with speaker value 1 uses entry 11.
    const int index = 2 * tune + m_speaker;
    const char* path = m_speaker == SPEAKER_LEFT ? nsAudio::gs_BgmData[tune].leftFile : nsAudio::gs_BgmData[tune].rightFile;
    closeFile_();
    leaveCacheSlot_();
    const nsAudio::stBgmFormat& format = l_bgm_format_data[index];
    m_tag = format.tag;
    m_rate = format.rate;
    m_size = static_cast<uint32_t>(format.size);
    m_format = format.format;
    m_data_offset = format.dataOffset;
    detachQueue_();
    // Zero means that no tune was prepared yet, so the objects from the first create() are still
    // unused and are kept.
    if (m_loaded_rate != 0) {
        // Fresh blocks and source, so that no block keeps the last tune's format.
        deleteOpenALObjects_();
        create();
        // A new source starts at gain 1, so the stored volume is applied again.
        setVolume(m_volume);
    }
    m_loaded_rate = m_rate;
    if (!l_cache[index].block.empty()) {
        m_cache_slot = index;
        l_cache[index].count += 1;
        m_cache_offset = 0;
    } else {
        m_file = std::fopen(path, "rb");
        if (m_file == nullptr) {
            m_state = STATE_IDLE;
            return 0;
        }
    }
    m_remaining = m_size;
    m_drained_count = 0;
    m_queued_count = 0;
    if (m_tag == 1) {
        rewind_();
        fillPreparedBlocks_();
    }
    alSourceQueueBuffers(m_source, m_queued_count, m_buffers);
    // The state says playing before the source is started; play2() has to follow.
    m_state = STATE_PLAYING;
    m_end_of_data = false;
    return 1;
}

// Fills blocks from the start of the data until 25 are full or the data ends; the
// last block is padded with silence to a full block.
void clAudioStream::fillPreparedBlocks_()
{
    while (m_queued_count < BLOCK_COUNT) {
        const ALuint block = m_buffers[m_queued_count];
        m_queued_count += 1;
        // Data that ends exactly on a block boundary counts as last too, so no extra silent block
        // is added. With 2.5 blocks of data, three are queued and the second half of the third is
        // silence.
        const bool last = m_remaining <= BLOCK_BYTES;
        const uint32_t length = last ? m_remaining : BLOCK_BYTES;
        readChunk_(length);
        m_remaining -= length;
        if (last) {
            std::memset(m_transfer + length, 0, BLOCK_BYTES - length);
        }
        alBufferData(block, m_format, m_transfer, static_cast<ALsizei>(BLOCK_BYTES), m_rate);
        if (last) {
            return;
        }
    }
}

void clAudioStream::rewind_()
{
    if (m_cache_slot >= 0) {
        m_cache_offset = 0;
    } else if (m_file != nullptr) {
        // The file has other bytes before its samples, while a cached block is read from offset 0.
        std::fseek(m_file, static_cast<long>(m_data_offset), SEEK_SET);
    }
}

// Reads `length` bytes of samples into the transfer buffer; whatever the source could
// not give is silence.
void clAudioStream::readChunk_(uint32_t length)
{
    uint32_t got = 0;
    if (m_cache_slot >= 0) {
        const std::vector<uint8_t>& block = l_cache[m_cache_slot].block;
        const std::size_t offset = static_cast<std::size_t>(m_cache_offset);
        got = static_cast<uint32_t>(std::min<std::size_t>(length, block.size() > offset ? block.size() - offset : 0));
        std::memcpy(m_transfer, block.data() + offset, got);
        m_cache_offset += static_cast<int>(got);
    } else if (m_file != nullptr) {
        got = static_cast<uint32_t>(std::fread(m_transfer, 1, length, m_file));
    }
    // Callers lower m_remaining by the requested length, not by what was read, so a source that is
    // too short still ends on time, with silence.
    std::memset(m_transfer + got, 0, length - got);
}

// The next chunk of the data, at most one block; at the end of the data a looping side
// starts again from the beginning, so the block after the last chunk is the first.
uint32_t clAudioStream::readNextChunk_()
{
    const uint32_t length = std::min(m_remaining, BLOCK_BYTES);
    m_end_of_data = m_remaining <= BLOCK_BYTES;
    readChunk_(length);
    m_remaining -= length;
    if (!m_end_of_data) {
        return length;
    }
    std::memset(m_transfer + length, 0, BLOCK_BYTES - length);
    if (m_loop && m_size > 0) {
        rewind_();
        m_remaining = m_size;
        m_drained_count = 0;
        m_end_of_data = false;
        // Nothing was left to read, so the first chunk is fetched at once. As m_size is above 0
        // here, the second call gets data and the recursion goes no deeper.
        if (length == 0) {
            return readNextChunk_();
        }
    }
    return length;
}

uint32_t clAudioStream::frameBytes_() const
{
    switch (m_format) {
    case AL_FORMAT_MONO16:
    case AL_FORMAT_STEREO8:
        return 2;
    case AL_FORMAT_STEREO16:
        return 4;
    default:
        return 1;
    }
}

// Takes one played block back, fills it with the next chunk and queues it again; false
// when OpenAL would not give the block back.
bool clAudioStream::refillBlock_()
{
    alGetError();
    ALuint block = 0;
    alSourceUnqueueBuffers(m_source, 1, &block);
    if (alGetError() != AL_NO_ERROR) {
        return false;
    }
    // OpenAL takes whole sample frames only.
    const uint32_t length = readNextChunk_() / frameBytes_() * frameBytes_();
    if (length > 0 && m_tag == 1) {
        alBufferData(block, m_format, m_transfer, static_cast<ALsizei>(length), m_rate);
        alSourceQueueBuffers(m_source, 1, &block);
    }
    if (m_end_of_data) {
        // Every block still queued has to come back before the side is finished.
        m_drain_target = length > 0 ? m_queued_count : m_queued_count - 1;
        if (m_drained_count >= m_drain_target) {
            m_state = STATE_FINISHED;
        }
    }
    return true;
}

void clAudioStream::drainBlock_()
{
    ALuint block = 0;
    // The block is not queued again, but its name stays in m_buffers for the later delete.
    alSourceUnqueueBuffers(m_source, 1, &block);
    m_drained_count += 1;
    if (m_drained_count >= m_drain_target) {
        m_state = STATE_FINISHED;
    }
}

void clAudioStream::update()
{
    if (m_state != STATE_PLAYING) {
        return;
    }
    ALint sourceState = AL_INITIAL;
    alGetSourcei(m_source, AL_SOURCE_STATE, &sourceState);
    // A source that played every block it had stopped: everything it holds has played.
    const bool ranDry = sourceState == AL_STOPPED;
    ALint processed = 0;
    alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
    bool refilled = false;
    // The state is tested each time round, because a refill or drain can finish the side. Once the
    // data has ended, a running source gives back one block per update; a source that ran dry
    // gives back all of them at once.
    for (int i = 0; i < processed && m_state == STATE_PLAYING; ++i) {
        if (m_end_of_data) {
            drainBlock_();
            if (!ranDry) {
                break;
            }
        } else if (refillBlock_()) {
            refilled = true;
        } else {
            break;
        }
    }
    // Queuing blocks doesn't restart a stopped source, so after an underrun it has to be started
    // again.
    if (ranDry && refilled) {
        alSourcePlay(m_source);
    }
}

void clAudioStream::play2() { alSourcePlay(m_source); }

// Resumes a paused side only; a side fresh from preLoad() is already in STATE_PLAYING and is
// started by play2().
int clAudioStream::play()
{
    if (m_state != STATE_PAUSED) {
        return 0;
    }
    alSourcePlay(m_source);
    m_state = STATE_PLAYING;
    return 1;
}

void clAudioStream::pause()
{
    if (m_state != STATE_PLAYING) {
        return;
    }
    alSourceStop(m_source);
    m_state = STATE_PAUSED;
}

// The file or cache entry is held on to until the next preLoad(), release() or the destructor.
void clAudioStream::stop()
{
    if (m_state == STATE_IDLE) {
        return;
    }
    detachQueue_();
    m_tune = nsAudio::BGM_NONE;
    m_state = STATE_IDLE;
}

void clAudioStream::release()
{
    detachQueue_();
    deleteOpenALObjects_();
    closeFile_();
    leaveCacheSlot_();
    m_state = STATE_IDLE;
}

void clAudioStream::setVolume(float volume)
{
    // Stored without GAIN_SCALE, so that preLoad() can pass it in again without scaling it twice.
    m_volume = std::max(volume, 0.0f);
    alSourcef(m_source, AL_GAIN, volume < 0.0f ? 0.0f : GAIN_SCALE * volume);
}

void clAudioStream::setListenerData(float px, float py, float pz, float fx, float /*fy*/, float fz)
{
    // A horizontal vector at right angles to the facing direction; the height part is ignored,
    // which keeps the speakers level with the listener. Facing (0, 0, -1) gives (-1, 0, 0), so the
    // left side lands at px - SPEAKER_DISTANCE and the right at px + SPEAKER_DISTANCE.
    float side[3] = {fz, 0.0f, -fx};
    const float length = std::sqrt(side[0] * side[0] + side[2] * side[2]);
    // Facing straight up or down leaves no horizontal part; skipping the division then puts the
    // speaker at the listener's position.
    if (length > 0.0f) {
        side[0] /= length;
        side[2] /= length;
    }
    const float sign = m_speaker == SPEAKER_LEFT ? 1.0f : -1.0f;
    alSource3f(m_source, AL_POSITION, px + sign * SPEAKER_DISTANCE * side[0], py,
               pz + sign * SPEAKER_DISTANCE * side[2]);
}

int clAudioStream::getProgress() const
{
    clConsole::Print(8, 1, 11, "[100*(size{%d} - buffer size{%d})/size{%d}]", static_cast<int>(m_size),
                     static_cast<int>(m_remaining), static_cast<int>(m_size));
    if (m_state == STATE_IDLE || m_size == 0) {
        return 0;
    }
    // Percentage of bytes read, which runs ahead of what is heard by the queued blocks: 1000 bytes
    // with 250 remaining give 75. The product needs 64 bits, as 50000000 * 100 doesn't fit into
    // 32.
    return static_cast<int>(static_cast<uint64_t>(m_size - m_remaining) * 100u / m_size);
}
