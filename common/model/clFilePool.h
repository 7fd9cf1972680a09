#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A pool of loaded files shared by name: the first opening of a name reads the whole
// file into one buffer and checks it; later openings of the same name (an exact,
// case-sensitive match) share that buffer. Entries are counted by reference and go
// with their last reference. The model and the motion pools are two of these.
class clFilePool {
public:
    // Checks a whole file: the offset of its root record, or 0 when the header does not
    // match or the file fails its checks. Such a file is still pooled, with no root.
    using tCheck = std::uint32_t (*)(const char* data, std::size_t size);

    struct stEntry {
        std::string name;
        std::unique_ptr<char[]> data;
        std::size_t size;
        std::uint32_t root;
        int refCount;
    };
    // What a handle holds: the shared buffer (null for an empty handle) and its root.
    struct stOpened {
        char* data = nullptr;
        std::uint32_t root = 0;
    };

    // `folder` is put before every name, e.g. "./data/model/".
    clFilePool(const char* folder, tCheck check);
    clFilePool(const clFilePool&) = delete;
    clFilePool& operator=(const clFilePool&) = delete;

    // A new reference to the pooled file `name`, read from disk when it is not pooled;
    // nothing when `name` is null or the file cannot be read.
    stOpened open(const char* name);
    // Drops the reference a handle holds on the entry with that buffer.
    void release(const char* data);
    // Pools a file already in memory (`size` bytes at `data`, allocated with new[]),
    // taking the buffer; false, leaving the buffer to the caller, when an argument is
    // null or the name is pooled already.
    bool load(const char* name, char* data, std::size_t size);
    // Drops one reference of the entry with that name; unknown names are ignored.
    void free(const char* name);
    // Reserves room for `count` entries when the pool holds no more; sets no limit.
    void reserve(unsigned count);
    // Writes "count <index> : <name>" per entry to a text file, truncating it.
    void dumpFile(const char* path) const;
    std::size_t size() const { return m_entries.size(); }
    std::size_t capacity() const { return m_entries.capacity(); }

private:
    stEntry* find_(const char* name);
    stOpened add_(const char* name, std::unique_ptr<char[]> data, std::size_t size);
    void drop_(std::vector<stEntry>::iterator entry);

    std::string m_folder;
    tCheck m_check;
    std::vector<stEntry> m_entries;
};
