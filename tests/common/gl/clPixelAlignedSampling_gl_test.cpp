/*
 * Checks that clPixelAlignedSampling switches a texture to nearest filtering for its own lifetime,
 * and only when the viewport starts at the origin and has the texture's size. The constructor
 * decides and sets the filters, and the destructor puts back the earlier ones. One test reads the
 * filters around that scope; the other draws a full-screen pass and compares pixels.
 */
#include "common/gl/clPixelAlignedSampling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "common/draw/DebugDraw.h"
#include "common/gl/ScreenSize.h"
#include "common/gl/glpack.h"
#include "tests/support/common/GLTestContext.h"

namespace {

class PixelAlignedSamplingTest : public GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        glGenTextures(1, &m_texture);
        glpackActiveTexture(GL_TEXTURE0);
        glpackBindTexture(GL_TEXTURE_2D, m_texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    void TearDown() override { glpackDeleteTextures(1, &m_texture); }

    // Reads from whatever texture is bound on the active unit, so m_texture must be bound before
    // the call.
    static std::array<GLint, 2> Filters()
    {
        std::array<GLint, 2> filters{};
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filters[0]);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filters[1]);
        return filters;
    }

    GLuint m_texture = 0;
};

TEST_F(PixelAlignedSamplingTest, OnlyAViewportOfTheTexturesSizeSamplesNearestUntilTheEnd)
{
    // Both size and origin count: the second case has half the width, and the third has the right
    // size but starts at x = 10.
    const struct {
        std::array<GLint, 4> viewport;
        bool nearest;
    } cases[] = {
        {{0, 0, SCREEN_W, SCREEN_H}, true},
        {{0, 0, SCREEN_W / 2, SCREEN_H}, false},
        {{10, 0, SCREEN_W, SCREEN_H}, false},
    };
    for (const auto& c : cases) {
        glViewport(c.viewport[0], c.viewport[1], c.viewport[2], c.viewport[3]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        {
            const clPixelAlignedSampling sampling(m_texture, SCREEN_W, SCREEN_H);
            EXPECT_EQ(sampling.isNearest(), c.nearest) << c.viewport[0] << " " << c.viewport[2];
            const GLint inside = c.nearest ? GL_NEAREST : GL_LINEAR;
            EXPECT_EQ(Filters(), (std::array<GLint, 2>{inside, inside}));
            // Another texture bound during the pass does not take the restored filters.
            glpackBindTexture(GL_TEXTURE_2D, 0);
        }
        // The scope ended with texture 0 bound, so m_texture has to be bound again before its
        // filters can be read.
        glpackBindTexture(GL_TEXTURE_2D, m_texture);
        EXPECT_EQ(Filters(), (std::array<GLint, 2>{GL_LINEAR, GL_LINEAR}));
    }
    // Puts the full-screen viewport back after the shifted one of the last case.
    glViewport(0, 0, SCREEN_W, SCREEN_H);
}

// Columns alternating black and white come out of a full-screen pass as they went in.
TEST_F(PixelAlignedSamplingTest, AFullScreenPassCopiesTheTexelsPixelForPixel)
{
    std::vector<unsigned char> stripes(static_cast<std::size_t>(SCREEN_W) * SCREEN_H * 3);
    for (std::size_t i = 0; i < stripes.size(); ++i) {
        // i / 3 is the pixel number, so bytes 0 to 2 are black, 3 to 5 white and 6 to 8 black
        // again. The stripes run as straight columns only while SCREEN_W is even; with an odd
        // width each row would start in the other colour.
        stripes[i] = (i / 3) % 2 == 0 ? 0 : 255;
    }
    // The rows are packed without gaps, which suits GL's default 4-byte row alignment as long as
    // SCREEN_W * 3 is a multiple of 4.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, SCREEN_W, SCREEN_H, 0, GL_RGB, GL_UNSIGNED_BYTE, stripes.data());
    glViewport(0, 0, SCREEN_W, SCREEN_H);
    glEnable(GL_TEXTURE_2D);
    // With GL's default modulate mode a white colour leaves the texel values unchanged.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    {
        const clPixelAlignedSampling sampling(m_texture, SCREEN_W, SCREEN_H);
        ASSERT_TRUE(sampling.isNearest());
        DrawScreen();
    }
    glDisable(GL_TEXTURE_2D);
    std::vector<unsigned char> row(static_cast<std::size_t>(SCREEN_W) * 3);
    glReadPixels(0, SCREEN_H / 2, SCREEN_W, 1, GL_RGB, GL_UNSIGNED_BYTE, row.data());
    // Every row holds the same stripes, so the middle row can be compared with the first one.
    // Linear filtering with a sampling offset would mix black and white neighbours into grey and
    // fail here.
    EXPECT_TRUE(std::equal(row.begin(), row.end(), stripes.begin()));
}

}  // namespace
