#include <bit>
#include <vector>

#include "common/model/FileBounds.h"
#include "common/model/MDLModel.h"

// The model is used in place, so everything the views will ever read is checked here,
// once: records and arrays inside the file, counts not negative, strings terminated,
// vertex indices below the vertex count, bone masks with as many bits as bones. Nodes
// and meshes must each be reached once through the tree, as the format requires; that
// also rules out cycles and keeps the walk linear in the file's size.

namespace {

// Field offsets of the records, as MDLModel.h reads them.
namespace nsRootField {
constexpr std::uint32_t MATERIAL_COUNT = 0, MATERIALS = 4, TEXTURE_COUNT = 8, TEXTURE_NAMES = 12;
constexpr std::uint32_t NAMED_NODE_COUNT = 16, NAMED_NODES = 20, TOP_NODES = 24;
constexpr std::uint32_t BONE_LINK_COUNT = 28, BONE_LINKS = 32, MOTION_NODE_COUNT = 36, MOTION_NODES = 40;
}  // namespace nsRootField
// Levels of nodes from a top node down, the top node included.
constexpr int MAX_NODE_DEPTH = 256;

namespace nsNodeField {
constexpr std::uint32_t MESHES = 56, CHILDREN = 60;
}
namespace nsMeshField {
constexpr std::uint32_t TRIANGLE_COUNT = 4, VERTEX_COUNT = 28, POSITIONS = 32, NORMALS = 36, COLORS = 40;
constexpr std::uint32_t TEX_COORDS = 44, TEX_COORDS2 = 48, TEX_COORDS3 = 52, INDICES = 60;
constexpr std::uint32_t BONE_COUNT = 64, BONE_MASK = 68, WEIGHTS = 72;
}  // namespace nsMeshField
constexpr std::uint32_t MATERIAL_ANIMATION_FIELD = 156;

class clModelCheck {
public:
    clModelCheck(const char* data, std::size_t size) : m_file(data, size), m_claimed(size, false) {}

    bool root(std::uint32_t root)
    {
        using namespace nsRootField;
        return m_file.record(root, MDLRoot::SIZE) && materials_(root) &&
               textureNames_(m_file.i32(root + TEXTURE_COUNT), m_file.u32(root + TEXTURE_NAMES)) &&
               namedNodes_(m_file.i32(root + NAMED_NODE_COUNT), m_file.u32(root + NAMED_NODES)) &&
               boneLinks_(m_file.i32(root + BONE_LINK_COUNT), m_file.u32(root + BONE_LINKS)) &&
               namedNodes_(m_file.i32(root + MOTION_NODE_COUNT), m_file.u32(root + MOTION_NODES)) &&
               nodeTree_(m_file.u32(root + TOP_NODES));
    }

private:
    // An array of `count` records of `size` bytes: a negative count is refused, a
    // count of 0 reads nothing, any other count needs the whole array in the file.
    bool recordArray_(std::int32_t count, std::uint32_t offset, std::uint32_t size) const
    {
        return count == 0 || (count > 0 && m_file.record(offset, std::uint64_t(count) * size));
    }

    bool materials_(std::uint32_t root) const
    {
        const std::int32_t count = m_file.i32(root + nsRootField::MATERIAL_COUNT);
        const std::uint32_t materials = m_file.u32(root + nsRootField::MATERIALS);
        if (!recordArray_(count, materials, MDLMaterial::SIZE)) {
            return false;
        }
        for (std::int32_t i = 0; i < count; ++i) {
            const std::uint64_t material = materials + std::uint64_t(i) * MDLMaterial::SIZE;
            if (!m_file.optional(m_file.u32(material + MATERIAL_ANIMATION_FIELD), stMaterialAnimation::SIZE)) {
                return false;
            }
        }
        return true;
    }

    bool textureNames_(std::int32_t count, std::uint32_t table) const
    {
        if (!recordArray_(count, table, 4)) {
            return false;
        }
        for (std::int32_t i = 0; i < count; ++i) {
            const std::uint32_t name = m_file.u32(table + 4 * std::uint64_t(i));
            if (name != 0 && !m_file.string(name)) {
                return false;
            }
        }
        return true;
    }

    // Named-node and motion-node pairs: a name, and a node record or 0.
    bool namedNodes_(std::int32_t count, std::uint32_t pairs) const
    {
        if (!recordArray_(count, pairs, MDLNamedNode::SIZE)) {
            return false;
        }
        for (std::int32_t i = 0; i < count; ++i) {
            const std::uint64_t pair = pairs + std::uint64_t(i) * MDLNamedNode::SIZE;
            if (!m_file.string(m_file.u32(pair)) || !nodeRef_(m_file.u32(pair + 4))) {
                return false;
            }
        }
        return true;
    }

