/*
 * Builds draw materials from model records in a live GL context and checks their fields, the GL
 * state they set and the program they select. Each test describes a record, the fixture writes it
 * into a model of its own, and the constructor derives flags, feature bits and texture slots from
 * it. setup() then adds what depends on the moment, such as whether GL_LIGHTING is on, and
 * cancel() takes the state back, in full only when given true. The draw manager remembers the
 * current material and alpha between calls, so the order of setup() calls decides what is applied
 * again.
 */
#include "common/draw/clDrawMaterial.h"

#include <gtest/gtest.h>

#include <memory>

#include "common/draw/clDrawShader.h"
#include "common/draw/clGraphicFrame.h"
#include "common/gl/glpack.h"
#include "tests/support/common/DdsWriter.h"
#include "tests/support/common/DrawTestScene.h"
#include "tests/support/common/GraphicFrameStack.h"
#include "tests/support/common/ModelFileWriter.h"

namespace {

// Models are declared before materials and live as long as the fixture, so the root a material was
// built from is still there while the material exists.
class DrawMaterialTest : public DrawTestScene {
protected:
    void SetUp() override
    {
        DrawTestScene::SetUp();
        glDisable(GL_LIGHTING);
        glDisable(GL_BLEND);
        // The position in this list is the index a record uses: 0 has no smooth alpha (DXT1), 1
        // has it (DXT5), and 2 names a file that is never written, so it is inside the table but
        // cannot load. From 3 on an index is outside the table.
        m_desc.textureNames = {"dxt1.dds", "dxt5.dds", "missing.dds"};
        WriteDdsTexture(m_work.path().string(), "dxt1.dds", stDdsFixture{.layout = enDdsLayout::DXT1});
        WriteDdsTexture(m_work.path().string(), "dxt5.dds", stDdsFixture{.layout = enDdsLayout::DXT5});
    }
    void TearDown() override
    {
        // Materials give up their references in the shared texture table when they are deleted, so
        // they go before the base takes the scene down.
        m_materials.clear();
        DrawTestScene::TearDown();
    }

    // Builds the model of the materials described so far and one draw material for
    // record `index`.
    template <class tMaterial = clDrawMaterial>
    tMaterial* make(const ModelMaterialDesc& record, bool lighting_a = false, bool frame_environment = false)
    {
        // The list is replaced, not extended, so the record is always material 0 of a new model.
        // Materials made earlier keep their own models in m_models.
        m_desc.materials = {record};
        m_models.push_back(std::make_unique<CheckedModel>(m_desc));
        const std::optional<MDLRoot>& root = m_models.back()->root();
        EXPECT_TRUE(root.has_value());
        const std::optional<MDLMaterial> material = root->material(0);
        // The vector owns the object through the base type, while the caller gets the type it
        // asked for and can reach the members of clDrawMaterialEx. `material` is a local and ends
        // with this call.
        auto* made = new tMaterial(&*root, &*material, lighting_a, frame_environment);
        m_materials.emplace_back(made);
        return made;
    }

