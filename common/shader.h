#pragma once

#include <memory>
#include <vector>

#include "common/gl/clShaderObject.h"
#include "common/system/teSingleton.h"

// The numbered GLSL programs of the shader table.
enum emShaderID {
    SHADER_LIGHT_TAIL = 0,
    SHADER_CAR_BRAKE_TAIL,
    SHADER_SHADOW,
    SHADER_SHADOW_MAP,
    SHADER_HEAD_LIGHT,
    SHADER_HEAD_LIGHT_2,
    SHADER_SLIP_STREAM,
    SHADER_SLIP_STREAM_3D,
    SHADER_TONE_MAP,
    SHADER_FOG,
    SHADER_HDR_BRIGHT,
    SHADER_MULTI_SAMPLE_4_H,
    SHADER_MULTI_SAMPLE_4_V,
    SHADER_MULTI_SAMPLE_16_H,
    SHADER_MULTI_SAMPLE_16_V,
    SHADER_POST_EFFECT,
    SHADER_MAP_2ND_PASS,
    SHADER_MAP_3RD_PASS,
    SHADER_MAP_3RD_PASS_BATTLE,
    SHADER_SHADOW_2,
    SHADER_DRIFT_COLOR,
    SHADER_DRIFT_COMBINE,
    SHADER_DEPTH_EDGE,
    SHADER_MODULATE_COLOR,
    SHADER_SCREEN_BLUR,
    SHADER_ALPHA_MASK,
    SHADER_BURNING_TURN_GAGE,
    SHADER_NEGATE,
    SHADER_MONO,
    SHADER_SPRITE,
    SHADER_SPRITE_MASK,
    SHADER_RIVAL_MAKER,
    SHADER_DEPTH_COPY,
    SHADER_SCREEN_CORRECTION,
    SHADER_TITLE,
    SHADER_MAX,
};

extern const stShaderParam ShaderData[SHADER_MAX];

// Builds all programs of the table at start-up from "./data/shader/". A program that
// does not compile or link ends the process with status 1 after its messages.
class clShaderManager {
public:
    clShaderManager();
    ~clShaderManager();
    clShaderManager(const clShaderManager&) = delete;
    clShaderManager& operator=(const clShaderManager&) = delete;

    static clShaderManager* getInstance() { return teSingleton<clShaderManager>::getInstance(); }
    clShaderObject* getShader(emShaderID id) const { return m_shaders[id].get(); }

private:
    std::vector<std::unique_ptr<clShaderObject>> m_shaders;
    teSingletonRegistration<clShaderManager> m_registration{this};
};

// A handle on one program of the manager, chosen by id; it owns nothing. Uniforms are
// set by their slot in the table row, on the program in use: bind first.
class clShader {
public:
    explicit clShader(emShaderID id);
    ~clShader() = default;

    bool isOpen() const { return m_object->m_open; }
    bool isVertex() const { return m_object->m_vertex != 0; }
    bool isFragment() const { return m_object->m_fragment != 0; }
    GLuint getProgram() const { return m_object->m_program; }
    // −1, which GL ignores, for an empty or unresolved slot or one outside 0 to 9.
    GLint getLocation(int slot) const
    {
        return slot >= 0 && slot < clShaderObject::UNIFORM_SLOTS ? m_object->m_uniform[slot] : -1;
    }

    void bind();
    void unbind();

    void setUniform1i(int slot, int x);
    void setUniform2i(int slot, int x, int y);
    void setUniform3i(int slot, int x, int y, int z);
    void setUniform4i(int slot, int x, int y, int z, int w);
    void setUniform1f(int slot, float x);
    void setUniform2f(int slot, float x, float y);
    void setUniform3f(int slot, float x, float y, float z);
    void setUniform4f(int slot, float x, float y, float z, float w);
    void setUniform1iv(int slot, int count, const int* values);
    void setUniform2iv(int slot, int count, const int* values);
    void setUniform3iv(int slot, int count, const int* values);
    void setUniform4iv(int slot, int count, const int* values);
    void setUniform1fv(int slot, int count, const float* values);
    void setUniform2fv(int slot, int count, const float* values);
    void setUniform3fv(int slot, int count, const float* values);
    void setUniform4fv(int slot, int count, const float* values);
    // Size 2, 3 or 4 sets that many columns of square matrices, not transposed; any
    // other size does nothing.
    void setUniformMatrix(int slot, int size, int count, const float* values);
    void setUniformMatrix(int slot, int size, const float* values);

private:
    clShaderObject* m_object;
};
