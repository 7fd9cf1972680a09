#pragma once

#include <array>
#include <cstdint>

#include "common/model/FileView.h"

// Base of every record view: the file buffer and the record's offset in it. Views are
// made only over checked files (clFileViewAccess), so field reads need no checks.
class clFileRecord {
public:
    std::uint32_t offset() const { return m_offset; }

protected:
    clFileRecord(const char* base, std::uint32_t offset) : m_base(base), m_offset(offset) {}

    const char* field_(std::uint32_t at) const { return m_base + m_offset + at; }
    std::uint32_t u32_(std::uint32_t at) const { return nsFileView::ReadU32(field_(at)); }
    std::int32_t i32_(std::uint32_t at) const { return nsFileView::ReadI32(field_(at)); }
    float f32_(std::uint32_t at) const { return nsFileView::ReadF32(field_(at)); }
    template <std::size_t N>
    std::array<float, N> floats_(std::uint32_t at) const
    {
        return nsFileView::Read<std::array<float, N>>(field_(at));
    }
    // The address of the byte that the offset field at `at` names, null for offset 0.
    const char* target_(std::uint32_t at) const
    {
        const std::uint32_t target = u32_(at);
        return target != 0 ? m_base + target : nullptr;
    }
    // The array of `count` values that the offset field at `at` names.
    template <class T>
    teFileArray<T> array_(std::uint32_t at, std::int64_t count) const
    {
        return teFileArray<T>(target_(at), count > 0 ? static_cast<std::uint32_t>(count) : 0);
    }
    const char* base_() const { return m_base; }

private:
    const char* m_base;
    std::uint32_t m_offset;
};
