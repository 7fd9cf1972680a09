// Animations, masks and fonts drawn for real through the graphic frame's sprite list
// and read back from the window.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "common/draw/clGraphicFrame.h"
#include "common/sprite/ImageTables.h"
#include "common/sprite/clImageResourceManager.h"
#include "common/sprite/clSpriteAnime.h"
#include "common/sprite/clSpriteFont.h"
#include "common/sprite/clSpriteManager.h"
#include "common/sprite/clSpriteMask.h"
#include "common/sprite/clSpriteMaskAnime.h"
#include "tests/support/common/AnmWriter.h"
#include "tests/support/common/FontImageWriter.h"
#include "tests/support/common/GLTestContext.h"
#include "tests/support/common/GraphicFrameStack.h"
#include "tests/support/common/ImageWriter.h"
#include "tests/support/common/ProgramData.h"

namespace {

// These are row numbers of ImageFileList. The tests write their own picture under each row's file
// name, so the colours are true here and not in the program's data.
constexpr int RED = 5;    // 256 × 256
constexpr int GREEN = 8;  // 256 × 256
constexpr int BLUE = 7;   // 256 × 256
constexpr int SOLID_MASK = 9;
constexpr int PICTURE_ANIME = 2;
constexpr int MASK_ANIME = 3;

using tRGB = std::array<int, 3>;
const tRGB BLACK{0, 0, 0};

// Fields not set here keep the fixture's defaults, including size and layout.
stDdsFixture Solid(uint8_t r, uint8_t g, uint8_t b)
{
    stDdsFixture fixture;
    fixture.red = r;
    fixture.green = g;
    fixture.blue = b;
    return fixture;
}

// A part showing `image` as a w × h rectangle with its top-left corner at (x, y).
stAnmFixturePart Box(int image, float x, float y, float w, float h)
{
    // Scales are relative to a 256 pixel image: a width of 40 gives 0.15625, and 512 gives 2. With
    // an image of another size the part would not come out w × h.
    stAnmFixturePart part;
    part.image = image;
    part.a = w / 256.0f;
    part.d = h / 256.0f;
    part.tx = x;
    part.ty = y;
    return part;
}

// Draws into a real window from picture files made for the test. SetUp writes the files, builds
// the graphic frame and loads the images, in that order; a test then starts an animation with
// startOn, registers sprites through drawFrame and looks at single points with Pixel. The sprite
// manager belongs to the graphic frame, so m_sprites must not be used once TearDown has reset
// m_stack.
class SpriteAnimeDrawTest : public GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        LinkProgramData(m_dir.path());
        // Files have to be in place before the loads below: an image whose file is absent still
        // counts as loaded, but has no texture.
        WriteImageFile(m_dir.path(), RED, Solid(255, 0, 0));
        WriteImageFile(m_dir.path(), GREEN, Solid(0, 255, 0));
        WriteImageFile(m_dir.path(), BLUE, Solid(0, 0, 255));
        stDdsFixture mask;
        // The mask is written in a layout that carries an alpha channel.
        mask.layout = enDdsLayout::DXT5;
        WriteImageFile(m_dir.path(), SOLID_MASK, mask);
        m_stack = std::make_unique<GraphicFrameStack>();
        for (int image : {RED, GREEN, BLUE, SOLID_MASK}) {
            clImageResourceManager::getInstance()->load(image, false);
        }
        m_sprites = clGraphicFrame::getInstance()->getSpriteManager();
        clear();
    }
    void TearDown() override { m_stack.reset(); }

    static void clear()
    {
        // Later drawing and reading must go to the window itself, whatever framebuffer or viewport
        // was in use before.
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        glViewport(0, 0, 1360, 768);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Draws what `enter` registers into the frame's normal list onto a cleared window.
    template <class tEnter>
    void drawFrame(tEnter enter)
    {
        // The order matters: sprites are registered between begin and end, and draw then renders
        // the finished list. Clearing first keeps the previous picture of the same test out of the
        // readings.
        clear();
        m_sprites->begin();
        enter();
        m_sprites->end();
        m_sprites->draw();
    }
    static tRGB Pixel(int x, int y)
    {
        unsigned char rgb[3] = {};
        // Nothing has swapped the buffers yet, so the picture is still in the back buffer.
        glReadBuffer(GL_BACK);
        // GL counts rows from the bottom and the tests count from the top of a 768 pixel high
        // window, so y = 0 reads row 767.
        glReadPixels(x, 767 - y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        return {rgb[0], rgb[1], rgb[2]};
    }
    void startOn(clSpriteAnime& anime, const std::string& bytes, int mode = ANM_LOOP)
    {
        // The bytes are kept in the fixture so that the buffer handed to setAnime outlasts the
        // temporary string the caller built.
        m_bytes.push_back(bytes);
        anime.setAnime(m_bytes.back().data(), static_cast<int>(m_bytes.back().size()), mode, 0, 0, 1);
        // A failed assertion leaves this helper only; the calling test carries on.
        ASSERT_TRUE(anime);
    }

    TempWorkDir m_dir;
    std::unique_ptr<GraphicFrameStack> m_stack;
    clSpriteManager* m_sprites = nullptr;
    std::vector<std::string> m_bytes;
};

// Records what an animation hands to the object that takes an image's place.
class RecordingReplace : public clSpriteAnimeReplace {
public:
    void setScale(float x, float y) override { scale = {x, y}; }
    void setPosition(float x, float y) override { position = {x, y}; }
    void setZ(float value) override { z = value; }
    void setColorTransform(int mr, int mg, int mb, int ma, int ar, int ag, int ab, int aa) override
    {
        // Four multipliers come first, then four added values, both in the order red, green, blue,
        // alpha.
        colour = {mr, mg, mb, ma, ar, ag, ab, aa};
    }

    // Starts at a value no test expects, so that a later scale of zero can only come from a call.
    std::array<float, 2> scale{-1.0f, -1.0f};
    std::array<float, 2> position{};
    float z = 0.0f;
    std::array<int, 8> colour{};
};

TEST_F(SpriteAnimeDrawTest, PartsArePlacedByTheirMatricesUnderTheAnimationsTransform)
{
    clSpriteAnime anime;
    // The outer list holds frames and the inner one the parts of a frame, so this is one frame
    // with two parts.
    startOn(anime, BuildAnm({{Box(RED, 100.0f, 100.0f, 40.0f, 20.0f), Box(GREEN, 300.0f, 100.0f, 20.0f, 20.0f)}}));
    anime.update();
    drawFrame([&] { anime.draw(); });
    EXPECT_EQ(Pixel(105, 105), (tRGB{255, 0, 0}));
    EXPECT_EQ(Pixel(135, 115), (tRGB{255, 0, 0}));
    // The red part ends at x = 140.
    EXPECT_EQ(Pixel(145, 105), BLACK);
    EXPECT_EQ(Pixel(310, 110), (tRGB{0, 255, 0}));

    anime.setPosition(50.0f, 30.0f);
    anime.setScale(2.0f, 2.0f);
    drawFrame([&] { anime.draw(); });
    // No update is needed after changing the transform; the next draw uses it.
    EXPECT_EQ(Pixel(105, 105), BLACK);
    // Red spans x 100..140, doubled to 200..280 and moved by 50 to 250..330; y 100..120 becomes
    // 230..270. Moving before scaling would start it at x = 300 and leave this point black.
    EXPECT_EQ(Pixel(255, 235), (tRGB{255, 0, 0})) << "scaled about the origin, then moved";
    EXPECT_EQ(Pixel(325, 265), (tRGB{255, 0, 0}));
    EXPECT_EQ(Pixel(335, 275), BLACK);

    anime.setScale(1.0f, 1.0f);
    anime.setPosition(400.0f, 0.0f);
    anime.setRotate(3.14159265f / 2.0f);
    drawFrame([&] { anime.draw(); });
    // A quarter turn maps (x, y) to (−y, x): the red part now spans x 280..300, y 100..140.
    EXPECT_EQ(Pixel(290, 135), (tRGB{255, 0, 0}));
    EXPECT_EQ(Pixel(305, 135), BLACK);
    EXPECT_EQ(Pixel(105, 105), BLACK);
}

TEST_F(SpriteAnimeDrawTest, ImageReplacementColoursAndVisibility)
{
    stAnmFixturePart half = Box(RED, 100.0f, 100.0f, 20.0f, 20.0f);
    // Multipliers count 256 as one, so 128 halves the red.
    half.multiply[0] = 128;
    clSpriteAnime anime;
    startOn(anime, BuildAnm({{half, Box(1, 200.0f, 100.0f, 20.0f, 20.0f), Box(-1, 200.0f, 100.0f, 20.0f, 20.0f)}}));
    anime.update();
    drawFrame([&] { anime.draw(); });
    // 255 × 128 / 256 is 127.5, and the tolerance allows for rounding.
    EXPECT_NEAR(Pixel(110, 110)[0], 128, 2) << "part multiply × animation multiply";
    EXPECT_EQ(Pixel(210, 110), BLACK) << "image numbers 1 and -1 draw nothing";

    // The doubled multiplier cancels the part's half, 128 × 512 / 256 = 256, and an added 256
    // brings blue to its maximum although the picture has none.
    anime.setColorTransform(512, 256, 256, 256, 0, 0, 256, 0);
    drawFrame([&] { anime.draw(); });
    EXPECT_EQ(Pixel(110, 110), (tRGB{255, 0, 255}));

    anime.setColorTransform(256, 256, 256, 256, 0, 0, 0, 0);
    anime.setImageReplace(RED, GREEN);
    EXPECT_EQ(anime.getImageReplace(RED), GREEN);
    drawFrame([&] { anime.draw(); });
    // Halving red does not touch a pure green picture, so full green is expected.
    EXPECT_EQ(Pixel(110, 110), (tRGB{0, 255, 0})) << "the part's colour transform stays";
    // Replacing by 0 removes the replacement of this one image, and the original returns at half
    // red.
    anime.setImageReplace(RED, 0);
    drawFrame([&] { anime.draw(); });
    EXPECT_EQ(Pixel(110, 110), (tRGB{128, 0, 0}));

    anime.setImageReplace(RED, BLUE);
    anime.setImageReplace(0, 0);
    EXPECT_EQ(anime.getImageReplace(RED), 0) << "image 0 clears every replacement";

    anime.stop();
    clSpriteAnime hidden;
    // Never updated before it is drawn; its part would otherwise cover x 400..420 and y 100..120.
    startOn(hidden, BuildAnm({{Box(GREEN, 400.0f, 100.0f, 20.0f, 20.0f)}}), ANM_HIDE_AT_END);
    drawFrame([&] { hidden.draw(); });
    EXPECT_EQ(Pixel(410, 110), BLACK) << "a hidden animation draws nothing";
}

TEST_F(SpriteAnimeDrawTest, AReplacementObjectFollowsItsPartAndVanishesWithoutIt)
{
    stAnmFixturePart part = Box(RED, 100.0f, 60.0f, 512.0f, 128.0f);
    part.multiply[3] = 128;
    part.add[1] = 16;
    clSpriteAnime anime;
    // Two frames, and the replaced image appears in the first alone.
    startOn(anime, BuildAnm({{part}, {Box(GREEN, 0.0f, 0.0f, 10.0f, 10.0f)}}));
    anime.setPosition(10.0f, 20.0f, 0.25f);
    RecordingReplace replace;
    anime.setImageReplace(RED, &replace);
    anime.update();
    drawFrame([&] { anime.draw(); });
    EXPECT_EQ(Pixel(110, 90), BLACK) << "the object draws itself, not the animation";
    // Part offset plus animation position: 100 + 10 and 60 + 20. The scale is the part's own, 512
    // / 256 and 128 / 256.
    EXPECT_EQ(replace.position, (std::array<float, 2>{110.0f, 80.0f}));
    EXPECT_EQ(replace.scale, (std::array<float, 2>{2.0f, 0.5f}));
    EXPECT_FLOAT_EQ(replace.z, 0.25f);
    // The animation has no colour transform of its own here, so the part's values arrive
    // unchanged.
    EXPECT_EQ(replace.colour, (std::array<int, 8>{256, 256, 256, 128, 0, 16, 0, 0}));

    anime.update();
    drawFrame([&] { anime.draw(); });
    // The object is drawn by someone else, so the animation must tell it to vanish; a scale of
    // zero does that.
    EXPECT_EQ(replace.scale, (std::array<float, 2>{0.0f, 0.0f})) << "a frame without the part";

    clSpriteFont font;
    font.setString(std::wstring(L"A"));
    anime.setImageReplace(RED, &font);
    // The third update loops back to the first frame, where the part exists again and places the
    // font.
    anime.update();
    drawFrame([&] { anime.draw(); });
    float x = 0.0f;
    float y = 0.0f;
    // The first two results are not wanted, and null skips them.
    font.getStartPosition(nullptr, nullptr, &x, &y);
    EXPECT_FLOAT_EQ(x, 110.0f) << "a font placed by the animation";
    EXPECT_FLOAT_EQ(y, 80.0f);
}

TEST_F(SpriteAnimeDrawTest, ExtremeImageNumbersAndAddColoursDrawNothingAndSaturate)
{
    stAnmFixturePart extreme = Box(RED, 0.0f, 0.0f, 10.0f, 10.0f);
    // Adding the animation's 0x100 to this value directly would overflow an int.
    extreme.add[0] = 0x7FFFFFF0;
    // The smallest int, written as a subtraction because its positive counterpart does not fit an
    // int.
    extreme.add[1] = -0x7FFFFFFF - 1;
    stAnmFixturePart noImage = Box(GREEN, 0.0f, 0.0f, 10.0f, 10.0f);
    // Negative image numbers choose a UV row by their opposite, as -2 does in the next test, but
    // the smallest int has no opposite.
    noImage.image = -0x7FFFFFFF - 1;
    clSpriteAnime anime;
    startOn(anime, BuildAnm({{noImage, extreme}}));
    anime.setColorTransform(256, 256, 256, 256, 0x100, -0x100, 0, 0);
    RecordingReplace replace;
    anime.setImageReplace(RED, &replace);
    anime.loadSprite();
    anime.update();
    drawFrame([&] { anime.draw(); });
    EXPECT_EQ(Pixel(5, 5), BLACK) << "an image number of INT_MIN draws nothing";
    const int most = clAnmView::MAX_ADD;
    // The part's added colour is limited to MAX_ADD in either direction before the animation's
    // share is added, so the result goes past the limit by 0x100.
    EXPECT_EQ(replace.colour, (std::array<int, 8>{256, 256, 256, 256, most + 0x100, -most - 0x100, 0, 0}));
    anime.freeSprite();
}

TEST_F(SpriteAnimeDrawTest, UVRowPartsDrawTheirRectangleAndRowsOutsideTheTableNothing)
{
    const stImageUVData& row = ImageUVList[2];
    WriteImageFile(m_dir.path(), row.image, Solid(0, 0, 255));
    clImageResourceManager::getInstance()->load(row.image, false);
    const float* size = clImageResourceManager::getInstance()->getSize(row.image);
    // The expected size comes from the row's fraction of the whole image. For a width of 0.03125
    // and an image 1024 pixels wide that is 32 pixels, so the points below lie at x = 516 and x =
    // 535.
    const float w = size[0] * row.width;
    const float h = size[1] * row.height;
    clSpriteAnime anime;
    // Image -2 means row 2 of ImageUVList. A box of 256 × 256 gives a scale of one, so the cut
    // rectangle appears at its natural size.
    startOn(anime, BuildAnm({{Box(-2, 500.0f, 100.0f, 256.0f, 256.0f), Box(GREEN, 700.0f, 100.0f, 20.0f, 20.0f)}}));
    anime.update();
    drawFrame([&] { anime.draw(); });
    EXPECT_EQ(Pixel(500 + static_cast<int>(w / 2), 100 + static_cast<int>(h / 2)), (tRGB{0, 0, 255}));
    EXPECT_EQ(Pixel(500 + static_cast<int>(w) + 3, 100 + static_cast<int>(h / 2)), BLACK);

    // The table ends at row 237. Loading and freeing with such a row must cope as well, not just
    // drawing.
    anime.setImageReplaceUV(GREEN, 300);
    anime.loadSprite();
    anime.freeSprite();
    drawFrame([&] { anime.draw(); });
    EXPECT_EQ(Pixel(710, 110), BLACK) << "a row outside the table is not drawn";
}

TEST_F(SpriteAnimeDrawTest, LoadSpriteTakesOneReferencePerUse)
{
    clSpriteAnime anime;
    startOn(anime, BuildAnm({{Box(GREEN, 0, 0, 1, 1), Box(GREEN, 0, 0, 1, 1)}, {Box(BLUE, 0, 0, 1, 1)}}));
    clImageResourceManager* images = clImageResourceManager::getInstance();
    // SetUp already holds a reference to the image, so the test compares differences instead of
    // fixed counts.
    const int before = images->getReferences(GREEN);
    // Set before loadSprite and left alone until freeSprite, so both calls count the same images.
    anime.setImageReplace(BLUE, RED);
    const int redBefore = images->getReferences(RED);
    anime.loadSprite();
    // Two parts use the image, and each takes its own reference.
    EXPECT_EQ(images->getReferences(GREEN), before + 2);
    EXPECT_EQ(images->getReferences(RED), redBefore + 1) << "replaced images are loaded instead";
    testing::internal::CaptureStdout();
    anime.freeSprite();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "clSpriteAnime::freeSprite - start\nclSpriteAnime::freeSprite - end\n");
    EXPECT_EQ(images->getReferences(GREEN), before);
    EXPECT_EQ(images->getReferences(RED), redBefore);
}