    ModelDesc m_desc;
    std::vector<std::unique_ptr<CheckedModel>> m_models;
    std::vector<std::unique_ptr<clDrawMaterial>> m_materials;
};

float BlendColourAlpha()
{
    // GL writes all four components for this name, in the order red, green, blue, alpha.
    float colour[4] = {};
    glGetFloatv(GL_BLEND_COLOR, colour);
    return colour[3];
}

// Only for names that yield a single value; one such as GL_VIEWPORT would write four integers over
// the one here.
GLint Integer(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// A linked program of the caller's own: one fragment shader that draws white.
GLuint CallersProgram()
{
    // There is no vertex shader, so vertices still go through the fixed-function pipeline.
    const char* source = "void main() { gl_FragColor = vec4(1.0); }";
    const GLuint shader = glCreateShader(GL_FRAGMENT_SHADER);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    const GLuint program = glCreateProgram();
    glAttachShader(program, shader);
    glLinkProgram(program);
    // The shader is still attached, so GL only marks it here and frees it together with the
    // program.
    glDeleteShader(shader);
    return program;
}

}  // namespace

// Both switches are passed as true, yet m_flags stays 0: without a record neither of them leaves a
// bit. A slot of -1 means no texture.
TEST_F(DrawMaterialTest, AMaterialWithoutARecordHasTheStartValues)
{
    const clDrawMaterial material(nullptr, nullptr, true, true);
    EXPECT_EQ(material.m_flags, 0u);
    EXPECT_EQ(material.m_feature, 0);
    EXPECT_FLOAT_EQ(material.m_ambient[3], 1.0f);
    EXPECT_FLOAT_EQ(material.m_emission[3], 0.0f);
    EXPECT_EQ(material.m_blend_src, static_cast<GLenum>(GL_ONE));
    EXPECT_EQ(material.m_alpha_func, static_cast<GLenum>(GL_LESS));
    EXPECT_TRUE(material.m_lighting);
    for (short slot : material.m_texture_slot) {
        EXPECT_EQ(slot, -1);
    }
}

// 500 is cut to 128, the largest GL_SHININESS that fixed-function GL accepts. Blending switched on
// and a diffuse alpha of 0.4 do not make the material translucent by themselves.
TEST_F(DrawMaterialTest, CopiesTheRecordStateAndLimitsTheShininess)
{
    ModelMaterialDesc record;
    record.shininess = 500.0f;
    record.cullFace = GL_FRONT;
    record.blendEnable = 1;
    record.depthWrite = 0;
    record.diffuse = {0.1f, 0.2f, 0.3f, 0.4f};
    const clDrawMaterial* material = make(record);
    EXPECT_FLOAT_EQ(material->m_shininess, 128.0f);
    EXPECT_EQ(material->m_cull_face, static_cast<GLenum>(GL_FRONT));
    EXPECT_TRUE(material->m_blend_enable);
    EXPECT_FALSE(material->m_depth_write);
    EXPECT_FLOAT_EQ(material->m_diffuse[2], 0.3f);
    EXPECT_FALSE(material->isTranslucent());
}

// A cut-out texture (alpha flag, DXT1) makes a material translucent only through its
// alpha test opaque, drawn with the test kept to fully opaque texels.
TEST_F(DrawMaterialTest, TheAlphaTestWithADxt1TextureMakesTheMaterialOpaque)
{
    struct stCase {
        std::int16_t texture;
        std::uint32_t flags;
        bool translucent;
    };
    // Only the first case turns opaque. The others each break one condition: a DXT5 texture, bit 0
    // of the record's flags, and a texture that does not load, so that its format cannot count as
    // DXT1.
    for (const stCase& c : {stCase{0, 0, false}, stCase{1, 0, true}, stCase{0, 1, true}, stCase{2, 0, true}}) {
        ModelMaterialDesc record;
        // The record asks for GL_LESS, 0.5 and no depth writes, so the checks below can tell
        // values taken from the record from those the opaque case puts in their place.
        record.alphaTestEnable = 1;
        record.alphaFunc = GL_LESS;
        record.alphaRef = 0.5f;
        record.depthWrite = 0;
        record.flags = c.flags;
        record.textures[0] = c.texture;
        const clDrawMaterial* material = make(record);
        EXPECT_EQ(material->isTranslucent(), c.translucent) << c.texture << " " << c.flags;
        EXPECT_EQ(material->m_flags & MATERIAL_DIFFUSE, MATERIAL_DIFFUSE);
        EXPECT_EQ(material->m_feature & SHADER_FEATURE_DIFFUSE, SHADER_FEATURE_DIFFUSE);
        if (!c.translucent) {
            EXPECT_EQ(material->m_alpha_func, static_cast<GLenum>(GL_GREATER));
            // With GL_GREATER and an 8-bit alpha, 254 equals the reference and fails, so only 255
            // passes.
            EXPECT_FLOAT_EQ(material->m_alpha_ref, 254.0f / 255.0f);
            EXPECT_TRUE(material->m_depth_write);
        } else {
            EXPECT_EQ(material->m_alpha_func, static_cast<GLenum>(GL_LESS));
            EXPECT_FALSE(material->m_depth_write);
        }
    }
}

// Index 2 is a valid entry whose file is missing. The feature bits follow the record's index and
// not the result of loading, so a shader with these lookups is still asked for.
TEST_F(DrawMaterialTest, ATextureThatDoesNotLoadStillSetsItsBitsAndBindsNameMinusOne)
{
    ModelMaterialDesc record;
    record.textures = {2, 2, 2, -1, -1, -1};
    const clDrawMaterial* material = make(record);
    EXPECT_EQ(material->m_texture_name[0], -1);
    EXPECT_EQ(material->m_texture_slot[0], -1);
    EXPECT_EQ(material->m_feature, SHADER_FEATURE_DIFFUSE | SHADER_FEATURE_SPECULAR | SHADER_FEATURE_REFLECTION);
}

// Three names make 0 to 2 the valid range. 3 is the first index past the end, and -2 shows that
// negative values other than -1 are refused as well.
TEST_F(DrawMaterialTest, TextureEntriesOutsideTheTableAreNoTexture)
{
    ModelMaterialDesc record;
    record.textures = {3, 7, -2, 3, 100, 5};
    const clDrawMaterial* material = make(record);
    EXPECT_EQ(material->m_feature, 0);
    EXPECT_EQ(material->m_flags, 0u);
}

TEST_F(DrawMaterialTest, TheNormalMapWinsUnitFourOverTheColourTexture)
{
    ModelMaterialDesc record;
    record.textures = {-1, -1, -1, -1, 0, 1};
    const clDrawMaterial* withBoth = make(record);
    // 0x180 covers the two competing bits: entry 4 of the record gives 0x80 and entry 5 gives
    // 0x100. With both present only 0x80 may remain, since one unit cannot serve both.
    EXPECT_EQ(withBoth->m_feature & 0x180, 0x80);
    record.textures = {-1, -1, -1, -1, -1, 1};
    const clDrawMaterial* colourOnly = make(record);
    EXPECT_EQ(colourOnly->m_feature & 0x180, 0x100);
    EXPECT_NE(colourOnly->m_texture_slot[5], -1);
}

// With lighting off the entry is dropped altogether: neither the feature bit is set nor a slot
// taken, although dxt1.dds would load.
TEST_F(DrawMaterialTest, TheSpecularTextureNeedsALitMaterial)
{
    ModelMaterialDesc record;
    record.lighting = 0;
    record.textures[1] = 0;
    EXPECT_EQ(make(record)->m_feature & SHADER_FEATURE_SPECULAR, 0);
    EXPECT_EQ(make(record)->m_texture_slot[1], -1);
}

TEST_F(DrawMaterialTest, TheFramesEnvironmentTextureReplacesTheRecordsOnUnitThree)
{
    ModelMaterialDesc record;
    record.textures[3] = 0;
    const clDrawMaterial* frame = make(record, false, true);
    EXPECT_EQ(frame->m_flags & (MATERIAL_FRAME_ENVIRONMENT | MATERIAL_ENVIRONMENT),
              MATERIAL_FRAME_ENVIRONMENT | MATERIAL_ENVIRONMENT);
    // The record's own texture is not even loaded when the frame supplies one, but the feature bit
    // is the same, so both cases use the same shader lookup.
    EXPECT_EQ(frame->m_texture_slot[3], -1);
    EXPECT_EQ(frame->m_feature, SHADER_FEATURE_ENVIRONMENT);
    const clDrawMaterial* own = make(record, false, false);
    EXPECT_EQ(own->m_flags & MATERIAL_FRAME_ENVIRONMENT, 0u);
    EXPECT_NE(own->m_texture_slot[3], -1);
}

TEST_F(DrawMaterialTest, TexturesAreSharedThroughTheTableAndReleasedWithTheMaterial)
{
    ModelMaterialDesc record;
    record.textures[0] = 0;
    const clDrawMaterial* first = make(record);
    // Copied out because `first` is deleted by the clear() below. The assertion after it keeps -1
    // from being used as an array index.
    const int slot = first->m_texture_slot[0];
    ASSERT_GE(slot, 0);
    // This material comes from another model but names the same file, so it takes the same slot
    // and raises the count to 2.
    make(record);
    EXPECT_EQ(mm_control_texture[slot].references, 2);
    m_materials.clear();
    EXPECT_EQ(mm_control_texture[slot].references, 0);
}

TEST_F(DrawMaterialTest, LightingBitsFollowTheVariantAndGLLighting)
{
    ModelMaterialDesc record;
    clDrawMaterial* a = make(record, true);
    record.flags = 0x10;
    clDrawMaterial* b = make(record, true);
    // Flag 0x10 in the record beats the lighting_a argument, which was true here too.
    EXPECT_EQ(b->m_flags & (MATERIAL_LIGHTING_A | MATERIAL_LIGHTING_B), MATERIAL_LIGHTING_B);

    glEnable(GL_LIGHTING);
    a->setup(1.0f, 0);
    // Bit 1 stands for lit, 2 for the first variant and 4 for the second, giving 1 + 2 = 3 and 1 +
    // 4 = 5. They are worked out anew by setup(), which is why `a` drops to 0 once GL_LIGHTING is
    // off.
    EXPECT_EQ(a->m_feature & 7, 3);
    b->setup(1.0f, 0);
    EXPECT_EQ(b->m_feature & 7, 5);
    glDisable(GL_LIGHTING);
    a->setup(0.5f, 0);
    EXPECT_EQ(a->m_feature & 7, 0);
    a->cancel(true);
}

TEST_F(DrawMaterialTest, AnUnlitMaterialSwitchesLightingOffUntilItsFullCancel)
{
    ModelMaterialDesc record;
    record.lighting = 0;
    clDrawMaterial* material = make(record);
    glEnable(GL_LIGHTING);
    material->setup(1.0f, 0);
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_EQ(material->m_feature & 7, 0);
    // A partial cancel leaves lighting off, so that a further draw with this material need not
    // switch it again; only the full cancel gives back the state found by setup().
    material->cancel(false);
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    material->cancel(true);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    glDisable(GL_LIGHTING);
}

TEST_F(DrawMaterialTest, AnAlphaBelowOneBlendsByTheConstantAlpha)
{
    clDrawMaterial* material = make(ModelMaterialDesc{});
    material->setup(0.5f, 0);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    // At 0.5 the result is half the new colour and half the old one, whatever alpha the fragments
    // have.
    EXPECT_FLOAT_EQ(BlendColourAlpha(), 0.5f);
    EXPECT_EQ(Integer(GL_BLEND_SRC_RGB), GL_CONSTANT_ALPHA);
    EXPECT_EQ(Integer(GL_BLEND_DST_RGB), GL_ONE_MINUS_CONSTANT_ALPHA);
    // No cancel lies in between: a changed alpha alone makes the current material apply its state
    // again, and that has to switch blending off.
    material->setup(1.0f, 0);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    material->cancel(true);
}

TEST_F(DrawMaterialTest, TheCurrentMaterialWithTheSameAlphaSkipsItsState)
{
    clDrawMaterial* first = make(ModelMaterialDesc{});
    clDrawMaterial* second = make(ModelMaterialDesc{});
    first->setup(1.0f, 0);
    first->setup(1.0f, 0);
    // Each call counts as a setup, but only the first applies state. Below, `second` is change 2
    // and the return to `first` with alpha 0.5 is change 3.
    EXPECT_EQ(counter(DRAW_COUNT_MATERIAL_SETUP), 2);
    EXPECT_EQ(counter(DRAW_COUNT_MATERIAL_CHANGE), 1);
    EXPECT_EQ(m_manager->m_material, first);
    second->setup(1.0f, 0);
    first->setup(0.5f, 0);
    EXPECT_EQ(counter(DRAW_COUNT_MATERIAL_CHANGE), 3);
    EXPECT_EQ(m_manager->m_material, first);
    EXPECT_FLOAT_EQ(m_manager->m_alpha, 0.5f);
    first->cancel(true);
}

TEST_F(DrawMaterialTest, WithShadersOffNoProgramIsSelected)
{
    clDrawMaterial* material = make(ModelMaterialDesc{});
    // A feature mask alone does not bring in a program; m_use_shader decides, and this test leaves
    // it as the scene set it.
    EXPECT_EQ(material->setup(1.0f, 0x200), nullptr);
    EXPECT_EQ(m_manager->currentShader(), nullptr);
    material->cancel(true);
}

// Whatever generated program the draw manager bound last, a program its caller bound
// draws everything set up under it; once the caller lets it go, the generated programs
// are bound again.
TEST_F(DrawMaterialTest, AProgramTheCallerBoundStaysBoundThroughEveryMaterialSetUp)
{
    clDrawMaterial* plain = make(ModelMaterialDesc{});
    ModelMaterialDesc textured;
    textured.textures[0] = 0;
    clDrawMaterial* other = make(textured);
    m_manager->m_use_shader = true;
    clDrawShader* generated = plain->setup(1.0f, 0);
    ASSERT_NE(generated, nullptr);
    ASSERT_EQ(m_manager->currentShader(), generated);

    const GLuint own = CallersProgram();
    glpackUseProgram(own);
    EXPECT_EQ(m_manager->currentShader(), nullptr);
    // The first `plain` is still the manager's current material at the same alpha, while the next
    // two are real changes of material. The caller's program has to survive both ways through
    // setup().
    for (clDrawMaterial* material : {plain, other, plain}) {
        EXPECT_EQ(material->setup(1.0f, 0), nullptr);
        EXPECT_EQ(Integer(GL_CURRENT_PROGRAM), static_cast<GLint>(own));
    }

    glpackUseProgram(0);
    // `plain` is current again with the same alpha, so its state may be skipped, but its program
    // must still be bound anew. The equal pointer shows that the earlier program is reused.
    EXPECT_EQ(plain->setup(1.0f, 0), generated);
    EXPECT_EQ(Integer(GL_CURRENT_PROGRAM), static_cast<GLint>(generated->m_program));
    EXPECT_EQ(m_manager->currentShader(), generated);
    m_manager->endShaders();
    m_manager->cancelMaterial();
    EXPECT_EQ(Integer(GL_CURRENT_PROGRAM), 0);
    glDeleteProgram(own);
}

// A skinned, lit mesh whose material has only a diffuse texture draws with the program
// of mask 0x209, bound once and with its sampler on unit 0.
TEST_F(DrawMaterialTest, ASkinnedLitDiffuseMeshUsesTheProgramOfMask0x209)
{
    ModelMaterialDesc record;
    record.textures[0] = 1;
    clDrawMaterial* material = make(record);
    m_manager->m_use_shader = true;
    glEnable(GL_LIGHTING);
    const clDrawShader* program = material->setup(1.0f, SHADER_FEATURE_BONE);
    ASSERT_NE(program, nullptr);
    // 0x209 is 0x1 for lit, 0x8 for the diffuse texture and 0x200 for bones. The first two come
    // from the material, the last from the caller's argument.
    EXPECT_EQ(program->m_feature, 0x209);
    EXPECT_EQ(program, m_manager->findShader(0x209));
    EXPECT_EQ(m_manager->currentShader(), program);
    EXPECT_EQ(static_cast<GLhandleARB>(glGetHandleARB(GL_PROGRAM_OBJECT_ARB)), program->m_program);
    // Starts at -1 so that a uniform that was not read cannot pass for unit 0.
    GLint sampler = -1;
    glGetUniformivARB(program->m_program, program->m_location[clDrawShader::LOCATION_DIF_TEX], &sampler);
    EXPECT_EQ(sampler, 0);
    EXPECT_EQ(material->setup(1.0f, SHADER_FEATURE_BONE), program);
    EXPECT_EQ(material->m_flags & MATERIAL_UNITS_BOUND, MATERIAL_UNITS_BOUND);

    glDisable(GL_LIGHTING);
    material->cancel(true);
    EXPECT_EQ(material->m_flags & MATERIAL_UNITS_BOUND, 0u);
    glpackUseProgram(0);
}

TEST_F(DrawMaterialTest, AScrollWrapsItsOffsetsIntoZeroToOne)
{
    ModelMaterialDesc record;
    record.flags = 0x2;
    record.animation = ModelMaterialAnimationDesc{.uStep = 0.5f, .vStep = -0.75f};
    auto* material = make<clDrawMaterialEx>(record);
    EXPECT_EQ(material->m_flags & (MATERIAL_SCROLL | MATERIAL_TEXTURE_MATRIX | MATERIAL_ANIMATED),
              MATERIAL_SCROLL | MATERIAL_TEXTURE_MATRIX | MATERIAL_ANIMATED);
    material->update();
    // Elements 12 and 13 are the x and y translation of a column-major matrix. After one step v
    // stands at -0.75 and gains 1.0, which gives 0.25.
    EXPECT_FLOAT_EQ(material->m_texture_matrix[12], 0.5f);
    EXPECT_FLOAT_EQ(material->m_texture_matrix[13], 0.25f);
    material->update();
    material->update();
    EXPECT_FLOAT_EQ(material->m_texture_matrix[12], 0.5f);  // 1.0 stays, 1.5 loses 1.0
    EXPECT_FLOAT_EQ(material->m_texture_matrix[13], 0.75f);  // -0.5 and -0.25 each gain 1.0
}

TEST_F(DrawMaterialTest, AFlipBookShowsItsFramesAndRestartsAfterTheLast)
{
    ModelMaterialDesc record;
    record.flags = 0x4;
    record.animation = ModelMaterialAnimationDesc{.uStep = 0.25f, .vStep = 0.5f, .frameCount = 4, .frameTimeStep = 0.5f};
    auto* material = make<clDrawMaterialEx>(record);
    std::vector<float> shown;
    for (int step = 0; step < 8; ++step) {
        material->update();
        shown.push_back(material->m_texture_matrix[12]);
    }
    // Time grows by 0.5 per update and a frame lasts until it reaches 1, so the first change comes
    // with the second update. The eighth would give frame 4 of 4 and goes back to 0. Quarters are
    // exact in binary, so plain equality works.
    EXPECT_EQ(shown, (std::vector<float>{0.0f, 0.25f, 0.25f, 0.5f, 0.5f, 0.75f, 0.75f, 0.0f}));
    EXPECT_EQ(material->m_frame, 0);
    EXPECT_FLOAT_EQ(material->m_texture_matrix[13], 0.0f);
}

TEST_F(DrawMaterialTest, TheTextureMatrixIsPushedBySetupAndPoppedByEveryCancel)
{
    ModelMaterialDesc record;
    record.flags = 0x2;
    record.animation = ModelMaterialAnimationDesc{.uStep = 0.25f};
    auto* material = make<clDrawMaterialEx>(record);
    material->update();
    material->setup(1.0f, 0);
    float texture[16];
    // The mode goes back to GL_MODELVIEW after each look, since later matrix calls act on
    // whichever stack is selected.
    glpackMatrixMode(GL_TEXTURE);
    glpackGetFloatv(GL_TEXTURE_MATRIX, texture);
    glpackMatrixMode(GL_MODELVIEW);
    EXPECT_FLOAT_EQ(texture[12], 0.25f);
    EXPECT_EQ(material->m_flags & MATERIAL_MATRIX_PUSHED, MATERIAL_MATRIX_PUSHED);
    material->cancel(false);
    EXPECT_EQ(material->m_flags & MATERIAL_MATRIX_PUSHED, 0u);
    glpackMatrixMode(GL_TEXTURE);
    glpackGetFloatv(GL_TEXTURE_MATRIX, texture);
    glpackMatrixMode(GL_MODELVIEW);
    EXPECT_FLOAT_EQ(texture[12], 0.0f);
    material->cancel(true);
}

TEST_F(DrawMaterialTest, ThePhaseMovesTheColourTextureLookUp)
{
    ModelMaterialDesc record;
    record.flags = 0x8;
    record.textures[5] = 0;
    record.animation = ModelMaterialAnimationDesc{.uStep = 0.125f};
    auto* material = make<clDrawMaterialEx>(record);
    material->update();
    material->update();
    // Two steps of 0.125. The phase is fed by uStep but reaches the shader as the second component
    // of the coordinate, as checked below.
    EXPECT_FLOAT_EQ(material->m_phase, 0.25f);
    m_manager->m_use_shader = true;
    const clDrawShader* program = material->setup(1.0f, 0);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->m_feature, 0x100);
    float coord[2] = {-1.0f, -1.0f};
    glGetUniformfvARB(program->m_program, program->m_location[clDrawShader::LOCATION_COL_COORD], coord);
    EXPECT_FLOAT_EQ(coord[0], 0.0f);
    EXPECT_FLOAT_EQ(coord[1], 0.25f);
    material->cancel(true);
    glpackUseProgram(0);
}

