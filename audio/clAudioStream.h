#pragma once

#include <AL/al.h>

#include <cstdint>
#include <cstdio>

#include "audio/nsAudioTypes.h"

// One speaker's side of a streamed tune: an OpenAL source fed from a ring of 25 blocks
// of 16,384 bytes, refilled once per update from the speaker's file or from its copy in
// the stream cache.
class clAudioStream {
public:
    enum enSpeaker { SPEAKER_LEFT = 0, SPEAKER_RIGHT = 1 };
    enum enState { STATE_IDLE = 0, STATE_PLAYING = 1, STATE_PAUSED = 2, STATE_FINISHED = 4 };

    static constexpr int BLOCK_COUNT = 25;
    static constexpr uint32_t BLOCK_BYTES = 16384;
    // Sources sit this far to the side of the listener.
    static constexpr float SPEAKER_DISTANCE = 1.75f;
    static constexpr float GAIN_SCALE = 1.3f;

    clAudioStream() = default;
    ~clAudioStream();
    clAudioStream(const clAudioStream&) = delete;
    clAudioStream& operator=(const clAudioStream&) = delete;

    // Makes the blocks and the source, the source placed on the speaker's side.
    void create(enSpeaker speaker);
    // Makes the blocks and the source without placing it.
    void create();
    // Prepares the side to play a tune from its beginning; 1 when it is now playing,
    // 0 when it was playing already or its file cannot be read.
    int preLoad(nsAudio::emBgmType tune);
    // Refills the blocks the source has played; restarts a source that ran dry.
    void update();
    // Starts the source.
    void play2();
    // Resumes a paused side; 0 for a side that is not paused.
    int play();
    void pause();
    void stop();
    // Deletes the source and the blocks, closes the file and lets go of the cache slot.
    void release();
    void setVolume(float volume);
    float getVolume() const { return m_volume; }
    void setLoop(bool on) { m_loop = on; }
    bool getLoop() const { return m_loop; }
    // Places the source beside the listener at P facing F.
    void setListenerData(float px, float py, float pz, float fx, float fy, float fz);
    // The share of the data read into blocks, in percent; the figures also go to the
    // diagnostic console.
    int getProgress() const;

    bool isPlaying() const { return (m_state & STATE_PLAYING) != 0; }
    bool isFinished() const { return (m_state & STATE_FINISHED) != 0; }
    int getState() const { return m_state; }
    bool isEndOfData() const { return m_end_of_data; }
    int getQueuedCount() const { return m_queued_count; }
    int getDrainedCount() const { return m_drained_count; }
    uint32_t getBytesRemaining() const { return m_remaining; }
    nsAudio::emBgmType getTune() const { return m_tune; }
    int getCacheSlot() const { return m_cache_slot; }
    ALuint getSource() const { return m_source; }

private:
    void makeOpenALObjects_();
    void deleteOpenALObjects_();
    void detachQueue_();
    void closeFile_();
    void leaveCacheSlot_();
    void rewind_();
    void readChunk_(uint32_t length);
    uint32_t readNextChunk_();
    void fillPreparedBlocks_();
    bool refillBlock_();
    void drainBlock_();
    uint32_t frameBytes_() const;

    bool m_end_of_data = false;
    bool m_loop = true;
    float m_volume = 0.0f;
    int m_loaded_rate = 0;
    int m_state = STATE_IDLE;
    int m_drained_count = 0;
    int m_queued_count = 0;
    // Blocks that come back after the end of the data before the side is finished.
    int m_drain_target = 0;
    nsAudio::emBgmType m_tune = nsAudio::BGM_NONE;
    std::FILE* m_file = nullptr;
    uint8_t m_transfer[BLOCK_BYTES] = {};
    ALenum m_format = 0;
    uint32_t m_size = 0;
    int m_rate = 0;
    int64_t m_data_offset = 0;
    ALuint m_buffers[BLOCK_COUNT] = {};
    ALuint m_source = 0;
    uint32_t m_remaining = 0;
    int m_tag = 0;
    int m_cache_offset = -1;
    int m_cache_slot = -1;
    enSpeaker m_speaker = SPEAKER_LEFT;
};
