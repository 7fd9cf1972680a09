#pragma once

#include <cstddef>
#include <optional>

#include "common/model/FileView.h"
#include "common/model/clFilePool.h"

// A handle on one pooled file whose root record is read through the view tRoot. The
// root stays valid while the handle lives. Each root type names its pool by
// specialising pool_ (the model pool, the motion pool).
template <class tRoot>
class teFileHandle {
public:
    // Opens the file by name; a null name gives an empty handle.
    explicit teFileHandle(const char* name)
    {
        const clFilePool::stOpened opened = pool_().open(name);
        m_data = opened.data;
        if (opened.root != 0) {
            m_root = clFileViewAccess::make<tRoot>(m_data, opened.root);
        }
    }
    ~teFileHandle() { pool_().release(m_data); }
    teFileHandle(const teFileHandle&) = delete;
    teFileHandle& operator=(const teFileHandle&) = delete;

    // The root; null when the file is missing, its header does not match or it fails
    // its checks.
    const tRoot* getRoot() const { return m_root ? &*m_root : nullptr; }

    // Pools a file that is already in memory (`size` bytes allocated with new[]) under
    // `name`, taking the buffer; false, leaving it to the caller, when an argument is
    // null or the name is already pooled.
    static bool load(const char* name, char* data, std::size_t size) { return pool_().load(name, data, size); }
    // Drops the reference that `load` took.
    static void free(const char* name) { pool_().free(name); }
    // Reserves room for `count` entries; the pool has no limit.
    static void initPool(unsigned count) { pool_().reserve(count); }
    // Writes the pool, one "count <index> : <name>" line per entry, to a text file.
    static void dumpFile(const char* path) { pool_().dumpFile(path); }
    static std::size_t poolSize() { return pool_().size(); }
    static std::size_t poolCapacity() { return pool_().capacity(); }

private:
    static clFilePool& pool_();

    char* m_data = nullptr;
    std::optional<tRoot> m_root;
};
