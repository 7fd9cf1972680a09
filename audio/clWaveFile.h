#pragma once

#include <cstdint>
#include <istream>
#include <vector>

// Reads a RIFF WAVE file chunk by chunk: the "fmt " block and the "data" chunk, in
// either order, skipping every other chunk. Sizes are checked against the bytes the
// file really holds: a chunk that claims more than is left ends the read, and a
// "data" chunk cut short is not taken. The RIFF and WAVE tags are not tested.
class clWaveFile {
public:
    struct stRiffHeader {
        char id[4] = {};
        uint32_t size = 0;
        char formType[4] = {};
    };
    struct stFormat {
        uint16_t formatTag = 0;  // 1 = PCM
        uint16_t channels = 0;
        uint32_t samplesPerSec = 0;
        uint32_t avgBytesPerSec = 0;
        uint16_t blockAlign = 0;
        uint16_t bitsPerSample = 0;
    };
    struct stChunkHeader {
        char id[4] = {};
        uint32_t size = 0;
    };

    static constexpr uint16_t FORMAT_PCM = 1;
    // Zero bytes kept after the samples, so a reader running slightly past the end
    // finds silence.
    static constexpr uint32_t PAD_BYTES = 31;

    // False when the file cannot be opened, else the stream read's result.
    bool loadFile(const char* path, bool withData);
    // False only when the sample block cannot be allocated; true otherwise, also when
    // nothing useful was found.
    bool loadFile(std::istream& in, bool withData);
    // Frees the sample block.
    void release();

    const stRiffHeader& getRiffHeader() const { return m_riff; }
    const stFormat& getFormat() const { return m_format; }
    const uint8_t* getFormatExtension() const { return m_format_extension; }
    // After a load: the id and size of the "data" chunk (zero when there is none).
    const stChunkHeader& getChunkHeader() const { return m_chunk; }
    // True when a whole "data" chunk was found.
    bool hasDataChunk() const { return m_has_data; }
    // Where the samples start in the file.
    uint64_t getDataOffset() const { return m_data_offset; }
    // The samples followed by PAD_BYTES zero bytes; empty unless loaded with data.
    const std::vector<uint8_t>& getSamples() const { return m_samples; }

private:
    bool readChunk_(std::istream& in, const stChunkHeader& chunk, uint64_t& bytesLeft, bool withData);
    void readFormat_(std::istream& in, uint32_t size);
    bool readData_(std::istream& in, uint32_t size, bool withData);

    stRiffHeader m_riff;
    stFormat m_format;
    uint8_t m_format_extension[4] = {};
    stChunkHeader m_chunk;
    bool m_has_data = false;
    uint64_t m_data_offset = 0;
    std::vector<uint8_t> m_samples;
};