TEST_F(SpriteAnimeDrawTest, AFontDrawsItsGlyphsThroughTheSpriteList)
{
    WriteFontImages(m_dir.path(), FONT_11);
    // Row 22 of the image table is the page of this font.
    clImageResourceManager::getInstance()->load(22, false);
    clSpriteFont font;
    font.setPosition(100.0f, 50.0f);
    font.setString(std::wstring(L"AB"));
    font.setModulateColor(0.0f, 1.0f, 0.0f, 1.0f);
    drawFrame([&] { font.draw(); });
    // The cells of A and B start at (98, 48) and (105, 48), 15 pixels wide with a frame.
    EXPECT_EQ(Pixel(98, 55), BLACK) << "the frame of the first cell";
    // Cells overlap: the first covers x 98..112 and the second 105..119, each with a one pixel
    // frame, so green runs from 99 to 118.
    EXPECT_EQ(Pixel(100, 55), (tRGB{0, 255, 0}));
    EXPECT_EQ(Pixel(118, 55), (tRGB{0, 255, 0})) << "the second cell";
    EXPECT_EQ(Pixel(119, 55), BLACK);
    EXPECT_EQ(Pixel(125, 55), BLACK);
}

TEST_F(SpriteAnimeDrawTest, AMaskedAnimationIsCutToItsMask)
{
    WriteAnmFile(m_dir.path(), PICTURE_ANIME, BuildAnm({{Box(RED, 100.0f, 100.0f, 200.0f, 200.0f)}}));
    WriteAnmFile(m_dir.path(), MASK_ANIME, BuildAnm({{Box(SOLID_MASK, 100.0f, 100.0f, 100.0f, 200.0f)}}));
    clSpriteMaskAnime masked;
    drawFrame([&] {
        // Before init there is nothing to draw, yet the call must not end the registration that
        // drawFrame has opened.
        masked.draw(m_sprites);
        EXPECT_TRUE(m_sprites->isRegistering()) << "the manager is left as it was";
    });
    EXPECT_EQ(Pixel(150, 150), BLACK) << "nothing before init";

    masked.init(PICTURE_ANIME, MASK_ANIME);
    masked.update();
    drawFrame([&] {
        // A 256 pixel square from 50 to 306, larger than the picture. It shows wherever the mask
        // cuts the picture off, which tells a cut apart from a red part that was never drawn.
        clSpriteEntry under;
        under.m_image_id = GREEN;
        under.m_x = 50.0f;
        under.m_y = 50.0f;
        under.m_sort_key = 5.0f;
        m_sprites->entry(under);
        masked.draw(m_sprites);
    });
    EXPECT_EQ(Pixel(150, 150), (tRGB{255, 0, 0})) << "inside the mask: the picture, over the earlier sprite";
    // The picture reaches x = 300, but the mask stops at 200.
    EXPECT_EQ(Pixel(250, 150), (tRGB{0, 255, 0})) << "picture outside the mask is cut away";
    EXPECT_EQ(Pixel(350, 350), BLACK);
}

