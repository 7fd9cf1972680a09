/*
 * Keeps a fixed table of file buffers that a background thread fills and that are then turned into
 * models, motions, textures and sprite images. A slot goes from NON to ENTRY in entry(), to
 * LOAD-WAIT in loadWait(), and to LOAD or FAILED in clFileCache::load(), which the loader thread
 * calls while the flag set by startLoad() is on. Once convert() has marked an entry, only
 * freeConvert() gives its slot back during use, because the converted object must be released
 * first. One mutex covers the entries and the loader's flags.
 */
#include "common/file/clFileCacheManager.h"

#include <pthread.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "common/file/clFileSizeManager.h"
#include "common/gl/clMMTEXCTRL.h"
#include "common/model/clModel.h"
#include "common/model/clMotion.h"
#include "common/sprite/ImageTables.h"
#include "common/sprite/clImageResourceManager.h"
#include "common/system/nsThreadConf.h"

namespace {

// Indexed by the state's number, so the order must follow emState.
const char* const StateString[] = {"NON", "ENTRY", "LOAD-WAIT", "LOAD", "FAILED"};

struct stKindRule {
    const char* part;
    unsigned int kind;
};

// The first rule that matches decides, so "data/model/texture/a" is a model. Each part starts with
// a slash, so a name that begins with "model/" does not match.
const stKindRule KindRules[] = {
    {"/model/", clFileCacheManager::TYPE_MODEL},     {"/motion/", clFileCacheManager::TYPE_MOTION},
    {"/texture/", clFileCacheManager::TYPE_TEXTURE}, {"/sprite/", clFileCacheManager::TYPE_SPRITE},
    {"/anime/", clFileCacheManager::TYPE_ANIME},
};

// Drops one leading "./", so that "./a/b" and "a/b" find the same entry.
const char* WithoutDotSlash(const char* name) { return std::strncmp(name, "./", 2) == 0 ? name + 2 : name; }

// A negative key asked for stands for every entry, whatever key it was entered under.
bool KeyMatches(int entryKey, int key) { return key < 0 || entryKey == key; }

// The image table row of a sprite file, by its exact path; 0 when none holds it.
int ImageRowOf(const char* path)
{
    for (int row = 0; row < IMAGE_FILE_COUNT; ++row) {
        const char* file = ImageFileList[row].fileName;
        if (file != nullptr && std::strcmp(file, path) == 0) {
            return row;
        }
    }
    return 0;
}

}  // namespace

void clFileCache::reset()
{
    data.reset();
    name[0] = '\0';
    path[0] = '\0';
    fileName = name;
    kind = 255;
    size = 0;
    offset = 0;
    key = -1;
    state = clFileCacheManager::STATE_NON;
    lockCount = 0;
    converted = false;
    index = 0;
}

// `offset` carries the progress from one call to the next, as the file is opened anew for each
// chunk. With a size of 300000 and a chunk of 131072, the calls read 131072, 131072 and 37856
// bytes, and the third one sets LOAD.
void clFileCache::load(unsigned int chunk)
{
    if (state != clFileCacheManager::STATE_LOAD_WAIT) {
        return;
    }
    std::ifstream file(path, std::ios::binary);
    unsigned int length = size - offset;
    if (chunk != 0 && length >= chunk) {
        length = chunk;
    }
    if (file) {
        file.seekg(offset);
        file.read(data.get() + offset, length);
    }
    // A file that vanished or shrank since it was entered cannot fill its buffer.
    if (!file || static_cast<unsigned int>(file.gcount()) != length) {
        // FAILED lasts until the entry is freed: loadWait() moves only ENTRY entries, and the
        // loader picks only LOAD-WAIT ones.
        state = clFileCacheManager::STATE_FAILED;
        offset = 0;
        return;
    }
    offset += length;
    if (offset >= size) {
        state = clFileCacheManager::STATE_LOAD;
        offset = 0;
    }
}

struct clFileCacheManager::stPimpl {
    clFileCache entries[ENTRY_COUNT];
    mutable std::mutex mutex;
    bool load = false;
    emSplitType split = SPLIT_WHOLE;
    bool exit = false;
};

clFileCacheManager::clFileCacheManager(clClockSource& clock) : m_clock(clock), m_pimpl(std::make_unique<stPimpl>())
{
    // Started in the body, when m_pimpl, which the loop uses, is already made.
    m_thread = std::thread([this] { loaderLoop_(); });
}

