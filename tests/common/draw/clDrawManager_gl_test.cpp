/*
 * Exercises the draw manager on a real GL context in two parts. The first asks for shader programs
 * by feature mask and checks which exist, which files they come from and which uniforms they
 * locate. The second queues meshes, lets drawAlphaMesh run them and compares what they met with
 * the state at queueing: a RecordingMesh writes the matrices, lighting, light group and shader
 * state of its draw into a log the test owns. The mesh finds the manager through getInstance, so a
 * manager has to be alive whenever the queue is drawn.
 */
#include "common/draw/clDrawManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/draw/clDrawMaterial.h"
#include "common/draw/clDrawMesh.h"
#include "common/draw/clDrawShader.h"
#include "common/gl/clLightControl.h"
#include "common/gl/glpack.h"
#include "tests/support/common/DrawTestScene.h"
#include "tests/support/common/GLTestContext.h"
#include "tests/support/common/ModelFileWriter.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/common/TempFolder.h"

namespace {

// A working folder that sees the program's own generated shaders.
class DrawManagerTest : public GLTestContext {
protected:
    // Shader files are found through the working folder, so the program's data has to be linked
    // there before a test asks for a shader.
    DrawManagerTest() { LinkProgramData(m_work.path()); }

    TempWorkDir m_work;
};

// The value starts at 0, so a query that fails reads as "not linked" or "nothing attached" and the
// test notices.
GLint ObjectParameter(GLhandleARB object, GLenum name)
{
    GLint value = 0;
    glGetObjectParameterivARB(object, name, &value);
    return value;
}

}  // namespace

// Every mask of the generated files names a usable program; none is built before a
// material first asks for it, and each is built once.
TEST_F(DrawManagerTest, BuildsEachOfThe384UsableProgramsLinkedAtItsFirstRequest)
{
    clDrawManager manager;
    EXPECT_EQ(clDrawManager::getInstance(), &manager);
    EXPECT_TRUE(manager.builtShaders().empty()) << "a program was built before it was asked for";
    int usable = 0;
    for (int mask = 0; mask < clDrawManager::FEATURE_MASKS; ++mask) {
        // Asked before the mask is checked, so that refused masks go through findShader too and
        // must give null.
        clDrawShader* shader = manager.findShader(mask);
        if (!clDrawManager::isUsableFeature(mask)) {
            EXPECT_EQ(shader, nullptr) << mask;
            continue;
        }
        ++usable;
        ASSERT_NE(shader, nullptr) << mask;
        EXPECT_EQ(manager.findShader(mask), shader) << "mask " << mask << " was built again";
        EXPECT_EQ(shader->m_feature, mask);
        ASSERT_NE(shader->m_program, 0u) << "mask " << mask;
        EXPECT_TRUE(ObjectParameter(shader->m_program, GL_OBJECT_LINK_STATUS_ARB)) << "mask " << mask;
        // One vertex and one fragment shader.
        EXPECT_EQ(ObjectParameter(shader->m_program, GL_OBJECT_ATTACHED_OBJECTS_ARB), 2) << "mask " << mask;
    }
    // The low three bits may be 0, 1, 3 or 5, and 0x80 and 0x100 exclude each other, which leaves
    // three choices. With five free bits that makes 4 * 3 * 32 = 384.
    EXPECT_EQ(usable, 384);
    EXPECT_EQ(manager.builtShaders().size(), 384u);
    // Building a program does not put it to use: the switch stays off and no shader is current.
    EXPECT_FALSE(manager.m_use_shader);
    EXPECT_EQ(manager.currentShader(), nullptr);
    EXPECT_EQ(manager.m_material, nullptr);
    EXPECT_EQ(manager.m_alpha_count, 0);
}