TEST_F(SpriteAnimeDrawTest, TheSimpleMaskPlacesItsBoxesAndDrawsOneMaskedSprite)
{
    WriteAnmFile(m_dir.path(), PICTURE_ANIME, BuildAnm({{Box(RED, 100.0f, 100.0f, 200.0f, 200.0f)}}));
    WriteAnmFile(m_dir.path(), MASK_ANIME, BuildAnm({{Box(SOLID_MASK, 100.0f, 100.0f, 200.0f, 200.0f)}}));
    clSpriteMaskAnimeSimple masked;
    masked.init(PICTURE_ANIME, MASK_ANIME, RED, SOLID_MASK);
    drawFrame([&] { masked.update(); });
    const float scale = 200.0f / 256.0f;
    EXPECT_EQ(std::vector<float>(masked.getPictureBox().m_matrix, masked.getPictureBox().m_matrix + 6),
              (std::vector<float>{scale, 0.0f, 100.0f, 0.0f, scale, 100.0f}));
    EXPECT_EQ(masked.getMaskBox().m_position[0], 100.0f);
    EXPECT_EQ(masked.getPictureBox().m_multiply[0], 256);
    // No new update is made; entry uses the boxes left by the one above.
    drawFrame([&] { masked.entry(m_sprites); });
    EXPECT_EQ(Pixel(150, 150), (tRGB{255, 0, 0}));
    EXPECT_EQ(Pixel(350, 150), BLACK);
}

}  // namespace
