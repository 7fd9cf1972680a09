/*
 * Holds the table of GLSL programs, builds them when the manager is constructed, and lets drawing
 * code pick one by id and set its uniforms. A row's index is the program's id and a name's place
 * in the row is its slot, so the table, emShaderID and the callers' slot numbers have to change
 * together. The manager owns the program objects; a clShader keeps a bare pointer to one and must
 * not be used after the manager is gone.
 */
#include "common/shader.h"

#include <cstdlib>
#include <iostream>

#include "common/gl/glpack.h"
#include "common/system/clLog.h"

// Each row gives a vertex file, a fragment file and ten uniform names, with "0" where a row names
// no vertex file. Slots count from 0 while the uniN names count from 1: in the SHADER_FOG row,
// fog_range is slot 3 and uni5 is slot 4. The array's size is fixed at SHADER_MAX, so a row left
// out would still compile, leaving the last row empty and the ids after the gap shifted by one.
const stShaderParam ShaderData[SHADER_MAX] = {
    {"0", "light_tail.frag", {"sample", "rate", "uni3", "uni4", "uni5", "uni6", "uni7", "uni8", "uni9", "uni10"}},
    {"0", "car_brake_tail.frag", {"sample", "rate", "uni3", "uni4", "uni5", "uni6", "uni7", "uni8", "uni9", "uni10"}},
    {"shadow.vert", "shadow.frag",
     {"shadow_tex", "light_vec", "shadow_tex2", "light_vec2", "uni5", "uni6", "uni7", "uni8", "uni9", "uni10"}},
    {"shadow_map.vert", "shadow_map.frag",
     {"alpha", "tex1", "tex2", "tex3", "uni5", "uni6", "uni7", "uni8", "uni9", "uni10"}},
    {"head_light.vert", "head_light.frag",
     {"light_tex", "model_pos", "light_pos", "uni4", "uni5", "uni6", "uni7", "uni8", "uni9", "uni10"}},
    {"0", "head_light_2.frag",
     {"frame_tex", "light_tex", "light_rate", "uni4", "uni5", "uni6", "uni7", "uni8", "uni9", "uni10"}},
    {"slip_stream.vert", "slip_stream.frag",
     {"base_tex", "frame_tex", "uv_rate", "uni4", "uni5", "uni6", "uni7", "uni8", "uni9", "uni10"}},
    {"slip_stream_3d.vert", "slip_stream_3d.frag",
     {"base_tex", "frame_tex", "move_rate", "center_pos", "depth_tex", "uni6", "uni7", "uni8", "uni9", "uni10"}},
    {"0", "tone_map.frag",
     {"frame_tex", "down_tex1", "down_tex2", "bloom_rate", "exposure", "contrast", "uni7", "uni8", "uni9", "uni10"}},
    {"0", "fog.frag",
     {"depth_tex", "color", "depth_terms", "fog_range", "uni5", "uni6", "uni7", "uni8", "uni9", "uni10"}},
    {"0", "hdr_bright.frag", {"frame_tex", "uni2", "uni3", "uni4", "uni5", "uni6", "uni7", "uni8", "uni9", "uni10"}},
    {"multi_sample_4_h.vert", "multi_sample_4.frag",
     {"frame_tex", "sample_size", "uni3", "uni4", "uni5", "uni6", "uni7", "uni8", "uni9", "uni10"}},
    {"multi_sample_4_v.vert", "multi_sample_4.frag",
     {"frame_tex", "sample_size", "uni3", "uni4", "uni5", "uni6", "uni7", "uni8", "uni9", "uni10"}},
    {"multi_sample_16_h.vert", "multi_sample_16.frag",
     {"frame_tex", "sample_size", "uni3", "uni4", "uni5", "uni6", "uni7", "uni8", "uni9", "uni10"}},
    {"multi_sample_16_v.vert", "multi_sample_16.frag",
     {"frame_tex", "sample_size", "uni3", "uni4", "uni5", "uni6", "uni7", "uni8", "uni9", "uni10"}},
    {"0", "post_effect.frag",
     {"light_tex", "brake_tex", "depth_tex", "fog_color", "light2_tex", "depth_terms", "fog_range", "uni8", "uni9",
      "uni10"}},
    {"map_2nd_pass.vert", "map_2nd_pass.frag",
     {"light_pos", "base_tex", "light_tex", "uni4", "uni5", "uni6", "uni7", "uni8", "uni9", "uni10"}},
    {"map_3rd_pass.vert", "map_3rd_pass.frag",
     {"shadow_light_vec", "shadow_light_mat", "neon_vec", "neon_mat", "base_tex", "shadow_tex", "neon_tex_p",
      "neon_tex_b", "neon_tex_type", "uni10"}},
    {"map_3rd_pass_battle.vert", "map_3rd_pass_battle.frag",
     {"shadow_light_vec", "shadow_light_mat", "neon_vec", "neon_mat", "base_tex", "shadow_tex", "neon_tex_p",
      "neon_tex_b", "neon_tex_type", "uni10"}},
    {"0", "shadow_2.frag",
     {"frame_depth_tex", "depth_tex", "color_tex", "uni4", "uni5", "uni6", "uni7", "uni8", "uni9", "uni10"}},
    {"0", "drift_color.frag", {"depth_tex", "color", "uni3", "uni4", "uni5", "uni6", "uni7", "uni8", "uni9", "uni10"}},
    {"drift_combine.vert", "drift_combine.frag",
     {"depth_tex", "color_tex", "uni3", "uni4", "uni5", "uni6", "uni7", "uni8", "uni9", "uni10"}},
    {"depth_edge.vert", "depth_edge.frag",
     {"texture", "depth_tex", "color", "depth_rate", "uni5", "uni6", "uni7", "uni8", "uni9", "uni10"}},
    {"0", "modulate_color.frag", {"texture", "color", "uni3", "uni4", "uni5", "uni6", "uni7", "uni8", "uni9", "uni10"}},
    {"screen_blur.vert", "screen_blur.frag",
     {"texture", "alpha", "rate", "uni4", "uni5", "uni6", "uni7", "uni8", "uni9", "uni10"}},
    {"alpha_mask.vert", "alpha_mask.frag",
     {"texture", "mask_tex", "uni3", "uni4", "uni5", "uni6", "uni7", "uni8", "uni9", "uni10"}},
    {"burning_turn_gage.vert", "burning_turn_gage.frag",
     {"texture", "mask_tex", "mask_fbo_tex", "modulate", "offset", "uni6", "uni7", "uni8", "uni9", "uni10"}},
    {"negate.vert", "negate.frag", {"texture", "rate", "uni3", "uni4", "uni5", "uni6", "uni7", "uni8", "uni9", "uni10"}},
    {"mono.vert", "mono.frag", {"texture", "rate", "uni3", "uni4", "uni5", "uni6", "uni7", "uni8", "uni9", "uni10"}},
    {"0", "sprite.frag", {"texture", "modulate", "offset", "uni4", "uni5", "uni6", "uni7", "uni8", "uni9", "uni10"}},
    {"0", "sprite_mask.frag",
     {"texture", "modulate", "offset", "mask_tex", "uni5", "uni6", "uni7", "uni8", "uni9", "uni10"}},
    {"rival_maker.vert", "rival_maker.frag",
     {"texture", "map_depth_tex", "frame_depth_tex", "modulate", "offset", "uni6", "uni7", "uni8", "uni9", "uni10"}},
    {"0", "depth_copy.frag", {"texture", "uni2", "uni3", "uni4", "uni5", "uni6", "uni7", "uni8", "uni9", "uni10"}},
    {"0", "screen_correction.frag",
     {"texture", "brightness", "contrast", "gamma", "overlay", "uni6", "uni7", "uni8", "uni9", "uni10"}},
    {"0", "title.frag",
     {"frame_tex", "alpha1_tex", "alpha2_tex", "alpha1", "alpha2", "uni6", "uni7", "uni8", "uni9", "uni10"}},
};

