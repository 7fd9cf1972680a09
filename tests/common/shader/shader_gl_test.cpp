/*
 * Builds the shader manager on a real GL context and checks the clShader handles used with it:
 * uniform slots, binding, printed warnings and fatal load errors. Shader sources are found
 * relative to the working directory, so the fixture moves to the source root, and tests that need
 * a changed or absent source move again into an altered copy of the shader folder. The manager is
 * created with a bare new in the test body and deleted by the fixture, so handles stay local to
 * the body and are gone before it.
 */
#include "common/shader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "common/gl/glpack.h"
#include "tests/support/common/FreshProcess.h"
#include "tests/support/common/GLTestContext.h"
#include "tests/support/common/ProgramData.h"

namespace {

class ShaderTest : public GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        m_folder = std::make_unique<ScopedChdir>(SourceRoot());
    }
    void TearDown() override
    {
        // The test bodies drop the pointer that new returns, so the instance is reached through
        // getInstance; left alive, it would carry over into the next test.
        delete clShaderManager::getInstance();
        m_folder.reset();
    }

    std::unique_ptr<ScopedChdir> m_folder;
};

// Matching three characters first guarantees that name[3] exists, at worst as the terminator.
// "uni4" is a placeholder, while "uniform" is not, because its fourth character is a letter.
bool IsPlaceholder(const char* name) { return std::strncmp(name, "uni", 3) == 0 && std::isdigit(name[3]); }

// A copy of the program's shader folder under `root`, with one file replaced (or
// removed when `text` is null).
void CopyShadersWithOneChanged(const std::string& root, const std::string& file, const char* text)
{
    const std::filesystem::path target = std::filesystem::path(root) / "data/shader";
    std::filesystem::create_directories(target);
    // With default options the copy takes the files directly in the folder, not those in
    // subfolders, and fails on a file that already exists, so `root` must start out without these
    // shaders.
    std::filesystem::copy(std::filesystem::path(SourceRoot()) / "data/shader", target);
    std::filesystem::remove(target / file);
    if (text != nullptr) {
        std::ofstream(target / file) << text;
    }
}

}  // namespace

