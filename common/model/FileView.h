#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <span>

// Model and motion files are used straight from the buffer they were read into. Their
// references stay byte offsets from the start of the file; the records are read through
// small view objects (a buffer address and an offset) whose fields are decoded on
// access. A view exists only over a file whose every offset, count and index has been
// checked once, when the file was set up, so the accessors need no further checks.
static_assert(std::endian::native == std::endian::little, "file fields are read as little-endian");

namespace nsFileView {

// Every model and motion file starts with this magic ("BIKE"), a version and the
// offset of its root record.
constexpr std::uint32_t BIKE_MAGIC = 0x454B4942u;
constexpr std::uint32_t MODEL_VERSION = 0x00010000u;
constexpr std::uint32_t MOTION_VERSION = 0x00010001u;
constexpr std::size_t HEADER_SIZE = 12;

template <class T>
T Read(const char* at)
{
    T value;
    std::memcpy(&value, at, sizeof(T));
    return value;
}

inline std::uint32_t ReadU32(const char* at) { return Read<std::uint32_t>(at); }
inline std::int32_t ReadI32(const char* at) { return Read<std::int32_t>(at); }
inline float ReadF32(const char* at) { return Read<float>(at); }

// The root offset of a file whose header carries the magic and `version`, else 0.
inline std::uint32_t HeaderRoot(const char* data, std::size_t size, std::uint32_t version)
{
    if (data == nullptr || size < HEADER_SIZE || ReadU32(data) != BIKE_MAGIC || ReadU32(data + 4) != version) {
        return 0;
    }
    return ReadU32(data + 8);
}

}  // namespace nsFileView

// The one way to make a view over a checked file: used by the file checks, by the
// pools that keep checked files and by the views themselves.
class clFileViewAccess {
public:
    template <class tView>
    static tView make(const char* base, std::uint32_t offset)
    {
        return tView(base, offset);
    }
};

// A run of `count` values of type T in the file (positions, indices, weights...).
// An array whose offset is 0 is absent: empty and not `present`. Element access past
// the end reads as a zero value, never outside the array.
template <class T>
class teFileArray {
public:
    teFileArray() = default;
    teFileArray(const char* data, std::uint32_t count) : m_data(data), m_count(data != nullptr ? count : 0) {}

    bool present() const { return m_data != nullptr; }
    std::uint32_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    T operator[](std::uint32_t index) const
    {
        return index < m_count ? nsFileView::Read<T>(m_data + std::size_t{index} * sizeof(T)) : T{};
    }
    // The raw little-endian bytes, for copying whole arrays into GL buffers.
    std::span<const std::byte> bytes() const
    {
        return {reinterpret_cast<const std::byte*>(m_data), std::size_t{m_count} * sizeof(T)};
    }

    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = T;
        iterator() = default;
        explicit iterator(const char* at) : m_at(at) {}
        T operator*() const { return nsFileView::Read<T>(m_at); }
        iterator& operator++()
        {
            m_at += sizeof(T);
            return *this;
        }
        iterator operator++(int)
        {
            iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const iterator& other) const { return m_at == other.m_at; }

    private:
        const char* m_at = nullptr;
    };
    iterator begin() const { return iterator(m_data); }
    iterator end() const { return iterator(m_data + std::size_t{m_count} * sizeof(T)); }

private:
    const char* m_data = nullptr;
    std::uint32_t m_count = 0;
};

// A run of `count` fixed-size records, each read through the view tView (which gives
// its record size as tView::SIZE).
template <class tView>
class teRecordArray {
public:
    teRecordArray() = default;
    teRecordArray(const char* base, std::uint32_t offset, std::uint32_t count)
        : m_base(base), m_offset(offset), m_count(offset != 0 ? count : 0)
    {
    }

    std::uint32_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    // The record at `index`, or nothing when the index is outside the array.
    std::optional<tView> at(std::int64_t index) const
    {
        if (index < 0 || index >= m_count) {
            return std::nullopt;
        }
        return *iterator(m_base, m_offset + static_cast<std::uint32_t>(index) * static_cast<std::uint32_t>(tView::SIZE));
    }

    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = tView;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = tView;
        iterator() = default;
        iterator(const char* base, std::uint32_t offset) : m_base(base), m_offset(offset) {}
        tView operator*() const { return clFileViewAccess::make<tView>(m_base, m_offset); }
        iterator& operator++()
        {
            m_offset += static_cast<std::uint32_t>(tView::SIZE);
            return *this;
        }
        iterator operator++(int)
        {
            iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const iterator& other) const { return m_offset == other.m_offset; }

    private:
        const char* m_base = nullptr;
        std::uint32_t m_offset = 0;
    };
    iterator begin() const { return iterator(m_base, m_offset); }
    iterator end() const { return iterator(m_base, m_offset + m_count * static_cast<std::uint32_t>(tView::SIZE)); }

private:
    const char* m_base = nullptr;
    std::uint32_t m_offset = 0;
    std::uint32_t m_count = 0;
};

// A zero-terminated list of offsets of records read through tView (the meshes and the
// children of a node, the top-level nodes). Offset 0 is an empty list.
template <class tView>
class teFileList {
public:
    teFileList() = default;
    teFileList(const char* base, std::uint32_t offset) : m_base(base), m_offset(offset) {}

    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = tView;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = tView;
        iterator() = default;
        iterator(const char* base, const char* slot) : m_base(base), m_slot(slot) {}
        tView operator*() const { return clFileViewAccess::make<tView>(m_base, nsFileView::ReadU32(m_slot)); }
        iterator& operator++()
        {
            m_slot += 4;
            return *this;
        }
        iterator operator++(int)
        {
            iterator before = *this;
            ++*this;
            return before;
        }
        // Every iterator on a slot holding 0 is the end, as is the one end() gives.
        bool operator==(const iterator& other) const
        {
            return atEnd_() ? other.atEnd_() : m_slot == other.m_slot;
        }

    private:
        bool atEnd_() const { return m_slot == nullptr || nsFileView::ReadU32(m_slot) == 0; }

        const char* m_base = nullptr;
        const char* m_slot = nullptr;
    };
    iterator begin() const { return iterator(m_base, m_offset != 0 ? m_base + m_offset : nullptr); }
    iterator end() const { return iterator(m_base, nullptr); }

    // False for a list whose offset is 0, as opposed to a list that ends at once.
    bool present() const { return m_offset != 0; }
    bool empty() const { return begin() == end(); }
    // Walks the list: lists are short and counted only when draw objects are built.
    std::uint32_t size() const
    {
        std::uint32_t count = 0;
        for (iterator it = begin(); it != end(); ++it) {
            ++count;
        }
        return count;
    }

private:
    const char* m_base = nullptr;
    std::uint32_t m_offset = 0;
};
