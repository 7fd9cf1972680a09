#pragma once

#include "common/gl/GLInclude.h"

// Bits of the shader feature mask, which names one generated model program.
enum emShaderFeature {
    SHADER_FEATURE_LIGHTING = 0x1,
    SHADER_FEATURE_LIGHTING_A = 0x2,
    SHADER_FEATURE_LIGHTING_B = 0x4,
    SHADER_FEATURE_DIFFUSE = 0x8,
    SHADER_FEATURE_SPECULAR = 0x10,
    SHADER_FEATURE_REFLECTION = 0x20,
    SHADER_FEATURE_ENVIRONMENT = 0x40,
    SHADER_FEATURE_NORMAL_MAP = 0x80,
    SHADER_FEATURE_COLOR = 0x100,
    SHADER_FEATURE_BONE = 0x200,
    SHADER_FEATURE_LIGHTING_BITS = 0x7,
};

// Put in front of the text of every model shader file.
extern const char ShaderHeader[];

// One generated model program, built from a vertex and a fragment file of
// "./data/draw/shader/" for a feature mask. A program that fails to build keeps
// m_program 0 and every location -1, so using it draws with no program.
class clDrawShader {
public:
    enum emLocation {
        LOCATION_DIF_TEX = 0,
        LOCATION_SPC_TEX,
        LOCATION_REF_TEX,
        LOCATION_ENV_TEX,
        LOCATION_NML_TEX,
        LOCATION_COL_TEX,
        LOCATION_COL_COORD,
        LOCATION_BONE_MTX1,  // bone matrix i is LOCATION_BONE_MTX1 + i, i = 0..5
        LOCATION_MAX = LOCATION_BONE_MTX1 + 6,
    };

    clDrawShader(const char* vertex, const char* fragment, int feature);
    ~clDrawShader();
    clDrawShader(const clDrawShader&) = delete;
    clDrawShader& operator=(const clDrawShader&) = delete;

    int m_feature;
    GLhandleARB m_program = 0;
    GLint m_location[LOCATION_MAX];

private:
    bool attach_(const char* file, GLenum type);
    void locate_();
    void fail_();
};
