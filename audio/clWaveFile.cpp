/*
 * Walks the chunks of a RIFF stream and keeps the format, the place and size of the samples and,
 * on request, the samples themselves. Two counters steer the walk: the length the RIFF header
 * claims, and the bytes the stream really has, which bound each read. A chunk handler must consume
 * exactly the chunk's size, or the next header would be read from the wrong place. Success of a
 * load says little, so callers check hasDataChunk.
 */
#include "audio/clWaveFile.h"

#include <cstring>
#include <fstream>
#include <new>

namespace {

bool ReadBytes(std::istream& in, void* out, std::size_t count)
{
    in.read(static_cast<char*>(out), static_cast<std::streamsize>(count));
    return static_cast<std::size_t>(in.gcount()) == count;
}

// Built byte by byte, so the result does not depend on the machine's byte order: 0x44, 0xAC gives
// 0xAC44, or 44100.
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t Le32(const uint8_t* p)
{
    // Without the casts a top byte of 0x80 or more would be shifted into the sign bit of an int.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void Skip(std::istream& in, uint64_t count) { in.seekg(static_cast<std::streamoff>(count), std::ios::cur); }

// The bytes from the stream's position to its end, or 0 when it cannot seek.
uint64_t BytesToEnd(std::istream& in)
{
    const std::streampos here = in.tellg();
    if (here < 0) {
        return 0;
    }
    in.seekg(0, std::ios::end);
    const std::streampos end = in.tellg();
    in.seekg(here);
    return end > here ? static_cast<uint64_t>(end - here) : 0;
}

// Chunk ids have no terminating zero, so exactly four bytes are compared; the space in "fmt "
// counts.
bool IsId(const char* id, const char* expected) { return std::memcmp(id, expected, 4) == 0; }

}  // namespace

bool clWaveFile::loadFile(const char* path, bool withData)
{
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        return false;
    }
    return loadFile(in, withData);
}

bool clWaveFile::loadFile(std::istream& in, bool withData)
{
    // The object is reset as a whole, so a second load cannot show values from the first.
    release();
    *this = clWaveFile();
    uint64_t bytesLeft = BytesToEnd(in);
    uint8_t riff[12];
    // A stream that cannot seek reports 0 bytes and also ends here, with an empty object.
    if (bytesLeft < sizeof(riff) || !ReadBytes(in, riff, sizeof(riff))) {
        return true;
    }
    bytesLeft -= sizeof(riff);
    std::memcpy(m_riff.id, riff, 4);
    m_riff.size = Le32(riff + 4);
    std::memcpy(m_riff.formType, riff + 8, 4);

    // A remainder that overshoots the last chunk runs on until the file ends.
    int64_t remaining = static_cast<int64_t>(m_riff.size) + (m_riff.size & 1) - 4;
    while (remaining != 0) {
        uint8_t header[8];
        if (bytesLeft < sizeof(header) || !ReadBytes(in, header, sizeof(header))) {
            break;
        }
        bytesLeft -= sizeof(header);
        stChunkHeader chunk;
        std::memcpy(chunk.id, header, 4);
        chunk.size = Le32(header + 4);
        if (chunk.size > bytesLeft) {
            break;
        }
        if (!readChunk_(in, chunk, bytesLeft, withData)) {
            return false;
        }
        // Header, body and pad byte count together. A 16-byte format and 1000 bytes of data give a
        // RIFF size of 1036: remaining starts at 1032, then goes to 1008 and 0.
        remaining -= 8 + static_cast<int64_t>(chunk.size) + (chunk.size & 1);
    }
    if (!m_has_data) {
        // readChunk_ stores the header before the samples are read, so it is cleared again if that
        // read came up short.
        m_chunk = stChunkHeader();
    }
    return true;
}

// Reads or skips one chunk whose size fits in the file, and its pad byte.
bool clWaveFile::readChunk_(std::istream& in, const stChunkHeader& chunk, uint64_t& bytesLeft, bool withData)
{
    if (IsId(chunk.id, "fmt ")) {
        readFormat_(in, chunk.size);
    } else if (IsId(chunk.id, "data")) {
        m_chunk = chunk;
        if (!readData_(in, chunk.size, withData)) {
            return false;
        }
    } else {
        Skip(in, chunk.size);
    }
    bytesLeft -= chunk.size;
    // Chunks start on even offsets, so a 5-byte chunk takes up 6. The pad byte may be absent at
    // the very end of the file.
    if ((chunk.size & 1) != 0 && bytesLeft > 0) {
        Skip(in, 1);
        bytesLeft -= 1;
    }
    return true;
}

void clWaveFile::readFormat_(std::istream& in, uint32_t size)
{
    uint8_t block[16];
    if (size < sizeof(block)) {
        // Too short to be a format block: the file stays without a format.
        m_format = stFormat();
        Skip(in, size);
        return;
    }
    ReadBytes(in, block, sizeof(block));
    m_format.formatTag = Le16(block);
    m_format.channels = Le16(block + 2);
    m_format.samplesPerSec = Le32(block + 4);
    m_format.avgBytesPerSec = Le32(block + 8);
    m_format.blockAlign = Le16(block + 12);
    m_format.bitsPerSample = Le16(block + 14);
    uint32_t rest = size - sizeof(block);
    // Formats other than PCM keep the first four bytes that follow the basic 16; a shorter
    // remainder is just skipped.
    if (m_format.formatTag != FORMAT_PCM && rest >= sizeof(m_format_extension)) {
        ReadBytes(in, m_format_extension, sizeof(m_format_extension));
        rest -= sizeof(m_format_extension);
    }
    Skip(in, rest);
}

bool clWaveFile::readData_(std::istream& in, uint32_t size, bool withData)
{
    m_data_offset = static_cast<uint64_t>(in.tellg());
    if (!withData) {
        Skip(in, size);
        // No read is needed to know the chunk is whole: loadFile has already checked its size
        // against the bytes left.
        m_has_data = true;
        return true;
    }
    try {
        // Widened before adding: in 32 bits a size of 4294967290 plus 31 would wrap to 25.
        m_samples.assign(static_cast<std::size_t>(size) + PAD_BYTES, 0);
    } catch (const std::bad_alloc&) {
        m_samples = std::vector<uint8_t>();
        return false;
    }
    m_has_data = ReadBytes(in, m_samples.data(), size);
    if (!m_has_data) {
        m_samples = std::vector<uint8_t>();
    }
    return true;
}

// Only the samples go; the format, offset and chunk size stay readable.
void clWaveFile::release() { m_samples = std::vector<uint8_t>(); }