    bool boneLinks_(std::int32_t count, std::uint32_t links) const
    {
        if (!recordArray_(count, links, MDLBoneLink::SIZE)) {
            return false;
        }
        for (std::int32_t i = 0; i < count; ++i) {
            const std::uint64_t link = links + std::uint64_t(i) * MDLBoneLink::SIZE;
            if (!nodeRef_(m_file.u32(link)) || !nodeRef_(m_file.u32(link + 4))) {
                return false;
            }
        }
        return true;
    }

    // A reference compared with tree nodes only: 0, or a node record inside the file.
    bool nodeRef_(std::uint32_t node) const { return m_file.optional(node, MDLNode::SIZE); }

    // Calls `visit` with every entry of a zero-terminated list; the list, up to its 0,
    // lies inside the file. Offset 0 is an empty list.
    template <class tVisit>
    bool forEachEntry_(std::uint32_t list, tVisit visit) const
    {
        if (list == 0) {
            return true;
        }
        for (std::uint64_t slot = list;; slot += 4) {
            if (!m_file.holds(slot, 4)) {
                return false;
            }
            const std::uint32_t entry = m_file.u32(slot);
            if (entry == 0) {
                return true;
            }
            if (!visit(entry)) {
                return false;
            }
        }
    }

    // A record reached through the tree: inside the file and not reached before.
    bool claim_(std::uint32_t offset, std::uint32_t size)
    {
        if (!m_file.record(offset, size) || m_claimed[offset]) {
            return false;
        }
        m_claimed[offset] = true;
        return true;
    }

    // Walks the tree without recursion, so that a deep file cannot exhaust the stack.
    // The draw objects built from the tree walk it recursively, so a tree deeper than
    // any model needs is refused.
    bool nodeTree_(std::uint32_t topNodes)
    {
        std::vector<std::pair<std::uint32_t, int>> pending;
        int depth = 1;
        const auto enter = [&](std::uint32_t node) {
            if (depth > MAX_NODE_DEPTH || !claim_(node, MDLNode::SIZE)) {
                return false;
            }
            pending.emplace_back(node, depth);
            return true;
        };
        if (!forEachEntry_(topNodes, enter)) {
            return false;
        }
        while (!pending.empty()) {
            const auto [node, level] = pending.back();
            pending.pop_back();
            depth = level + 1;
            const auto mesh = [&](std::uint32_t entry) { return claim_(entry, MDLMesh::SIZE) && mesh_(entry); };
            if (!forEachEntry_(m_file.u32(node + nsNodeField::MESHES), mesh) ||
                !forEachEntry_(m_file.u32(node + nsNodeField::CHILDREN), enter)) {
                return false;
            }
        }
        return true;
    }

    bool mesh_(std::uint32_t mesh) const
    {
        using namespace nsMeshField;
        const std::int32_t triangles = m_file.i32(mesh + TRIANGLE_COUNT);
        const std::int32_t vertices = m_file.i32(mesh + VERTEX_COUNT);
        const std::int32_t bones = m_file.i32(mesh + BONE_COUNT);
        if (triangles < 0 || vertices < 0 || bones < 0) {
            return false;
        }
        const std::uint64_t v = std::uint64_t(vertices);
        const auto array = [&](std::uint32_t field, std::uint64_t length, bool required) {
            const std::uint32_t offset = m_file.u32(mesh + field);
            return required ? m_file.record(offset, length) : m_file.optional(offset, length);
        };
        return array(POSITIONS, v * 12, vertices > 0) && array(NORMALS, v * 12, false) &&
               array(COLORS, v * 16, false) && array(TEX_COORDS, v * 8, false) &&
               array(TEX_COORDS2, v * 8, false) && array(TEX_COORDS3, v * 8, false) &&
               array(INDICES, std::uint64_t(triangles) * 6, triangles > 0) &&
               indicesBelow_(m_file.u32(mesh + INDICES), std::uint64_t(triangles) * 3, v) &&
               (bones == 0 || (std::popcount(m_file.u32(mesh + BONE_MASK)) == bones &&
                               array(WEIGHTS, std::uint64_t(bones) * v * 4, true)));
    }

    bool indicesBelow_(std::uint32_t indices, std::uint64_t count, std::uint64_t vertices) const
    {
        const char* index = m_file.data() + indices;
        for (std::uint64_t i = 0; i < count; ++i, index += 2) {
            if (nsFileView::Read<std::uint16_t>(index) >= vertices) {
                return false;
            }
        }
        return true;
    }

    clFileBounds m_file;
    std::vector<bool> m_claimed;
};

}  // namespace

std::optional<MDLRoot> CheckModelFile(const char* data, std::size_t size)
{
    const std::uint32_t root = nsFileView::HeaderRoot(data, size, nsFileView::MODEL_VERSION);
    if (root == 0 || !clModelCheck(data, size).root(root)) {
        return std::nullopt;
    }
    return clFileViewAccess::make<MDLRoot>(data, root);
}
