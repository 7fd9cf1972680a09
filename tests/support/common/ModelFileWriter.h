#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/model/MDLModel.h"
#include "common/model/MDLTransform.h"

// Model and motion files in the program's byte format, built from descriptions. The
// writers take a root folder and write at "data/model/<name>" and "data/motion/<name>"
// below it, where the program opens them. Ready-made fixtures follow at the end.

struct ModelMaterialAnimationDesc {
    float uStep = 0.0f;
    float vStep = 0.0f;
    std::int32_t frameCount = 0;
    float frameTimeStep = 0.0f;
};

// GL enumerations are written as their numbers.
struct ModelMaterialDesc {
    std::uint32_t flags = 0;
    std::int32_t cullEnable = 1;
    std::uint32_t cullFace = 0x0405;  // GL_BACK
    std::int32_t alphaTestEnable = 0;
    std::uint32_t alphaFunc = 0x0207;  // GL_ALWAYS
    float alphaRef = 0.0f;
    std::int32_t blendEnable = 0;
    std::uint32_t blendSrc = 0x0302;  // GL_SRC_ALPHA
    std::uint32_t blendDst = 0x0303;  // GL_ONE_MINUS_SRC_ALPHA
    std::uint8_t depthTest = 1;
    std::uint8_t depthWrite = 1;
    std::uint8_t lighting = 1;
    std::array<float, 4> ambient{0.2f, 0.2f, 0.2f, 1.0f};
    std::array<float, 4> diffuse{0.8f, 0.8f, 0.8f, 1.0f};
    std::array<float, 4> specular{0.0f, 0.0f, 0.0f, 1.0f};
    std::array<float, 4> emission{0.0f, 0.0f, 0.0f, 1.0f};
    float shininess = 0.0f;
    std::optional<ModelMaterialAnimationDesc> animation;
    // Indices into the texture names for slots 0..5; -1 = none.
    std::array<std::int16_t, 6> textures{-1, -1, -1, -1, -1, -1};
};

// An array left empty is written as absent (offset 0). The vertex count is the number
// of positions, the triangle count a third of the indices, the bone count the number
// of bits set in boneMask.
struct ModelMeshDesc {
    std::int32_t materialIndex = 0;
    std::array<float, 3> sphereCenter{0.0f, 0.0f, 0.0f};
    float sphereRadius = 1.0f;
    std::vector<std::array<float, 3>> positions;
    std::vector<std::array<float, 3>> normals;
    std::vector<std::array<float, 4>> colors;
    std::vector<std::array<float, 2>> texCoords;
    std::vector<std::array<float, 2>> texCoords2;
    std::vector<std::array<float, 2>> texCoords3;
    std::vector<std::uint16_t> indices;
    std::uint32_t boneMask = 0;
    // By slot: the weight of slot s for vertex v is element s * vertexCount + v.
    std::vector<float> weights;
};

struct ModelNodeDesc {
    // How named nodes, motion nodes and bone links name this node; not written.
    std::string id;
    bool visible = true;
    MDLTransform transform;
    std::array<float, 3> sphereCenter{0.0f, 0.0f, 0.0f};
    float sphereRadius = 1.0f;
    std::vector<ModelMeshDesc> meshes;
    std::vector<ModelNodeDesc> children;
    MDLTransform bindTransform;
};

// A {name, node} pair; `node` is a node id, or empty for a pair without a node.
struct ModelNameDesc {
    std::string name;
    std::string node;
};

struct ModelBoneLinkDesc {
    std::string meshNode;
    std::string boneNode;
    std::int32_t key = 0;
};

struct ModelDesc {
    std::vector<ModelMaterialDesc> materials;
    // An empty name is written as an entry 0 (no name).
    std::vector<std::string> textureNames;
    std::vector<ModelNameDesc> namedNodes;
    std::vector<ModelNodeDesc> topNodes;
    std::vector<ModelBoneLinkDesc> boneLinks;
    std::vector<ModelNameDesc> motionNodes;
};

struct MotionKeyDesc {
    float frame = 0.0f;
    std::vector<float> values;
};

// The value count of a channel is the number of values of its first key; every key
// must have as many.
struct MotionChannelDesc {
    std::vector<MotionKeyDesc> keys;
};

struct MotionNodeDesc {
    std::string name;
    MDLTransform value;
    // One per value in MDLTransform order; none = the value is constant.
    std::array<std::optional<MotionChannelDesc>, 9> channels;
};

struct MotionDesc {
    float startFrame = 0.0f;
    float endFrame = 0.0f;
    float frameRate = 60.0f;
    std::vector<MotionNodeDesc> nodes;
};

std::vector<char> BuildModelFile(const ModelDesc& model);

