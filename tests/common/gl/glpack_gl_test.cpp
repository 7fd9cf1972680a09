/*
 * Checks the glpack layer, which sits in front of GL, remembers state to skip repeated calls and
 * holds matrix operations in a clMatrixStack until a draw uploads them. Many tests change GL
 * directly, without the layer's knowledge, then repeat a layer call: the value GL reports
 * afterwards tells whether the call got through. Others compare the layer's matrices with those GL
 * and GLU compute. Each matrix check on GL itself therefore needs a draw first, while
 * glpackGetFloatv needs none.
 */
#include "common/gl/glpack.h"

#include <GL/glu.h>

#include <gtest/gtest.h>

#include "tests/support/common/GLTestContext.h"

namespace {

class glpackTest : public GLTestContext {};

GLint BoundTexture2D()
{
    // GL never reports -1 as a binding, so a query that writes nothing cannot pass for "no texture
    // bound".
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    return bound;
}

void ExpectGLMatrix(GLenum query, const float* expected)
{
    float actual[16];
    glGetFloatv(query, actual);
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(actual[i], expected[i]) << "element " << i;
    }
}

const float IDENTITY[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
const float SCALE_2[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};

// A draw call that draws nothing but makes the layer upload its matrices.
void EmptyDraw()
{
    glpackBegin(GL_POINTS);
    glEnd();
}

}  // namespace

// The cache is checked through GL itself: a texture bound directly behind the cache's
// back stays bound when a repeated cached bind does not reach GL.
TEST_F(glpackTest, SecondIdenticalBindDoesNotReachGL)
{
    GLuint textures[2];
    glGenTextures(2, textures);
    glpackBindTexture(GL_TEXTURE_2D, textures[0]);
    EXPECT_EQ(BoundTexture2D(), static_cast<GLint>(textures[0]));
    glBindTexture(GL_TEXTURE_2D, textures[1]);
    glpackBindTexture(GL_TEXTURE_2D, textures[0]);
    EXPECT_EQ(BoundTexture2D(), static_cast<GLint>(textures[1]));
}

// The remembered binding belongs to one unit. If it were shared, the second bind would be skipped
// and unit 1 would stay at 0.
TEST_F(glpackTest, SameTextureOnAnotherUnitIsBoundAgain)
{
    GLuint texture;
    glGenTextures(1, &texture);
    glpackBindTexture(GL_TEXTURE_2D, texture);
    glpackActiveTexture(GL_TEXTURE1);
    EXPECT_EQ(BoundTexture2D(), 0);
    glpackBindTexture(GL_TEXTURE_2D, texture);
    EXPECT_EQ(BoundTexture2D(), static_cast<GLint>(texture));
}

TEST_F(glpackTest, DeletedTextureIsBoundAgain)
{
    GLuint texture;
    glGenTextures(1, &texture);
    glpackBindTexture(GL_TEXTURE_2D, texture);
    glpackDeleteTextures(1, &texture);
    // GL itself drops a deleted texture from the binding, so the cache must forget the name too;
    // otherwise the bind below would look like a repeat and be skipped.
    EXPECT_EQ(BoundTexture2D(), 0);
    // Binding a deleted name makes it a texture again in a compatibility context.
    glpackBindTexture(GL_TEXTURE_2D, texture);
    EXPECT_EQ(BoundTexture2D(), static_cast<GLint>(texture));
}

TEST_F(glpackTest, UnitsAboveTheCacheAlwaysReachGL)
{
    GLuint texture;
    glGenTextures(1, &texture);
    glpackActiveTexture(GL_TEXTURE7);
    glpackBindTexture(GL_TEXTURE_2D, texture);
    // On a cached unit this direct unbind would go unnoticed and the next bind would be skipped.
    // Unit 7 has no cache entry, so the bind reaches GL again.
    glBindTexture(GL_TEXTURE_2D, 0);
    glpackBindTexture(GL_TEXTURE_2D, texture);
    EXPECT_EQ(BoundTexture2D(), static_cast<GLint>(texture));
}

// A cube map bind is not passed on at all, so GL's cube map binding stays 0.
TEST_F(glpackTest, OtherTargetsAreIgnored)
{
    GLuint texture;
    glGenTextures(1, &texture);
    glpackBindTexture(GL_TEXTURE_CUBE_MAP, texture);
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &bound);
    EXPECT_EQ(bound, 0);
}

