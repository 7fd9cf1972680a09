/*
 * Checks the file cache by hand through the life of an entry: entered, queued, loaded or failed,
 * locked and freed. A test writes its files, calls start(), enters paths under a key, queues that
 * key with loadWait() and sets the chunk size with startLoad(). The loader shares the fake clock
 * with the test, so each step lets it do one tick of work and the state can be checked between
 * chunks. Files have to exist before entry(), which refuses missing ones, and the clock has to be
 * opened before the cache is destroyed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/file/clFileCacheManager.h"
#include "common/file/clFileSizeManager.h"
#include "tests/support/common/FakeStepClock.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"

namespace {

// The second term keeps the bytes from repeating every 256, so a chunk read from a wrong offset is
// noticed. Byte 0 is 0, while byte 131072, the first after 128 KiB, gets 0 from the product and
// 522 from the division, which is 10 after the cast.
std::string Pattern(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>(i * 7 + i / 251);
    }
    return bytes;
}

// A cache over a temporary data tree whose loader ticks only when the test steps it.
class FileCacheTest : public testing::Test {
protected:
    // Not part of SetUp(), so that a test can put its files in place before the managers exist.
    void start()
    {
        m_sizes = std::make_unique<clFileSizeManager>();
        m_cache = std::make_unique<clFileCacheManager>(m_clock);
    }
    void TearDown() override
    {
        // A loader waiting for its next step could not end while the clock is held, so the clock
        // is opened before the cache is destroyed.
        m_clock.open();
        m_cache.reset();
    }
    void write(const std::string& path, const std::string& bytes) { WriteDataFile(m_dir.path(), path, bytes); }
    std::string cached(const char* name)
    {
        char* data = nullptr;
        unsigned int size = 0;
        if (!m_cache->getData(name, &data, &size) || data == nullptr) {
            return "<none>";
        }
        return std::string(data, size);
    }

    TempWorkDir m_dir;
    FakeStepClock m_clock;
    std::unique_ptr<clFileSizeManager> m_sizes;
    std::unique_ptr<clFileCacheManager> m_cache;
};

TEST_F(FileCacheTest, ChunkedLoadTakesOneTickPerChunk)
{
    // At 128 KiB per tick the file takes three ticks: 131072, 131072 and the last 37856 bytes. The
    // file counts as waiting until the last of them is in.
    const std::string bytes = Pattern(300000);
    write("data/model/a.bin", bytes);
    start();
    ASSERT_TRUE(m_cache->entry("data/model/a.bin", 3));
    m_cache->loadWait(3);
    m_cache->startLoad(clFileCacheManager::SPLIT_128K);
    for (int tick = 1; tick <= 2; ++tick) {
        m_clock.step();
        EXPECT_FALSE(m_cache->isLoad("data/model/a.bin")) << "tick " << tick;
        EXPECT_EQ(m_cache->getLoadWaitCount(), 1);
    }
    m_clock.step();
    EXPECT_TRUE(m_cache->isLoad("data/model/a.bin"));
    EXPECT_EQ(m_cache->getLoadWaitCount(), 0);
    EXPECT_EQ(m_cache->getLoadCount(), 1);
    EXPECT_EQ(cached("data/model/a.bin"), bytes);
    EXPECT_EQ(m_clock.lastSleepNs(), clFileCacheManager::TICK_NS);
}

TEST_F(FileCacheTest, WholeFileSettingReadsInOneTickAndFilesGoInEntryOrder)
{
    write("data/model/a.bin", Pattern(300000));
    write("data/motion/b.bin", Pattern(10));
    start();
    ASSERT_TRUE(m_cache->entry("data/model/a.bin", 1));
    ASSERT_TRUE(m_cache->entry("data/motion/b.bin", 1));
    // A key of -1 queues the entries of all keys.
    m_cache->loadWait(-1);
    m_cache->startLoad(clFileCacheManager::SPLIT_WHOLE);
    // A tick serves one file only: the 10-byte file has to wait for the next one, although the
    // first file is done.
    m_clock.step();
    EXPECT_TRUE(m_cache->isLoad("data/model/a.bin"));
    EXPECT_FALSE(m_cache->isLoad("data/motion/b.bin"));
    m_clock.step();
    EXPECT_TRUE(m_cache->isLoad("data/motion/b.bin"));
}

TEST_F(FileCacheTest, NothingLoadsWhileStoppedAndCancelKeepsTheOffset)
{
    const std::string bytes = Pattern(300000);
    write("data/texture/t.dds", bytes);
    start();
    ASSERT_TRUE(m_cache->entry("data/texture/t.dds", 0));
    m_cache->loadWait(0);
    // The entry is queued, but without startLoad() the ticks pass without reading.
    m_clock.step(2);
    EXPECT_EQ(m_cache->getLoadWaitCount(), 1) << "the load flag is clear";
    EXPECT_FALSE(m_cache->isStartLoad());

    m_cache->startLoad(clFileCacheManager::SPLIT_256K);
    EXPECT_TRUE(m_cache->isStartLoad());
    EXPECT_EQ(m_cache->getSplitLoad(), clFileCacheManager::SPLIT_256K);
    // Reads the first 262144 of 300000 bytes, which leaves 37856 for later.
    m_clock.step();
    // Takes the entry out of the queue but not out of the cache, so it counts as merely entered
    // again.
    m_cache->cancelWait(0);
    EXPECT_EQ(m_cache->getEntryCount(), 1);
    m_clock.step(3);
    EXPECT_EQ(m_cache->getEntryCount(), 1) << "a cancelled entry is not read";
    m_cache->loadWait(0);
    // One tick is enough only if reading resumes at 262144. Starting again from 0 would leave the
    // file unfinished after this step.
    m_clock.step();
    EXPECT_TRUE(m_cache->isLoad("data/texture/t.dds")) << "the second chunk continues from the kept offset";
    EXPECT_EQ(cached("data/texture/t.dds"), bytes);
    m_cache->stop();
    EXPECT_FALSE(m_cache->isStartLoad());
}

TEST_F(FileCacheTest, EntryNamesKindsAndRefusals)
{
    write("data/model/a.bin", "12345");
    write("data/texture/model/x.dds", "x");
    start();
    EXPECT_TRUE(m_cache->entry("./data/model/a.bin", 1));
    EXPECT_TRUE(m_cache->entry("data/model/a.bin", 2));
    EXPECT_EQ(m_cache->getEntryCount(), 1) << "one entry for both spellings";
    // getEntryCount() leaves out queued entries. Had the second entry() changed the key to 2, this
    // call would have queued the file and the count would be 0.
    m_cache->loadWait(2);
    EXPECT_EQ(m_cache->getEntryCount(), 1) << "the entry keeps its first key";
    EXPECT_TRUE(m_cache->isEntry("./data/model/a.bin"));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(m_cache->entry("data/model/none.bin", 1)) << "a file of size 0 or not found";
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(m_cache->entry(nullptr, 1));

    // The kind comes from the path text alone, as most of these files are never written. The first
    // row holds both "texture" and "model" and must come out as a model, so the order of the
    // checks inside kindOf() matters.
    const struct {
        const char* name;
        unsigned int kind;
    } kinds[] = {
        {"data/texture/model/x.dds", clFileCacheManager::TYPE_MODEL},
        {"data/motion/m.bin", clFileCacheManager::TYPE_MOTION},
        {"data/texture/t.dds", clFileCacheManager::TYPE_TEXTURE},
        {"data/sprite/us/resource/s.dds", clFileCacheManager::TYPE_SPRITE},
        {"data/anime/us/resource/a.anm", clFileCacheManager::TYPE_ANIME},
        {"data/other/x.txt", clFileCacheManager::TYPE_OTHER},
    };
    for (const auto& row : kinds) {
        EXPECT_EQ(clFileCacheManager::kindOf(row.name), row.kind) << row.name;
    }
}

TEST_F(FileCacheTest, The1025thDistinctFileIsRefused)
{
    // Runs one past the table size, so f1024 exists on disk and its refusal can only come from the
    // full table.
    for (int i = 0; i <= clFileCacheManager::ENTRY_COUNT; ++i) {
        write("data/other/f" + std::to_string(i), "x");
    }
    start();
    testing::internal::CaptureStdout();
    for (int i = 0; i < clFileCacheManager::ENTRY_COUNT; ++i) {
        ASSERT_TRUE(m_cache->entry(("data/other/f" + std::to_string(i)).c_str(), 0)) << i;
    }
    EXPECT_FALSE(m_cache->entry("data/other/f1024", 0));
    // A path already entered needs no new slot, so a full table does not refuse it.
    EXPECT_TRUE(m_cache->entry("data/other/f5", 0)) << "a known file is still found";
    m_cache->free("data/other/f5");
    EXPECT_TRUE(m_cache->entry("data/other/f1024", 0)) << "the freed slot is taken";
    testing::internal::GetCapturedStdout();
}

TEST_F(FileCacheTest, DataLocksAndFrees)
{
    write("data/model/a.bin", "abc");
    write("data/model/b.bin", "defg");
    write("data/model/c.bin", "hi");
    start();
    ASSERT_TRUE(m_cache->entry("data/model/a.bin", 1));
    ASSERT_TRUE(m_cache->entry("data/model/b.bin", 1));
    ASSERT_TRUE(m_cache->entry("data/model/c.bin", 2));
    // The odd pointer and size are markers that are never used as data; they show that a refused
    // getData() leaves both outputs untouched.
    char* data = reinterpret_cast<char*>(0x1);
    unsigned int size = 77;
    EXPECT_FALSE(m_cache->getData("data/model/a.bin", &data, &size)) << "not loaded yet";
    EXPECT_EQ(data, reinterpret_cast<char*>(0x1));
    EXPECT_EQ(size, 77u);

    // The result tells whether the entry exists, not whether a lock was held. If this call took
    // the count to -1, the lock below would only bring it back to 0 and free() would remove the
    // entry.
    EXPECT_TRUE(m_cache->unlock("data/model/a.bin")) << "unlock at 0 stays 0";
    EXPECT_FALSE(m_cache->lock("data/model/none.bin"));
    EXPECT_FALSE(m_cache->unlock("data/model/none.bin"));
    EXPECT_TRUE(m_cache->lock("data/model/a.bin"));
    m_cache->free("data/model/a.bin");
    m_cache->freeAll();
    EXPECT_TRUE(m_cache->isEntry("data/model/a.bin")) << "a locked entry stays";
    EXPECT_FALSE(m_cache->isEntry("data/model/b.bin"));
    EXPECT_FALSE(m_cache->isEntry("data/model/c.bin"));
    EXPECT_TRUE(m_cache->unlock("data/model/a.bin"));
    // freeAll() removed both files, so they are entered again to tell the two keys apart.
    ASSERT_TRUE(m_cache->entry("data/model/b.bin", 1));
    ASSERT_TRUE(m_cache->entry("data/model/c.bin", 2));
    m_cache->freeKey(2);
    EXPECT_TRUE(m_cache->isEntry("data/model/b.bin"));
    EXPECT_FALSE(m_cache->isEntry("data/model/c.bin"));
    // Frees every key, including a.bin, whose only lock has been given back by now.
    m_cache->freeKey(-1);
    EXPECT_EQ(m_cache->getEntryCount(), 0);
}

TEST_F(FileCacheTest, AVanishedOrShrunkFileFailsInsteadOfLoading)
{
    write("data/model/gone.bin", Pattern(300000));
    write("data/model/short.bin", Pattern(300000));
    write("data/model/ok.bin", "ok");
    start();
    ASSERT_TRUE(m_cache->entry("data/model/gone.bin", 1));
    ASSERT_TRUE(m_cache->entry("data/model/short.bin", 1));
    ASSERT_TRUE(m_cache->entry("data/model/ok.bin", 1));
    // Both files change after entry() accepted them at 300000 bytes, so the trouble only shows
    // when the loader reads.
    std::filesystem::remove("data/model/gone.bin");
    std::filesystem::resize_file("data/model/short.bin", 200000);
    m_cache->loadWait(1);
    m_cache->startLoad(clFileCacheManager::SPLIT_128K);
    // Four ticks cover one for the missing file, two for the short one and one for ok.bin. The
    // second chunk of short.bin finds only 68928 bytes left after the first 131072.
    m_clock.step(4);
    EXPECT_EQ(m_cache->getLoadWaitCount(), 0) << "nobody waits for a failed file";
    EXPECT_EQ(m_cache->getLoadCount(), 1);
    EXPECT_FALSE(m_cache->isLoad("data/model/gone.bin"));
    EXPECT_FALSE(m_cache->isLoad("data/model/short.bin"));
    EXPECT_TRUE(m_cache->isLoad("data/model/ok.bin"));
    EXPECT_EQ(cached("data/model/short.bin"), "<none>");

    testing::internal::CaptureStdout();
    m_cache->dumpList();
    // Failed files stay listed in entry order until they are freed.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[dump clFileCacheManager]\n"
              "data/model/gone.bin : FAILED\n"
              "data/model/short.bin : FAILED\n"
              "data/model/ok.bin : LOAD\n");
    m_cache->freeAll();
    EXPECT_FALSE(m_cache->isEntry("data/model/gone.bin")) << "a failed entry can be freed";
}

TEST_F(FileCacheTest, DumpListNamesEveryState)
{
    write("data/model/a.bin", "a");
    write("data/model/b.bin", "b");
    write("data/model/c.bin", "c");
    start();
    // Each file gets its own key so the three can end in different states: key 1 is never queued,
    // and of keys 2 and 3 the single tick below reads only the first. The FAILED state is covered
    // by the test before.
    m_cache->entry("data/model/a.bin", 1);
    m_cache->entry("data/model/b.bin", 2);
    m_cache->entry("data/model/c.bin", 3);
    m_cache->loadWait(2);
    m_cache->loadWait(3);
    m_cache->startLoad(clFileCacheManager::SPLIT_WHOLE);
    m_clock.step();
    testing::internal::CaptureStdout();
    m_cache->dumpList();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[dump clFileCacheManager]\n"
              "data/model/a.bin : ENTRY\n"
              "data/model/b.bin : LOAD\n"
              "data/model/c.bin : LOAD-WAIT\n");
}

TEST_F(FileCacheTest, RegistersItselfForItsLifetime)
{
    start();
    EXPECT_EQ(clFileCacheManager::getInstance(), m_cache.get());
    // Same order as in TearDown(), which later repeats both calls on the already empty pointer.
    m_clock.open();
    m_cache.reset();
    EXPECT_EQ(clFileCacheManager::getInstance(), nullptr);
}

}  // namespace