TEST_F(DrawManagerTest, MasksThatCombineExclusiveBitsHaveNoProgram)
{
    clDrawManager manager;
    for (int mask : {0, 1, 3, 5, 8, 9, 11, 13, 0x80, 0x100, 0x209, 0x2FD, 0x37D}) {
        EXPECT_NE(manager.findShader(mask), nullptr) << mask;
    }
    // 2, 4, 6 and 7 are refused for their low three bits, 0x180 and 0x181 for holding both 0x80
    // and 0x100, and 0x3FF on both counts. 1024 and -1 lie outside the table.
    for (int mask : {2, 4, 6, 7, 0x180, 0x181, 0x3FF, 1024, -1}) {
        EXPECT_EQ(manager.findShader(mask), nullptr) << mask;
    }
    EXPECT_EQ(manager.builtShaders().size(), 13u) << "only the usable masks asked for were built";
}

TEST_F(DrawManagerTest, LocatesTheUniformsOfItsMaskOnly)
{
    clDrawManager manager;
    const clDrawShader* skinned = manager.findShader(0x209);
    // GL answers -1 for a uniform the program does not have. 0 is a valid location, so the checks
    // compare with -1.
    EXPECT_NE(skinned->m_location[clDrawShader::LOCATION_DIF_TEX], -1);
    // The six bone matrices have consecutive places in the table, so counting up from the first
    // reaches them all.
    for (int i = 0; i < 6; ++i) {
        EXPECT_NE(skinned->m_location[clDrawShader::LOCATION_BONE_MTX1 + i], -1) << i;
    }
    EXPECT_EQ(skinned->m_location[clDrawShader::LOCATION_COL_TEX], -1);
    const clDrawShader* colour = manager.findShader(0x108);
    EXPECT_NE(colour->m_location[clDrawShader::LOCATION_COL_TEX], -1);
    EXPECT_NE(colour->m_location[clDrawShader::LOCATION_COL_COORD], -1);
    const clDrawShader* plain = manager.findShader(0);
    for (GLint location : plain->m_location) {
        EXPECT_EQ(location, -1);
    }
}

// Mask 0x209 is built from 0209.vert and 0209.frag: with those two replaced by a
// fragment shader that does not compile, exactly that program fails and stays in the
// table with no GL program.
TEST_F(DrawManagerTest, AProgramIsBuiltFromTheFilesNamedByItsMaskAndAFailedOneStaysEmpty)
{
    const std::filesystem::path own = m_work.path() / "data" / "draw";
    // Takes away the link itself and not the folder it points to. The real folder made in its
    // place holds copies, so the broken shader written below does not reach the repository's
    // files.
    std::filesystem::remove(own);
    std::filesystem::create_directories(own / "shader");
    const std::filesystem::path source = std::filesystem::path(SourceRoot()) / "data" / "draw" / "shader";
    for (const auto& entry : std::filesystem::directory_iterator(source)) {
        std::filesystem::copy_file(entry.path(), own / "shader" / entry.path().filename());
    }
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the manager reads it.
    std::ofstream(own / "shader" / "0209.frag") << "void main() { gl_FragColor = undefined_name; }\n";

    clDrawManager manager;
    EXPECT_EQ(manager.findShader(0x209)->m_program, 0u);
    // Without a program there are no uniforms to find, so the location reads as absent.
    EXPECT_EQ(manager.findShader(0x209)->m_location[clDrawShader::LOCATION_BONE_MTX1], -1);
    EXPECT_NE(manager.findShader(0x208)->m_program, 0u);
    EXPECT_NE(manager.findShader(0x20B)->m_program, 0u);
}

TEST_F(DrawManagerTest, MissingShaderFilesLeaveEveryProgramEmpty)
{
    std::filesystem::remove(m_work.path() / "data" / "draw");
    clDrawManager manager;
    for (int mask : {0, 1, 0x209, 0x37D}) {
        const clDrawShader* shader = manager.findShader(mask);
        // The entry exists even though its files are missing. A caller therefore has to look at
        // m_program; a pointer that is not null does not mean a usable program.
        ASSERT_NE(shader, nullptr) << mask;
        EXPECT_EQ(shader->m_program, 0u) << mask;
    }
}

