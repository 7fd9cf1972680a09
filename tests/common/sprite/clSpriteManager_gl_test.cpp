/*
 * Draws sprite lists into a real GL back buffer and checks the result by reading pixels and by the
 * manager's draw counters. A list is opened with begin, filled with entry, closed with end and
 * then drawn; sprites are ordered by their sort key, and neighbours of equal state share a batch.
 * The fixture writes small one-coloured images to a temporary folder, so a pixel's colour tells
 * which sprite covered it. Masks, the fader and the entry types that carry a matrix or atlas
 * coordinates are tested on the same setup.
 */
#include "common/sprite/clSpriteManager.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "common/gl/clMMTEXCTRL.h"
#include "common/gl/glpack.h"
#include "common/shader.h"
#include "common/sprite/ImageTables.h"
#include "common/sprite/clFader.h"
#include "common/sprite/clImageResourceManager.h"
#include "common/sprite/clSpriteMask.h"
#include "tests/support/common/GLTestContext.h"
#include "tests/support/common/ImageWriter.h"
#include "tests/support/common/PixelProbe.h"
#include "tests/support/common/ProgramData.h"

namespace {

constexpr int RED = 5;     // "test", 256 × 256, alpha
constexpr int GREEN = 6;   // "Cross"
constexpr int BLUE = 7;    // "ad_00"
constexpr int OPAQUE = 10; // "test2", no alpha
constexpr int CLEAR_MASK = 8;   // "bike2": alpha 0
constexpr int SOLID_MASK = 9;   // "sl_bg": alpha 1
// SetUp writes no file for this number. One test relies on that to have an image that cannot be
// loaded, and the mask test writes the file itself.
constexpr int HALF_MASK = 11;   // "ame_00": opaque left half, clear right half

stDdsFixture Solid(uint8_t r, uint8_t g, uint8_t b)
{
    stDdsFixture fixture;
    fixture.red = r;
    fixture.green = g;
    fixture.blue = b;
    return fixture;
}

stDdsFixture Mask(uint8_t alpha)
{
    stDdsFixture fixture;
    fixture.layout = enDdsLayout::DXT5;
    fixture.alpha = alpha;
    return fixture;
}

class SpriteManagerTest : public GLTestContext {
protected:
    // The image files are written before the managers are created, and the texture controller and
    // shaders exist before the image manager; TearDown takes them down in the reverse order. The
    // viewport of 1360 × 768 matches the sprite coordinates one to one, which the pixel checks
    // need.
    void SetUp() override
    {
        GLTestContext::SetUp();
        LinkProgramData(m_dir.path());
        WriteImageFile(m_dir.path(), RED, Solid(255, 0, 0));
        WriteImageFile(m_dir.path(), GREEN, Solid(0, 255, 0));
        WriteImageFile(m_dir.path(), BLUE, Solid(0, 0, 255));
        WriteImageFile(m_dir.path(), OPAQUE, Solid(255, 255, 255));
        WriteImageFile(m_dir.path(), CLEAR_MASK, Mask(0));
        WriteImageFile(m_dir.path(), SOLID_MASK, Mask(255));
        WriteImageFile(m_dir.path(), clFader::WHITE_IMAGE, Solid(255, 255, 255));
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
        clImageResourceManager::destroy();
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
        // The scale is relative to the image's own size: 256 pixels times 20 / 256 gives a side of
        // 20.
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
        // GL counts rows from the bottom and sprites from the top, so sprite row 0 is GL row 767.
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
    // draw returns 0 when it has drawn something and 1 when there was nothing to draw, so a 0 here
    // is success.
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
    // A batch holds at most eight sprites of four vertices. Nine sprites therefore split into 32
    // and 4 vertices, 36 in all.
    EXPECT_EQ(manager.getDrawStats().firstBatchVertices, 32);
    EXPECT_EQ(manager.getDrawStats().vertices, 36);
    EXPECT_EQ(Pixel(8 * 30 + 10, 50), (std::array<int, 3>{0, 255, 0}));
}

TEST_F(SpriteManagerTest, AListMadeOnAThreadWithoutGLDrawsOnTheDrawingThread)
{
    // A sequence's thread has no GL context: what the list needs of GL comes at its draw.
    std::unique_ptr<clSpriteManager> manager;
    std::thread([&] { manager = std::make_unique<clSpriteManager>(32); }).join();
    manager->begin();
    clSpriteEntry plain = Sprite(GREEN, 0.0f, 0.0f);
    clSpriteEntry masked = Sprite(RED, 30.0f, 0.0f);
    // The mask brings in the shader path as well, so both ways of drawing have to work for a list
    // that was made without a context.
    masked.m_mask_image_id = SOLID_MASK;
    manager->entry(plain);
    manager->entry(masked);
    manager->end();
    manager->draw();
    EXPECT_EQ(manager->getDrawStats().vertices, 8);
    EXPECT_EQ(Pixel(10, 10), (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ(Pixel(40, 10), (std::array<int, 3>{255, 0, 0}));
}

TEST_F(SpriteManagerTest, AnyDifferenceOfStateStartsANewBatch)
{
    clSpriteManager manager(64);
    using Change = void (*)(clSpriteEntry&);
    // A change touches a single field of the second sprite. Without it the two would share one
    // batch, so a count of 2 shows that this field is part of the comparison.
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
    // The refused entry leaves the list usable: it can be closed and drawn, with the first 64
    // sprites and nothing of the extra one.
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

// The sort's exchanges decide the order, also around a key that is not a number; a list
// already in order is left as registered.
TEST_F(SpriteManagerTest, KeysAroundANonNumberAndOrderedListsKeepTheExchangesOrder)
{
    // Every ordered comparison with a NaN is false, so such keys break the ordering that std::sort
    // requires, and replacing the sort can change these results. In {2, NaN, 1} no neighbouring
    // pair compares as out of order; the expected {2, 1, 0} needs the 2 and the 1 to be compared
    // across the NaN and exchanged.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::vector<float> keys;
        std::vector<int> order;  // registration indices in drawing order
    };
    const Case cases[] = {
        {{2.0f, nan, 1.0f}, {2, 1, 0}},
        {{nan, 2.0f, 1.0f}, {0, 2, 1}},
        {{0.0f, 0.0f, 1.0f, 1.0f}, {0, 1, 2, 3}},
    };
    clSpriteManager manager(32);
    for (const Case& c : cases) {
        manager.begin();
        for (std::size_t i = 0; i < c.keys.size(); ++i) {
            // The x position carries the registration index: sprite i starts at 10 × i, and
            // dividing the packet's first vertex by 10 gives i back. Nothing has to be drawn for
            // this, as the packets are read after end.
            clSpriteEntry sprite = Sprite(RED, 10.0f * static_cast<float>(i), 0.0f, c.keys[i]);
            manager.entry(sprite);
        }
        manager.end();
        std::vector<int> order;
        for (const clSpriteManager::clPacket_& packet : manager.getFramePackets()) {
            order.push_back(static_cast<int>(packet.vertex[0][0] / 10.0f));
        }
        EXPECT_EQ(order, c.order);
    }
}

TEST_F(SpriteManagerTest, EqualKeysKeepTheRegistrationOrderAndEntryAfterGoesFirst)
{
    clSpriteManager manager(32);
    manager.begin();
    clSpriteEntry red = Sprite(RED, 0.0f, 0.0f);
    clSpriteEntry green = Sprite(GREEN, 10.0f, 0.0f);
    // Blue spans x 5 to 25, red 0 to 20 and green 10 to 30. All three meet at pixel 12, where
    // green is the last drawn, while at pixel 7 only red and blue meet and red must cover blue.
    // Plain registration order would leave blue on top at both.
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
    // entryAfter still adds to a list that end has closed, where entry is refused. The draw
    // therefore shows two sprites, 8 vertices, and drawing keeps the list, so a second draw gives
    // the same count.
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
        // The blend mode is left at its default, which picks the blending by image. Half alpha
        // over black gives 255 × 0.5, rounded to 128, for both kinds of image.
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
    // The turn goes around the pivot: the corner offset (−10, −10) becomes (10, −10), which puts
    // it at (110, 40). The check allows a small error because the cosine of the rounded angle is
    // not exactly 0.
    sprite.m_angle = 3.14159265f / 2.0f;
    sprite.applyUser();
    EXPECT_NEAR(sprite.m_vertex[0][0], 110.0f, 1e-3f);  // (−10, −10) turned a quarter
    EXPECT_NEAR(sprite.m_vertex[0][1], 40.0f, 1e-3f);

    EXPECT_TRUE(clSpriteManager::loadScene(65));
    EXPECT_TRUE(clImageResourceManager::getInstance()->isLive(1348));
    EXPECT_TRUE(clSpriteManager::freeScene(65));
    EXPECT_FALSE(clImageResourceManager::getInstance()->isLive(1348));
}

TEST_F(SpriteManagerTest, BlendModesSelectTheirEquation)
{
    struct Case {
        int mode;
        std::array<int, 3> result;  // a red sprite over grey 0.5
    };
    // Modes 1 and 5 add the sprite to the background: red saturates at 255 and the other channels
    // keep the grey 128. Mode 3 subtracts it, so red falls to 0 and the others stay. Modes 0, 2
    // and the unknown 42 give the sprite's own colour. The tolerance of 1 is there because 0.5 ×
    // 255 = 127.5 may be stored as 127 or 128.
    const Case cases[] = {{0, {255, 0, 0}}, {1, {255, 128, 128}}, {5, {255, 128, 128}}, {3, {0, 128, 128}},
                          {2, {255, 0, 0}}, {42, {255, 0, 0}}};
    clSpriteManager manager(32);
    for (const Case& c : cases) {
        glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        manager.begin();
        clSpriteEntry sprite = Sprite(RED, 0.0f, 0.0f);
        sprite.m_blend_mode = c.mode;
        manager.entry(sprite);
        manager.end();
        manager.draw();
        const std::array<int, 3> pixel = Pixel(10, 10);
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_NEAR(pixel[channel], c.result[channel], 1) << "mode " << c.mode;
        }
    }
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

TEST_F(SpriteManagerTest, AMaskImageCutsTheSpriteThroughTheMaskShader)
{
    clSpriteManager manager(32);
    manager.begin();
    clSpriteEntry hidden = Sprite(RED, 0.0f, 0.0f);
    hidden.m_mask_image_id = CLEAR_MASK;
    clSpriteEntry shown = Sprite(RED, 30.0f, 0.0f);
    shown.m_mask_image_id = SOLID_MASK;
    clSpriteEntry plain = Sprite(GREEN, 60.0f, 0.0f);
    manager.entry(hidden);
    manager.entry(shown);
    manager.entry(plain);
    manager.end();
    manager.draw();
    // The sprites differ in mask or image, so none of them share a batch. The plain one comes last
    // on purpose: it must appear unmasked after two masked batches, and no shader program may stay
    // bound once the draw is over.
    EXPECT_EQ(manager.getDrawStats().batches, 3);
    EXPECT_EQ(Pixel(10, 10), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(Pixel(40, 10), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(Pixel(70, 10), (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ(GetGLUseProgram(), 0u);
}

// The picture (256 × 256 at half scale) spans x 100..228; the mask (256 wide, unscaled)
// starts at x 4, so the picture sees mask u 0.375..0.875 and the mask's opaque left half
// ends at x 132, a quarter of the way across the picture.
TEST_F(SpriteManagerTest, ASimpleMaskIsSampledAtItsOwnBoxNotThePictures)
{
    stDdsFixture fixture;
    fixture.layout = enDdsLayout::RGBA8888;
    // The 64 columns stretch across the mask's width of 256, so the alpha edge at column 32 lies
    // at its middle: x 4 + 128 = 132.
    fixture.width = 64;
    fixture.height = 64;
    fixture.red = fixture.green = fixture.blue = 255;
    std::vector<unsigned char> bytes = BuildDds(fixture);
    // The pixels are the last 64 × 64 × 4 bytes of the file, so their start is counted back from
    // its end, whatever the length of the header.
    const std::size_t pixels = bytes.size() - 64 * 64 * 4;
    for (std::size_t row = 0; row < 64; ++row) {
        for (std::size_t column = 32; column < 64; ++column) {
            bytes[pixels + (row * 64 + column) * 4 + 3] = 0;  // alpha of BGRA
        }
    }
    WriteFixtureFile(m_dir.path(), ImageFileList[HALF_MASK].fileName, bytes);

    clSpriteAnimeDummyBox picture;
    // The boxes take the matrix row by row, with the translation at indices 2 and 5. The matrix
    // entries in the last test of these keep it at 4 and 5, so the two layouts cannot be
    // exchanged.
    const float pictureMatrix[6] = {0.5f, 0.0f, 100.0f, 0.0f, 0.5f, 100.0f};
    picture.setMatrix(pictureMatrix);
    picture.setColorTransform(256, 256, 256, 256, 0, 0, 0, 0);
    clSpriteAnimeDummyBox mask;
    const float maskMatrix[6] = {1.0f, 0.0f, 4.0f, 0.0f, 1.0f, 100.0f};
    mask.setMatrix(maskMatrix);
    clSpriteManager manager(32);
    clSpriteMask masked;
    manager.begin();
    masked.entry(&manager);
    manager.end();
    EXPECT_EQ(manager.draw(), 1) << "a mask before its init registers nothing";

    masked.init(RED, HALF_MASK, &picture, &mask);
    manager.begin();
    masked.entry(&manager);
    manager.end();
    manager.draw();
    const std::array<int, 3> red{255, 0, 0};
    const std::array<int, 3> black{0, 0, 0};
    // Sampled in its own box the mask is read at (110 − 4) / 256 = 0.41 here, in the opaque half,
    // and at (150 − 4) / 256 = 0.57 for the next pixel, in the clear half. Were the picture's
    // coordinates used, x 150 would read (150 − 100) / 128 = 0.39 and come out red.
    EXPECT_EQ(Pixel(110, 150), red) << "under the mask's opaque half";
    EXPECT_EQ(Pixel(150, 150), black) << "past the mask's edge, though inside the picture's left half";
    EXPECT_EQ(Pixel(200, 150), black);
}

TEST_F(SpriteManagerTest, AFaderDrawsItsImageWithTheOppositeOfItsFade)
{
    clSpriteManager manager(32);
    clFader fader(&manager);
    EXPECT_TRUE(clImageResourceManager::getInstance()->isLive(clFader::BLACK_IMAGE));
    EXPECT_TRUE(clImageResourceManager::getInstance()->isLive(clFader::WHITE_IMAGE));
    fader.setFade(1.0f, 1.0f, 0.0f, false);
    manager.begin();
    fader.draw();
    manager.end();
    EXPECT_EQ(manager.draw(), 1);  // a clear picture draws nothing
    // The picture's alpha is one minus the fade: 1 − 0.25 = 0.75, and 255 × 0.75 = 191.25 over
    // black. A fade of 1 above makes it fully clear.
    fader.setFade(0.25f, 0.25f, 0.0f, false);
    manager.begin();
    fader.draw();
    manager.end();
    EXPECT_EQ(manager.draw(), 0);
    for (int channel : Pixel(1000, 700)) {
        EXPECT_NEAR(channel, 191, 1);  // white at alpha 0.75 over black
    }
}

// Every list is drawn twice over the same cleared screen, leaving out the packets that
// cannot change a pixel and drawing them all; colour and depth must match to the bit.
TEST_F(SpriteManagerTest, LeftOutPacketsChangeNoPixelOfColourOrDepth)
{
    struct Case {
        const char* name;
        std::vector<clSpriteEntry> sprites;
        int skipped;
        int batchesSaved;
    };
    // These helpers take the sprite by value and return the changed copy, so they can be nested to
    // combine settings in the table.
    auto alpha = [](clSpriteEntry sprite, float modulate, float offset) {
        sprite.m_modulate[3] = modulate;
        sprite.m_offset[3] = offset;
        return sprite;
    };
    auto depth = [](clSpriteEntry sprite, bool test, bool write) {
        sprite.m_depth_test = test;
        sprite.m_depth_write = write;
        return sprite;
    };
    auto masked = [](clSpriteEntry sprite, int mask) {
        sprite.m_mask_image_id = mask;
        return sprite;
    };
    const clSpriteEntry base = Sprite(GREEN, 5.0f, 5.0f);
    // The numbers are the packets left out and the batches saved by that. In the first case three
    // batches become one, because the two red sprites turn into neighbours. The four sprites off
    // the edges share a batch, so leaving out four saves one. An edge that is merely touched
    // counts as seen: at y −20 a sprite of height 20 ends exactly at 0 and is kept, while at −21
    // it goes. A clear factor alone is not enough, since a positive offset can still raise the
    // alpha.
    const Case cases[] = {
        {"clear between two equal sprites, which then share a batch",
         {Sprite(RED, 0.0f, 0.0f), alpha(Sprite(BLUE, 10.0f, 0.0f), 0.0f, 0.0f), Sprite(RED, 20.0f, 0.0f)}, 1, 2},
        {"negative modulate alpha", {base, alpha(Sprite(RED, 0.0f, 0.0f), -0.5f, 0.0f)}, 1, 1},
        {"negative offset alpha", {base, alpha(Sprite(RED, 0.0f, 0.0f), 0.0f, -0.25f)}, 1, 1},
        {"clear modulate, positive offset", {base, alpha(Sprite(RED, 0.0f, 0.0f), 0.0f, 0.5f)}, 0, 0},
        {"faint but seen", {base, alpha(Sprite(RED, 0.0f, 0.0f), 0.01f, 0.0f)}, 0, 0},
        {"clear depth writer before a depth-tested sprite",
         {depth(alpha(Sprite(RED, 0.0f, 0.0f), 0.0f, 0.0f), true, true), depth(Sprite(BLUE, 5.0f, 5.0f), true, true)},
         1, 1},
        {"clear under a mask", {base, masked(alpha(Sprite(RED, 0.0f, 0.0f), 0.0f, 0.0f), SOLID_MASK)}, 1, 1},
        {"wholly off each edge",
         {base, Sprite(RED, -21.0f, 100.0f), Sprite(RED, 1361.0f, 100.0f), Sprite(RED, 100.0f, -21.0f),
          Sprite(RED, 100.0f, 769.0f)},
         4, 1},
        {"partly off or touching an edge",
         {base, Sprite(RED, -10.0f, 100.0f), Sprite(RED, 1350.0f, 100.0f), Sprite(RED, 100.0f, -20.0f),
          Sprite(RED, 100.0f, 760.0f), Sprite(BLUE, 1360.0f, 300.0f)},
         0, 0},
    };
    clSpriteManager manager(64);
    for (const Case& c : cases) {
        stPicture colour[2];
        std::vector<float> depths[2];
        int batches[2] = {};
        for (int skip = 0; skip < 2; ++skip) {
            // Colour and depth are both cleared, or the second pass would start from the first
            // one's picture and the comparison would prove nothing.
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            manager.setSkipUnseen(skip == 1);
            manager.begin();
            // Copied, so that whatever entry does to a sprite cannot carry over from the first
            // pass to the second.
            for (clSpriteEntry sprite : c.sprites) {
                manager.entry(sprite);
            }
            manager.end();
            manager.draw();
            EXPECT_EQ(manager.getDrawStats().skipped, skip == 1 ? c.skipped : 0) << c.name;
            batches[skip] = manager.getDrawStats().batches;
            colour[skip] = ReadScreenRegion(0, 0, 1360, 768);
            depths[skip].resize(1360 * 768);
            glReadPixels(0, 0, 1360, 768, GL_DEPTH_COMPONENT, GL_FLOAT, depths[skip].data());
        }
        EXPECT_EQ(batches[0] - batches[1], c.batchesSaved) << c.name;
        EXPECT_TRUE(colour[0].rgba == colour[1].rgba) << c.name;
        EXPECT_TRUE(depths[0] == depths[1]) << c.name;
        // At least one lit pixel is required, since two black screens would also compare as equal.
        EXPECT_GT(CountPixels(colour[0], [](stPicture::tRGBA p) { return p[0] + p[1] + p[2] > 0; }), 0) << c.name;
    }
}

TEST_F(SpriteManagerTest, UVAndMatrixEntriesPlaceTheirCorners)
{
    clSpriteEntryUV uv(ImageUVList[2]);  // 32 × 76 texels of the 1024 × 1024 atlas 472
    uv.m_x = 100.0f;
    uv.m_y = 100.0f;
    uv.applyUser();
    // The sprite is centred on its position without a pivot being set: 100 − 32 / 2 = 84 and 100 −
    // 76 / 2 = 62. The texture coordinate further down is 452 / 1024, which a float holds exactly,
    // so it is compared without tolerance.
    EXPECT_FLOAT_EQ(uv.m_vertex[0][0], 84.0f);
    EXPECT_FLOAT_EQ(uv.m_vertex[0][1], 62.0f);
    EXPECT_FLOAT_EQ(uv.m_vertex[2][0], 116.0f);
    EXPECT_FLOAT_EQ(uv.m_vertex[2][1], 138.0f);
    EXPECT_EQ(uv.m_texture.point[1].x, 0.44140625f);

    clSpriteMatrixEntry matrix;
    matrix.m_image_id = RED;  // 256 × 256
    const float m[6] = {0.0f, -1.0f, 1.0f, 0.0f, 10.0f, 20.0f};  // a quarter turn, then moved
    std::copy(m, m + 6, matrix.m_matrix);
    matrix.m_z = 0.5f;
    matrix.applyUser();
    // Vertex 2 is the corner (256, 256) before the matrix. x becomes m[0] · 256 + m[1] · 256 +
    // m[4] = −256 + 10, and y becomes m[2] · 256 + m[3] · 256 + m[5] = 256 + 20.
    EXPECT_FLOAT_EQ(matrix.m_vertex[2][0], 10.0f - 256.0f);
    EXPECT_FLOAT_EQ(matrix.m_vertex[2][1], 20.0f + 256.0f);
    EXPECT_FLOAT_EQ(matrix.m_vertex[3][2], 0.5f);

    clSpriteMatrixEntryUV scaled;
    scaled.m_image_id = RED;
    scaled.m_pivot_x = 0.5f;
    scaled.m_pivot_y = 0.5f;
    scaled.m_scale_x = 0.5f;
    scaled.m_scale_y = 2.0f;
    scaled.m_matrix[4] = 300.0f;
    scaled.applyUser();
    // Pivot and scale apply before the matrix: the corner lies 256 × 0.5 × 0.5 = 64 left of the
    // origin and 256 × 0.5 × 2 = 256 above it, and the translation then moves x by 300.
    EXPECT_FLOAT_EQ(scaled.m_vertex[0][0], 300.0f - 64.0f);
    EXPECT_FLOAT_EQ(scaled.m_vertex[0][1], -256.0f);

    testing::internal::CaptureStdout();
    // Valid indices end at 3. Anything else tested here, the 4, is reported on standard output and
    // answered with the first point, so the caller still gets a usable pointer.
    EXPECT_EQ(uv.m_texture.getArray(4), &uv.m_texture.point[0]);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "invalidate range 4\n");
    EXPECT_EQ(uv.m_texture.getArray(3), &uv.m_texture.point[3]);
}

}  // namespace
