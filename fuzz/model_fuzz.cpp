// Model files: the whole-file check, then every record, array and string reachable
// through the views of a file that passed it, over an exactly-sized buffer.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "common/model/MDLModel.h"

namespace {

// Each reader adds what it loads to this volatile, so the optimiser has to keep the loads even
// though nobody uses the sum.
volatile float l_sink = 0.0f;

template <class T>
void ReadArray(const teFileArray<T>& array)
{
    // Copying the whole element out loads all sizeof(T) bytes of it; one byte in the sink is
    // enough to keep the copy alive.
    for (std::uint32_t i = 0; i < array.size(); ++i) {
        const T value = array[i];
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        l_sink = l_sink + bytes[0];
    }
}

void ReadName(const char* name)
{
    if (name != nullptr) {
        l_sink = l_sink + static_cast<float>(std::strlen(name));
    }
}

void ReadMesh(const MDLRoot& root, const MDLMesh& mesh)
{
    l_sink = l_sink + mesh.sphereRadius() + static_cast<float>(mesh.boneMask());
    ReadArray(mesh.positions());
    ReadArray(mesh.normals());
    ReadArray(mesh.colors());
    ReadArray(mesh.texCoords());
    ReadArray(mesh.texCoords2());
    ReadArray(mesh.texCoords3());
    ReadArray(mesh.indices());
    ReadArray(mesh.weights());
    // Slots run from one below the first to one past the last, so with two bones weight() is asked
    // for -1, 0, 1 and 2.
    for (int slot = -1; slot <= mesh.boneCount(); ++slot) {
        l_sink = l_sink + mesh.weight(slot, 0) + mesh.weight(slot, mesh.vertexCount() - 1);
    }
    const teFileArray<std::uint16_t> indices = mesh.indices();
    const teFileArray<MDLFloat3> positions = mesh.positions();
    // The index goes straight in as a subscript: this loop puts no bound on it, so it leans on
    // what CheckModelFile accepted.
    for (std::uint32_t i = 0; i < indices.size(); ++i) {
        l_sink = l_sink + positions[indices[i]][0];
    }
    // A material index that names no material gives an empty optional, and the mesh is then read
    // without one.
    if (const std::optional<MDLMaterial> material = root.material(mesh.materialIndex())) {
        l_sink = l_sink + material->shininess();
    }
}

void ReadNode(const MDLRoot& root, const MDLNode& node, int depth)
{
    l_sink = l_sink + node.sphereRadius() + node.transform().value(0) + node.bindTransform().value(8);
    for (const MDLMesh mesh : node.meshes()) {
        ReadMesh(root, mesh);
    }
    // Bounds the recursion, and so the stack, on a long chain of nodes. Top nodes enter at depth
    // 0, so a node at depth 1001 still has its meshes read but its children are left out.
    if (depth > 1000) {
        return;
    }
    for (const MDLNode child : node.children()) {
        ReadNode(root, child, depth + 1);
    }
}

void ReadModel(const MDLRoot& root)
{
    for (const MDLMaterial material : root.materials()) {
        l_sink = l_sink + material.ambient()[3] + material.shininess() + material.depthWrite();
        if (const std::optional<stMaterialAnimation> animation = material.animation()) {
            l_sink = l_sink + animation->uStep;
        }
        // The slots on either side of the range are asked for too. Whatever texture() answers goes
        // to textureName(), and ReadName accepts a null name.
        for (int slot = -1; slot <= MDLMaterial::TEXTURE_SLOTS; ++slot) {
            ReadName(root.textureName(material.texture(slot)));
        }
    }
    for (int i = -1; i <= root.textureCount(); ++i) {
        ReadName(root.textureName(i));
    }
    for (const MDLNamedNode pair : root.namedNodes()) {
        ReadName(pair.name());
    }
    for (const MDLNamedNode pair : root.motionNodes()) {
        ReadName(pair.name());
    }
    for (const MDLBoneLink link : root.boneLinks()) {
        l_sink = l_sink + static_cast<float>(link.key() + link.meshNode().offset());
    }
    for (const MDLNode node : root.topNodes()) {
        ReadNode(root, node, 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Exactly as long as the input, so that a read one byte too far leaves the allocation, where
    // an address sanitizer can see it. The buffer has to outlive the root, whose views read from
    // it.
    const auto file = std::make_unique<char[]>(size);
    if (size != 0) {
        std::memcpy(file.get(), data, size);
    }
    if (const std::optional<MDLRoot> root = CheckModelFile(file.get(), size)) {
        ReadModel(*root);
    }
    return 0;
}
