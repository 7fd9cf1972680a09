// The file cache with its users: the model and motion pools read through it and take
// its buffers over, animations convert, and the loader runs beside a busy main thread.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/file/clFileCacheManager.h"
#include "common/file/clFileSizeManager.h"
#include "common/model/clModel.h"
#include "common/model/clMotion.h"
#include "tests/support/common/FakeClock.h"
#include "tests/support/common/FakeStepClock.h"
#include "tests/support/common/ModelFileWriter.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"

namespace {

// Holds a cache with its loader under a stepped clock, while the model and motion pools are global
// and outlive each test. Tests therefore have to leave the pools as they found them.
class FileCacheReadersTest : public testing::Test {
protected:
    void TearDown() override
    {
        // Lets a waiting loader run on so that the cache can be destroyed.
        m_clock.open();
        m_cache.reset();
    }
    // Starts the cache and reads `paths` completely.
    void load(const std::vector<std::string>& paths)
    {
        m_sizes = std::make_unique<clFileSizeManager>();
        m_cache = std::make_unique<clFileCacheManager>(m_clock);
        for (const std::string& path : paths) {
            ASSERT_TRUE(m_cache->entry(path.c_str(), 1)) << path;
        }
        m_cache->loadWait(1);
        m_cache->startLoad(clFileCacheManager::SPLIT_WHOLE);
        // One step per file, since SPLIT_WHOLE reads a file in one tick.
        m_clock.step(static_cast<int>(paths.size()));
        ASSERT_EQ(m_cache->getLoadCount(), static_cast<int>(paths.size()));
    }

