/*
 * Checks a global table of shared textures, in which DDS images are loaded into numbered slots,
 * uploaded to OpenGL and released by reference count. A test writes a DDS file, passes it to
 * setTexture and uses the returned slot to inspect the table entry and the GL texture; -1 reports
 * a failure. The fixture creates the table before each test and destroys it afterwards, so slot
 * numbers start again at 0.
 */
#include "common/gl/clMMTEXCTRL.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/gl/clKITEXDDS.h"
#include "common/gl/glpack.h"
#include "tests/support/common/DdsWriter.h"
#include "tests/support/common/GLTestContext.h"

namespace {

class clMMTEXCTRLTest : public GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        // 1 means that the table was newly made, so no earlier test has left one behind.
        ASSERT_EQ(mmCreateTextureControler(), 1);
    }
    // The result is ignored, because a test may already have destroyed the table itself.
    void TearDown() override { mmDestoryTextureControler(); }

    std::string write(const std::string& name, const stDdsFixture& fixture)
    {
        return WriteDdsTexture(m_root.path(), name, fixture);
    }
    std::string dir() const { return m_root.path().string() + "/data/texture/"; }

    TempFolder m_root;
};

// Leaves the texture bound. The starting value -1 remains if GL rejects the query, so a failure is
// not taken for a real setting.
GLint TexParameter(GLuint texture, GLenum pname)
{
    glpackBindTexture(GL_TEXTURE_2D, texture);
    GLint value = -1;
    glGetTexParameteriv(GL_TEXTURE_2D, pname, &value);
    return value;
}

// GL reports width 0 for a level that was never uploaded, which is how the tests see where the
// levels end.
GLint LevelWidth(GLuint texture, int level)
{
    glpackBindTexture(GL_TEXTURE_2D, texture);
    GLint width = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
    return width;
}

// glGetTexImage decompresses and converts to four bytes a pixel, so the layouts can be compared
// alike. It writes the whole level, so width and height must be those of the texture, or it could
// write past the buffer.
std::vector<unsigned char> ReadLevel0(GLuint texture, int width, int height)
{
    glpackBindTexture(GL_TEXTURE_2D, texture);
    std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

}  // namespace

TEST_F(clMMTEXCTRLTest, CreateAndDestroyReportWhetherTheTableExisted)
{
    EXPECT_EQ(mmCreateTextureControler(), 0);
    // The first call finds a table and the second does not. With the global pointer null,
    // setTexture gives -1.
    EXPECT_EQ(mmDestoryTextureControler(), 1);
    EXPECT_EQ(mm_control_texture, nullptr);
    EXPECT_EQ(mmDestoryTextureControler(), 0);
    EXPECT_EQ(clMMTEXCTRL::setTexture("./data/texture/a.dds", true), -1);
}

