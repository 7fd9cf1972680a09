#pragma once

#include <cstddef>
#include <cstdint>

// Bounds of a file buffer, for the checks that run once when a model or motion file is
// set up. Lengths and ends are computed in 64 bits, so no count or offset can wrap.
class clFileBounds {
public:
    clFileBounds(const char* data, std::size_t size);

    // `length` bytes from `offset` lie within the file.
    bool holds(std::uint64_t offset, std::uint64_t length) const
    {
        return offset <= m_size && length <= m_size - offset;
    }
    // A record (or array) that must be there: a non-zero offset and all of it inside.
    bool record(std::uint32_t offset, std::uint64_t length) const { return offset != 0 && holds(offset, length); }
    // An array that may be absent (offset 0) or else lies inside the file.
    bool optional(std::uint32_t offset, std::uint64_t length) const { return offset == 0 || holds(offset, length); }
    // A NUL-terminated string at a non-zero offset, its terminator inside the file.
    bool string(std::uint32_t offset) const
    {
        return offset != 0 && m_last_nul >= 0 && std::int64_t{offset} <= m_last_nul;
    }

    std::uint32_t u32(std::uint64_t offset) const;
    std::int32_t i32(std::uint64_t offset) const;
    const char* data() const { return m_data; }
    std::size_t size() const { return m_size; }

private:
    const char* m_data;
    std::size_t m_size;
    // Every string starting at or before the last NUL byte of the file ends inside it.
    std::int64_t m_last_nul;
};
