#pragma once

#include <bit>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

// Fixed-layout records of the save area and the data tree (ghost files, demo-play
// records) are little-endian fields laid one after another without padding. These two
// read and write them field by field; the reader never goes past the bytes it was given.
static_assert(std::endian::native == std::endian::little, "record fields are stored little-endian");

class clByteReader {
public:
    explicit clByteReader(std::string_view bytes) : m_bytes(bytes) {}

    std::size_t remaining() const { return m_bytes.size() - m_at; }

    // Reads one field; false, with `out` and the position unchanged, when fewer bytes
    // than the field's size are left.
    template <class T>
    bool read(T& out)
    {
        static_assert(std::is_arithmetic_v<T>, "fields are numbers");
        return readBytes(&out, sizeof(T));
    }
    bool readBytes(void* out, std::size_t size)
    {
        if (remaining() < size) {
            return false;
        }
        std::memcpy(out, m_bytes.data() + m_at, size);
        m_at += size;
        return true;
    }

private:
    std::string_view m_bytes;
    std::size_t m_at = 0;
};

class clByteWriter {
public:
    template <class T>
    void write(T value)
    {
        static_assert(std::is_arithmetic_v<T>, "fields are numbers");
        writeBytes(&value, sizeof(T));
    }
    void writeBytes(const void* data, std::size_t size) { m_bytes.append(static_cast<const char*>(data), size); }

    const std::string& bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};
