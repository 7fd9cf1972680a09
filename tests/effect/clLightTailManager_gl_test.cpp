// The lamp-trail pass in a real context: streaks read back from the trail layers.
#include "effect/clLightTailManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/draw/clDrawObject.h"
#include "common/draw/clGraphicFrame.h"
#include "common/fbo.h"
#include "common/gl/glpack.h"
#include "effect/clLightTail.h"
#include "tests/support/common/DrawTestScene.h"
#include "tests/support/common/GraphicFrameStack.h"
#include "tests/support/common/ModelFileWriter.h"
#include "tests/support/common/SaveDataWriter.h"

namespace {

using nsSystem::nsMath::clMatrix44f;

constexpr int W = 1360;
constexpr int H = 768;
constexpr float NORMAL_RATE = 0.5f;
constexpr float LONG_RATE = 0.8f;
// The lamp's size in the identity view (clip units).
constexpr float LAMP = 0.2f;

// A column-major matrix: the diagonal scales the model by LAMP, and elements 12 and 13 move it to
// (x, y).
clMatrix44f LampAt(float x, float y)
{
    clMatrix44f m = clMatrix44f::identity();
    m.m[0] = m.m[5] = m.m[10] = LAMP;
    m.m[12] = x;
    m.m[13] = y;
    return m;
}

// The green of a layer's texel under clip position (x, y).
class LayerPicture {
public:
    // Copies the whole texture at once, so later passes don't change a picture already taken. The
    // array holds W * H texels of four bytes, so the texture must have exactly that size.
    explicit LayerPicture(GLuint texture) : m_texels(static_cast<std::size_t>(W * H * 4))
    {
        glpackBindTexture(GL_TEXTURE_2D, texture);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, m_texels.data());
        glpackBindTexture(GL_TEXTURE_2D, 0);
    }
    int green(float x, float y) const
    {
        // Clip space runs from -1 to 1 and the rows start at the bottom, as OpenGL returns them:
        // (0.5, 0) gives column 1020 and row 384. Both x and y must stay below 1, as 1 itself
        // would give column 1360, past the end of the row.
        const int px = static_cast<int>((x + 1.0f) * 0.5f * W);
        const int py = static_cast<int>((y + 1.0f) * 0.5f * H);
        return m_texels[static_cast<std::size_t>((py * W + px) * 4 + 1)];
    }
    int lit() const
    {
        int count = 0;
        // Starts at byte 1 and steps by four, so only the green of each texel is counted.
        for (std::size_t i = 1; i < m_texels.size(); i += 4) {
            count += m_texels[i] != 0 ? 1 : 0;
        }
        return count;
    }

private:
    std::vector<unsigned char> m_texels;
};

// The graphic frame and the tables in a working folder with the program's shaders, the
// trail rates and a green quad lamp; the camera is the identity, so a lamp's matrix
// places it in clip space, and the scene's depth is clear.
class LightTailGLTest : public DrawTestScene {
protected:
    // The script and the model file must be in the folder before the manager and the lamp are
    // made, since the manager takes its rates from the script when it is constructed.
    void SetUp() override
    {
        DrawTestScene::SetUp();
        m_stack = std::make_unique<GraphicFrameStack>();
        WriteDataFile(".", clLightTailManager::SCRIPT,
                      "function GetLightTailNormal() return " + std::to_string(NORMAL_RATE) +
                          " end\nfunction GetLightTailLong() return " + std::to_string(LONG_RATE) + " end\n");
        WriteModelFile(m_work.path(), "lamp.bin", QuadModel());
        clGraphicFrame::getInstance()->getBuffer()->clearBuffer();
        clMMVIEW::active = nullptr;
        for (GLenum mode : {GL_PROJECTION, GL_MODELVIEW}) {
            glpackMatrixMode(mode);
            glpackLoadIdentity();
        }
        m_tails = std::make_unique<clLightTailManager>();
        m_lamp = std::make_unique<clDrawObject>("lamp.bin", false, false, false);
    }
    void TearDown() override
    {
        // The manager goes before the lamp, because its sources borrow the model, and both go
        // before the frame and the context they were made in.
        m_tails.reset();
        m_lamp.reset();
        m_stack.reset();
        DrawTestScene::TearDown();
    }

    // Asks for the texture anew on each call, because the passes alternate between two buffers and
    // an id kept from an earlier frame may name the older picture.
    LayerPicture layer(int index) const { return LayerPicture(m_tails->getTexture(index)); }