clShaderManager::clShaderManager()
{
    m_shaders.reserve(SHADER_MAX);
    for (const stShaderParam& row : ShaderData) {
        m_shaders.push_back(std::make_unique<clShaderObject>(row));
    }
    bool failed = false;
    // Failures are collected over the whole table before the exit, so one run prints the log of
    // each program that did not open, not just the first.
    for (const auto& shader : m_shaders) {
        if (!shader->m_open) {
            std::cout << shader->m_info_log << std::endl;
            failed = true;
        }
    }
    if (failed) {
        // A missing program would break a later screen; the cabinet is restarted instead.
        Log() << "clShaderManager Error Exit - " << "common/shader.cpp" << ". " << __LINE__ << '\n';
        std::exit(1);
    }
}

clShaderManager::~clShaderManager()
{
    // Clearing here destroys the program objects while m_registration still exists; left to the
    // members' own destruction, m_registration would go first, being declared last.
    m_shaders.clear();
}

// The id is not checked against the table, so it must be below SHADER_MAX, and the manager has to
// exist before a clShader is made.
clShader::clShader(emShaderID id) : m_object(clShaderManager::getInstance()->getShader(id)) {}

void clShader::bind() { glpackUseProgram(m_object->m_program); }
// Selects program 0 rather than the one in use before bind, so binds do not nest: after an inner
// bind and unbind, the outer clShader has to be bound again.
void clShader::unbind() { glpackUseProgram(0); }