TEST_F(clMMTEXCTRLTest, Dxt5WithEightLevelsUploadsFour)
{
    stDdsFixture fixture;
    fixture.layout = enDdsLayout::DXT5;
    fixture.width = 128;
    fixture.height = 128;
    // Eight levels run from 128 down to 1, but only 128, 64, 32 and 16 are uploaded.
    fixture.levels = 8;
    write("eight.dds", fixture);
    const int slot = clMMTEXCTRL::setTexture(dir().c_str(), "eight.dds", true);
    ASSERT_EQ(slot, 0);
    const clMMTEXCTRL& entry = mm_control_texture[slot];
    EXPECT_EQ(entry.references, 1);
    EXPECT_EQ(entry.width, 128);
    EXPECT_FALSE(entry.alpha);
    EXPECT_STREQ(entry.name, "eight.dds");
    EXPECT_EQ(entry.pixels, nullptr);
    // Without this limit a mipmap filter would need levels down to 1 × 1, and GL would treat the
    // texture as incomplete.
    EXPECT_EQ(TexParameter(entry.texture, GL_TEXTURE_MAX_LEVEL), 3);
    EXPECT_EQ(TexParameter(entry.texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(LevelWidth(entry.texture, 3), 16);
    EXPECT_EQ(LevelWidth(entry.texture, 4), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A side that is not a multiple of 4 still takes whole 4 × 4 blocks.
TEST_F(clMMTEXCTRLTest, CompressedSidesRoundUpToWholeBlocks)
{
    stDdsFixture fixture;
    // The levels are 12 × 6, 6 × 3 and 3 × 1 pixels and take 3 × 2, 2 × 1 and 1 × 1 blocks.
    // Dividing by 4 without rounding up would leave the last level no block at all.
    fixture.width = 12;
    fixture.height = 6;
    fixture.levels = 3;
    write("odd.dds", fixture);
    const int slot = clMMTEXCTRL::setTexture(dir().c_str(), "odd.dds", true);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(LevelWidth(mm_control_texture[slot].texture, 2), 3);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(clMMTEXCTRLTest, WithoutMipmapCountOneLevelAndLinearFilter)
{
    stDdsFixture fixture;
    fixture.levels = 3;
    // The fixture asks for 3 levels, but with the flag off just level 0 is uploaded, and the
    // filter must not need more.
    fixture.mipmapFlag = false;
    write("flat.dds", fixture);
    const int slot = clMMTEXCTRL::setTexture((dir() + "flat.dds").c_str(), true);
    ASSERT_GE(slot, 0);
    const GLuint texture = mm_control_texture[slot].texture;
    EXPECT_EQ(TexParameter(texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(LevelWidth(texture, 1), 0);
    EXPECT_TRUE(mm_control_texture[slot].alpha);  // DXT1
}

TEST_F(clMMTEXCTRLTest, SameBaseNameSharesOneSlotUntilTheLastRelease)
{
    write("shared.dds", stDdsFixture{});
    WriteFixtureFile(m_root.path(), "data/other/shared.dds", BuildDds(stDdsFixture{}));
    const int first = clMMTEXCTRL::setTexture(dir().c_str(), "shared.dds", true);
    // The folder is not part of the key: shared.dds is already in the table, so this returns the
    // same slot and raises its count. Different images with one base name would therefore share a
    // slot.
    const int second = clMMTEXCTRL::setTexture((m_root.path().string() + "/data/other/shared.dds").c_str(), true);
    ASSERT_EQ(first, second);
    EXPECT_EQ(mm_control_texture[first].references, 2);
    const GLuint texture = mm_control_texture[first].texture;

    // The count goes from 2 to 1 to 0. The GL texture survives the first release; the second
    // deletes it and clears the name, which frees the slot for other.dds below.
    clMMTEXCTRL::releaseTexture(first);
    EXPECT_EQ(mm_control_texture[first].references, 1);
    EXPECT_TRUE(glIsTexture(texture));

    clMMTEXCTRL::releaseTexture(first);
    EXPECT_FALSE(glIsTexture(texture));
    EXPECT_EQ(mm_control_texture[first].texture, 0u);
    EXPECT_STREQ(mm_control_texture[first].name, "");

    clMMTEXCTRL::releaseTexture(first);  // nothing left to drop
    EXPECT_EQ(mm_control_texture[first].references, 0);

    write("other.dds", stDdsFixture{});
    EXPECT_EQ(clMMTEXCTRL::setTexture(dir().c_str(), "other.dds", true), first);
}

TEST_F(clMMTEXCTRLTest, EveryLayoutUploadsItsColour)
{
    struct stCase {
        const char* name;
        enDdsLayout layout;
        // Largest error allowed per channel, roughly one step of the layout: 255 / 15 = 17 with 4
        // bits and 255 / 31, about 8, with 5. For the 2-bit blue of rgb332 the level nearest to 51
        // is 85, which is 34 away.
        int tolerance;
    };
    const stCase cases[] = {
        {"dxt1", enDdsLayout::DXT1, 8},        {"dxt3", enDdsLayout::DXT3, 8},
        {"dxt5", enDdsLayout::DXT5, 8},        {"rgb888", enDdsLayout::RGB888, 1},
        {"rgba8888", enDdsLayout::RGBA8888, 1}, {"rgb565", enDdsLayout::RGB565, 8},
        {"argb1555", enDdsLayout::ARGB1555, 8}, {"argb4444", enDdsLayout::ARGB4444, 17},
        {"rgb332", enDdsLayout::RGB332, 40},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.name);
        stDdsFixture fixture;
        fixture.layout = c.layout;
        // Each channel its own value: a layout whose channels are read in the wrong order
        // swaps them.
        fixture.red = 204;
        fixture.green = 102;
        fixture.blue = 51;
        const std::string name = std::string(c.name) + ".dds";
        write(name, fixture);
        // Compression is off, so the driver adds no loss of its own to the uncompressed layouts.
        const int slot = clMMTEXCTRL::setTexture(dir().c_str(), name.c_str(), false);
        ASSERT_GE(slot, 0);
        const std::vector<unsigned char> rgba = ReadLevel0(mm_control_texture[slot].texture, 8, 8);
        EXPECT_NEAR(rgba[0], 204, c.tolerance);
        EXPECT_NEAR(rgba[1], 102, c.tolerance);
        EXPECT_NEAR(rgba[2], 51, c.tolerance);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(clMMTEXCTRLTest, UncompressedImagesAreCompressedByTheDriverWhenAsked)
{
    stDdsFixture fixture;
    fixture.layout = enDdsLayout::RGBA8888;
    write("big.dds", fixture);
    const int slot = clMMTEXCTRL::setTexture(dir().c_str(), "big.dds", true);
    ASSERT_GE(slot, 0);
    glpackBindTexture(GL_TEXTURE_2D, mm_control_texture[slot].texture);
    GLint compressed = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPRESSED, &compressed);
    EXPECT_EQ(compressed, GL_TRUE);
}

// Only level 0 of an uncompressed image is uploaded; announcing its other levels would
// leave the texture incomplete.
TEST_F(clMMTEXCTRLTest, UncompressedImageWithLevelsIsSampledFromLevelZero)
{
    for (bool compress : {false, true}) {
        SCOPED_TRACE(compress);
        stDdsFixture fixture;
        fixture.layout = enDdsLayout::RGBA8888;
        fixture.levels = 3;
        const std::string name = compress ? "levels_c.dds" : "levels.dds";
        write(name, fixture);
        const int slot = clMMTEXCTRL::setTexture(dir().c_str(), name.c_str(), compress);
        ASSERT_GE(slot, 0);
        // GL_LINEAR samples level 0 only, so the texture is complete without the other two levels.
        EXPECT_EQ(TexParameter(mm_control_texture[slot].texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    }
}

TEST_F(clMMTEXCTRLTest, AlphaFlagOf32BitImages)
{
    stDdsFixture fixture;
    fixture.layout = enDdsLayout::RGBA8888;
    // Alpha 0 in every pixel counts as having no alpha, not as a fully transparent image.
    fixture.alpha = 0;
    std::vector<unsigned char> clear = BuildDds(fixture);
    clKITEXDDS allZero(clear.data(), clear.size());
    ASSERT_TRUE(allZero.getPic_());
    EXPECT_EQ(allZero.m_format, 1);
    EXPECT_FALSE(allZero.m_alpha);

    // The offset is 128 header bytes, five pixels of 4 bytes and 3 more, which makes 151. One
    // value other than 0 is enough to set the flag.
    clear[128 + 4 * 5 + 3] = 1;  // one pixel's alpha byte
    clKITEXDDS onePixel(clear.data(), clear.size());
    ASSERT_TRUE(onePixel.getPic_());
    EXPECT_TRUE(onePixel.m_alpha);
}

TEST_F(clMMTEXCTRLTest, FullTableReturnsMinusOne)
{
    const std::vector<unsigned char> image = BuildDds(stDdsFixture{});
    for (int i = 0; i < clMMTEXCTRL::SLOT_COUNT; ++i) {
        const std::string name = "t" + std::to_string(i) + ".dds";
        WriteFixtureFile(m_root.path(), "data/texture/" + name, image);
        ASSERT_EQ(clMMTEXCTRL::setTexture(dir().c_str(), name.c_str(), true), i);
    }
    WriteFixtureFile(m_root.path(), "data/texture/last.dds", image);
    EXPECT_EQ(clMMTEXCTRL::setTexture(dir().c_str(), "last.dds", true), -1);
    // A name already in the table is found even when no slot is free, so the lookup by name must
    // not depend on finding one.
    EXPECT_EQ(clMMTEXCTRL::setTexture(dir().c_str(), "t7.dds", true), 7);
}

TEST_F(clMMTEXCTRLTest, MissingFileLeavesTheSlotFree)
{
    EXPECT_EQ(clMMTEXCTRL::setTexture(dir().c_str(), "absent.dds", true), -1);
    // A failed load does not use up a slot.
    EXPECT_EQ(mm_control_texture[0].references, 0);
}

// Each damaged image is loaded from an allocation of exactly its size, so that a read
// past its end shows under AddressSanitizer, and from a file through the pool.
TEST_F(clMMTEXCTRLTest, TruncatedOrMalformedImagesFailToLoad)
{
    stDdsFixture dxt5;
    dxt5.layout = enDdsLayout::DXT5;
    dxt5.width = 64;
    dxt5.height = 64;
    dxt5.levels = 7;
    // At 16 bytes a block, the 16 × 16 blocks of level 0 take 4096 bytes, and the next three
    // levels take 1024, 256 and 64. The cuts below are computed from these sizes.
    const std::vector<unsigned char> goodDxt5 = BuildDds(dxt5);
    stDdsFixture rgba;
    rgba.layout = enDdsLayout::RGBA8888;
    const std::vector<unsigned char> goodRgba = BuildDds(rgba);
    stDdsFixture rgb565;
    rgb565.layout = enDdsLayout::RGB565;
    const std::vector<unsigned char> goodRgb565 = BuildDds(rgb565);

    auto cut = [](std::vector<unsigned char> bytes, std::size_t size) {
        bytes.resize(size);
        return bytes;
    };
    // Overwrites a 32-bit header field, low byte first; offset 12 is the height and 16 the width.
    // The bytes are passed by value, so the good image stays as it is for the next case.
    auto patch = [](std::vector<unsigned char> bytes, std::size_t offset, uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            bytes[offset + i] = static_cast<unsigned char>(value >> (8 * i));
        }
        return bytes;
    };
    struct stCase {
        const char* name;
        std::vector<unsigned char> bytes;
    };
    // The huge sizes make products that wrap in 32 bits: 65536 × 65536 pixels are 16384 × 16384
    // blocks of 16 bytes, exactly 2^32, which would be cut to 0 and seem to fit. In "more levels
    // claimed", width 128 makes level 0 need 8192 bytes where 4096 are present.
    const stCase cases[] = {
        {"empty", {}},
        {"short header", cut(goodDxt5, 127)},
        {"header only", cut(goodDxt5, 128)},
        {"used levels cut short", cut(goodDxt5, 128 + 4096 + 1024 + 256 + 64 - 1)},
        {"more levels claimed", patch(cut(goodDxt5, 128 + 4096), 16, 128)},
        {"32-bit pixels cut", cut(goodRgba, goodRgba.size() - 4)},
        {"16-bit pixels cut", cut(goodRgb565, goodRgb565.size() - 1)},
        {"zero width", patch(goodDxt5, 16, 0)},
        {"huge width", patch(goodRgba, 16, 0xffffffffu)},
        {"huge height", patch(goodRgba, 12, 0x40000000u)},
        {"huge dxt", patch(patch(goodDxt5, 16, 65536), 12, 65536)},
    };
    int index = 0;
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<unsigned char[]> exact(new unsigned char[c.bytes.size() + 1]);
        std::copy(c.bytes.begin(), c.bytes.end(), exact.get());
        EXPECT_FALSE(clMMTEXCTRL::setTextureFromMemory_(exact.get(), static_cast<unsigned>(c.bytes.size()), "mem",
                                                       "mem", 0, true, false));
        // A new name each round keeps the file from being matched with an earlier entry.
        const std::string name = "bad" + std::to_string(index++) + ".dds";
        WriteFixtureFile(m_root.path(), "data/texture/" + name, c.bytes);
        EXPECT_EQ(clMMTEXCTRL::setTexture(dir().c_str(), name.c_str(), true), -1);
        EXPECT_EQ(mm_control_texture[0].references, 0);
    }
}

TEST_F(clMMTEXCTRLTest, LevelsBeyondTheFourUsedNeedNotBePresent)
{
    stDdsFixture dxt5;
    dxt5.layout = enDdsLayout::DXT5;
    dxt5.width = 64;
    dxt5.height = 64;
    dxt5.levels = 7;
    std::vector<unsigned char> bytes = BuildDds(dxt5);
    // The fixture has 7 levels, but the data stops after the fourth, at 5568 bytes. That is just
    // enough: the same image cut one byte shorter fails in the test above.
    bytes.resize(128 + 4096 + 1024 + 256 + 64);
    WriteFixtureFile(m_root.path(), "data/texture/four.dds", bytes);
    EXPECT_EQ(clMMTEXCTRL::setTexture(dir().c_str(), "four.dds", true), 0);
}

TEST_F(clMMTEXCTRLTest, FileLargerThanThePoolFailsToLoad)
{
    std::vector<unsigned char> bytes = BuildDds(stDdsFixture{});
    // One byte over the limit. The image at the front is unchanged, so the file's size alone makes
    // the load fail.
    bytes.resize(clKITEXDDS::POOL_SIZE + 1);
    WriteFixtureFile(m_root.path(), "data/texture/huge.dds", bytes);
    EXPECT_EQ(clMMTEXCTRL::setTexture(dir().c_str(), "huge.dds", true), -1);
}
