#include "common/sprite/clSpriteManager.h"

#include <gtest/gtest.h>

#include <array>

#include "common/gl/clMMTEXCTRL.h"
#include "common/gl/glpack.h"
#include "common/shader.h"
#include "common/sprite/ImageTables.h"
#include "common/sprite/clImageResourceManager.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/ImageFixture.h"
#include "tests/support/ProgramData.h"

namespace {

constexpr int RED = 5;     // "test", 256 × 256, alpha
constexpr int GREEN = 6;   // "Cross"
constexpr int BLUE = 7;    // "ad_00"
constexpr int OPAQUE = 10; // "test2", no alpha

stDdsFixture Solid(uint8_t r, uint8_t g, uint8_t b)
{
    stDdsFixture fixture;
    fixture.red = r;
    fixture.green = g;
    fixture.blue = b;
    return fixture;
}

class SpriteManagerTest : public GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        LinkProgramData(m_dir.path());
        WriteImageFile(m_dir.path(), RED, Solid(255, 0, 0));
        WriteImageFile(m_dir.path(), GREEN, Solid(0, 255, 0));
        WriteImageFile(m_dir.path(), BLUE, Solid(0, 0, 255));
        WriteImageFile(m_dir.path(), OPAQUE, Solid(255, 255, 255));
        mmCreateTextureControler();
        m_shaders = new clShaderManager();
        clImageResourceManager::create(ImageFileList, IMAGE_FILE_COUNT);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        glViewport(0, 0, 1360, 768);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    void TearDown() override
    {
        delete clImageResourceManager::getInstance();
        delete m_shaders;
        mmDestoryTextureControler();
    }

    // A 20 × 20 sprite of `image` with its top-left corner at (x, y).
    static clSpriteEntry Sprite(int image, float x, float y, float key = 0.0f)
    {
        clSpriteEntry sprite;
        sprite.m_image_id = image;
        sprite.m_x = x;
        sprite.m_y = y;
        sprite.m_scale_x = 20.0f / 256.0f;
        sprite.m_scale_y = 20.0f / 256.0f;
        sprite.m_sort_key = key;
        return sprite;
    }

    // The colour at sprite pixel (x, y) of the back buffer.
    static std::array<int, 3> Pixel(int x, int y)
    {
        unsigned char rgb[3] = {};
        glReadBuffer(GL_BACK);
        glReadPixels(x, 767 - y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        return {rgb[0], rgb[1], rgb[2]};
    }

    TempWorkDir m_dir;
    clShaderManager* m_shaders = nullptr;
};

TEST_F(SpriteManagerTest, EightEqualSpritesAreOneCallOfThirtyTwoVerticesAndANinthStartsANewBatch)
{
    clSpriteManager manager(64);
    ASSERT_TRUE(manager.begin());
    for (int i = 0; i < 8; ++i) {
        clSpriteEntry sprite = Sprite(RED, 30.0f * i, 0.0f);
        ASSERT_TRUE(manager.entry(sprite));
    }
    ASSERT_TRUE(manager.end());
    EXPECT_EQ(manager.draw(), 0);
    EXPECT_EQ(manager.getDrawStats().batches, 1);
    EXPECT_EQ(manager.getDrawStats().vertices, 32);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(Pixel(30 * i + 10, 10), (std::array<int, 3>{255, 0, 0})) << i;
    }

    ASSERT_TRUE(manager.begin());
    for (int i = 0; i < 9; ++i) {
        clSpriteEntry sprite = Sprite(GREEN, 30.0f * i, 40.0f);
        manager.entry(sprite);
    }
    manager.end();
    manager.draw();
    EXPECT_EQ(manager.getDrawStats().batches, 2);
    EXPECT_EQ(manager.getDrawStats().firstBatchVertices, 32);
    EXPECT_EQ(manager.getDrawStats().vertices, 36);
    EXPECT_EQ(Pixel(8 * 30 + 10, 50), (std::array<int, 3>{0, 255, 0}));
}

TEST_F(SpriteManagerTest, AnyDifferenceOfStateStartsANewBatch)
{
    clSpriteManager manager(64);
    using Change = void (*)(clSpriteEntry&);
    const Change changes[] = {
        [](clSpriteEntry& e) { e.m_modulate[2] = 0.5f; },
        [](clSpriteEntry& e) { e.m_offset[0] = 0.1f; },
        [](clSpriteEntry& e) { e.m_blend_mode = 1; },
        [](clSpriteEntry& e) { e.m_depth_write = true; },
        [](clSpriteEntry& e) { e.m_image_id = BLUE; },
    };
    for (Change change : changes) {
        manager.begin();
        clSpriteEntry first = Sprite(RED, 0.0f, 0.0f);
        clSpriteEntry second = Sprite(RED, 30.0f, 0.0f);
        change(second);
        manager.entry(first);
        manager.entry(second);
        manager.end();
        manager.draw();
        EXPECT_EQ(manager.getDrawStats().batches, 2);
    }
}

TEST_F(SpriteManagerTest, AManagerOfSixtyFourRefusesTheSixtyFifthEntry)
{
    clSpriteManager manager(64);
    manager.begin();
    for (int i = 0; i < 64; ++i) {
        clSpriteEntry sprite = Sprite(RED, 0.0f, 0.0f);
        EXPECT_TRUE(manager.entry(sprite)) << i;
    }
    clSpriteEntry extra = Sprite(RED, 0.0f, 0.0f);
    EXPECT_FALSE(manager.entry(extra));
    manager.end();
    manager.draw();
    EXPECT_EQ(manager.getDrawStats().vertices, 64 * 4);
}

