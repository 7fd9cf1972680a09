/*
 * Builds one GLSL program from two source files and records where its uniforms are. The
 * constructor keeps a fixed order: create the program, attach both compiled shaders, link, then
 * look up the locations, which GL can answer only after a link. A failure after creation ends in
 * fail_, which deletes the program and zeroes m_program, the value the destructor tests.
 */
#include "common/draw/clDrawShader.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "common/gl/glpack.h"

// GLSL wants #version ahead of any other code, so this text goes first and a shader file must not
// carry a #version of its own.
const char ShaderHeader[] =
    "#version 120 \n#pragma optionNV(fastmath on) \n#pragma optionNV(fastprecision on) \n"
    "#pragma optionNV(ifcvt none) \n#pragma optionNV(inline all) \n#pragma optionNV(strict on) \n"
    "#pragma optionNV(unroll all) \n";

namespace {

constexpr int PATH_SIZE = 256;
constexpr int INFO_LOG_SIZE = 1024;

// The whole text of a file, or nothing when it does not open.
bool ReadText(const char* path, std::string* text)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    text->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}

// The build logs are read, as the driver expects, and not shown.
void DiscardInfoLog(GLhandleARB object)
{
    char log[INFO_LOG_SIZE];
    GLsizei length = 0;
    glGetInfoLogARB(object, INFO_LOG_SIZE - 1, &length, log);
}

}  // namespace

clDrawShader::clDrawShader(const char* vertex, const char* fragment, int feature) : m_feature(feature)
{
    // GL ignores a uniform set at location -1, so the slots of features outside the mask can stay
    // at this value.
    for (GLint& location : m_location) {
        location = -1;
    }
    m_program = glCreateProgramObjectARB();
    if (m_program == 0) {
        return;
    }
    // attach_ has already called fail_ when it returns false, and the fragment file is not tried
    // once the vertex file has failed.
    if (!attach_(vertex, GL_VERTEX_SHADER_ARB) || !attach_(fragment, GL_FRAGMENT_SHADER_ARB)) {
        return;
    }
    glLinkProgramARB(m_program);
    GLint linked = 0;
    glGetObjectParameterivARB(m_program, GL_OBJECT_LINK_STATUS_ARB, &linked);
    if (!linked) {
        DiscardInfoLog(m_program);
        fail_();
        return;
    }
    locate_();
}

clDrawShader::~clDrawShader()
{
    if (m_program != 0) {
        // GL only marks a program for deletion while it is in use, so it is taken out of use
        // first.
        if (GetGLUseProgram() == m_program) {
            glpackUseProgram(0);
        }
        glDeleteObjectARB(m_program);
    }
    m_program = 0;
}

void clDrawShader::fail_()
{
    // Deleting the program also detaches a vertex shader that was attached before the fragment
    // shader failed, which frees it.
    glDeleteObjectARB(m_program);
    m_program = 0;
}

bool clDrawShader::attach_(const char* file, GLenum type)
{
    char path[PATH_SIZE];
    const int length = std::snprintf(path, sizeof(path), "./data/draw/shader/%s", file);
    std::string text;
    // snprintf returns the length it wanted. The folder prefix takes 19 characters, so a name of
    // 237 gives 256 and is refused instead of being cut.
    if (length < 0 || length >= PATH_SIZE || !ReadText(path, &text)) {
        fail_();
        return false;
    }
    const std::string source = ShaderHeader + text;
    const GLcharARB* sources[] = {source.c_str()};
    const GLhandleARB shader = glCreateShaderObjectARB(type);
    glShaderSourceARB(shader, 1, sources, nullptr);
    glCompileShaderARB(shader);
    GLint compiled = 0;
    glGetObjectParameterivARB(shader, GL_OBJECT_COMPILE_STATUS_ARB, &compiled);
    if (!compiled) {
        DiscardInfoLog(shader);
        glDeleteObjectARB(shader);
        fail_();
        return false;
    }
    glAttachObjectARB(m_program, shader);
    // Stays alive while attached.
    glDeleteObjectARB(shader);
    return true;
}

void clDrawShader::locate_()
{
    static const char* const Samplers[] = {"dif_tex", "spc_tex", "ref_tex", "env_tex", "nml_tex"};
    for (int i = 0; i < 5; ++i) {
        // Bits, locations and names run in the same order: i = 2 tests 0x20, fills
        // LOCATION_REF_TEX and asks for ref_tex.
        if ((m_feature & (SHADER_FEATURE_DIFFUSE << i)) != 0) {
            m_location[LOCATION_DIF_TEX + i] = glGetUniformLocationARB(m_program, Samplers[i]);
        }
    }
    if ((m_feature & SHADER_FEATURE_COLOR) != 0) {
        m_location[LOCATION_COL_TEX] = glGetUniformLocationARB(m_program, "col_tex");
        m_location[LOCATION_COL_COORD] = glGetUniformLocationARB(m_program, "col_coord");
    }
    if ((m_feature & SHADER_FEATURE_BONE) != 0) {
        for (int i = 0; i < 6; ++i) {
            const std::string name = "bone_mtx" + std::to_string(i + 1);
            m_location[LOCATION_BONE_MTX1 + i] = glGetUniformLocationARB(m_program, name.c_str());
        }
    }
}
