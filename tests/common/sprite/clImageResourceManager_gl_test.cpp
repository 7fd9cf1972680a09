/*
 * Checks how the image manager counts references and when it gives up a texture. A load adds a
 * reference; a release takes one away or, when forced, drops them all, and the texture goes with
 * the last. Ids without a usable record are refused, while a record whose file is absent still
 * counts as loaded. Scene and whole-table calls apply the same rules to many images.
 */
#include "common/sprite/clImageResourceManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "common/gl/clMMTEXCTRL.h"
#include "common/sprite/ImageTables.h"
#include "tests/support/common/GLTestContext.h"
#include "tests/support/common/ImageWriter.h"

namespace {

class ImageResourceManagerTest : public GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        // Loading an image puts its texture under this controller, so it is created before the
        // manager and destroyed after it.
        mmCreateTextureControler();
        // Image 5 is the one image with a real file; loads of other ids find none.
        WriteImageFile(m_dir.path(), 5, stDdsFixture{});
        m_images = clImageResourceManager::create(ImageFileList, IMAGE_FILE_COUNT);
    }
    void TearDown() override
    {
        clImageResourceManager::destroy();
        mmDestoryTextureControler();
    }

    TempWorkDir m_dir;
    clImageResourceManager* m_images = nullptr;
};

TEST_F(ImageResourceManagerTest, ReferencesKeepAnImageUntilItsLastRelease)
{
    // A second create returns the existing manager.
    ASSERT_EQ(clImageResourceManager::create(ImageFileList, IMAGE_FILE_COUNT), m_images);
    EXPECT_TRUE(m_images->load(5, false));
    EXPECT_TRUE(m_images->load(5, true));
    EXPECT_GT(m_images->getTextureHandle(5), 0);
    // True releases a single reference, so after two loads one remains and the texture stays.
    m_images->free(5, true);
    EXPECT_TRUE(m_images->isLive(5));
    EXPECT_EQ(m_images->getReferences(5), 1);
    EXPECT_GT(m_images->getTextureHandle(5), 0);
    m_images->free(5, true);
    EXPECT_FALSE(m_images->isLive(5));
    EXPECT_EQ(m_images->getTextureHandle(5), -1);
    m_images->free(5, true);  // nothing left to release
    EXPECT_EQ(m_images->getReferences(5), 0);
}

TEST_F(ImageResourceManagerTest, AForcedReleaseUnloadsAtOnce)
{
    m_images->load(5, false);
    m_images->load(5, false);
    // Just one image is loaded, so the first slot in use is its own. The number is noted now,
    // because the slot cannot be found this way after the release.
    const int slot = [] {
        for (int i = 0; i < clMMTEXCTRL::SLOT_COUNT; ++i) {
            if (mm_control_texture[i].references > 0) {
                return i;
            }
        }
        return -1;
    }();
    ASSERT_GE(slot, 0);
    // False ignores the count and drops both references together, in the manager and in the
    // texture table.
    m_images->free(5, false);
    EXPECT_FALSE(m_images->isLive(5));
    EXPECT_EQ(m_images->getReferences(5), 0);
    EXPECT_EQ(mm_control_texture[slot].references, 0);
}

TEST_F(ImageResourceManagerTest, InvalidIdsAndRecordsWithoutAFileAreRefused)
{
    for (int id : {0, -1, IMAGE_FILE_COUNT}) {
        EXPECT_FALSE(m_images->load(id, false)) << id;
        EXPECT_EQ(m_images->getTextureHandle(id), -1) << id;
        EXPECT_EQ(m_images->getSize(id), nullptr) << id;
        EXPECT_FALSE(m_images->isAlpha(id)) << id;
        EXPECT_EQ(m_images->getPalleteMember(id), -1) << id;
    }
    // Id 1 lies inside the table, so the id check passes; the load is refused because its record
    // names no file.
    EXPECT_TRUE(m_images->chkValidedFileID(1));
    EXPECT_EQ(m_images->getFileName(1), nullptr);
    EXPECT_FALSE(m_images->load(1, false));
    EXPECT_FALSE(m_images->isLive(1));
}

TEST_F(ImageResourceManagerTest, AMissingFileIsMarkedLoadedWithoutATexture)
{
    EXPECT_TRUE(m_images->load(6, false));
    EXPECT_TRUE(m_images->isLive(6));
    EXPECT_EQ(m_images->getTextureHandle(6), -1);
}

TEST_F(ImageResourceManagerTest, ASceneLoadsExactlyItsImages)
{
    m_images->loadScene(62, false);
    for (int id = 0; id < IMAGE_FILE_COUNT; ++id) {
        // Being live does not depend on a texture, so images of the scene without a file count
        // too.
        EXPECT_EQ(m_images->isLive(id), ImageFileList[id].scene == 62) << id;
    }
    m_images->freeScene(62, true);
    for (int id : {5, 10, 67, 130, 297}) {
        EXPECT_FALSE(m_images->isLive(id)) << id;
    }
}

TEST_F(ImageResourceManagerTest, FreeAllReleasesOneReferenceOfEveryImageAndDumpListsTheLoaded)
{
    m_images->load(5, false);
    m_images->load(67, false);
    m_images->load(67, false);
    m_images->dumpFile("dump.txt");
    std::ifstream in("dump.txt");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // One line per loaded image in id order; 67 appears once despite its two references.
    EXPECT_EQ(text, "data/sprite/us/resource/test.dds\ndata/sprite/us/resource/black_mask.dds\n");
    m_images->freeAll(true);
    EXPECT_FALSE(m_images->isLive(5));
    // Loaded twice, so one reference survives freeAll.
    EXPECT_TRUE(m_images->isLive(67));
}

}  // namespace