clFileCacheManager::~clFileCacheManager()
{
    {
        std::lock_guard<std::mutex> lock(m_pimpl->mutex);
        m_pimpl->exit = true;
    }
    // The loader sees the flag after its current sleep or read. Once it has been joined, the
    // entries can be reset without the mutex.
    m_thread.join();
    for (clFileCache& cache : m_pimpl->entries) {
        cache.reset();
    }
}

void clFileCacheManager::loaderLoop_()
{
    pthread_t self = pthread_self();
    nsThreadConf::setThreadAffinity(nsThreadConf::THREAD_FILE_LOADER, &self);
    for (;;) {
        // The sleep comes before the lock is taken, so other threads can reach the entries between
        // two chunks.
        m_clock.sleepNs(TICK_NS);
        std::lock_guard<std::mutex> lock(m_pimpl->mutex);
        if (m_pimpl->exit) {
            return;
        }
        if (!m_pimpl->load) {
            continue;
        }
        // Only the first waiting slot gets a chunk per tick. A file is therefore read to its end
        // before a later slot starts, unless it is cancelled or freed, or an earlier slot begins
        // to wait.
        for (clFileCache& cache : m_pimpl->entries) {
            if (cache.state == STATE_LOAD_WAIT) {
                cache.load(SplitSize[m_pimpl->split]);
                break;
            }
        }
    }
}

unsigned int clFileCacheManager::kindOf(const char* name)
{
    for (const stKindRule& rule : KindRules) {
        if (std::strstr(name, rule.part) != nullptr) {
            return rule.kind;
        }
    }
    return TYPE_OTHER;
}

// The caller must hold the mutex, and keep it for as long as it uses the returned entry. FAILED
// entries are found too; only free slots are passed over.
clFileCache* clFileCacheManager::find_(const char* name) const
{
    if (name == nullptr) {
        return nullptr;
    }
    name = WithoutDotSlash(name);
    for (clFileCache& cache : m_pimpl->entries) {
        if (cache.state != STATE_NON && std::strcmp(cache.name, name) == 0) {
            return &cache;
        }
    }
    return nullptr;
}

bool clFileCacheManager::entry(const char* name, int key)
{
    if (name == nullptr) {
        return false;
    }
    name = WithoutDotSlash(name);
    std::lock_guard<std::mutex> lock(m_pimpl->mutex);
    // A name already in the table counts as success and keeps its old key and state.
    if (find_(name) != nullptr) {
        return true;
    }
    for (clFileCache& cache : m_pimpl->entries) {
        if (cache.state != STATE_NON) {
            continue;
        }
        std::snprintf(cache.name, sizeof(cache.name), "%s", name);
        std::snprintf(cache.path, sizeof(cache.path), "%s", cache.name);
        // The buffer's size comes from the size table, not from the file; load() later checks that
        // the file really delivers that many bytes.
        const clFileSizeManager* sizes = clFileSizeManager::getInstance();
        const int size = sizes != nullptr ? sizes->getSize(cache.path) : 0;
        if (size <= 0) {
            // The name was already copied into the slot, so it is cleared again.
            cache.reset();
            return false;
        }
        cache.kind = kindOf(cache.name);
        // The bytes start out uninitialised, which is enough because getData() hands them out only
        // in LOAD, when all have been read.
        cache.data = std::make_unique_for_overwrite<char[]>(static_cast<unsigned int>(size));
        cache.size = static_cast<unsigned int>(size);
        cache.key = key;
        cache.state = STATE_ENTRY;
        cache.offset = 0;
        cache.converted = false;
        cache.index = 0;
        // Points into the entry's own copy of the name, so it does not depend on the caller's
        // string.
        const char* slash = std::strrchr(cache.name, '/');
        cache.fileName = slash != nullptr ? slash + 1 : cache.name;
        return true;
    }
    // All ENTRY_COUNT slots are taken.
    return false;
}

void clFileCacheManager::loadWait(int key)
{
    std::lock_guard<std::mutex> lock(m_pimpl->mutex);
    for (clFileCache& cache : m_pimpl->entries) {
        if (cache.state == STATE_ENTRY && KeyMatches(cache.key, key)) {
            cache.state = STATE_LOAD_WAIT;
        }
    }
}

// A partly read entry keeps its offset, so a later loadWait() goes on where the reading stopped.
void clFileCacheManager::cancelWait(int key)
{
    std::lock_guard<std::mutex> lock(m_pimpl->mutex);
    for (clFileCache& cache : m_pimpl->entries) {
        if (cache.state == STATE_LOAD_WAIT && KeyMatches(cache.key, key)) {
            cache.state = STATE_ENTRY;
        }
    }
}