TEST_F(DrawManagerTest, DeletingTheManagerClearsTheInstance)
{
    // Made on the heap so that its destructor has run before the instance is checked.
    auto* manager = new clDrawManager();
    delete manager;
    EXPECT_EQ(clDrawManager::getInstance(), nullptr);
}

namespace {

// What a queued mesh saw when the queue drew it.
struct stSeen {
    int id;
    bool queue_translucent;
    float alpha;
    bool lighting;
    bool use_shader;
    bool program_bound;
    // Element 12 of each matrix, the translation along x, which is enough to tell the queued
    // matrices apart.
    float modelview_x;
    float texture_x;
    int light_group;
};

// A mesh that records its draws; with `bind` it leaves a generated program bound, as a
// mesh drawn with shaders does.
class RecordingMesh : public clDrawMesh {
public:
    // The mesh keeps a plain pointer to the log, so the log has to outlive it. The base class gets
    // no mesh data, since draw is replaced.
    RecordingMesh(std::vector<stSeen>* log, int id, bool bind = false)
        : clDrawMesh({}, nullptr, false), m_log(log), m_id(id), m_bind(bind)
    {
    }
    void draw(bool queue_translucent, float alpha) override
    {
        clDrawManager* manager = clDrawManager::getInstance();
        float modelview[16];
        float texture[16];
        glpackGetFloatv(GL_MODELVIEW_MATRIX, modelview);
        glpackMatrixMode(GL_TEXTURE);
        glpackGetFloatv(GL_TEXTURE_MATRIX, texture);
        glpackMatrixMode(GL_MODELVIEW);
        m_log->push_back({m_id, queue_translucent, alpha, glIsEnabled(GL_LIGHTING) == GL_TRUE, manager->m_use_shader,
                          manager->currentShader() != nullptr, modelview[12], texture[12],
                          clLightControl::getInstance()->m_group});
        // Bound after the entry is written, so the program left behind shows in the record of the
        // next mesh and not in this one's own.
        if (m_bind) {
            manager->useShader(manager->findShader(0));
        }
    }
    void drawShadow() override {}
    void drawAlpha() override {}

private:
    std::vector<stSeen>* m_log;
    int m_id;
    bool m_bind;
};

// Queue tests: group 1 lights the scene, group 0 does not.
class AlphaQueueTest : public DrawTestScene {
protected:
    void SetUp() override
    {
        DrawTestScene::SetUp();
        // Both the group's switch and that of a light in it are turned on for group 1, so applying
        // the group enables GL_LIGHTING. Group 0 is then applied as the starting state.
        m_lights.m_group_switch[LIGHT_GROUP_1] = true;
        m_lights.m_light_switch[LIGHT_GROUP_1][LIGHT_0] = true;
        m_lights.selectGroup(LIGHT_GROUP_0);
        m_lights.setup();
        glpackMatrixMode(GL_MODELVIEW);
        glpackLoadIdentity();
    }
    void TearDown() override
    {
        // A mesh may have left a program bound. It is released before the base class deletes the
        // manager.
        glpackUseProgram(0);
        DrawTestScene::TearDown();
    }

    // Queues `mesh` under a modelview moved by `x` along x and a texture matrix moved by
    // `u`.
    void queue(clDrawMesh* mesh, float x, float u = 0.0f)
    {
        // The mesh is added while both moved matrices are on top, and both are popped before
        // anything is drawn. The right values in the log can therefore only come from copies that
        // addAlphaMesh took.
        glpackPushMatrix();
        glpackTranslatef(x, 0.0f, 0.0f);
        glpackMatrixMode(GL_TEXTURE);
        glpackPushMatrix();
        glpackTranslatef(u, 0.0f, 0.0f);
        m_manager->addAlphaMesh(mesh);
        glpackPopMatrix();
        glpackMatrixMode(GL_MODELVIEW);
        glpackPopMatrix();
    }