TEST_F(glpackTest, StateCallsReachGLOnlyOnChange)
{
    glpackDepthFunc(GL_ALWAYS);
    // The direct call leaves a mark: GL_GREATER survives only if the repeated GL_ALWAYS is held
    // back.
    glDepthFunc(GL_GREATER);
    glpackDepthFunc(GL_ALWAYS);
    GLint func = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &func);
    EXPECT_EQ(func, GL_GREATER);

    glpackCullFace(GL_FRONT);
    GLint face = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &face);
    EXPECT_EQ(face, GL_FRONT);

    glpackDepthMask(GL_TRUE);
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(mask, GL_TRUE);
}

TEST_F(glpackTest, ProgramIsRememberedButDirectCallsAreNot)
{
    EXPECT_EQ(GetGLUseProgram(), 0u);
    const GLuint program = glCreateProgram();
    glpackUseProgram(program);
    EXPECT_EQ(GetGLUseProgram(), program);
    glUseProgram(0);
    // The answer comes from the layer's own record, so it still names the program although GL now
    // uses none.
    EXPECT_EQ(GetGLUseProgram(), program);
}

TEST_F(glpackTest, MatricesReachGLOnlyAtADrawCall)
{
    GLSetRenderMatrix();
    glpackMultMatrixf(SCALE_2);
    // The scale is only recorded so far; GL keeps identity until the empty draw uploads it.
    ExpectGLMatrix(GL_MODELVIEW_MATRIX, IDENTITY);
    EmptyDraw();
    ExpectGLMatrix(GL_MODELVIEW_MATRIX, SCALE_2);
}

TEST_F(glpackTest, GetFloatvAnswersFromTheStackBeforeAnyDraw)
{
    glpackTranslatef(1.0f, 2.0f, 3.0f);
    float m[16];
    glpackGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_FLOAT_EQ(m[12], 1.0f);
    EXPECT_FLOAT_EQ(m[13], 2.0f);
    EXPECT_FLOAT_EQ(m[14], 3.0f);
    float viewport[4];
    // A query that is not about a matrix works through the same function and gives the viewport as
    // floats.
    glpackGetFloatv(GL_VIEWPORT, viewport);
    EXPECT_FLOAT_EQ(viewport[2], 1360.0f);
}

// GL already holds the scale from the first draw. If the load inside the push destroyed the
// earlier records, the last draw would upload something other than SCALE_2.
TEST_F(glpackTest, PushMultiplyLoadMultiplyPopUploadsTheEarlierMatrix)
{
    glpackMultMatrixf(SCALE_2);
    EmptyDraw();
    glpackPushMatrix();
    glpackTranslatef(5, 0, 0);
    glpackLoadIdentity();
    glpackTranslatef(0, 5, 0);
    glpackPopMatrix();
    EmptyDraw();
    ExpectGLMatrix(GL_MODELVIEW_MATRIX, SCALE_2);
}

TEST_F(glpackTest, DrawWithoutChangeLoadsNoMatrix)
{
    glpackMultMatrixf(SCALE_2);
    EmptyDraw();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();  // behind the layer's back
    EmptyDraw();
    // Identity is still there because the second draw found nothing changed and uploaded nothing.
    // Code that loads matrices directly therefore has its values kept until the layer's matrix
    // changes.
    ExpectGLMatrix(GL_MODELVIEW_MATRIX, IDENTITY);
}

TEST_F(glpackTest, TextureModeAndUnitSelectTheTextureMatrixOfThatUnit)
{
    glpackMatrixMode(GL_TEXTURE);
    glpackActiveTexture(GL_TEXTURE2);
    glpackMultMatrixf(SCALE_2);
    // The active unit picks the texture matrix: GL_TEXTURE2 in texture mode records under
    // TYPE_TEXTURE0 + 2.
    EXPECT_EQ(GLGetMatrixStack().getRecordCount(clMatrixStack::TYPE_TEXTURE0 + 2), 1);
    EmptyDraw();
    ExpectGLMatrix(GL_TEXTURE_MATRIX, SCALE_2);
    // Uploading may need other modes and units, so the draw must leave GL with the matrix mode and
    // unit that the caller selected.
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_TEXTURE);
    GLint unit = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    EXPECT_EQ(unit, GL_TEXTURE2);
}

