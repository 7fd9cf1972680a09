#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "common/system/clClock.h"
#include "common/system/teSingleton.h"

// One cached data file: its name (the lookup key), its state and the buffer the loader
// fills chunk by chunk.
struct clFileCache {
    static constexpr int NAME_SIZE = 128;

    char name[NAME_SIZE] = {};
    char path[NAME_SIZE] = {};
    const char* fileName = name;
    int state = 0;
    unsigned int size = 0;
    std::unique_ptr<char[]> data;
    int key = -1;
    unsigned int offset = 0;
    int lockCount = 0;
    bool converted = false;
    unsigned int kind = 255;
    int index = 0;

    // Deletes the buffer it still owns and makes the slot free.
    void reset();
    // Reads the next chunk (0: the rest) while LOAD-WAIT; a file that can no longer
    // deliver its bytes makes the entry FAILED.
    void load(unsigned int chunk);
};

// Reads the next screen's data files in the background: files are entered under a
// key, released for loading, and read one chunk per tick by the loader thread; the
// main thread then converts them into models, motions, textures and images. One mutex
// guards every entry; the loader holds it for a whole chunk read.
class clFileCacheManager {
public:
    enum emType : unsigned int {
        TYPE_MODEL = 1,
        TYPE_MOTION = 2,
        TYPE_TEXTURE = 4,
        TYPE_SPRITE = 8,
        TYPE_ANIME = 16,
        TYPE_OTHER = 32,
        TYPE_ALL = 255,
    };
    enum emSplitType { SPLIT_WHOLE = 0, SPLIT_128K = 1, SPLIT_256K = 2 };
    enum emState { STATE_NON = 0, STATE_ENTRY = 1, STATE_LOAD_WAIT = 2, STATE_LOAD = 3, STATE_FAILED = 4 };

    static constexpr int ENTRY_COUNT = 1024;
    static constexpr int64_t TICK_NS = 8333333;
    static constexpr unsigned int SplitSize[3] = {0, 131072, 262144};

    explicit clFileCacheManager(clClockSource& clock = MonotonicClock());
    ~clFileCacheManager();
    clFileCacheManager(const clFileCacheManager&) = delete;
    clFileCacheManager& operator=(const clFileCacheManager&) = delete;

    static clFileCacheManager* getInstance() { return teSingleton<clFileCacheManager>::getInstance(); }

    bool entry(const char* name, int key);
    void loadWait(int key);
    void cancelWait(int key);
    void startLoad(emSplitType split);
    void stop();
    bool isStartLoad() const;
    emSplitType getSplitLoad() const;
    int getLoadCount() const;
    int getLoadWaitCount() const;
    int getEntryCount() const;
    bool isEntry(const char* name) const;
    bool isLoad(const char* name) const;
    bool getData(const char* name, char** data, unsigned int* size) const;
    bool lock(const char* name);
    bool unlock(const char* name);
    void free(const char* name);
    void freeKey(int key);
    void freeAll();
    // Main thread: turns loaded, unlocked entries of the given kinds into models,
    // motions, textures and images.
    void convert(unsigned int kinds);
    void freeConvert(unsigned int kinds);
    void dumpList() const;

    // The kind an entry of that name gets.
    static unsigned int kindOf(const char* name);

private:
    struct stPimpl;

    clFileCache* find_(const char* name) const;
    int count_(int state) const;
    void convertEntry_(int index);
    void loaderLoop_();

    teSingletonRegistration<clFileCacheManager> m_registration{this};
    clClockSource& m_clock;
    std::unique_ptr<stPimpl> m_pimpl;
    std::thread m_thread;
};