void clFileCacheManager::startLoad(emSplitType split)
{
    std::lock_guard<std::mutex> lock(m_pimpl->mutex);
    // The chunk size may change in the middle of a file, since progress is kept in bytes and not
    // in chunks.
    m_pimpl->split = split;
    m_pimpl->load = true;
}

void clFileCacheManager::stop()
{
    // The loader holds this mutex during a read, so once stop() returns no chunk is being read,
    // and waiting entries keep their place.
    std::lock_guard<std::mutex> lock(m_pimpl->mutex);
    m_pimpl->load = false;
}

bool clFileCacheManager::isStartLoad() const
{
    std::lock_guard<std::mutex> lock(m_pimpl->mutex);
    return m_pimpl->load;
}

clFileCacheManager::emSplitType clFileCacheManager::getSplitLoad() const
{
    std::lock_guard<std::mutex> lock(m_pimpl->mutex);
    return m_pimpl->split;
}

// Takes the mutex itself, so it must not be called with the mutex held.
int clFileCacheManager::count_(int state) const
{
    std::lock_guard<std::mutex> lock(m_pimpl->mutex);
    int count = 0;
    for (const clFileCache& cache : m_pimpl->entries) {
        count += cache.state == state ? 1 : 0;
    }
    return count;
}

int clFileCacheManager::getLoadCount() const { return count_(STATE_LOAD); }
int clFileCacheManager::getLoadWaitCount() const { return count_(STATE_LOAD_WAIT); }
int clFileCacheManager::getEntryCount() const { return count_(STATE_ENTRY); }

bool clFileCacheManager::isEntry(const char* name) const
{
    std::lock_guard<std::mutex> lock(m_pimpl->mutex);
    return find_(name) != nullptr;
}

bool clFileCacheManager::isLoad(const char* name) const
{
    std::lock_guard<std::mutex> lock(m_pimpl->mutex);
    const clFileCache* cache = find_(name);
    return cache != nullptr && cache->state == STATE_LOAD;
}

// The buffer is lent, not given: it still belongs to the cache or, after a conversion, to the
// pool. Holding lock() on the entry keeps the free calls and convert() away from it.
bool clFileCacheManager::getData(const char* name, char** data, unsigned int* size) const
{
    std::lock_guard<std::mutex> lock(m_pimpl->mutex);
    const clFileCache* cache = find_(name);
    if (cache == nullptr || cache->state != STATE_LOAD) {
        return false;
    }
    if (data != nullptr) {
        *data = cache->data.get();
    }
    if (size != nullptr) {
        *size = cache->size;
    }
    return true;
}

// Locks are counted and work in any state but NON. While the count is above zero, the entry is
// neither freed nor converted.
bool clFileCacheManager::lock(const char* name)
{
    std::lock_guard<std::mutex> lock(m_pimpl->mutex);
    clFileCache* cache = find_(name);
    if (cache == nullptr) {
        return false;
    }
    cache->lockCount += 1;
    return true;
}

bool clFileCacheManager::unlock(const char* name)
{
    std::lock_guard<std::mutex> lock(m_pimpl->mutex);
    clFileCache* cache = find_(name);
    if (cache == nullptr) {
        return false;
    }
    // A surplus unlock leaves the count at 0 and still returns true.
    if (cache->lockCount > 0) {
        cache->lockCount -= 1;
    }
    return true;
}

void clFileCacheManager::free(const char* name)
{
    std::lock_guard<std::mutex> lock(m_pimpl->mutex);
    clFileCache* cache = find_(name);
    // A converted entry is skipped here, because dropping the slot would lose the name or index
    // that freeConvert() needs to release the object.
    if (cache != nullptr && cache->lockCount == 0 && !cache->converted) {
        cache->reset();
    }
}

void clFileCacheManager::freeKey(int key)
{
    std::lock_guard<std::mutex> lock(m_pimpl->mutex);
    for (clFileCache& cache : m_pimpl->entries) {
        if (cache.state != STATE_NON && KeyMatches(cache.key, key) && cache.lockCount == 0 && !cache.converted) {
            cache.reset();
        }
    }
}

// Locked and converted entries stay, as in freeKey().
void clFileCacheManager::freeAll() { freeKey(-1); }

void clFileCacheManager::convert(unsigned int kinds)
{
    for (int i = 0; i < ENTRY_COUNT; ++i) {
        bool ready = false;
        {
            std::lock_guard<std::mutex> lock(m_pimpl->mutex);
            const clFileCache& cache = m_pimpl->entries[i];
            // `kinds` is a bit mask: with 5 (model and texture), a model gives 1 & 5 = 1 and is
            // taken, while a sprite gives 8 & 5 = 0 and is not.
            ready = cache.state == STATE_LOAD && cache.lockCount == 0 && (cache.kind & kinds) != 0;
        }
        // The mutex has been released by here, since convertEntry_() takes it again and std::mutex
        // is not recursive.
        if (ready) {
            convertEntry_(i);
        }
    }
}