TEST_F(DrawMaterialTest, WithShadersOnUnitsOneToFourAreBoundAndUnitThreeMayTakeTheFramesTexture)
{
    GraphicFrameStack frameObjects;
    ModelMaterialDesc record;
    record.textures = {-1, 0, 1, 0, 1, -1};
    clDrawMaterial* material = make(record, false, true);
    const GLuint frame = clGraphicFrame::getInstance()->getEnvironmentTexture();
    ASSERT_NE(frame, 0u);
    m_manager->m_use_shader = true;
    material->setup(1.0f, 0);
    const auto bound = [](int unit) {
        // GL_TEXTURE_BINDING_2D reports the active unit only, so the unit is switched for the
        // query and set back to 0 afterwards.
        glActiveTexture(GL_TEXTURE0 + unit);
        GLint name = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
        glActiveTexture(GL_TEXTURE0);
        return static_cast<GLuint>(name);
    };
    EXPECT_EQ(bound(1), static_cast<GLuint>(material->m_texture_name[1]));
    EXPECT_EQ(bound(2), static_cast<GLuint>(material->m_texture_name[2]));
    // Entry 3 of the record names a texture too, but the material was made with the frame's
    // environment, which takes its place.
    EXPECT_EQ(bound(3), frame);
    EXPECT_EQ(bound(4), static_cast<GLuint>(material->m_texture_name[4]));
    material->cancel(true);
    for (int unit = 1; unit <= 4; ++unit) {
        EXPECT_EQ(bound(unit), 0u) << unit;
    }
    glpackUseProgram(0);
    // This name comes from the frame and not from a slot of the material, so cancelling or
    // deleting the material does not free it.
    glDeleteTextures(1, &frame);
}
