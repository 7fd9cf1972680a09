#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "common/model/FileRecord.h"
#include "common/model/FileView.h"
#include "common/model/MDLTransform.h"

// The records of a model file, read in place through views. The file's references stay
// byte offsets; every view here lies over a file accepted by CheckModelFile.

using MDLFloat2 = std::array<float, 2>;
using MDLFloat3 = std::array<float, 3>;
using MDLFloat4 = std::array<float, 4>;

// The identity of a node record. Named-node pairs and bone links may name any node
// record of the file, also one outside the node tree, so they give only this, to be
// compared with MDLNode::ref(). The null reference (offset 0) matches no node.
class MDLNodeRef {
public:
    MDLNodeRef() = default;
    explicit MDLNodeRef(std::uint32_t offset) : m_offset(offset) {}
    bool isNull() const { return m_offset == 0; }
    std::uint32_t offset() const { return m_offset; }
    bool operator==(const MDLNodeRef&) const = default;

private:
    std::uint32_t m_offset = 0;
};

// The texture-coordinate animation of a material.
struct stMaterialAnimation {
    static constexpr std::uint32_t SIZE = 16;
    float uStep;
    float vStep;
    std::int32_t frameCount;
    float frameTimeStep;
};

class MDLMesh : public clFileRecord {
public:
    static constexpr std::uint32_t SIZE = 76;

    int triangleCount() const { return i32_(4); }
    // Index into the root's materials; one outside them means the default material.
    int materialIndex() const { return i32_(8); }
    MDLFloat3 sphereCenter() const { return floats_<3>(12); }
    float sphereRadius() const { return f32_(24); }
    int vertexCount() const { return i32_(28); }
    teFileArray<MDLFloat3> positions() const { return array_<MDLFloat3>(32, vertexCount()); }
    teFileArray<MDLFloat3> normals() const { return array_<MDLFloat3>(36, vertexCount()); }
    teFileArray<MDLFloat4> colors() const { return array_<MDLFloat4>(40, vertexCount()); }
    teFileArray<MDLFloat2> texCoords() const { return array_<MDLFloat2>(44, vertexCount()); }
    teFileArray<MDLFloat2> texCoords2() const { return array_<MDLFloat2>(48, vertexCount()); }
    teFileArray<MDLFloat2> texCoords3() const { return array_<MDLFloat2>(52, vertexCount()); }
    // Three vertex indices per triangle, each below vertexCount.
    teFileArray<std::uint16_t> indices() const { return array_<std::uint16_t>(60, std::int64_t{triangleCount()} * 3); }
    // Bones weighting the mesh (0 = not skinned); exactly boneCount bits of boneMask
    // are set, and the mesh's bone slots are those bits in ascending order.
    int boneCount() const { return i32_(64); }
    std::uint32_t boneMask() const { return u32_(68); }
    // Weights by slot: slot s of vertex v is element s * vertexCount + v.
    teFileArray<float> weights() const
    {
        return array_<float>(72, std::int64_t{boneCount()} * vertexCount());
    }
    // The weight of one slot for one vertex; 0 for a slot or vertex the mesh lacks.
    float weight(int slot, int vertex) const;

    bool operator==(const MDLMesh& other) const { return offset() == other.offset(); }

private:
    friend class clFileViewAccess;
    using clFileRecord::clFileRecord;
};

// Fixed-function state and textures of a material. GL enumerations are their numbers.
class MDLMaterial : public clFileRecord {
public:
    static constexpr std::uint32_t SIZE = 180;
    static constexpr int TEXTURE_SLOTS = 6;

    // Bit 0 translucent, bit 1 scroll, bit 2 flip-book, bit 3 phase animation,
    // bit 4 lighting variant B.
    std::uint32_t flags() const { return u32_(0); }
    int cullEnable() const { return i32_(4); }
    std::uint32_t cullFace() const { return u32_(8); }
    int alphaTestEnable() const { return i32_(12); }
    std::uint32_t alphaFunc() const { return u32_(16); }
    float alphaRef() const { return f32_(20); }
    int blendEnable() const { return i32_(24); }
    std::uint32_t blendSrc() const { return u32_(28); }
    std::uint32_t blendDst() const { return u32_(32); }
    std::uint8_t depthTest() const { return static_cast<std::uint8_t>(*field_(36)); }
    std::uint8_t depthWrite() const { return static_cast<std::uint8_t>(*field_(37)); }
    std::uint8_t lighting() const { return static_cast<std::uint8_t>(*field_(38)); }
    MDLFloat4 ambient() const { return floats_<4>(40); }
    MDLFloat4 diffuse() const { return floats_<4>(56); }
    MDLFloat4 specular() const { return floats_<4>(72); }
    MDLFloat4 emission() const { return floats_<4>(88); }
    float shininess() const { return f32_(104); }
    std::optional<stMaterialAnimation> animation() const;
    // Index into the root's texture names for slot 0..5 (units 0 to 4, then the unit 4
    // colour texture); -1 for none and for a slot outside 0..5.
    int texture(int slot) const;

private:
    friend class clFileViewAccess;
    using clFileRecord::clFileRecord;
};