TEST_F(SpriteManagerTest, LowerKeysAreDrawnFirst)
{
    clSpriteManager manager(32);
    manager.begin();
    // Overlapping in steps of 10 pixels: the one drawn later covers the other.
    clSpriteEntry key3 = Sprite(BLUE, 20.0f, 0.0f, 3.0f);
    clSpriteEntry key1 = Sprite(RED, 0.0f, 0.0f, 1.0f);
    clSpriteEntry key2 = Sprite(GREEN, 10.0f, 0.0f, 2.0f);
    manager.entry(key3);
    manager.entry(key1);
    manager.entry(key2);
    manager.end();
    manager.draw();
    EXPECT_EQ(Pixel(5, 10), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(Pixel(15, 10), (std::array<int, 3>{0, 255, 0}));  // 2 over 1
    EXPECT_EQ(Pixel(25, 10), (std::array<int, 3>{0, 0, 255}));  // 3 over 2
}

TEST_F(SpriteManagerTest, EqualKeysKeepTheRegistrationOrderAndEntryAfterGoesFirst)
{
    clSpriteManager manager(32);
    manager.begin();
    clSpriteEntry red = Sprite(RED, 0.0f, 0.0f);
    clSpriteEntry green = Sprite(GREEN, 10.0f, 0.0f);
    clSpriteEntry blue = Sprite(BLUE, 5.0f, 0.0f);
    manager.entry(red);
    manager.entry(green);
    manager.entryAfter(blue);  // to the front: drawn first, under both
    manager.end();
    manager.draw();
    EXPECT_EQ(Pixel(12, 10), (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ(Pixel(7, 10), (std::array<int, 3>{255, 0, 0}));
}

TEST_F(SpriteManagerTest, RegistrationIsOpenOnlyBetweenBeginAndEnd)
{
    clSpriteManager manager(32);
    clSpriteEntry sprite = Sprite(RED, 0.0f, 0.0f);
    EXPECT_FALSE(manager.entry(sprite));
    EXPECT_EQ(manager.draw(), 1);  // nothing registered
    EXPECT_TRUE(manager.begin());
    EXPECT_TRUE(manager.entry(sprite));
    EXPECT_FALSE(manager.begin());  // keeps the list
    EXPECT_TRUE(manager.end());
    EXPECT_FALSE(manager.end());
    EXPECT_FALSE(manager.entry(sprite));
    EXPECT_TRUE(manager.entryAfter(sprite));
    EXPECT_EQ(manager.draw(), 0);
    EXPECT_EQ(manager.getDrawStats().vertices, 8);
    EXPECT_EQ(manager.draw(), 0);  // drawn again without new entries
    EXPECT_EQ(manager.getDrawStats().vertices, 8);
}

TEST_F(SpriteManagerTest, AutomaticBlendFollowsTheImagesAlphaAndAnUnloadableImageIsDropped)
{
    clSpriteManager manager(32);
    manager.begin();
    clSpriteEntry alpha = Sprite(RED, 0.0f, 0.0f);
    clSpriteEntry opaque = Sprite(OPAQUE, 30.0f, 0.0f);
    clSpriteEntry missing = Sprite(11, 60.0f, 0.0f);  // no file
    for (clSpriteEntry* e : {&alpha, &opaque, &missing}) {
        e->m_modulate[3] = 0.5f;
        manager.entry(*e);
    }
    manager.end();
    manager.draw();
    // Both automatic modes blend with one minus the source alpha.
    EXPECT_EQ(Pixel(10, 10), (std::array<int, 3>{128, 0, 0}));
    EXPECT_EQ(Pixel(40, 10), (std::array<int, 3>{128, 128, 128}));
    EXPECT_EQ(Pixel(70, 10), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(manager.getDrawStats().batches, 2);
    // The dropped batch does not come back with the next draw.
    manager.begin();
    manager.end();
    EXPECT_EQ(manager.draw(), 1);
}

TEST_F(SpriteManagerTest, AppliedEntriesKeepTheirVerticesAndScenesLoadThroughTheManager)
{
    clSpriteEntry sprite = Sprite(RED, 100.0f, 50.0f);
    sprite.m_pivot_x = 0.5f;
    sprite.m_pivot_y = 0.5f;
    sprite.applyUser();
    EXPECT_FLOAT_EQ(sprite.m_vertex[0][0], 90.0f);
    EXPECT_FLOAT_EQ(sprite.m_vertex[2][1], 60.0f);
    sprite.m_angle = 3.14159265f / 2.0f;
    sprite.applyUser();
    EXPECT_NEAR(sprite.m_vertex[0][0], 110.0f, 1e-3f);  // (−10, −10) turned a quarter
    EXPECT_NEAR(sprite.m_vertex[0][1], 40.0f, 1e-3f);

    EXPECT_TRUE(clSpriteManager::loadScene(65));
    EXPECT_TRUE(clImageResourceManager::getInstance()->isLive(1348));
    EXPECT_TRUE(clSpriteManager::freeScene(65));
    EXPECT_FALSE(clImageResourceManager::getInstance()->isLive(1348));
}

}  // namespace