    // RecordingMesh reads the light group through clLightControl::getInstance, which gives this
    // object.
    clLightControl m_lights;
    std::vector<stSeen> m_seen;
};

}  // namespace

TEST_F(AlphaQueueTest, The1025thMeshOfAPassIsDroppedAndTheRestAreDrawnInOrder)
{
    // The queue keeps plain pointers until it is drawn. Holding each mesh by unique_ptr keeps its
    // address fixed while the vector grows.
    std::vector<std::unique_ptr<RecordingMesh>> meshes;
    for (int i = 0; i < clDrawManager::ALPHA_MESH_MAX + 1; ++i) {
        meshes.push_back(std::make_unique<RecordingMesh>(&m_seen, i));
        m_manager->addAlphaMesh(meshes.back().get());
    }
    // Ids 0 to 1023 fill the queue. The mesh with id 1024 finds it full and is left out, without
    // disturbing those before it.
    EXPECT_EQ(m_manager->m_alpha_count, 1024);
    m_manager->drawAlphaMesh();
    ASSERT_EQ(m_seen.size(), 1024u);
    for (int i = 0; i < 1024; ++i) {
        EXPECT_EQ(m_seen[i].id, i);
        EXPECT_FALSE(m_seen[i].queue_translucent);
        EXPECT_FLOAT_EQ(m_seen[i].alpha, 1.0f);
    }
    // Drawing also empties the queue, so the next pass has all its places again.
    EXPECT_EQ(m_manager->m_alpha_count, 0);
}

TEST_F(AlphaQueueTest, EachMeshIsDrawnWithTheMatricesItWasQueuedWith)
{
    RecordingMesh near(&m_seen, 1);
    RecordingMesh far(&m_seen, 2);
    // Id 2 is queued before id 1 and has to be drawn first: the order expected is that of arrival.
    queue(&far, 5.0f, 0.5f);
    queue(&near, -3.0f, 0.25f);
    m_manager->drawAlphaMesh();
    ASSERT_EQ(m_seen.size(), 2u);
    EXPECT_EQ(m_seen[0].id, 2);
    EXPECT_FLOAT_EQ(m_seen[0].modelview_x, 5.0f);
    EXPECT_FLOAT_EQ(m_seen[0].texture_x, 0.5f);
    EXPECT_EQ(m_seen[1].id, 1);
    EXPECT_FLOAT_EQ(m_seen[1].modelview_x, -3.0f);
    EXPECT_FLOAT_EQ(m_seen[1].texture_x, 0.25f);
}

TEST_F(AlphaQueueTest, AMeshQueuedWithShadersOffIsDrawnWithoutTheProgramBeforeIt)
{
    RecordingMesh binding(&m_seen, 1, true);
    RecordingMesh plain(&m_seen, 2);
    // The switch is recorded with each mesh as it is queued. It is off by the time the queue is
    // drawn, yet the first mesh still has to see it on.
    m_manager->m_use_shader = true;
    m_manager->addAlphaMesh(&binding);
    m_manager->m_use_shader = false;
    m_manager->addAlphaMesh(&plain);
    m_manager->drawAlphaMesh();
    ASSERT_EQ(m_seen.size(), 2u);
    EXPECT_TRUE(m_seen[0].use_shader);
    EXPECT_FALSE(m_seen[1].use_shader);
    // The first mesh left the program of mask 0 bound, so the manager has to release it before it
    // draws a mesh queued with shaders off.
    EXPECT_FALSE(m_seen[1].program_bound);
    EXPECT_EQ(glGetHandleARB(GL_PROGRAM_OBJECT_ARB), 0u);
}