// Runs one conversion without the mutex (it may call back into the cache through the
// texture reader) and stores its result under the mutex. The loader only touches
// LOAD-WAIT entries, so a LOAD entry stays put meanwhile.
void clFileCacheManager::convertEntry_(int index)
{
    std::string name;
    unsigned int kind = TYPE_OTHER;
    char* data = nullptr;
    unsigned int size = 0;
    int slot = 0;
    {
        std::lock_guard<std::mutex> lock(m_pimpl->mutex);
        const clFileCache& cache = m_pimpl->entries[index];
        name = cache.name;
        kind = cache.kind;
        data = cache.data.get();
        size = cache.size;
        slot = cache.index;
    }
    const std::size_t slash = name.rfind('/');
    const std::string fileName = slash == std::string::npos ? name : name.substr(slash + 1);
    bool converted = false;
    bool handedOver = false;
    switch (kind) {
    case TYPE_MODEL:
        // Success also passes the buffer to the pool; after a failure the cache still owns it.
        handedOver = converted = clModel::load(fileName.c_str(), data, size);
        break;
    case TYPE_MOTION:
        handedOver = converted = clMotion::load(fileName.c_str(), data, size);
        break;
    case TYPE_TEXTURE:
        slot = clMMTEXCTRL::setTexture(name.c_str(), true, false);
        // Set whatever index came back, which is why freeConvert() checks the range before it
        // releases a texture.
        converted = true;
        break;
    case TYPE_SPRITE:
        if (clImageResourceManager* images = clImageResourceManager::getInstance()) {
            const int row = ImageRowOf(name.c_str());
            // Without a row the entry stays unconverted, so free() can still drop it.
            if (row != 0) {
                slot = row;
                converted = true;
                images->load(row, false);
            }
        }
        break;
    case TYPE_ANIME:
        // There is nothing to build: the buffer stays in the cache, and the mark leaves its
        // deletion to freeConvert().
        converted = true;
        break;
    default:
        break;
    }
    std::lock_guard<std::mutex> lock(m_pimpl->mutex);
    clFileCache& cache = m_pimpl->entries[index];
    cache.index = slot;
    cache.converted = cache.converted || converted;
    // release() gives up the pointer without deleting it; otherwise a later reset() would delete a
    // buffer the pool still holds.
    if (handedOver) {
        (void)cache.data.release();  // the pool owns the buffer now
    }
}

// Undoes convert() for each chosen kind and then empties the slot. The release calls run with the
// mutex held, unlike the conversions, so they must not call back into this cache.
void clFileCacheManager::freeConvert(unsigned int kinds)
{
    std::lock_guard<std::mutex> lock(m_pimpl->mutex);
    for (clFileCache& cache : m_pimpl->entries) {
        if (cache.state != STATE_LOAD || cache.lockCount != 0 || !cache.converted || (cache.kind & kinds) == 0 ||
            cache.kind == TYPE_OTHER) {
            continue;
        }
        switch (cache.kind) {
        case TYPE_MODEL:
            // Models and motions are released by the bare file name, the same part after the last
            // slash under which convertEntry_() loaded them.
            clModel::free(cache.fileName);
            break;
        case TYPE_MOTION:
            clMotion::free(cache.fileName);
            break;
        case TYPE_TEXTURE:
            if (cache.index >= 0 && cache.index < clMMTEXCTRL::SLOT_COUNT) {
                clMMTEXCTRL::releaseTexture(cache.index);
            }
            break;
        case TYPE_SPRITE:
            if (clImageResourceManager* images = clImageResourceManager::getInstance()) {
                images->free(cache.index, true);
            }
            break;
        // An anime entry has no object elsewhere; the reset() below deletes its buffer.
        default:
            break;
        }
        cache.converted = false;
        cache.reset();
    }
}

void clFileCacheManager::dumpList() const
{
    std::lock_guard<std::mutex> lock(m_pimpl->mutex);
    std::printf("[dump clFileCacheManager]\n");
    for (const clFileCache& cache : m_pimpl->entries) {
        if (cache.state != STATE_NON) {
            std::printf("%s : %s\n", cache.name, StateString[cache.state]);
        }
    }
    std::fflush(stdout);
}
