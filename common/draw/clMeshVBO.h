#pragma once

#include <memory>
#include <vector>

#include "common/gl/GLInclude.h"

// Per-vertex records handed to the list setters.
struct clVector2 {
    float x;
    float y;
};
struct clVector3 {
    float x;
    float y;
    float z;
};
struct clVector4 {
    float x;
    float y;
    float z;
    float w;
};
struct clColorRGBA {
    float r;
    float g;
    float b;
    float a;
};

// Attribute bits of a mesh: each allows its list setter and enables its client array.
constexpr unsigned long MESH_POSITION = 0x1;
constexpr unsigned long MESH_NORMAL = 0x2;
constexpr unsigned long MESH_COLOR = 0x4;
constexpr unsigned long MESH_INDEX = 0x8;
constexpr unsigned long MESH_TEXTURE0 = 0x20;  // texture unit u is MESH_TEXTURE0 << u, u = 0..7

// The client arrays currently enabled by mesh set-up, for the whole process.
extern unsigned long g_mesh_attribute;

// Geometry kept in GL buffers and drawn through the fixed client arrays.
class clMeshInterface {
public:
    virtual bool setVertexList(clVector3* v, int n) = 0;
    virtual bool setIndexList(unsigned short* idx, int n) = 0;
    virtual bool setNormalList(clVector3* v, int n) = 0;
    virtual bool setColorList(clVector3* rgb, int n) = 0;
    virtual bool setColorList(clColorRGBA* rgba, int n) = 0;
    virtual bool setTextureList(int unit, clVector2* uv, int n) = 0;
    virtual bool addPrimitive(int type, int count) = 0;
    virtual bool addPrimitive(int type, int* count, int n) = 0;
    virtual bool setAttribute(unsigned long bits) = 0;
    virtual bool transfer(bool release) = 0;
    virtual bool setup() = 0;
    virtual bool cancel() = 0;
    virtual bool draw() = 0;
    virtual ~clMeshInterface() = default;
};

// One draw call's worth of the mesh: a GL primitive over a run of vertices or indices.
struct stMeshPrimitive {
    int type;
    GLenum mode;
    int first;
    int count;
    std::vector<int> firsts;
    std::vector<int> counts;
    int multi_draw_count;
};

// A mesh filled once on the CPU side, uploaded into a vertex buffer (and an index buffer
// when indexed), then drawn many times: `setAttribute`, the list setters, `addPrimitive`
// per primitive, `transfer`, then `setup` and `draw` per draw. Main thread only.
class clMeshVBO : public clMeshInterface {
public:
    static constexpr int TEXTURE_UNITS = 8;

    // `interleaved`: the lists go into the vertex buffer interleaved per vertex rather
    // than as one block after another.
    explicit clMeshVBO(bool interleaved = false) : m_interleaved(interleaved) {}
    ~clMeshVBO() override;
    clMeshVBO(const clMeshVBO&) = delete;
    clMeshVBO& operator=(const clMeshVBO&) = delete;

    bool setVertexList(clVector3* v, int n) override;
    bool setIndexList(unsigned short* idx, int n) override;
    bool setNormalList(clVector3* v, int n) override;
    bool setColorList(clVector3* rgb, int n) override;
    bool setColorList(clColorRGBA* rgba, int n) override;
    bool setTextureList(int unit, clVector2* uv, int n) override;
    bool setTextureList(int unit, clVector4* uv, int n);
    bool addPrimitive(int type, int count) override;
    bool addPrimitive(int type, int* count, int n) override;
    bool setAttribute(unsigned long bits) override;
    bool transfer(bool release) override;
    bool setup() override;
    bool cancel() override { return true; }
    bool draw() override;

    // The vertex-buffer half of `transfer`, for owners that upload their own indices.
    bool transferArrays();
    bool transferArraysStride();

    // Switches off the mesh client arrays outside `bits` and records `bits` as enabled.
    static void partial_cancel(unsigned long bits);
    // Switches off every mesh client array and unbinds the vertex buffer.
    static void forcibly_cancel();

    // The GL mode of a primitive type 0..6; GL_POINTS for any other.
    static GLenum primitiveMode(int type);

    bool m_indexed = false;
    bool m_interleaved = false;
    GLuint m_vertex_buffer = 0;
    GLuint m_index_buffer = 0;
    unsigned long m_attribute = 0;
    std::vector<std::unique_ptr<stMeshPrimitive>> m_primitive_list;
    int m_primitive_count = 0;
    int m_element_total = 0;
    std::vector<clVector3> m_position_list;
    std::vector<clVector3> m_normal_list;
    std::vector<unsigned short> m_index_list;
    std::vector<float> m_color_list;
    std::vector<float> m_texture_list[TEXTURE_UNITS];
    int m_position_offset = 0;
    int m_position_stride = 0;
    int m_normal_offset = 0;
    int m_normal_stride = 0;
    int m_color_offset = 0;
    int m_color_stride = 0;
    int m_color_size = 0;
    int m_texture_offset[TEXTURE_UNITS] = {};
    int m_texture_stride[TEXTURE_UNITS] = {};
    int m_texture_size[TEXTURE_UNITS] = {};

private:
    bool allows_(unsigned long bit) const { return (m_attribute & bit) != 0; }
    bool allowsUnit_(int unit) const;
    void appendTexture_(int unit, const float* values, int n, int size);
    void transferIndices_();
    void releaseLists_();
};