TEST_F(AlphaQueueTest, LightingIsThatOfTheQueuedMeshOverItsGroupsSwitch)
{
    RecordingMesh dark(&m_seen, 1);
    RecordingMesh lit(&m_seen, 2);
    // Each mesh is queued with lighting opposite to its group: off in group 1, which lights, and
    // on in group 0, which does not. The queue has to apply the group first and the mesh's own
    // switch after it; the other order would turn both results round.
    m_lights.selectGroup(LIGHT_GROUP_1);
    glDisable(GL_LIGHTING);
    m_manager->addAlphaMesh(&dark);
    glEnable(GL_LIGHTING);
    m_lights.selectGroup(LIGHT_GROUP_0);
    m_manager->addAlphaMesh(&lit);
    // Off while the queue is drawn, so the second mesh can owe its lighting only to what was
    // recorded.
    glDisable(GL_LIGHTING);
    m_manager->drawAlphaMesh();
    ASSERT_EQ(m_seen.size(), 2u);
    EXPECT_EQ(m_seen[0].light_group, LIGHT_GROUP_1);
    EXPECT_FALSE(m_seen[0].lighting);
    EXPECT_EQ(m_seen[1].light_group, LIGHT_GROUP_0);
    EXPECT_TRUE(m_seen[1].lighting);
}

TEST_F(AlphaQueueTest, AfterTheQueueTheMatricesGroupAndSwitchesAreAsBefore)
{
    ModelDesc desc;
    desc.materials.emplace_back();
    // The material is given pointers to the model's root and to the record, so both are declared
    // before it and outlive it.
    CheckedModel model(desc);
    const std::optional<MDLMaterial> record = model.root()->material(0);
    clDrawMaterial material(&*model.root(), &*record, false, false);
    RecordingMesh mesh(&m_seen, 1, true);
    m_lights.selectGroup(LIGHT_GROUP_1);
    m_lights.setup();
    // The caller's modelview stands at 2 and the mesh is queued 7 further on, at 9. After the
    // queue it has to read 2 again, and the texture matrix 0.
    glpackTranslatef(2.0f, 0.0f, 0.0f);
    queue(&mesh, 7.0f, 0.75f);
    // Turned on after the mesh was queued. The material is then set up with shaders on, so the
    // queue begins with shader and material state from outside that it has to clear.
    m_manager->m_use_shader = true;
    material.setup(1.0f, 0);
    glDisable(GL_LIGHTING);
    m_lights.selectGroup(LIGHT_GROUP_0);
    // Written directly, after group 0 was selected, so the queue starts with group 1 as the
    // current number. The same number has to remain afterwards, with its lighting applied.
    m_lights.m_group = LIGHT_GROUP_1;

    m_manager->drawAlphaMesh();
    float modelview[16];
    glpackGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    EXPECT_FLOAT_EQ(modelview[12], 2.0f);
    glpackMatrixMode(GL_TEXTURE);
    float texture[16];
    glpackGetFloatv(GL_TEXTURE_MATRIX, texture);
    glpackMatrixMode(GL_MODELVIEW);
    EXPECT_FLOAT_EQ(texture[12], 0.0f);
    EXPECT_EQ(m_lights.m_group, LIGHT_GROUP_1);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));  // the group applied again
    EXPECT_FALSE(m_manager->m_use_shader);
    EXPECT_EQ(m_manager->currentShader(), nullptr);
    EXPECT_EQ(m_manager->m_material, nullptr);
    EXPECT_EQ(glGetHandleARB(GL_PROGRAM_OBJECT_ARB), 0u);
    // No vertex attribute may stay marked as in use, or the next mesh would start from a wrong
    // record of the GL state.
    EXPECT_EQ(g_mesh_attribute, 0u);
}

TEST_F(AlphaQueueTest, AClearedQueueDrawsNothingButStillAppliesTheLightGroup)
{
    RecordingMesh mesh(&m_seen, 1);
    m_manager->addAlphaMesh(&mesh);
    m_manager->clrAlphaMesh();
    m_lights.selectGroup(LIGHT_GROUP_1);
    glDisable(GL_LIGHTING);
    m_manager->drawAlphaMesh();
    EXPECT_TRUE(m_seen.empty());
    // Lighting was switched off just before and no mesh was drawn, so it can be on again only
    // because group 1 was applied.
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
}
