/*
 * Builds a GLSL program from a vertex and a fragment shader file and looks up its uniform
 * locations, all within the constructor. load_ compiles the stages that are named, then link_
 * joins them, and resolveUniforms_ fills the slots by the names in the parameter. The result is
 * kept in m_open, and compiler or linker messages go to the log and m_info_log. Construction and
 * destruction need a current GL context.
 */
#include "common/gl/clShaderObject.h"

#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "common/gl/glpack.h"
#include "common/system/clLog.h"

namespace {

const char* const SHADER_FOLDER = "./data/shader/";

// Put in front of every source: the language level and the driver hints.
const char* const SOURCE_HEADER =
    "#version 120 \n"
    "#pragma optionNV(fastmath on) \n"
    "#pragma optionNV(fastprecision on) \n"
    "#pragma optionNV(ifcvt none) \n"
    "#pragma optionNV(inline all) \n"
    "#pragma optionNV(strict on) \n"
    "#pragma optionNV(unroll all) \n";

// The name "0" stands for a stage that is not used; it becomes an empty string, which load_ skips.
std::string FileName(const char* name) { return std::strcmp(name, "0") == 0 ? std::string() : std::string(name); }

// The whole file up to its first zero byte; empty, with a message, when it cannot be
// opened (the compile then fails).
std::string ReadSource(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::cout << "File load error!! - " << path << std::endl;
        return std::string();
    }
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::size_t zero = text.find('\0');
    if (zero != std::string::npos) {
        text.resize(zero);
    }
    return text;
}

bool IsEmptySlot(const char* name)
{
    if (name == nullptr || name[0] == '\0') {
        return true;
    }
    for (int i = 1; i <= clShaderObject::UNIFORM_SLOTS; ++i) {
        // Besides null and empty names, the placeholders "uni1", "uni2" and so on up to
        // UNIFORM_SLOTS count as unused, whatever slot they stand in.
        if (std::strcmp(name, ("uni" + std::to_string(i)).c_str()) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

clShaderObject::clShaderObject(const stShaderParam& param)
{
    for (GLint& location : m_uniform) {
        // -1 is GL's value for no location, and glUniform calls ignore it, so unresolved slots can
        // be set without effect. 0 would be a real location.
        location = -1;
    }
    m_open = load_(FileName(param.vertex), FileName(param.fragment));
    resolveUniforms_(param);
}

clShaderObject::~clShaderObject()
{
    if (m_program != 0) {
        glDeleteProgram(m_program);
    }
}

bool clShaderObject::compile_(GLenum type, const std::string& file, GLuint* shader)
{
    const std::string source = SOURCE_HEADER + ReadSource(SHADER_FOLDER + file);
    const GLuint name = glCreateShader(type);
    const GLchar* text = source.c_str();
    glShaderSource(name, 1, &text, nullptr);
    glCompileShader(name);
    GLint status = GL_FALSE;
    glGetShaderiv(name, GL_COMPILE_STATUS, &status);
    GLint length = 0;
    glGetShaderiv(name, GL_INFO_LOG_LENGTH, &length);
    // The length counts the closing zero, so 1 means an empty log. The log is read before the
    // status is tested, so warnings of a successful compile are kept as well.
    if (length > 1) {
        std::vector<char> log(static_cast<std::size_t>(length));
        glGetShaderInfoLog(name, length, nullptr, log.data());
        m_info_log = log.data();
        Log() << "InfoLog:" << '\n' << log.data() << '\n' << '\n';
    }
    if (status != GL_TRUE) {
        // The caller's handle is written only on success, so a failed shader is deleted here,
        // where its name is still known.
        glDeleteShader(name);
        Log() << "Shader compile Error!!" << '\n';
        return false;
    }
    *shader = name;
    return true;
}

bool clShaderObject::link_()
{
    m_program = glCreateProgram();
    // A stage whose handle is 0 was not named and is left out of the program.
    if (m_vertex != 0) {
        glAttachShader(m_program, m_vertex);
    }
    if (m_fragment != 0) {
        glAttachShader(m_program, m_fragment);
    }
    glLinkProgram(m_program);
    // The shaders stay attached to the program, which keeps them alive.
    if (m_vertex != 0) {
        glDeleteShader(m_vertex);
    }
    if (m_fragment != 0) {
        glDeleteShader(m_fragment);
    }
    GLint status = GL_FALSE;
    glGetProgramiv(m_program, GL_LINK_STATUS, &status);
    if (status == GL_TRUE) {
        return true;
    }
    Log() << "Shader link Error!!" << '\n';
    GLint length = 0;
    glGetProgramiv(m_program, GL_INFO_LOG_LENGTH, &length);
    if (length > 1) {
        std::vector<char> log(static_cast<std::size_t>(length));
        glGetProgramInfoLog(m_program, length, nullptr, log.data());
        m_info_log = log.data();
        Log() << "InfoLog:" << '\n' << log.data() << '\n';
    }
    return false;
}

bool clShaderObject::load_(const std::string& vertexFile, const std::string& fragmentFile)
{
    if (!vertexFile.empty() && !compile_(GL_VERTEX_SHADER, vertexFile, &m_vertex)) {
        return false;
    }
    if (!fragmentFile.empty() && !compile_(GL_FRAGMENT_SHADER, fragmentFile, &m_fragment)) {
        // The vertex shader has already been compiled by now, and link_, which would release it,
        // is not reached.
        if (m_vertex != 0) {
            glDeleteShader(m_vertex);
        }
        return false;
    }
    return link_();
}

void clShaderObject::resolveUniforms_(const stShaderParam& param)
{
    if (m_program == 0) {
        return;  // nothing was linked: every slot stays -1
    }
    glpackUseProgram(m_program);
    for (int slot = 0; slot < UNIFORM_SLOTS; ++slot) {
        if (IsEmptySlot(param.uniform[slot])) {
            // The first unused slot ends the list: with names in slots 0 and 1, a placeholder in 2
            // and a name in 3, slot 3 stays -1. Names therefore have to fill the slots without
            // gaps.
            break;
        }
        m_uniform[slot] = glGetUniformLocation(m_program, param.uniform[slot]);
    }
    // Leaves no program in use, whichever one was selected before construction.
    glpackUseProgram(0);
}
