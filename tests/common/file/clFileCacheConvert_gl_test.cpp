// Loaded textures and sprite images become GL textures on the main thread.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "common/file/clFileCacheManager.h"
#include "common/file/clFileSizeManager.h"
#include "common/gl/clMMTEXCTRL.h"
#include "common/sprite/ImageTables.h"
#include "common/sprite/clImageResourceManager.h"
#include "tests/support/common/DdsWriter.h"
#include "tests/support/common/FakeStepClock.h"
#include "tests/support/common/GLTestContext.h"
#include "tests/support/common/ImageWriter.h"

namespace {

// Also an index into ImageFileList; the tests below rely on that row being the us path, because a
// second file differs from it only in the folder.
constexpr int TEST_IMAGE = 5;  // "data/sprite/us/resource/test.dds"

class FileCacheConvertTest : public GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        mmCreateTextureControler();
        clImageResourceManager::create(ImageFileList, IMAGE_FILE_COUNT);
    }
    void TearDown() override
    {
        // Opening the clock first lets a loader that waits for a step run on, so destroying the
        // cache does not wait for a tick nobody gives. The cache then goes before the image and
        // texture managers, in reverse order of creation.
        m_clock.open();
        m_cache.reset();
        clImageResourceManager::destroy();
        mmDestoryTextureControler();
    }
    // Reads the paths fully under key 1, with one step per file because SPLIT_WHOLE takes a file
    // in a single tick. A failed ASSERT leaves only this helper, so the calling test still runs
    // on.
    void load(std::initializer_list<const char*> paths)
    {
        m_sizes = std::make_unique<clFileSizeManager>();
        m_cache = std::make_unique<clFileCacheManager>(m_clock);
        for (const char* path : paths) {
            ASSERT_TRUE(m_cache->entry(path, 1)) << path;
        }
        m_cache->loadWait(1);
        m_cache->startLoad(clFileCacheManager::SPLIT_WHOLE);
        m_clock.step(static_cast<int>(paths.size()));
        ASSERT_EQ(m_cache->getLoadCount(), static_cast<int>(paths.size()));
        for (const char* path : paths) {
            std::filesystem::remove(path);  // from now on only the cache holds it
        }
    }
    // Counts by slot name and skips slots without references before looking at their names. A
    // result of 0 therefore means either no such texture or one already released.
    static int References(const char* name)
    {
        for (int i = 0; i < clMMTEXCTRL::SLOT_COUNT; ++i) {
            if (mm_control_texture[i].references > 0 && std::strcmp(mm_control_texture[i].name, name) == 0) {
                return mm_control_texture[i].references;
            }
        }
        return 0;
    }

    TempWorkDir m_dir;
    FakeStepClock m_clock;
    std::unique_ptr<clFileSizeManager> m_sizes;
    std::unique_ptr<clFileCacheManager> m_cache;
};

TEST_F(FileCacheConvertTest, TexturesLoadFromTheCachedBytesAndAreReleasedAgain)
{
    WriteDdsTexture(m_dir.path(), "t.dds", stDdsFixture{});
    load({"data/texture/t.dds"});
    EXPECT_EQ(clMMTEXCTRL::setTexture("./data/texture/t.dds", true), 0) << "the reader asks the cache first";
    // Gives back the reference taken by the direct call, so that the counts below come from
    // convert() alone.
    clMMTEXCTRL::releaseTexture(0);
    m_cache->convert(clFileCacheManager::TYPE_MODEL);
    EXPECT_EQ(References("t.dds"), 0) << "kinds outside the mask stay";
    m_cache->convert(clFileCacheManager::TYPE_TEXTURE);
    EXPECT_EQ(References("t.dds"), 1);
    m_cache->freeConvert(clFileCacheManager::TYPE_TEXTURE);
    EXPECT_EQ(References("t.dds"), 0);
    EXPECT_FALSE(m_cache->isEntry("data/texture/t.dds"));
}

TEST_F(FileCacheConvertTest, SpriteImagesMatchTheirTableRowByTheExactPath)
{
    const std::string row = ImageFileList[TEST_IMAGE].fileName;
    WriteImageFile(m_dir.path(), TEST_IMAGE, stDdsFixture{});
    // Texture files are written below data/texture, so the leading ".." puts this one at
    // data/sprite/jp/resource/test.dds. It shares its file name with the table row but not its
    // folder.
    WriteDdsTexture(m_dir.path(), "../sprite/jp/resource/test.dds", stDdsFixture{});
    load({row.c_str(), "data/sprite/jp/resource/test.dds"});
    clImageResourceManager* images = clImageResourceManager::getInstance();
    m_cache->convert(clFileCacheManager::TYPE_SPRITE);
    EXPECT_EQ(images->getReferences(TEST_IMAGE), 1) << "loaded once, from the cache, for its own row only";
    EXPECT_GE(images->getTextureHandle(TEST_IMAGE), 0);
    // Even with the full mask only converted entries are dropped, which is why the loaded jp file
    // is still entered afterwards.
    m_cache->freeConvert(clFileCacheManager::TYPE_ALL);
    EXPECT_EQ(images->getReferences(TEST_IMAGE), 0);
    EXPECT_FALSE(m_cache->isEntry(row.c_str()));
    EXPECT_TRUE(m_cache->isEntry("data/sprite/jp/resource/test.dds")) << "an unmatched image is not converted";
}

}  // namespace