TEST_F(ShaderTest, AllProgramsCompileLinkAndResolveTheirUniforms)
{
    new clShaderManager();
    // Uniforms the programs declare for the table but take no part in their pictures.
    const std::set<std::pair<int, std::string>> unused = {{SHADER_SCREEN_BLUR, "alpha"},
                                                          {SHADER_SCREEN_BLUR, "rate"},
                                                          {SHADER_SLIP_STREAM, "uv_rate"},
                                                          {SHADER_SHADOW_2, "frame_depth_tex"},
                                                          {SHADER_SHADOW_2, "depth_tex"},
                                                          {SHADER_TONE_MAP, "down_tex2"}};
    for (int id = 0; id < SHADER_MAX; ++id) {
        SCOPED_TRACE(id);
        clShader shader(static_cast<emShaderID>(id));
        ASSERT_TRUE(shader.isOpen());
        EXPECT_TRUE(shader.isFragment());
        // A vertex name of "0" in the table stands for a program without a vertex shader of its
        // own.
        EXPECT_EQ(shader.isVertex(), std::strcmp(ShaderData[id].vertex, "0") != 0);
        for (int slot = 0; slot < clShaderObject::UNIFORM_SLOTS; ++slot) {
            const char* name = ShaderData[id].uniform[slot];
            if (IsPlaceholder(name)) {
                // Names after the first placeholder are not looked at, in line with the resolving
                // rule tested next.
                break;
            }
            if (unused.count({id, name}) == 0) {
                EXPECT_NE(shader.getLocation(slot), -1) << name;
            }
        }
    }
    // Neither building the manager nor making the handles may leave a program bound.
    EXPECT_EQ(GetGLUseProgram(), 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderTest, ResolvingStopsAtTheFirstPlaceholder)
{
    new clShaderManager();
    clShader bright(SHADER_HDR_BRIGHT);
    EXPECT_NE(bright.getLocation(0), -1);
    for (int slot = 1; slot < clShaderObject::UNIFORM_SLOTS; ++slot) {
        EXPECT_EQ(bright.getLocation(slot), -1);
    }
    // Slot numbers outside the range must give -1 as well, on both sides, rather than read beyond
    // the stored locations.
    EXPECT_EQ(bright.getLocation(10), -1);
    EXPECT_EQ(bright.getLocation(-1), -1);
}

TEST_F(ShaderTest, UniformsAreSetBySlotOnTheBoundProgram)
{
    new clShaderManager();
    clShader sprite(SHADER_SPRITE);
    sprite.bind();
    EXPECT_EQ(GetGLUseProgram(), sprite.getProgram());
    // The setters take a slot, whereas glGetUniformfv needs the real location, hence getLocation
    // when reading back. Component 1 is the one value of 0.25, so a swapped order would show.
    sprite.setUniform4f(1, 0.5f, 0.25f, 1.0f, 0.75f);
    sprite.setUniform1i(0, 3);
    float modulate[4] = {};
    glGetUniformfv(sprite.getProgram(), sprite.getLocation(1), modulate);
    EXPECT_FLOAT_EQ(modulate[1], 0.25f);
    GLint unit = -1;
    glGetUniformiv(sprite.getProgram(), sprite.getLocation(0), &unit);
    EXPECT_EQ(unit, 3);
    sprite.unbind();
    EXPECT_EQ(GetGLUseProgram(), 0u);
}

TEST_F(ShaderTest, MatrixOfUnsupportedSizeDoesNothing)
{
    new clShaderManager();
    clShader map(SHADER_MAP_3RD_PASS);
    map.bind();
    // Large enough for a 5 × 5 matrix, so even a call that did read the unsupported size would
    // stay inside the array.
    float matrix[25];
    for (int i = 0; i < 25; ++i) {
        matrix[i] = static_cast<float>(i + 1);
    }
    map.setUniformMatrix(1, 5, matrix);
    float read[16] = {};
    glGetUniformfv(map.getProgram(), map.getLocation(1), read);
    // Uniforms are zero after linking, so a zero here means the size 5 call wrote nothing.
    EXPECT_FLOAT_EQ(read[0], 0.0f);
    // The same slot with size 4 does take effect, which proves the zero above came from the size
    // and not from a bad slot. Element 15 holds 15 + 1 = 16.
    map.setUniformMatrix(1, 4, matrix);
    glGetUniformfv(map.getProgram(), map.getLocation(1), read);
    EXPECT_FLOAT_EQ(read[15], 16.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    map.unbind();
}

// The driver keeps compiled shaders in a disk cache and gives no log for a source it
// has seen, so the warning comes from a variable whose name is new on every run.
TEST_F(ShaderTest, WarningsArePrintedButTheProgramIsUsed)
{
    const std::string unset = "unset_" + std::to_string(getpid()) + "_" + std::to_string(time(nullptr));
    const std::string source = "uniform sampler2D texture;\n"
                               "void main() { float " + unset + "; gl_FragColor = texture2D(texture, "
                               "gl_TexCoord[0].st) * " + unset + "; }\n";
    TempFolder root;
    CopyShadersWithOneChanged(root.path(), "depth_copy.frag", source.c_str());
    // Declared after `root`, so it is destroyed first and the working directory is restored before
    // the temporary folder goes.
    ScopedChdir inFixture(root.path());
    testing::internal::CaptureStdout();
    new clShaderManager();
    const std::string output = testing::internal::GetCapturedStdout();
    clShader copy(SHADER_DEPTH_COPY);
    EXPECT_TRUE(copy.isOpen());
    EXPECT_NE(output.find("InfoLog:\n"), std::string::npos) << output;
    EXPECT_NE(output.find(unset), std::string::npos) << output;
    EXPECT_EQ(output.find("Error"), std::string::npos) << output;
}

// Standard output is turned onto standard error in the dying child, where the death
// test reads it.
TEST_F(ShaderTest, CompileFailureEndsTheProgramWithStatusOne)
{
    const ScopedFreshDeathTests fresh;
    TempFolder root;
    CopyShadersWithOneChanged(root.path(), "sprite.frag", "void main() { gl_FragColor = undefined_value; }\n");
    ScopedChdir inFixture(root.path());
    // The block runs in the child process, so the parent never builds a manager in this test.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            new clShaderManager();
        },
        testing::ExitedWithCode(1), "Shader compile Error!!.*clShaderManager Error Exit - common/shader.cpp. ");
}

TEST_F(ShaderTest, MissingFileIsReportedAndEndsTheProgram)
{
    const ScopedFreshDeathTests fresh;
    TempFolder root;
    CopyShadersWithOneChanged(root.path(), "title.frag", nullptr);
    ScopedChdir inFixture(root.path());
    EXPECT_EXIT(
        {
            dup2(2, 1);
            new clShaderManager();
        },
        testing::ExitedWithCode(1), "File load error!! - ./data/shader/title.frag.*clShaderManager Error Exit");
}
