/*
 * Keeps one counted buffer per file name and hands out raw pointers into it. Opening looks in the
 * pool first, then in the file cache, then on disk, and a newly obtained file is checked once as
 * its entry is added. Handles give their reference back by buffer address, while preloaded files
 * give theirs back by name; both ways end in the same countdown, which frees the buffer at zero.
 */
#include "common/model/clFilePool.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "common/file/clFileCacheManager.h"

namespace {

// Reads a whole regular file; false when it cannot be opened or read in full.
bool ReadWholeFile(const std::string& path, std::unique_ptr<char[]>& data, std::size_t& size)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return false;
    }
    const std::uintmax_t length = std::filesystem::file_size(path, error);
    std::ifstream file(path, std::ios::binary);
    if (error || !file) {
        return false;
    }
    data = std::make_unique<char[]>(length);
    file.read(data.get(), static_cast<std::streamsize>(length));
    // A short read, for instance when the file shrank after its length was taken, counts as a
    // failure.
    if (static_cast<std::uintmax_t>(file.gcount()) != length) {
        return false;
    }
    size = length;
    return true;
}

// Copies a file the file cache has read ahead; the cache keeps its own buffer. A file
// the cache has handed over to a pool already has no buffer left there.
bool CopyFromFileCache(const std::string& path, std::unique_ptr<char[]>& data, std::size_t& size)
{
    clFileCacheManager* cache = clFileCacheManager::getInstance();
    char* cached = nullptr;
    unsigned int length = 0;
    if (cache == nullptr || !cache->isLoad(path.c_str()) || !cache->getData(path.c_str(), &cached, &length) ||
        cached == nullptr) {
        return false;
    }
    data = std::make_unique<char[]>(length);
    std::memcpy(data.get(), cached, length);
    size = length;
    return true;
}

}  // namespace

clFilePool::clFilePool(const char* folder, tCheck check) : m_folder(folder), m_check(check) {}

clFilePool::stOpened clFilePool::open(const char* name)
{
    if (name == nullptr) {
        return {};
    }
    // A file whose check gave root 0 is found here too, so it is shared without being read or
    // checked again.
    if (stEntry* entry = find_(name)) {
        entry->refCount += 1;
        return {entry->data.get(), entry->root};
    }
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
    const std::string path = m_folder + name;
    // The file cache is asked for the full path, while the pool entry is keyed by the bare name. A
    // failed read adds no entry, so the next open tries again.
    if (!CopyFromFileCache(path, data, size) && !ReadWholeFile(path, data, size)) {
        return {};
    }
    return add_(name, std::move(data), size);
}

void clFilePool::release(const char* data)
{
    if (data == nullptr) {
        return;
    }
    // The address identifies the entry reliably because a growing vector moves the owning
    // pointers, not the buffers they point to.
    drop_(std::find_if(m_entries.begin(), m_entries.end(),
                       [data](const stEntry& entry) { return entry.data.get() == data; }));
}

bool clFilePool::load(const char* name, char* data, std::size_t size)
{
    if (name == nullptr || data == nullptr || find_(name) != nullptr) {
        return false;
    }
    // Ownership passes only here, after the refusals above. A file that fails its check is still
    // pooled and still reported as true.
    add_(name, std::unique_ptr<char[]>(data), size);
    return true;
}

void clFilePool::free(const char* name)
{
    if (name == nullptr) {
        return;
    }
    // With one handle open on a loaded file the count is 2: this call leaves 1, and the buffer
    // lives until that handle is released.
    drop_(std::find_if(m_entries.begin(), m_entries.end(),
                       [name](const stEntry& entry) { return entry.name == name; }));
}

void clFilePool::reserve(unsigned count)
{
    if (m_entries.size() <= count) {
        m_entries.reserve(count);
    }
}

void clFilePool::dumpFile(const char* path) const
{
    std::ofstream file(path, std::ios::trunc);
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        file << "count " << i << " : " << m_entries[i].name << '\n';
    }
}

clFilePool::stEntry* clFilePool::find_(const char* name)
{
    for (stEntry& entry : m_entries) {
        if (entry.name == name) {
            // The pointer holds only until an entry is added or erased, since either can move the
            // entries.
            return &entry;
        }
    }
    return nullptr;
}

clFilePool::stOpened clFilePool::add_(const char* name, std::unique_ptr<char[]> data, std::size_t size)
{
    const std::uint32_t root = m_check(data.get(), size);
    m_entries.push_back(stEntry{name, std::move(data), size, root, 1});
    // The parameter has been moved from by now, so the buffer address must come from the new
    // entry.
    return {m_entries.back().data.get(), root};
}

void clFilePool::drop_(std::vector<stEntry>::iterator entry)
{
    if (entry == m_entries.end()) {
        return;
    }
    entry->refCount -= 1;
    if (entry->refCount <= 0) {
        // Erasing deletes the buffer, so views into it must be gone by the time the last reference
        // is dropped.
        m_entries.erase(entry);
    }
}
