/*
 * Checks in a live GL context what setupView hands to GL, and how clMMVIEW::active follows the
 * lifetime of views. The projection is read back through glpackGetFloatv and compared with a
 * matrix that GLU builds directly in GL.
 */
#include "common/gl/clMMVIEW.h"

#include <gtest/gtest.h>

#include "common/gl/glpack.h"

#include <GL/glu.h>
#include "tests/support/common/GLTestContext.h"

class clMMVIEWTest : public GLTestContext {};

TEST_F(clMMVIEWTest, SetupViewLoadsViewportClearColourAndProjection)
{
    clMMVIEW view(10, 20, 640, 480, 45.0f, 1.0f, 500.0f);
    view.setClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    view.setupView();
    EXPECT_EQ(clMMVIEW::active, &view);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 10);
    EXPECT_EQ(viewport[1], 20);
    EXPECT_EQ(viewport[2], 640);
    EXPECT_EQ(viewport[3], 480);
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_FLOAT_EQ(clear[2], 0.75f);

    GLSetRenderMatrix();
    // The reference overwrites GL's own projection matrix, which does not disturb the comparison:
    // glpackGetFloatv answers from the layer's matrix stack.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, 640.0 / 480.0, 1.0, 500.0);
    GLfloat reference[16];
    glGetFloatv(GL_PROJECTION_MATRIX, reference);
    GLfloat layer[16];
    glpackGetFloatv(GL_PROJECTION_MATRIX, layer);
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(layer[i], reference[i], 1e-4f) << i;
    }
    GLint mode = 0;
    glMatrixMode(GL_MODELVIEW);
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
}

// Destroying the active view has to reset the pointer to null, or it would dangle. Destroying a
// view that was never set up must leave `kept` active.
TEST_F(clMMVIEWTest, AViewThatGoesWhileActiveLeavesNoActiveViewAndAnotherGoingLeavesItActive)
{
    clMMVIEW kept(0, 0, 640, 480, 45.0f, 1.0f, 500.0f);
    {
        clMMVIEW gone(0, 0, 640, 480, 45.0f, 1.0f, 500.0f);
        gone.setupView();
        ASSERT_EQ(clMMVIEW::active, &gone);
    }
    EXPECT_EQ(clMMVIEW::active, nullptr);
    kept.setupView();
    {
        clMMVIEW other(0, 0, 640, 480, 45.0f, 1.0f, 500.0f);
    }
    EXPECT_EQ(clMMVIEW::active, &kept);
}