// The setters look the location up in this object's program, but GL applies it to the program in
// use; with another one bound, the value could land in an unrelated uniform or raise a GL error. A
// sampler uniform takes the number of its texture unit, through setUniform1i or setUniform1iv.
void clShader::setUniform1i(int slot, int x) { glUniform1i(getLocation(slot), x); }
void clShader::setUniform2i(int slot, int x, int y) { glUniform2i(getLocation(slot), x, y); }
void clShader::setUniform3i(int slot, int x, int y, int z) { glUniform3i(getLocation(slot), x, y, z); }
void clShader::setUniform4i(int slot, int x, int y, int z, int w) { glUniform4i(getLocation(slot), x, y, z, w); }
void clShader::setUniform1f(int slot, float x) { glUniform1f(getLocation(slot), x); }
void clShader::setUniform2f(int slot, float x, float y) { glUniform2f(getLocation(slot), x, y); }
void clShader::setUniform3f(int slot, float x, float y, float z) { glUniform3f(getLocation(slot), x, y, z); }
void clShader::setUniform4f(int slot, float x, float y, float z, float w)
{
    glUniform4f(getLocation(slot), x, y, z, w);
}
// In the array forms count is the number of array elements, not of single values: setUniform3iv
// with count 2 reads six ints. GL rejects a count above 1 for a uniform that is not an array.
void clShader::setUniform1iv(int slot, int count, const int* values) { glUniform1iv(getLocation(slot), count, values); }
void clShader::setUniform2iv(int slot, int count, const int* values) { glUniform2iv(getLocation(slot), count, values); }
void clShader::setUniform3iv(int slot, int count, const int* values) { glUniform3iv(getLocation(slot), count, values); }
void clShader::setUniform4iv(int slot, int count, const int* values) { glUniform4iv(getLocation(slot), count, values); }
void clShader::setUniform1fv(int slot, int count, const float* values)
{
    glUniform1fv(getLocation(slot), count, values);
}
void clShader::setUniform2fv(int slot, int count, const float* values)
{
    glUniform2fv(getLocation(slot), count, values);
}
void clShader::setUniform3fv(int slot, int count, const float* values)
{
    glUniform3fv(getLocation(slot), count, values);
}
void clShader::setUniform4fv(int slot, int count, const float* values)
{
    glUniform4fv(getLocation(slot), count, values);
}

// The matrices lie back to back in values, column by column, as GL_FALSE tells GL: size 3 with
// count 2 reads 18 floats, and in a 4×4 matrix column 3, row 0 is values[12].
void clShader::setUniformMatrix(int slot, int size, int count, const float* values)
{
    switch (size) {
    case 2:
        glUniformMatrix2fv(getLocation(slot), count, GL_FALSE, values);
        break;
    case 3:
        glUniformMatrix3fv(getLocation(slot), count, GL_FALSE, values);
        break;
    case 4:
        glUniformMatrix4fv(getLocation(slot), count, GL_FALSE, values);
        break;
    default:
        break;
    }
}

// Passes a count of 1, so size 4 reads 16 floats.
void clShader::setUniformMatrix(int slot, int size, const float* values) { setUniformMatrix(slot, size, 1, values); }