    std::unique_ptr<GraphicFrameStack> m_stack;
    std::unique_ptr<clLightTailManager> m_tails;
    std::unique_ptr<clDrawObject> m_lamp;
};

// Sweeps one lamp on each layer, checks the brightness left at the places they passed, then
// switches them off and follows the fade frame by frame until both layers are black.
TEST_F(LightTailGLTest, ASweptLampLeavesAStreakThatFadesAtItsLayersRateUntilGone)
{
    clLightTail* normal = m_tails->createTail(*m_lamp);
    clLightTail* longer = m_tails->createTail(*m_lamp);
    // A new source starts on layer 0, so only this one has to be moved.
    longer->setLayer(1);
    // Four frames sweep the lamps right along two rows.
    for (int frame = 0; frame < 4; ++frame) {
        // The lamps stand at -0.6, -0.3, 0 and 0.3. The step is larger than LAMP, so the centres
        // sampled below were lit by one frame's lamp each and hold a single age.
        const float x = -0.6f + 0.3f * static_cast<float>(frame);
        normal->update(LampAt(x, 0.4f));
        longer->update(LampAt(x, -0.4f));
        m_tails->drawTail();
    }
    // With the rate 0.5 a full 255 falls to about 127 after one frame and 64 after two; the long
    // layer's 0.8 leaves 204 after one.
    const LayerPicture swept = layer(0);
    EXPECT_GT(swept.green(0.3f, 0.4f), 250) << "this frame's lamp";
    EXPECT_NEAR(swept.green(0.0f, 0.4f), 255 * NORMAL_RATE, 3) << "one frame old";
    EXPECT_NEAR(swept.green(-0.3f, 0.4f), 255 * NORMAL_RATE * NORMAL_RATE, 3) << "two frames old";
    EXPECT_EQ(swept.green(0.0f, -0.4f), 0) << "the long layer's lamp is not in the normal one";
    EXPECT_NEAR(layer(1).green(0.0f, -0.4f), 255 * LONG_RATE, 3);
    // The lamps go out; each layer fades by its own rate until its alpha drops out.
    normal->setEnable(false);
    longer->setEnable(false);
    struct stRow {
        int layer;
        float y;
        float rate;
    };
    // The fade is measured from the value read back, not from a computed one, so the rounding to
    // whole bytes does not add up over the frames.
    int previous[2] = {swept.green(0.3f, 0.4f), layer(1).green(0.3f, -0.4f)};
    bool gone[2] = {false, false};
    // By its rate alone the long layer would still hold about 3 of 255 after 20 frames (255 *
    // 0.8^20), so it is the alpha cut that ends the streak.
    for (int frame = 0; frame < 20; ++frame) {
        m_tails->drawTail();
        // Nothing new may be drawn here, or the readings would not show the fade alone.
        EXPECT_EQ(m_tails->getLastPass().drawn[0] + m_tails->getLastPass().drawn[1], 0);
        for (const stRow& row : {stRow{0, 0.4f, NORMAL_RATE}, stRow{1, -0.4f, LONG_RATE}}) {
            const int now = layer(row.layer).green(0.3f, row.y);
            const float expected = static_cast<float>(previous[row.layer]) * row.rate;
            // Below the cut the texel must be black and above it must follow the rate. Within one
            // level of the cut rounding can tip it either way, so nothing is asserted there.
            if (expected < 255.0f * clLightTailManager::ALPHA_CUT - 1.0f) {
                EXPECT_EQ(now, 0) << "layer " << row.layer << " frame " << frame;
            } else if (expected > 255.0f * clLightTailManager::ALPHA_CUT + 1.0f) {
                EXPECT_NEAR(now, expected, 2.0f) << "layer " << row.layer << " frame " << frame;
            }
            // Once a layer has been seen black the mark stays set, whatever later frames read.
            gone[row.layer] = gone[row.layer] || now == 0;
            previous[row.layer] = now;
        }
    }
    EXPECT_TRUE(gone[0] && gone[1]);
    EXPECT_EQ(layer(0).lit() + layer(1).lit(), 0) << "every streak died away";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(LightTailGLTest, EachPassReadsTheOtherBufferAndAClearSkipsExactlyOneFeedback)
{
    clLightTail* lamp = m_tails->createTail(*m_lamp);
    lamp->update(LampAt(0.0f, 0.0f));
    m_tails->drawTail();
    // The textures just written are noted, to compare with what the next pass reads.
    const GLuint written[2] = {m_tails->getTexture(0), m_tails->getTexture(1)};
    lamp->setEnable(false);
    m_tails->drawTail();
    // Each layer has a pair of buffers that swap roles: last frame's result is the input and the
    // other one is the target. Reading and writing the same texture in one pass is undefined in
    // OpenGL.
    EXPECT_EQ(m_tails->getLastPass().read[0], written[0]);
    EXPECT_EQ(m_tails->getLastPass().read[1], written[1]);
    EXPECT_NE(m_tails->getTexture(0), written[0]) << "the pass wrote the other buffer";
    EXPECT_GT(layer(0).green(0.0f, 0.0f), 0);
    m_tails->clearBuffer();
    m_tails->drawTail();
    // Texture 0 means that the pass took no earlier picture, so with the lamp off the layer comes
    // out empty.
    EXPECT_EQ(m_tails->getLastPass().read[0], 0u);
    EXPECT_EQ(layer(0).lit(), 0) << "the old streak vanished at once";
    // The pass itself uses up the skip request, so one clear costs one frame of feedback.
    EXPECT_FALSE(m_tails->isSkipFeedback());
    m_tails->drawTail();
    EXPECT_NE(m_tails->getLastPass().read[0], 0u) << "the next pass feeds back again";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(LightTailGLTest, ALayerFirstLitAfterFramesWithoutSourcesFadesLikeAnyOther)
{
    clLightTail* lamp = m_tails->createTail(*m_lamp);
    lamp->setLayer(1);
    lamp->update(LampAt(0.0f, 0.0f));
    // The first round lights the lamp after ordinary empty passes, the second straight after a
    // clear. Both must give the same fade, so neither an empty buffer nor a skipped feedback may
    // upset the next frames.
    for (bool freshStart : {false, true}) {
        lamp->setEnable(false);
        for (int frame = 0; frame < 3; ++frame) {
            m_tails->drawTail();
            EXPECT_EQ(layer(1).lit(), 0) << freshStart;
        }
        if (freshStart) {
            // The pass that lights the lamp is then the one that runs without feedback.
            m_tails->clearBuffer();
        }
        lamp->setEnable(true);
        m_tails->drawTail();
        EXPECT_GT(layer(1).green(0.0f, 0.0f), 250) << freshStart;
        lamp->setEnable(false);
        m_tails->drawTail();
        // The layer's rate of 0.8 gives 204 after one frame and about 163 after two.
        EXPECT_NEAR(layer(1).green(0.0f, 0.0f), 255 * LONG_RATE, 3) << freshStart << " one frame old";
        m_tails->drawTail();
        EXPECT_NEAR(layer(1).green(0.0f, 0.0f), 255 * LONG_RATE * LONG_RATE, 3) << freshStart << " two frames old";
        // Enough passes for the streak to die out, because the second round begins by expecting a
        // black layer.
        for (int frame = 0; frame < 30; ++frame) {
            m_tails->drawTail();
        }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(LightTailGLTest, OnlyEnabledSourcesOfLayersZeroAndOneAreDrawnAndADisabledOneKeepsItsPlace)
{
    clLightTail* stray = m_tails->createTail(*m_lamp);
    clLightTail* off = m_tails->createTail(*m_lamp);
    // Layer 2 is accepted by the setter, but no pass draws it, so this source stays invisible
    // although it is enabled.
    stray->setLayer(2);
    stray->update(LampAt(-0.5f, 0.0f));
    off->update(LampAt(0.5f, 0.0f));
    off->setEnable(false);
    m_tails->drawTail();
    EXPECT_EQ(m_tails->getLastPass().drawn[0], 0);
    EXPECT_EQ(m_tails->getLastPass().drawn[1], 0);
    EXPECT_EQ(layer(0).lit() + layer(1).lit(), 0);
    EXPECT_EQ(off->getMatrix(), LampAt(0.5f, 0.0f)) << "a disabled source keeps its state";
    // No new update is made: the lamp appears at the matrix it was given before it was switched
    // off.
    off->setEnable(true);
    m_tails->drawTail();
    EXPECT_EQ(m_tails->getLastPass().drawn[0], 1);
    EXPECT_GT(layer(0).green(0.5f, 0.0f), 250);
    // The stray source is still enabled and still missing, so switching on its neighbour did not
    // bring it in.
    EXPECT_EQ(layer(0).green(-0.5f, 0.0f), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