// A model file checked in memory, over its own exactly-sized buffer, so that
// AddressSanitizer sees any read past its end. The root is empty when the checks fail.
class CheckedModel {
public:
    explicit CheckedModel(const std::vector<char>& bytes);
    explicit CheckedModel(const ModelDesc& model) : CheckedModel(BuildModelFile(model)) {}
    const std::optional<MDLRoot>& root() const { return m_root; }

private:
    std::unique_ptr<char[]> m_data;
    std::optional<MDLRoot> m_root;
};
std::vector<char> BuildMotionFile(const MotionDesc& motion);

// Gives every material of `model` the solid texture "data/texture/<texture>" of colour
// `rgb`, written under `root`. Where the draw lets the current colour (white) stand for
// the material colours, the texture is what colours a model, exactly and under any light.
void PaintModel(const std::filesystem::path& root, ModelDesc& model, const std::string& texture,
                const std::array<std::uint8_t, 3>& rgb);

// Write at <root>/data/model/<name> and <root>/data/motion/<name>, making the folders.
void WriteModelFile(const std::filesystem::path& root, const std::string& name, const ModelDesc& model);
void WriteMotionFile(const std::filesystem::path& root, const std::string& name, const MotionDesc& motion);
// Writes any bytes (a damaged file, a file of the other kind) where a model or a
// motion is read.
void WriteModelBytes(const std::filesystem::path& root, const std::string& name, const std::vector<char>& bytes);
void WriteMotionBytes(const std::filesystem::path& root, const std::string& name, const std::vector<char>& bytes);

// Gives every vertex of every mesh (children too) the colour of its mesh's material
// slot in `byMaterial` (meshes of slots past its end keep theirs). The race draws with
// the current colour as the material's, so a model's colours must be its vertices'.
void PaintModel(ModelDesc& model, const std::vector<std::array<float, 4>>& byMaterial);

// Fixtures.

// A cube from -1 to 1 in one node "box" with one mesh: 24 vertices (four per face)
// with face normals and texture coordinates, 12 triangles, one unlit material of
// diffuse colour BOX_COLOR using the texture "box.dds" on unit 0.
inline constexpr std::array<float, 4> BOX_COLOR{1.0f, 0.5f, 0.25f, 1.0f};
ModelDesc BoxModel();

// A parent "body" (at y = 1) with one child "wheel" (at x = 1 from it, turned 0.5 about
// z), each with a one-triangle mesh. Named nodes "bike.body" and "wheel"; motion nodes
// "body" and "wheel". Two materials, the second translucent.
ModelDesc TwoNodeModel();

// A strip of three quads along x from 0 to 3 (y from -0.5 to 0.5), in a top node
// "strip", skinned by two bones: "root_bone" (key 0, at the origin) and its child
// "tip_bone" (key 2, at x = 1.5). The bone mask is 0x5; slot 0 weighs 1 - x/3, slot 1
// x/3. Motion nodes "root_bone" and "tip_bone"; named node "strip".
ModelDesc SkinnedStripModel();

// Frames 0 to 10 at 30 per second for the strip's bones: "root_bone" constant at rest,
// "tip_bone" turning its rotate z from 0 (frame 0) to pi/2 (frame 10) and raising its
// translate y from 0 (frame 0) to 0.5 (frame 5) with keys of two values each.
MotionDesc StripBendMotion();

// Frames 0 to 20 at 60 per second for the two-node model: "body" constant at its rest
// pose, "wheel" keeping its turn of 0.5 about z while its translate x runs from 1
// (frame 0) to 3 (frame 20).
MotionDesc TwoNodeMotion();

// A unit quad from (-0.5, -0.5) to (0.5, 0.5) in the plane z = 0 in one top node
// "quad": 4 vertices with normals +z and texture coordinates, 2 triangles, one unlit
// material of diffuse colour QUAD_COLOR without textures.
inline constexpr std::array<float, 4> QUAD_COLOR{0.0f, 1.0f, 0.0f, 1.0f};
ModelDesc QuadModel();

// A skinned chain of `bones` bone nodes "bone_00", "bone_01", ... (each a child of the
// one before, one unit along x from it; bone k has key k, so at most 31 bones) and a
// top node "skin" carrying `bones` - 1 quads, quad k from x = k to k + 1 weighted by
// bones k and k + 1. The bones are the motion nodes: `bones` + 1 nodes in all.
ModelDesc SkinnedChainModel(int bones);
// Frames 0 to 60 at 60 per second for that chain: every bone turns its rotate z from 0
// to 0.1 and back.
MotionDesc ChainWaveMotion(int bones);

// A large model: one top node with `meshNodes` children, each with one grid mesh of
// `meshVertices` vertices (with normals and texture coordinates) and about twice as
// many triangles. For measuring how long opening takes.
ModelDesc LargeModel(int meshNodes, int meshVertices);
