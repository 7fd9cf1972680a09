#include "common/draw/clDrawManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/draw/clDrawShader.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/ProgramData.h"
#include "tests/support/TempFolder.h"

namespace {

// A working folder that sees the program's own generated shaders.
class DrawManagerTest : public GLTestContext {
protected:
    DrawManagerTest() { LinkProgramData(m_work.path()); }

    TempWorkDir m_work;
};

GLint ObjectParameter(GLhandleARB object, GLenum name)
{
    GLint value = 0;
    glGetObjectParameterivARB(object, name, &value);
    return value;
}

}  // namespace

TEST_F(DrawManagerTest, BuildsOneLinkedProgramForEachOfThe384UsableMasks)
{
    clDrawManager manager;
    EXPECT_EQ(clDrawManager::getInstance(), &manager);
    ASSERT_EQ(manager.m_shader_table.size(), 384u);
    for (const auto& [mask, shader] : manager.m_shader_table) {
        ASSERT_NE(shader, nullptr);
        EXPECT_EQ(shader->m_feature, mask);
        ASSERT_NE(shader->m_program, 0u) << "mask " << mask;
        EXPECT_TRUE(ObjectParameter(shader->m_program, GL_OBJECT_LINK_STATUS_ARB)) << "mask " << mask;
        EXPECT_EQ(ObjectParameter(shader->m_program, GL_OBJECT_ATTACHED_OBJECTS_ARB), 2) << "mask " << mask;
    }
    EXPECT_FALSE(manager.m_use_shader);
    EXPECT_EQ(manager.m_shader, nullptr);
    EXPECT_EQ(manager.m_material, nullptr);
    EXPECT_EQ(manager.m_alpha_count, 0);
}

TEST_F(DrawManagerTest, TheTableSkipsMasksThatCombineExclusiveBits)
{
    clDrawManager manager;
    for (int mask : {0, 1, 3, 5, 8, 9, 11, 13, 0x80, 0x100, 0x209, 0x2FD, 0x37D}) {
        EXPECT_NE(manager.findShader(mask), nullptr) << mask;
    }
    for (int mask : {2, 4, 6, 7, 0x180, 0x181, 0x3FF, 1024, -1}) {
        EXPECT_EQ(manager.findShader(mask), nullptr) << mask;
    }
    auto it = manager.m_shader_table.begin();
    for (int expected : {0, 1, 3, 5, 8, 9, 11, 13}) {
        EXPECT_EQ((it++)->first, expected);
    }
}

TEST_F(DrawManagerTest, LocatesTheUniformsOfItsMaskOnly)
{
    clDrawManager manager;
    const clDrawShader* skinned = manager.findShader(0x209);
    EXPECT_NE(skinned->m_location[clDrawShader::LOCATION_DIF_TEX], -1);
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
    std::filesystem::remove(own);
    std::filesystem::create_directories(own / "shader");
    const std::filesystem::path source = std::filesystem::path(SourceRoot()) / "data" / "draw" / "shader";
    for (const auto& entry : std::filesystem::directory_iterator(source)) {
        std::filesystem::copy_file(entry.path(), own / "shader" / entry.path().filename());
    }
    std::ofstream(own / "shader" / "0209.frag") << "void main() { gl_FragColor = undefined_name; }\n";

    clDrawManager manager;
    EXPECT_EQ(manager.findShader(0x209)->m_program, 0u);
    EXPECT_EQ(manager.findShader(0x209)->m_location[clDrawShader::LOCATION_BONE_MTX1], -1);
    EXPECT_NE(manager.findShader(0x208)->m_program, 0u);
    EXPECT_NE(manager.findShader(0x20B)->m_program, 0u);
}

TEST_F(DrawManagerTest, MissingShaderFilesLeaveEveryProgramEmptyButTheTableFull)
{
    std::filesystem::remove(m_work.path() / "data" / "draw");
    clDrawManager manager;
    EXPECT_EQ(manager.m_shader_table.size(), 384u);
    for (const auto& [mask, shader] : manager.m_shader_table) {
        EXPECT_EQ(shader->m_program, 0u) << mask;
    }
}

TEST_F(DrawManagerTest, DeletingTheManagerClearsTheInstance)
{
    auto* manager = new clDrawManager();
    delete manager;
    EXPECT_EQ(clDrawManager::getInstance(), nullptr);
}
