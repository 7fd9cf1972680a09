#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

// Reading and patching fields of built model and motion files, to damage them in
// chosen places.
namespace nsModelFileBytes {

inline std::uint32_t U32(const std::vector<char>& bytes, std::uint32_t at)
{
    std::uint32_t value;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

inline void SetU32(std::vector<char>& bytes, std::uint32_t at, std::uint32_t value)
{
    std::memcpy(bytes.data() + at, &value, 4);
}

inline std::uint32_t Size(const std::vector<char>& bytes) { return static_cast<std::uint32_t>(bytes.size()); }

// Appends words on a 4-byte boundary; their offset.
inline std::uint32_t Append(std::vector<char>& bytes, std::initializer_list<std::uint32_t> words)
{
    bytes.resize((bytes.size() + 3) & ~std::size_t{3});
    const std::uint32_t at = Size(bytes);
    for (std::uint32_t word : words) {
        bytes.resize(bytes.size() + 4);
        SetU32(bytes, Size(bytes) - 4, word);
    }
    return at;
}

inline std::uint32_t Root(const std::vector<char>& bytes) { return U32(bytes, 8); }

// Entry `index` of the zero-terminated list at `list`.
inline std::uint32_t Entry(const std::vector<char>& bytes, std::uint32_t list, int index)
{
    return U32(bytes, list + 4 * static_cast<std::uint32_t>(index));
}

inline std::uint32_t TopNode(const std::vector<char>& bytes, int index)
{
    return Entry(bytes, U32(bytes, Root(bytes) + 24), index);
}
inline std::uint32_t MeshOf(const std::vector<char>& bytes, std::uint32_t node, int index)
{
    return Entry(bytes, U32(bytes, node + 56), index);
}
inline std::uint32_t ChildOf(const std::vector<char>& bytes, std::uint32_t node, int index)
{
    return Entry(bytes, U32(bytes, node + 60), index);
}

// A copy in a buffer of exactly its size, so that AddressSanitizer sees any read past it.
inline std::unique_ptr<char[]> ExactCopy(const std::vector<char>& bytes)
{
    std::unique_ptr<char[]> copy(new char[bytes.size()]);
    if (!bytes.empty()) {
        std::memcpy(copy.get(), bytes.data(), bytes.size());
    }
    return copy;
}

}  // namespace nsModelFileBytes
