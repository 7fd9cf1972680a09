// The brake-trail pass in a real context: the lamp, its copies and the feedback.
#include "effect/clCarBrakeTailManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/draw/clDrawObject.h"
#include "common/fbo.h"
#include "common/gl/glpack.h"
#include "effect/clCarBrakeTail.h"
#include "tests/support/common/DrawTestScene.h"
#include "tests/support/common/GraphicFrameStack.h"
#include "tests/support/common/ModelFileWriter.h"
#include "tests/support/effect/GroundPose.h"

namespace {

using nsSystem::nsMath::clMatrix44f;

// Lit texels of the streak target's current picture.
int LitTexels(GLuint texture)
{
    // The buffer takes its size from the target's own table row at four bytes a texel.
    // glGetTexImage() writes the whole level without knowing the buffer's length, so the texture
    // passed in must be of this size.
    const stFrameBufferObjectParam& param = FBOParam[FBO_BRAKE_TAIL];
    std::vector<unsigned char> texels(static_cast<std::size_t>(param.width * param.height * 4));
    glpackBindTexture(GL_TEXTURE_2D, texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glpackBindTexture(GL_TEXTURE_2D, 0);
    int lit = 0;
    // Starting at 1 in steps of 4 reads the green channel, the colour of the lamp. Values up to 10
    // count as dark, so a nearly faded texel is not lit.
    for (std::size_t i = 1; i < texels.size(); i += 4) {
        lit += texels[i] > 10 ? 1 : 0;
    }
    return lit;
}

// The tables in a working folder with the program's shaders and a green quad lamp, a
// perspective camera at the origin looking down -z.
class CarBrakeTailGLTest : public DrawTestScene {
protected:
    void SetUp() override
    {
        DrawTestScene::SetUp();
        m_stack = std::make_unique<GraphicFrameStack>();
        // The file has to be in the working folder before the draw object below asks for it by
        // name.
        WriteModelFile(m_work.path(), "lamp.bin", QuadModel());
        m_lamp = std::make_unique<clDrawObject>("lamp.bin", false, false, false);
        m_tails = std::make_unique<clCarBrakeTailManager>(nullptr);
        clMMVIEW::active = nullptr;
        glpackMatrixMode(GL_PROJECTION);
        glpackLoadIdentity();
        // At depth 10 the view reaches 10 × tan 30° ≈ 5.8 up and 5.8 × 1.77 ≈ 10.2 sideways, so
        // lamps at x = -3 and 3 are both on the screen.
        glupackPerspective(60.0, 1360.0 / 768.0, 1.0, 1000.0);
        glpackMatrixMode(GL_MODELVIEW);
        glpackLoadIdentity();
    }
    void TearDown() override
    {
        // The tails go before the lamp, which they were given by reference.
        m_tails.reset();
        m_lamp.reset();
        m_stack.reset();
        DrawTestScene::TearDown();
    }

    std::unique_ptr<GraphicFrameStack> m_stack;
    std::unique_ptr<clDrawObject> m_lamp;
    std::unique_ptr<clCarBrakeTailManager> m_tails;
};

TEST_F(CarBrakeTailGLTest, TheFirstCallNotesTheLampThenTwoCopiesFollowItOrNineInABoost)
{
    clMatrix44f lamp = PoseAt(-3.0f, 0.0f, -10.0f);
    // The tail gets the pose's address, so assigning to `lamp` is enough to move it; no update()
    // is needed.
    clCarBrakeTail* tail = m_tails->createTail(*m_lamp, &lamp);
    m_tails->drawTail();
    EXPECT_EQ(tail->getLastDraws(), 0) << "the first call draws nothing";
    const double seeded = tail->getWindowPosition()[0];
    EXPECT_GT(seeded, 0.0) << "but notes where the lamp is";
    lamp = PoseAt(3.0f, 0.0f, -10.0f);
    m_tails->drawTail();
    // The count includes the lamp itself: 1 + 2 copies here, and 1 + 9 in the boost below.
    EXPECT_EQ(tail->getLastDraws(), 3);
    EXPECT_GT(tail->getWindowPosition()[0], seeded);
    m_tails->setBoost(true);
    lamp = PoseAt(-3.0f, 0.0f, -10.0f);
    m_tails->drawTail();
    EXPECT_EQ(tail->getLastDraws(), 10);
    EXPECT_FLOAT_EQ(m_tails->getLastFeedback().left, -0.03f);
    m_tails->setBoost(false);
    // On the eye plane the lamp has no window place: no copies, the last place kept.
    const double kept = tail->getWindowPosition()[0];
    // At z = 0 the clip-space w is 0 as well, so there is nothing to divide by for a window
    // position. Only the lamp's own draw is counted.
    lamp = PoseAt(1.0f, 0.0f, 0.0f);
    m_tails->drawTail();
    EXPECT_EQ(tail->getLastDraws(), 1);
    EXPECT_DOUBLE_EQ(tail->getWindowPosition()[0], kept);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(CarBrakeTailGLTest, ADisabledTailDrawsNothingWhileTheOldStreaksFadeFromTheOtherBuffer)
{
    // This overload gets the pose as a value, so the tail moves only through update().
    clCarBrakeTail* tail = m_tails->createTail(*m_lamp, PoseAt(0.0f, 0.0f, -10.0f));
    m_tails->drawTail();
    tail->update(PoseAt(2.0f, 0.0f, -10.0f));
    m_tails->drawTail();
    const GLuint written = m_tails->getTexture();
    const int streak = LitTexels(written);
    EXPECT_GT(streak, 100);
    tail->setEnable(false);
    m_tails->drawTail();
    EXPECT_EQ(tail->getLastDraws(), 0);
    // The two buffers change roles with each pass: the one written last is read now, and the
    // streaks land in the other.
    EXPECT_EQ(m_tails->getLastRead(), written) << "the pass reads the other buffer";
    EXPECT_NE(m_tails->getTexture(), written);
    const int faded = LitTexels(m_tails->getTexture());
    // This compares the number of lit texels, not their brightness. One fade takes a texel of 255
    // to about 136, still far above the threshold of 10.
    EXPECT_GT(faded, streak / 2) << "the streak comes back";
    // Standing still, a streak keeps 0.73 × 0.73 a frame and soon drops out.
    for (int frame = 0; frame < 12; ++frame) {
        // A texel of 255 is at about 11 after five fades and about 6 after six, below the
        // threshold of 10, so twelve more passes leave room to spare.
        m_tails->drawTail();
    }
    EXPECT_EQ(LitTexels(m_tails->getTexture()), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
