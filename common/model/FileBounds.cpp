/*
 * Finds the last NUL once, so that each later string check is a single comparison; the field reads
 * are unchecked, so callers test the range first.
 */
#include "common/model/FileBounds.h"

#include <cstring>

#include "common/model/FileView.h"

clFileBounds::clFileBounds(const char* data, std::size_t size) : m_data(data), m_size(size), m_last_nul(-1)
{
    if (data == nullptr) {
        m_size = 0;
        return;
    }
    // For the bytes "ab\0c" this gives 2, so a string starting at 3 is refused.
    if (const void* nul = memrchr(data, 0, size)) {
        m_last_nul = static_cast<const char*>(nul) - data;
    }
}

std::uint32_t clFileBounds::u32(std::uint64_t offset) const { return nsFileView::ReadU32(m_data + offset); }

std::int32_t clFileBounds::i32(std::uint64_t offset) const { return nsFileView::ReadI32(m_data + offset); }