// A {name, node} pair of the named-node or the motion-node table. Names may carry a
// prefix ended by a full stop.
class MDLNamedNode : public clFileRecord {
public:
    static constexpr std::uint32_t SIZE = 8;

    const char* name() const { return target_(0); }
    MDLNodeRef node() const { return MDLNodeRef(u32_(4)); }

private:
    friend class clFileViewAccess;
    using clFileRecord::clFileRecord;
};

// Links the node that carries skinned meshes to the node that acts as one of its bones.
class MDLBoneLink : public clFileRecord {
public:
    static constexpr std::uint32_t SIZE = 12;

    MDLNodeRef meshNode() const { return MDLNodeRef(u32_(0)); }
    MDLNodeRef boneNode() const { return MDLNodeRef(u32_(4)); }
    int key() const { return i32_(8); }

private:
    friend class clFileViewAccess;
    using clFileRecord::clFileRecord;
};

class MDLNode : public clFileRecord {
public:
    static constexpr std::uint32_t SIZE = 100;

    // False: the node's own meshes are never drawn (its children still are).
    bool visible() const { return u32_(0) != 0; }
    // Rest pose relative to the parent.
    MDLTransform transform() const { return MDLTransform::read(field_(4)); }
    MDLFloat3 sphereCenter() const { return floats_<3>(40); }
    float sphereRadius() const { return f32_(52); }
    teFileList<MDLMesh> meshes() const { return teFileList<MDLMesh>(base_(), u32_(56)); }
    teFileList<MDLNode> children() const { return teFileList<MDLNode>(base_(), u32_(60)); }
    // Rest pose in model space, used when the model is drawn animated.
    MDLTransform bindTransform() const { return MDLTransform::read(field_(64)); }

    MDLNodeRef ref() const { return MDLNodeRef(offset()); }
    bool operator==(const MDLNode& other) const { return offset() == other.offset(); }

private:
    friend class clFileViewAccess;
    using clFileRecord::clFileRecord;
};

class MDLRoot : public clFileRecord {
public:
    static constexpr std::uint32_t SIZE = 44;

    int materialCount() const { return i32_(0); }
    teRecordArray<MDLMaterial> materials() const { return records_<MDLMaterial>(4, materialCount()); }
    // The material of that index, or nothing for an index outside the materials.
    std::optional<MDLMaterial> material(std::int64_t index) const { return materials().at(index); }
    int textureCount() const { return i32_(8); }
    // The file name (relative to "./data/texture/") of texture `index`; null for an
    // index outside the table and for an entry without a name.
    const char* textureName(std::int64_t index) const;
    teRecordArray<MDLNamedNode> namedNodes() const { return records_<MDLNamedNode>(20, i32_(16)); }
    teFileList<MDLNode> topNodes() const { return teFileList<MDLNode>(base_(), u32_(24)); }
    teRecordArray<MDLBoneLink> boneLinks() const { return records_<MDLBoneLink>(32, i32_(28)); }
    // The nodes that motions may move, under the names that motion files use.
    teRecordArray<MDLNamedNode> motionNodes() const { return records_<MDLNamedNode>(40, i32_(36)); }

private:
    friend class clFileViewAccess;
    using clFileRecord::clFileRecord;

    template <class tView>
    teRecordArray<tView> records_(std::uint32_t at, std::int32_t count) const
    {
        return teRecordArray<tView>(base_(), u32_(at), count > 0 ? static_cast<std::uint32_t>(count) : 0);
    }
};

// Checks a whole model file once, as it is set up: the header, and that every offset,
// count and index lies within the `size` bytes at `data` (nodes and meshes reached once
// each, strings terminated, vertex indices below the vertex count, bone masks matching
// their counts). The root when the file passes, else nothing.
std::optional<MDLRoot> CheckModelFile(const char* data, std::size_t size);