    TempWorkDir m_dir;
    FakeStepClock m_clock;
    std::unique_ptr<clFileSizeManager> m_sizes;
    std::unique_ptr<clFileCacheManager> m_cache;
};

TEST_F(FileCacheReadersTest, PoolsReadLoadedFilesFromTheCache)
{
    WriteModelFile(m_dir.path(), "box.bin", BoxModel());
    WriteMotionFile(m_dir.path(), "bend.bin", StripBendMotion());
    load({"data/model/box.bin", "data/motion/bend.bin"});
    std::filesystem::remove("data/model/box.bin");
    std::filesystem::remove("data/motion/bend.bin");
    clModel model("box.bin");
    clMotion motion("bend.bin");
    EXPECT_NE(model.getRoot(), nullptr) << "read from the cache, the disk has no such file";
    EXPECT_NE(motion.getRoot(), nullptr);
    char* data = nullptr;
    // Without convert() the readers work beside the cache, so the buffer is still there after both
    // have loaded.
    ASSERT_TRUE(m_cache->getData("data/model/box.bin", &data, nullptr));
    EXPECT_NE(data, nullptr) << "the cache keeps its own copy";
}

TEST_F(FileCacheReadersTest, ConvertHandsModelsAndMotionsToTheirPoolsAndFreeConvertTakesThemBack)
{
    WriteModelFile(m_dir.path(), "box.bin", BoxModel());
    WriteMotionFile(m_dir.path(), "bend.bin", StripBendMotion());
    WriteDataFile(m_dir.path().string(), "data/anime/us/resource/a.anm", std::string(16, 'a'));
    load({"data/model/box.bin", "data/motion/bend.bin", "data/anime/us/resource/a.anm"});
    // Sizes are compared with these starting values, so entries already in the pools do not
    // matter.
    const std::size_t models = clModel::poolSize();
    const std::size_t motions = clMotion::poolSize();
    m_cache->convert(clFileCacheManager::TYPE_ALL);
    EXPECT_EQ(clModel::poolSize(), models + 1);
    EXPECT_EQ(clMotion::poolSize(), motions + 1);
    // Starting from a non-null marker proves that getData() wrote the null itself. It still
    // returns true for a converted model, so callers have to check the pointer as well as the
    // result.
    char* data = reinterpret_cast<char*>(0x1);
    EXPECT_TRUE(m_cache->getData("data/model/box.bin", &data, nullptr));
    EXPECT_EQ(data, nullptr) << "the pool owns the buffer now";
    EXPECT_TRUE(m_cache->isLoad("data/model/box.bin"));
    // The pool still uses the buffers, so a plain free skips converted entries; freeConvert() is
    // the call that gives them up.
    m_cache->freeAll();
    EXPECT_TRUE(m_cache->isEntry("data/model/box.bin")) << "converted entries are not freed";
    {
        // With the file gone from disk and the cache's buffer handed over, only the pool can
        // supply the model. The block ends its life before freeConvert(), so no reader holds the
        // pool entry when the size is compared.
        std::filesystem::remove("data/model/box.bin");
        clModel model("box.bin");
        EXPECT_NE(model.getRoot(), nullptr) << "shared from the pool";
    }
    m_cache->freeConvert(clFileCacheManager::TYPE_ALL);
    EXPECT_EQ(clModel::poolSize(), models);
    EXPECT_EQ(clMotion::poolSize(), motions);
    EXPECT_EQ(m_cache->getLoadCount(), 0);
}

TEST_F(FileCacheReadersTest, ReadersFallBackToTheDiskForAFailedEntry)
{
    WriteModelFile(m_dir.path(), "box.bin", BoxModel());
    m_sizes = std::make_unique<clFileSizeManager>();
    m_cache = std::make_unique<clFileCacheManager>(m_clock);
    ASSERT_TRUE(m_cache->entry("data/model/box.bin", 1));
    // The entry was accepted with the full model's size, so finding just 16 bytes makes the load
    // fail.
    WriteModelBytes(m_dir.path(), "box.bin", std::vector<char>(16, 'x'));  // shrank meanwhile
    m_cache->loadWait(1);
    m_cache->startLoad(clFileCacheManager::SPLIT_WHOLE);
    m_clock.step();
    EXPECT_FALSE(m_cache->isLoad("data/model/box.bin"));
    EXPECT_EQ(m_cache->getLoadWaitCount(), 0);
    // Puts the whole model back for the reader. The cache entry stays failed, so this copy is not
    // picked up by the cache.
    WriteModelFile(m_dir.path(), "box.bin", BoxModel());
    clModel model("box.bin");
    EXPECT_NE(model.getRoot(), nullptr) << "read from the disk";
    // A failed entry has nothing to convert. The exact count of 1 also relies on the pool being
    // empty when this test starts.
    m_cache->convert(clFileCacheManager::TYPE_ALL);
    EXPECT_EQ(clModel::poolSize(), 1u) << "only the reader's own entry";
}

// The loader reads while the main thread asks, converts and frees: ThreadSanitizer
// watches both.
TEST(FileCacheThreads, TheLoaderAndTheMainThreadShareTheCacheSafely)
{
    TempWorkDir dir;
    std::vector<std::string> paths;
    for (int i = 0; i < 12; ++i) {
        paths.push_back("data/anime/us/resource/f" + std::to_string(i) + ".anm");
        // Length and letter both differ per file, from 200000 times 'a' for f0 to 200011 times 'l'
        // for f11, so mixed-up buffers or sizes show. At 128 KiB per tick each file takes two
        // chunks, which gives the main thread half-read files to run into.
        WriteDataFile(dir.path().string(), paths.back(), std::string(200000 + i, static_cast<char>('a' + i)));
    }
    clFileSizeManager sizes;
    FakeClock clock(0.0, 20000);
    {
        clFileCacheManager cache(clock);
        for (const std::string& path : paths) {
            ASSERT_TRUE(cache.entry(path.c_str(), 1));
        }
        cache.loadWait(1);
        cache.startLoad(clFileCacheManager::SPLIT_128K);
        // Polls without sleeping to make the two threads meet often. The results are dropped
        // because they depend on timing.
        while (cache.getLoadWaitCount() > 0) {
            cache.convert(clFileCacheManager::TYPE_ALL);
            cache.isLoad(paths[0].c_str());
            cache.getSplitLoad();
        }
        cache.stop();
        // The last file can finish after the loop's final convert() and before the count is read,
        // so one more pass picks it up.
        cache.convert(clFileCacheManager::TYPE_ALL);
        for (std::size_t i = 0; i < paths.size(); ++i) {
            // Unlike models, converted animations keep their buffer in the cache, so the bytes can
            // still be compared here.
            char* data = nullptr;
            unsigned int size = 0;
            ASSERT_TRUE(cache.getData(paths[i].c_str(), &data, &size));
            EXPECT_EQ(std::string(data, size), std::string(200000 + i, static_cast<char>('a' + i)));
        }
        // Drops only converted entries, so a count of 0 afterwards also shows that convert()
        // missed none of the twelve.
        cache.freeConvert(clFileCacheManager::TYPE_ALL);
        EXPECT_EQ(cache.getLoadCount(), 0);
    }
    // Read after the inner block has destroyed the cache, when its loader no longer adds sleeps to
    // the list.
    EXPECT_FALSE(clock.sleeps().empty());
    EXPECT_EQ(clock.sleeps().front(), clFileCacheManager::TICK_NS);
}

}  // namespace
