#pragma once

#include <string>

#include "common/file/clFileCacheManager.h"
#include "common/file/clFileSizeManager.h"
#include "tests/support/common/FakeStepClock.h"

// The file cache with a loader that reads only when the test lets it: a file entered and
// queued with `hold` stays waiting for the loader (a screen's "files still loading")
// until `release` lets the loader tick. It brings the file sizes the cache sizes its
// entries by.
class HeldFileCache {
public:
    HeldFileCache() = default;
    // The loader is let go before the cache joins it.
    ~HeldFileCache() { m_clock.open(); }
    HeldFileCache(const HeldFileCache&) = delete;
    HeldFileCache& operator=(const HeldFileCache&) = delete;

    // Enters the file `name` under `key` and queues it for loading; false when it cannot
    // be entered (no such file).
    bool hold(const std::string& name, int key)
    {
        if (!m_cache.entry(name.c_str(), key)) {
            return false;
        }
        m_cache.loadWait(key);
        return true;
    }
    // Lets the loader run `ticks` ticks (a chunk each).
    void release(int ticks) { m_clock.step(ticks); }
    clFileCacheManager& cache() { return m_cache; }

private:
    clFileSizeManager m_sizes;
    FakeStepClock m_clock;
    clFileCacheManager m_cache{m_clock};
};