TEST_F(glpackTest, ClearReloadsUsedTypesAsIdentityOnly)
{
    glpackMatrixMode(GL_PROJECTION);
    glpackMultMatrixf(SCALE_2);
    EmptyDraw();
    glpackMatrixMode(GL_MODELVIEW);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(SCALE_2);  // a type the stack never used keeps what GL holds
    // Projection was used, so clearing marks it as changed and the next draw loads identity.
    // Modelview has no records and is left alone, which keeps the scale loaded directly above.
    GLClearMatrix();
    EmptyDraw();
    ExpectGLMatrix(GL_PROJECTION_MATRIX, IDENTITY);
    ExpectGLMatrix(GL_MODELVIEW_MATRIX, SCALE_2);
}

TEST_F(glpackTest, BuildersMatchGLU)
{
    struct stCase {
        const char* name;
        void (*viaLayer)();
        void (*viaGL)();
    };
    const stCase cases[] = {
        {"perspective", [] { glupackPerspective(60.0, 1.77, 1.0, 1000.0); },
         [] { gluPerspective(60.0, 1.77, 1.0, 1000.0); }},
        {"ortho", [] { glpackOrtho(0, 640, 0, 480, -1, 1); }, [] { glOrtho(0, 640, 0, 480, -1, 1); }},
        {"lookat", [] { glupackLookAt(1, 2, 3, 0, 0, 0, 0, 1, 0); }, [] { gluLookAt(1, 2, 3, 0, 0, 0, 0, 1, 0); }},
        {"rotate", [] { glpackRotatef(30, 0, 0, 1); }, [] { glRotatef(30, 0, 0, 1); }},
        {"scale+translate", [] { glpackScalef(2, 3, 4); glpackTranslatef(1, 1, 1); },
         [] { glScalef(2, 3, 4); glTranslatef(1, 1, 1); }},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from identity, so the operations of the case before do not enter the
        // product.
        glpackLoadIdentity();
        c.viaLayer();
        float layer[16];
        glpackGetFloatv(GL_MODELVIEW_MATRIX, layer);
        // GL's modelview matrix is free to hold the reference, because the layer's result was read
        // from its stack without a draw.
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        c.viaGL();
        float reference[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, reference);
        for (int i = 0; i < 16; ++i) {
            // A small tolerance is needed, as the two sides may round differently on the way to
            // float.
            EXPECT_NEAR(layer[i], reference[i], 1e-4f) << "element " << i;
        }
    }
}

// Equal near and far distances, a zero angle and a zero aspect would each lead to a division by
// zero. The calls must record nothing, so the current matrix stays usable.
TEST_F(glpackTest, DegeneratePerspectiveLeavesTheStackUnchanged)
{
    const int before = GLGetMatrixStack().getRecordCount(clMatrixStack::TYPE_MODELVIEW);
    glupackPerspective(60.0, 1.0, 10.0, 10.0);
    glupackPerspective(0.0, 1.0, 1.0, 10.0);
    glupackPerspective(60.0, 0.0, 1.0, 10.0);
    EXPECT_EQ(GLGetMatrixStack().getRecordCount(clMatrixStack::TYPE_MODELVIEW), before);
}

TEST_F(glpackTest, EveryDrawWrapperUploadsPendingMatrices)
{
    // Static, so the lambdas below can use these arrays without a capture and still convert to
    // plain function pointers. The zero counts make the calls draw nothing.
    static const GLint first[1] = {0};
    static const GLsizei count[1] = {0};
    static const GLuint indices[1] = {0};
    static const void* const indexLists[1] = {indices};
    struct stCase {
        const char* name;
        void (*draw)();
    };
    const stCase cases[] = {
        {"arrays", [] { glpackDrawArrays(GL_POINTS, 0, 0); }},
        {"elements", [] { glpackDrawElements(GL_POINTS, 0, GL_UNSIGNED_INT, indices); }},
        {"multi arrays", [] { glpackMultiDrawArrays(GL_POINTS, first, count, 1); }},
        {"multi elements", [] { glpackMultiDrawElements(GL_POINTS, count, GL_UNSIGNED_INT, indexLists, 1); }},
        {"begin", [] { EmptyDraw(); }},
    };
    float scale = 2.0f;
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.name);
        glpackLoadIdentity();
        glpackScalef(scale, scale, scale);
        c.draw();
        float uploaded[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, uploaded);
        EXPECT_FLOAT_EQ(uploaded[0], scale);
        // Every wrapper gets its own scale, from 2 for the first to 6 for the last. A wrapper that
        // failed to upload would leave the previous value in GL and be caught.
        scale += 1.0f;
    }
}
