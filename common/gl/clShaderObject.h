#pragma once

#include "common/gl/GLInclude.h"

#include <string>

// One row of the shader table: the vertex and fragment files under "./data/shader/"
// ("0" for none) and up to ten uniform names by slot. A slot holding a placeholder
// "uni1" to "uni10" is empty, and so is every slot after it.
struct stShaderParam {
    const char* vertex;
    const char* fragment;
    const char* uniform[10];
};

// One GLSL program built from a table row. The build prints the compiler and linker
// logs; a program that failed to build stays not open.
class clShaderObject {
public:
    static constexpr int UNIFORM_SLOTS = 10;

    explicit clShaderObject(const stShaderParam& param);
    ~clShaderObject();
    clShaderObject(const clShaderObject&) = delete;
    clShaderObject& operator=(const clShaderObject&) = delete;

    bool m_open = false;
    GLuint m_vertex = 0;
    GLuint m_fragment = 0;
    GLuint m_program = 0;
    std::string m_info_log;  // the last compiler or linker log, empty while none came
    GLint m_uniform[UNIFORM_SLOTS];

private:
    bool load_(const std::string& vertexFile, const std::string& fragmentFile);
    bool compile_(GLenum type, const std::string& file, GLuint* shader);
    bool link_();
    void resolveUniforms_(const stShaderParam& param);
};
