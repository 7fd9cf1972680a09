#pragma once

#include <cstdint>

#include "common/gl/GLInclude.h"

class MDLRoot;
class MDLMaterial;
class clDrawShader;

// Bits of clDrawMaterial::m_flags.
enum emMaterialFlag : std::uint32_t {
    MATERIAL_TRANSLUCENT = 0x1,
    MATERIAL_ANIMATED = 0x2,
    MATERIAL_TEXTURE_MATRIX = 0x4,
    MATERIAL_MATRIX_PUSHED = 0x8,
    MATERIAL_LIGHTING_OFF = 0x10,
    MATERIAL_UNITS_BOUND = 0x20,
    MATERIAL_LIGHTING_A = 0x40,
    MATERIAL_FRAME_ENVIRONMENT = 0x100,
    MATERIAL_DIFFUSE = 0x200,
    MATERIAL_SPECULAR = 0x400,
    MATERIAL_REFLECTION = 0x800,
    MATERIAL_ENVIRONMENT = 0x1000,
    MATERIAL_UNIT4 = 0x2000,
    MATERIAL_SCROLL = 0x10000,
    MATERIAL_FLIP_BOOK = 0x20000,
    MATERIAL_PHASE = 0x40000,
    MATERIAL_LIGHTING_B = 0x80000,
};

// Performance-monitor counters the model layer adds to.
enum emDrawCounter {
    DRAW_COUNT_CALL = 0,
    DRAW_COUNT_ARRAYS = 1,
    DRAW_COUNT_MATERIAL_SETUP = 4,
    DRAW_COUNT_MATERIAL_CHANGE = 5,
    DRAW_COUNT_MESH = 6,
    DRAW_COUNT_POLYGON = 7,
};

// The GL side of a model material: its textures in the texture table, its fixed-function
// state, and the shader feature mask naming its generated program. `setup` applies it
// before a mesh is drawn and selects the program; `cancel(true)` undoes it. Main thread.
class clDrawMaterial {
public:
    static constexpr int TEXTURE_UNITS = 5;
    static constexpr int TEXTURE_SLOTS = 6;

    // With a null root or record only the start values are set and GL is not called.
    // `lighting_a`: the first lighting variant; `frame_environment`: unit 3 takes the
    // graphic frame's environment texture instead of the record's.
    clDrawMaterial(const MDLRoot* root, const MDLMaterial* material, bool lighting_a, bool frame_environment);
    virtual ~clDrawMaterial();
    clDrawMaterial(const clDrawMaterial&) = delete;
    clDrawMaterial& operator=(const clDrawMaterial&) = delete;

    virtual void update() {}
    // Applies the material for a mesh of opacity `alpha` whose own feature bits are
    // `bits`; the generated program now in use, or null.
    virtual clDrawShader* setup(float alpha, int bits);
    virtual void cancel(bool full);

    bool isTranslucent() const { return (m_flags & MATERIAL_TRANSLUCENT) != 0; }

    float m_diffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_specular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_ambient[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float m_emission[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float m_shininess = 0.0f;
    bool m_blend_enable = false;
    GLenum m_blend_src = GL_ONE;
    GLenum m_blend_dst = GL_ZERO;
    GLenum m_blend_equation = GL_FUNC_ADD;
    float m_blend_color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    std::uint32_t m_flags = 0;
    bool m_cull_enable = true;
    GLenum m_cull_face = GL_BACK;
    bool m_alpha_test = false;
    GLenum m_alpha_func = GL_LESS;
    float m_alpha_ref = 0.0f;
    bool m_depth_test = true;
    bool m_depth_write = true;
    bool m_lighting = true;
    int m_feature = 0;
    int m_texture_name[TEXTURE_UNITS] = {};
    short m_texture_slot[TEXTURE_SLOTS] = {-1, -1, -1, -1, -1, -1};

private:
    void copyState_(const MDLMaterial& material);
    void loadTextures_(const MDLRoot& root, const MDLMaterial& material, bool frame_environment);
    bool loadTexture_(const MDLRoot& root, int entry, int slot, int unit);
    void applyState_(float alpha);
    void applyLighting_();
    void bindTextures_();
    void applyColours_(float alpha);
    clDrawShader* selectProgram_(int bits);
};

// A material whose texture coordinates move: scrolling, a flip-book over a texture
// sheet, and the phase that moves the colour texture's look-up.
class clDrawMaterialEx : public clDrawMaterial {
public:
    clDrawMaterialEx(const MDLRoot* root, const MDLMaterial* material, bool lighting_a, bool frame_environment);

    void update() override;
    clDrawShader* setup(float alpha, int bits) override;
    void cancel(bool full) override;

    float m_uv_step[2] = {0.0f, 0.0f};
    int m_frame = 0;
    int m_frame_count = 0;
    float m_frame_timer = 1.0f;
    float m_frame_step = 0.0f;
    float m_phase_speed = 0.0f;
    float m_phase = 0.0f;
    float m_texture_matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};
