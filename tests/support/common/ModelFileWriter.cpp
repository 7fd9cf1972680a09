/*
 * Builds binary model and motion files from plain descriptions, writes them to disk and supplies
 * ready-made models and motions. The bytes grow in a FileImage: a record of fixed size is reserved
 * first, the data it refers to is appended behind it, and the resulting offsets are put into the
 * record. A model's nodes have to be laid out before its name and bone tables, which turn node ids
 * into offsets noted on the way. The example builders fill in descriptions only, and a model can
 * still be painted at that stage, before it is built and written.
 */
#include "tests/support/common/ModelFileWriter.h"

#include "tests/support/common/DdsWriter.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <stdexcept>

namespace {

// Model and motion files both start with this word; the version that follows it is what differs
// between their headers.
constexpr std::uint32_t BIKE_MAGIC = 0x454B4942u;
constexpr std::uint32_t MODEL_VERSION = 0x00010000u;
constexpr std::uint32_t MOTION_VERSION = 0x00010001u;

// A file image grown record by record; every record starts on a 4-byte boundary.
class FileImage {
public:
    // Room for `size` zero bytes; their offset.
    std::uint32_t reserve(std::size_t size)
    {
        // Rounds the size up to a multiple of 4: 13 becomes 16, 16 stays 16. Both the padding and
        // the new room are zero, and the builders rely on that for fields they never put.
        m_bytes.resize((m_bytes.size() + 3) & ~std::size_t{3});
        const auto offset = static_cast<std::uint32_t>(m_bytes.size());
        m_bytes.resize(m_bytes.size() + size);
        return offset;
    }
    // Overwrites room that was reserved before and never grows the image, so at + sizeof(T) must
    // lie within it. The type of the value decides how many bytes are written, which is why counts
    // are cast to 32 bits by the callers. Bytes go out in the order of the machine that runs this.
    template <class T>
    void put(std::uint32_t at, const T& value)
    {
        std::memcpy(m_bytes.data() + at, &value, sizeof(T));
    }
    void putTransform(std::uint32_t at, const MDLTransform& transform)
    {
        // Nine values of four bytes take 36 bytes, so a transform at offset 4 of a node ends where
        // the sphere centre begins, at 40.
        for (int i = 0; i < 9; ++i) {
            put(at + 4 * i, transform.value(i));
        }
    }
    // A NUL-terminated string; its offset.
    std::uint32_t string(const std::string& text)
    {
        const std::uint32_t at = reserve(text.size() + 1);
        std::memcpy(m_bytes.data() + at, text.c_str(), text.size() + 1);
        return at;
    }
    // The values one after another; 0 (absent) for none.
    template <class T>
    std::uint32_t array(const std::vector<T>& values)
    {
        // 0 is free to mean absent, because the header occupies the start of the image and no
        // array can lie there.
        if (values.empty()) {
            return 0;
        }
        const std::uint32_t at = reserve(values.size() * sizeof(T));
        std::memcpy(m_bytes.data() + at, values.data(), values.size() * sizeof(T));
        return at;
    }
    // A zero-terminated list of offsets; 0 for none.
    std::uint32_t list(const std::vector<std::uint32_t>& entries)
    {
        if (entries.empty()) {
            return 0;
        }
        // The terminator goes into a copy. Two top nodes without meshes or children lie at 56 and
        // 156, so their list is 56, 156, 0.
        std::vector<std::uint32_t> terminated = entries;
        terminated.push_back(0);
        return array(terminated);
    }
    // Moves the bytes out, so this must be the last call on the image.
    std::vector<char> take() { return std::move(m_bytes); }

private:
    // Callers hold offsets into this and no pointers, as growing may move the buffer.
    std::vector<char> m_bytes;
};

// Writes at the fixed offsets 0, 4 and 8, so the caller must have reserved these 12 bytes before
// anything else.
void PutHeader(FileImage& image, std::uint32_t version, std::uint32_t root)
{
    image.put(0, BIKE_MAGIC);
    image.put(4, version);
    image.put(8, root);
}

// Lays out one model. The image is moved out at the end and the node offsets belong to that model,
// so an object serves for a single build.
class ModelImage {
public:
    std::vector<char> build(const ModelDesc& model)
    {
        m_image.reserve(12);
        const std::uint32_t root = m_image.reserve(44);
        PutHeader(m_image, MODEL_VERSION, root);
        // Nodes come first: namePairs_ and boneLinks_ look up ids that node_ records, and would
        // throw for every id if they ran earlier.
        std::vector<std::uint32_t> top;
        for (const ModelNodeDesc& node : model.topNodes) {
            top.push_back(node_(node));
        }
        // The list is appended while the arguments are evaluated, before put takes the buffer's
        // address, so it does not matter that the image may move. The nested calls below depend on
        // the same order.
        m_image.put(root + 24, m_image.list(top));
        m_image.put(root + 0, static_cast<std::int32_t>(model.materials.size()));
        m_image.put(root + 4, materials_(model.materials));
        m_image.put(root + 8, static_cast<std::int32_t>(model.textureNames.size()));
        m_image.put(root + 12, textureNames_(model.textureNames));
        m_image.put(root + 16, static_cast<std::int32_t>(model.namedNodes.size()));
        m_image.put(root + 20, namePairs_(model.namedNodes));
        m_image.put(root + 28, static_cast<std::int32_t>(model.boneLinks.size()));
        m_image.put(root + 32, boneLinks_(model.boneLinks));
        m_image.put(root + 36, static_cast<std::int32_t>(model.motionNodes.size()));
        m_image.put(root + 40, namePairs_(model.motionNodes));
        return m_image.take();
    }

private:
    // Reserves its own record before those of its meshes and children, so a parent lies ahead of
    // its subtree, and returns the offset for the parent's list.
    std::uint32_t node_(const ModelNodeDesc& node)
    {
        const std::uint32_t at = m_image.reserve(100);
        // A node without an id is written like any other but cannot be the target of a name or
        // bone link. If an id occurs twice, the node written later replaces the earlier one in the
        // map.
        if (!node.id.empty()) {
            m_node_offsets[node.id] = at;
        }
        m_image.put(at, std::uint32_t{node.visible ? 1u : 0u});
        m_image.putTransform(at + 4, node.transform);
        m_image.put(at + 40, node.sphereCenter);
        m_image.put(at + 52, node.sphereRadius);
        m_image.putTransform(at + 64, node.bindTransform);
        // Each mesh appends arrays of its own, so the offsets are gathered here and written as one
        // unbroken list afterwards. The same holds for the children.
        std::vector<std::uint32_t> meshes;
        for (const ModelMeshDesc& mesh : node.meshes) {
            meshes.push_back(mesh_(mesh));
        }
        m_image.put(at + 56, m_image.list(meshes));
        std::vector<std::uint32_t> children;
        for (const ModelNodeDesc& child : node.children) {
            children.push_back(node_(child));
        }
        m_image.put(at + 60, m_image.list(children));
        return at;
    }

    // Writes one 76-byte mesh record with its arrays behind it. An empty array leaves offset 0,
    // and the words at 0 and 56 are never put and stay zero.
    std::uint32_t mesh_(const ModelMeshDesc& mesh)
    {
        const std::uint32_t at = m_image.reserve(76);
        // Counts triangles, not indices: the 36 indices of BoxModel give 12.
        m_image.put(at + 4, static_cast<std::int32_t>(mesh.indices.size() / 3));
        m_image.put(at + 8, mesh.materialIndex);
        m_image.put(at + 12, mesh.sphereCenter);
        m_image.put(at + 24, mesh.sphereRadius);
        m_image.put(at + 28, static_cast<std::int32_t>(mesh.positions.size()));
        m_image.put(at + 32, m_image.array(mesh.positions));
        m_image.put(at + 36, m_image.array(mesh.normals));
        m_image.put(at + 40, m_image.array(mesh.colors));
        m_image.put(at + 44, m_image.array(mesh.texCoords));
        m_image.put(at + 48, m_image.array(mesh.texCoords2));
        m_image.put(at + 52, m_image.array(mesh.texCoords3));
        m_image.put(at + 60, m_image.array(mesh.indices));
        // One weight slot per bit set in the mask: 0x5 gives 2. The weights array has no count of
        // its own, so it must hold that many values for each vertex.
        m_image.put(at + 64, static_cast<std::int32_t>(std::popcount(mesh.boneMask)));
        m_image.put(at + 68, mesh.boneMask);
        m_image.put(at + 72, m_image.array(mesh.weights));
        return at;
    }

    std::uint32_t materials_(const std::vector<ModelMaterialDesc>& materials)
    {
        if (materials.empty()) {
            return 0;
        }
        // All records are reserved as one block before any animation is appended, so material i
        // lies at first + 180 * i; the third one is 360 bytes in. As 180 is a multiple of 4, no
        // padding comes between them.
        const std::uint32_t first = m_image.reserve(180 * materials.size());
        for (std::size_t i = 0; i < materials.size(); ++i) {
            const ModelMaterialDesc& material = materials[i];
            const auto at = static_cast<std::uint32_t>(first + 180 * i);
            m_image.put(at + 0, material.flags);
            m_image.put(at + 4, material.cullEnable);
            m_image.put(at + 8, material.cullFace);
            m_image.put(at + 12, material.alphaTestEnable);
            m_image.put(at + 16, material.alphaFunc);
            m_image.put(at + 20, material.alphaRef);
            m_image.put(at + 24, material.blendEnable);
            m_image.put(at + 28, material.blendSrc);
            m_image.put(at + 32, material.blendDst);
            m_image.put(at + 36, material.depthTest);
            // These three fields lie one byte apart and the next one starts at 40. As put copies
            // the whole of its type, a wider type here would run into the neighbouring field.
            m_image.put(at + 37, material.depthWrite);
            m_image.put(at + 38, material.lighting);
            m_image.put(at + 40, material.ambient);
            m_image.put(at + 56, material.diffuse);
            m_image.put(at + 72, material.specular);
            m_image.put(at + 88, material.emission);
            m_image.put(at + 104, material.shininess);
            m_image.put(at + 168, material.textures);
            // The record goes behind the block of materials; without an animation the offset at
            // 156 stays 0.
            if (material.animation) {
                const std::uint32_t animation = m_image.reserve(16);
                m_image.put(animation + 0, material.animation->uStep);
                m_image.put(animation + 4, material.animation->vStep);
                m_image.put(animation + 8, material.animation->frameCount);
                m_image.put(animation + 12, material.animation->frameTimeStep);
                m_image.put(at + 156, animation);
            }
        }
        return first;
    }

    std::uint32_t textureNames_(const std::vector<std::string>& names)
    {
        std::vector<std::uint32_t> table;
        for (const std::string& name : names) {
            // An empty name gets offset 0 but keeps its slot, so the names after it do not change
            // their index. The strings go into the image at once, the table only after the last of
            // them.
            table.push_back(name.empty() ? 0 : m_image.string(name));
        }
        return m_image.array(table);
    }

    // An empty id stands for no node and gives 0. An unknown id throws, so a mistyped description
    // stops the build and does not end up as a missing node in the file.
    std::uint32_t nodeOffset_(const std::string& id) const
    {
        if (id.empty()) {
            return 0;
        }
        const auto found = m_node_offsets.find(id);
        if (found == m_node_offsets.end()) {
            throw std::invalid_argument("no node with id " + id);
        }
        return found->second;
    }

    // Two words per pair, name offset then node offset. The count that build puts in the root is
    // the number of pairs, not of words.
    std::uint32_t namePairs_(const std::vector<ModelNameDesc>& pairs)
    {
        std::vector<std::uint32_t> table;
        for (const ModelNameDesc& pair : pairs) {
            table.push_back(m_image.string(pair.name));
            table.push_back(nodeOffset_(pair.node));
        }
        return m_image.array(table);
    }

    // Three words per link: mesh node, bone node, key. In the skinned models below the key is the
    // number of the bone's bit in the mesh's boneMask.
    std::uint32_t boneLinks_(const std::vector<ModelBoneLinkDesc>& links)
    {
        std::vector<std::uint32_t> table;
        for (const ModelBoneLinkDesc& link : links) {
            table.push_back(nodeOffset_(link.meshNode));
            table.push_back(nodeOffset_(link.boneNode));
            table.push_back(static_cast<std::uint32_t>(link.key));
        }
        return m_image.array(table);
    }

    FileImage m_image;
    // Filled by node_ and read by nodeOffset_, so it is complete only once the last top node is
    // written.
    std::map<std::string, std::uint32_t> m_node_offsets;
};

std::uint32_t PutKeyData(FileImage& image, const MotionChannelDesc& channel)
{
    // The first key sets the number of values for the whole channel, so every key must hold as
    // many. A channel without keys is written as 1 value, 0 keys and offset 0.
    const std::size_t values = channel.keys.empty() ? 1 : channel.keys.front().values.size();
    std::vector<float> keys;
    for (const MotionKeyDesc& key : channel.keys) {
        // Frame and values are stored flat. Keys at frames 0 and 5 with the values {0, 9} and
        // {0.5, 9} become 0, 0, 9, 5, 0.5, 9.
        keys.push_back(key.frame);
        keys.insert(keys.end(), key.values.begin(), key.values.end());
    }
    const std::uint32_t at = image.reserve(12);
    image.put(at + 0, static_cast<std::int32_t>(values));
    image.put(at + 4, static_cast<std::int32_t>(channel.keys.size()));
    image.put(at + 8, image.array(keys));
    return at;
}

std::uint32_t PutMotionNode(FileImage& image, const MotionNodeDesc& node)
{
    // 36 bytes of transform and then nine offsets of 4 bytes make 72. Channel c has its offset at
    // 36 + 4 * c, so channel 5 is at 56; a channel that is not set leaves 0 there.
    const std::uint32_t at = image.reserve(72);
    image.putTransform(at, node.value);
    for (std::size_t c = 0; c < node.channels.size(); ++c) {
        if (node.channels[c]) {
            image.put(static_cast<std::uint32_t>(at + 36 + 4 * c), PutKeyData(image, *node.channels[c]));
        }
    }
    return at;
}

void WriteBytes(const std::filesystem::path& path, const std::vector<char>& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A stream that failed to open stays failed and ignores the write, so this one check covers
    // both opening and writing.
    if (!file) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

// Sets the translation only; the other values stay as a default MDLTransform has them.
MDLTransform Translation(float x, float y, float z)
{
    MDLTransform transform;
    transform.translate = {x, y, z};
    return transform;
}

// One face of the box: four corners with the face's normal, two triangles.
void AddBoxFace(ModelMeshDesc& mesh, std::array<float, 3> normal, std::array<float, 3> u, std::array<float, 3> v)
{
    // Every face adds four vertices of its own, because faces that meet at a corner need different
    // normals there. The face's indices therefore start at the current vertex count.
    const auto first = static_cast<std::uint16_t>(mesh.positions.size());
    const float corners[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
    for (const auto& corner : corners) {
        std::array<float, 3> position{};
        for (int axis = 0; axis < 3; ++axis) {
            // Steps from the face's centre by plus or minus u and v. For the +X face the first
            // corner is (1, 0, 0) - (0, 0, -1) - (0, 1, 0) = (1, -1, 1).
            position[axis] = normal[axis] + corner[0] * u[axis] + corner[1] * v[axis];
        }
        mesh.positions.push_back(position);
        mesh.normals.push_back(normal);
        mesh.texCoords.push_back({(corner[0] + 1.0f) * 0.5f, (corner[1] + 1.0f) * 0.5f});
    }
    // The triangles run counter-clockwise seen from outside as long as u × v equals the normal,
    // which the six calls in BoxModel observe.
    for (int corner : {0, 1, 2, 0, 2, 3}) {
        mesh.indices.push_back(static_cast<std::uint16_t>(first + corner));
    }
}

ModelMeshDesc Triangle(std::int32_t material)
{
    ModelMeshDesc mesh;
    mesh.materialIndex = material;
    mesh.positions = {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
    mesh.normals = {{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}};
    mesh.indices = {0, 1, 2};
    mesh.sphereCenter = {0.5f, 0.5f, 0.0f};
    // Each corner lies about 0.707 from the centre, so the sphere holds the triangle.
    mesh.sphereRadius = 0.75f;
    return mesh;
}

// A grid of columns x rows vertices in the plane z = 0, two triangles per cell.
ModelMeshDesc Grid(int columns, int rows)
{
    ModelMeshDesc mesh;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            mesh.positions.push_back({static_cast<float>(c), static_cast<float>(r), 0.0f});
            mesh.normals.push_back({0.0f, 0.0f, 1.0f});
            mesh.texCoords.push_back({static_cast<float>(c) / columns, static_cast<float>(r) / rows});
        }
    }
    for (int r = 0; r + 1 < rows; ++r) {
        for (int c = 0; c + 1 < columns; ++c) {
            // Indices have 16 bits, so columns * rows must not exceed 65536.
            const auto corner = static_cast<std::uint16_t>(r * columns + c);
            const auto above = static_cast<std::uint16_t>(corner + columns);
            // With 4 columns the first cell has corner 0 and above 4, and gives the triangles 0,
            // 1, 4 and 4, 1, 5. Both run the same way round.
            for (std::uint16_t index : {corner, static_cast<std::uint16_t>(corner + 1), above, above,
                                        static_cast<std::uint16_t>(corner + 1), static_cast<std::uint16_t>(above + 1)}) {
                mesh.indices.push_back(index);
            }
        }
    }
    // The vertices reach only columns - 1 and rows - 1, so the centre is half a cell beyond the
    // true middle. The radius is the distance from there to the vertex at the origin, the farthest
    // one.
    mesh.sphereCenter = {columns * 0.5f, rows * 0.5f, 0.0f};
    mesh.sphereRadius = std::sqrt(static_cast<float>(columns * columns + rows * rows)) * 0.5f;
    return mesh;
}

}  // namespace

// A new ModelImage for each call keeps one model's node offsets out of the next.
std::vector<char> BuildModelFile(const ModelDesc& model) { return ModelImage().build(model); }

std::vector<char> BuildMotionFile(const MotionDesc& motion)
{
    FileImage image;
    // Header and root are reserved in this order so that the header lands at 0 and the root at 12.
    image.reserve(12);
    const std::uint32_t root = image.reserve(20);
    PutHeader(image, MOTION_VERSION, root);
    image.put(root + 0, motion.startFrame);
    image.put(root + 4, motion.endFrame);
    image.put(root + 8, motion.frameRate);
    image.put(root + 12, static_cast<std::int32_t>(motion.nodes.size()));
    if (!motion.nodes.empty()) {
        // The pair table is reserved whole before the loop, because names and node records are
        // appended between its entries. Each entry is a name offset and a node offset, 8 bytes. A
        // motion without nodes keeps 0 as its table offset.
        const std::uint32_t pairs = image.reserve(8 * motion.nodes.size());
        image.put(root + 16, pairs);
        for (std::size_t i = 0; i < motion.nodes.size(); ++i) {
            const auto pair = static_cast<std::uint32_t>(pairs + 8 * i);
            image.put(pair, image.string(motion.nodes[i].name));
            image.put(pair + 4, PutMotionNode(image, motion.nodes[i]));
        }
    }
    return image.take();
}

// Writes the texture at once but changes the model only in memory, so the model file has to be
// built after this call to refer to it.
void PaintModel(const std::filesystem::path& root, ModelDesc& model, const std::string& texture,
                const std::array<std::uint8_t, 3>& rgb)
{
    stDdsFixture image;
    image.layout = enDdsLayout::RGBA8888;
    image.red = rgb[0];
    image.green = rgb[1];
    image.blue = rgb[2];
    WriteDdsTexture(root.string(), texture, image);
    // The single name replaces the whole table, so its index is 0, which the loop sets as the
    // first texture of every material.
    model.textureNames = {texture};
    for (ModelMaterialDesc& material : model.materials) {
        material.textures[0] = 0;
    }
}

void WriteModelFile(const std::filesystem::path& root, const std::string& name, const ModelDesc& model)
{
    WriteModelBytes(root, name, BuildModelFile(model));
}

void WriteMotionFile(const std::filesystem::path& root, const std::string& name, const MotionDesc& motion)
{
    WriteMotionBytes(root, name, BuildMotionFile(motion));
}

// The bytes go out as given, with no check that they form a model. The name may contain folders,
// since WriteBytes creates the parents.
void WriteModelBytes(const std::filesystem::path& root, const std::string& name, const std::vector<char>& bytes)
{
    WriteBytes(root / "data" / "model" / name, bytes);
}

void WriteMotionBytes(const std::filesystem::path& root, const std::string& name, const std::vector<char>& bytes)
{
    WriteBytes(root / "data" / "motion" / name, bytes);
}

namespace {

// Paints this node's meshes and then its whole subtree. A mesh whose material index is negative or
// beyond the table keeps the colours it has.
void PaintNode(ModelNodeDesc& node, const std::vector<std::array<float, 4>>& byMaterial)
{
    for (ModelMeshDesc& mesh : node.meshes) {
        const auto slot = static_cast<std::size_t>(mesh.materialIndex);
        if (mesh.materialIndex >= 0 && slot < byMaterial.size()) {
            // One colour for each vertex, because the mesh record holds a single vertex count for
            // all its vertex arrays.
            mesh.colors.assign(mesh.positions.size(), byMaterial[slot]);
        }
    }
    for (ModelNodeDesc& child : node.children) {
        PaintNode(child, byMaterial);
    }
}

}  // namespace

// This overload colours the vertices and leaves materials and textures alone.
void PaintModel(ModelDesc& model, const std::vector<std::array<float, 4>>& byMaterial)
{
    for (ModelNodeDesc& node : model.topNodes) {
        PaintNode(node, byMaterial);
    }
}

// A cube from -1 to 1 on each axis, with 24 vertices and 36 indices. Its corners lie sqrt(3) from
// the origin, hence the radius of mesh and node.
ModelDesc BoxModel()
{
    ModelMeshDesc mesh;
    AddBoxFace(mesh, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f});
    AddBoxFace(mesh, {-1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f});
    AddBoxFace(mesh, {0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f});
    AddBoxFace(mesh, {0.0f, -1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    AddBoxFace(mesh, {0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    AddBoxFace(mesh, {0.0f, 0.0f, -1.0f}, {-1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    mesh.sphereRadius = std::sqrt(3.0f);

    ModelMaterialDesc material;
    material.lighting = 0;
    material.ambient = {0.0f, 0.0f, 0.0f, 1.0f};
    material.diffuse = BOX_COLOR;
    material.textures[0] = 0;

    ModelNodeDesc box;
    box.id = "box";
    box.sphereRadius = std::sqrt(3.0f);
    box.meshes.push_back(mesh);

    ModelDesc model;
    model.materials.push_back(material);
    model.textureNames = {"box.dds"};
    model.namedNodes = {{"box", "box"}};
    model.topNodes.push_back(box);
    return model;
}

ModelDesc TwoNodeModel()
{
    ModelNodeDesc wheel;
    wheel.id = "wheel";
    wheel.transform = Translation(1.0f, 0.0f, 0.0f);
    wheel.transform.rotate[2] = 0.5f;
    // The transform is relative to the parent, the bind transform to the model: the body's (0, 1,
    // 0) and the wheel's (1, 0, 0) add up to (1, 1, 0). A plain sum is enough because the body is
    // not rotated.
    wheel.bindTransform = Translation(1.0f, 1.0f, 0.0f);
    wheel.bindTransform.rotate[2] = 0.5f;
    wheel.meshes.push_back(Triangle(1));

    ModelNodeDesc body;
    body.id = "body";
    body.transform = Translation(0.0f, 1.0f, 0.0f);
    body.bindTransform = body.transform;
    body.sphereRadius = 2.0f;
    body.meshes.push_back(Triangle(0));
    // This stores a copy, so the wheel must be complete by now; the same goes for the body further
    // down.
    body.children.push_back(wheel);

    ModelMaterialDesc translucent;
    translucent.flags = 1;
    translucent.blendEnable = 1;
    translucent.diffuse = {0.0f, 0.0f, 1.0f, 0.5f};

    ModelDesc model;
    model.materials = {ModelMaterialDesc{}, translucent};
    // The first string is the name written to the file, the second the node id that is resolved to
    // an offset. They may differ, as for the body.
    model.namedNodes = {{"bike.body", "body"}, {"wheel", "wheel"}};
    model.motionNodes = {{"body", "body"}, {"wheel", "wheel"}};
    model.topNodes.push_back(body);
    return model;
}

ModelDesc SkinnedStripModel()
{
    ModelMeshDesc strip;
    // Four columns of two vertices: column c has its lower vertex at index 2 * c and its upper one
    // at 2 * c + 1. The first quad is thus 0, 2, 3 and 0, 3, 1.
    for (int column = 0; column <= 3; ++column) {
        for (float y : {-0.5f, 0.5f}) {
            strip.positions.push_back({static_cast<float>(column), y, 0.0f});
            strip.normals.push_back({0.0f, 0.0f, 1.0f});
        }
    }
    for (std::uint16_t quad = 0; quad < 3; ++quad) {
        const auto low = static_cast<std::uint16_t>(2 * quad);
        for (std::uint16_t index : {low, static_cast<std::uint16_t>(low + 2), static_cast<std::uint16_t>(low + 3),
                                    low, static_cast<std::uint16_t>(low + 3), static_cast<std::uint16_t>(low + 1)}) {
            strip.indices.push_back(index);
        }
    }
    // Bits 0 and 2, the same numbers as the keys of the two bone links below; mask and keys have
    // to change together.
    strip.boneMask = 0x5;
    // Weights are stored slot by slot: eight for bit 0, then eight for bit 2. At x = 1 they are
    // 2/3 and 1/3, and the two add up to 1 at every vertex.
    for (int slot = 0; slot < 2; ++slot) {
        for (const auto& position : strip.positions) {
            const float along = position[0] / 3.0f;
            strip.weights.push_back(slot == 0 ? 1.0f - along : along);
        }
    }
    strip.sphereCenter = {1.5f, 0.0f, 0.0f};
    // The outer corners lie sqrt(1.5² + 0.5²), about 1.58, from the centre.
    strip.sphereRadius = 1.6f;

    ModelNodeDesc stripNode;
    stripNode.id = "strip";
    stripNode.sphereCenter = strip.sphereCenter;
    stripNode.sphereRadius = strip.sphereRadius;
    stripNode.meshes.push_back(strip);

    ModelNodeDesc tip;
    tip.id = "tip_bone";
    tip.transform = Translation(1.5f, 0.0f, 0.0f);
    tip.bindTransform = tip.transform;
    ModelNodeDesc rootBone;
    rootBone.id = "root_bone";
    rootBone.children.push_back(tip);

    ModelDesc model;
    model.materials.push_back(ModelMaterialDesc{});
    model.namedNodes = {{"strip", "strip"}};
    // The strip may come before its bones, as links are resolved only after all the nodes are
    // written.
    model.topNodes = {stripNode, rootBone};
    model.boneLinks = {{"strip", "root_bone", 0}, {"strip", "tip_bone", 2}};
    model.motionNodes = {{"root_bone", "root_bone"}, {"tip_bone", "tip_bone"}};
    return model;
}

MotionDesc StripBendMotion()
{
    MotionNodeDesc rootBone;
    // Both node names here are ones that SkinnedStripModel lists in its motionNodes. The root bone
    // has no channels, so its record holds the transform alone.
    rootBone.name = "root_bone";

    MotionNodeDesc tip;
    tip.name = "tip_bone";
    tip.value = Translation(1.5f, 0.0f, 0.0f);
    tip.channels[5] = MotionChannelDesc{{{0.0f, {0.0f}}, {10.0f, {1.5707964f}}}};
    // Two values for each key, unlike the channel above, and the last key is at frame 5 although
    // the motion runs to 10.
    tip.channels[7] = MotionChannelDesc{{{0.0f, {0.0f, 9.0f}}, {5.0f, {0.5f, 9.0f}}}};

    MotionDesc motion;
    motion.startFrame = 0.0f;
    motion.endFrame = 10.0f;
    motion.frameRate = 30.0f;
    motion.nodes = {rootBone, tip};
    return motion;
}

MotionDesc TwoNodeMotion()
{
    MotionNodeDesc body;
    body.name = "body";
    // The values of both nodes repeat their transforms in TwoNodeModel; the wheel's one channel is
    // the only thing keyed.
    body.value = Translation(0.0f, 1.0f, 0.0f);

    MotionNodeDesc wheel;
    wheel.name = "wheel";
    wheel.value = Translation(1.0f, 0.0f, 0.0f);
    wheel.value.rotate[2] = 0.5f;
    wheel.channels[6] = MotionChannelDesc{{{0.0f, {1.0f}}, {20.0f, {3.0f}}}};

    MotionDesc motion;
    motion.startFrame = 0.0f;
    motion.endFrame = 20.0f;
    motion.frameRate = 60.0f;
    motion.nodes = {body, wheel};
    return motion;
}

// A unit square around the origin without any texture name. Its corners lie about 0.707 out,
// within the radius of 0.75.
ModelDesc QuadModel()
{
    ModelMeshDesc mesh;
    mesh.positions = {{-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}};
    mesh.normals.assign(4, {0.0f, 0.0f, 1.0f});
    mesh.texCoords = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    mesh.indices = {0, 1, 2, 0, 2, 3};
    mesh.sphereRadius = 0.75f;

    ModelMaterialDesc material;
    material.lighting = 0;
    material.ambient = {0.0f, 0.0f, 0.0f, 1.0f};
    material.diffuse = QUAD_COLOR;

    ModelNodeDesc quad;
    quad.id = "quad";
    quad.sphereRadius = 0.75f;
    quad.meshes.push_back(mesh);

    ModelDesc model;
    model.materials.push_back(material);
    model.namedNodes = {{"quad", "quad"}};
    model.topNodes.push_back(quad);
    return model;
}

namespace {

// Model, bone links and motion of the chain all take their names from here, so they agree. Bone 3
// gives bone_03, and 16 bytes hold any 32-bit index that is not negative.
std::string BoneName(int bone)
{
    char name[16];
    std::snprintf(name, sizeof(name), "bone_%02d", bone);
    return name;
}

// Quad k of the chain's skin: from x = k to k + 1, weighted by bones k and k + 1.
ModelMeshDesc ChainQuad(int k)
{
    ModelMeshDesc quad;
    for (int column = 0; column < 2; ++column) {
        for (float y : {-0.25f, 0.25f}) {
            quad.positions.push_back({static_cast<float>(k + column), y, 0.0f});
            quad.normals.push_back({0.0f, 0.0f, 1.0f});
        }
    }
    quad.indices = {0, 2, 3, 0, 3, 1};
    // Quad 3 gets bits 3 and 4, which is 0x18. The mask has 32 bits, so k + 1 must stay below 32
    // and a chain can have at most 32 bones.
    quad.boneMask = (1u << k) | (1u << (k + 1));
    for (int slot = 0; slot < 2; ++slot) {
        for (int v = 0; v < 4; ++v) {
            const bool far = v >= 2;
            // Vertices 0 and 1 follow bone k alone, 2 and 3 bone k + 1 alone, so the eight weights
            // are 1, 1, 0, 0 and then 0, 0, 1, 1.
            quad.weights.push_back(slot == (far ? 1 : 0) ? 1.0f : 0.0f);
        }
    }
    quad.sphereCenter = {static_cast<float>(k) + 0.5f, 0.0f, 0.0f};
    quad.sphereRadius = 0.6f;
    return quad;
}

}  // namespace

ModelDesc SkinnedChainModel(int bones)
{
    ModelDesc model;
    model.materials.push_back(ModelMaterialDesc{});
    ModelNodeDesc skin;
    skin.id = "skin";
    // One quad between each two neighbouring bones, so 4 bones give 3 quads.
    for (int k = 0; k + 1 < bones; ++k) {
        skin.meshes.push_back(ChainQuad(k));
    }
    ModelNodeDesc chain;
    // Runs from the tip to the root, so that each new node can take the finished rest of the chain
    // as its child. With 3 bones, bone_02 goes into bone_01 and that into bone_00, which is left
    // in chain.
    for (int bone = bones - 1; bone >= 0; --bone) {
        ModelNodeDesc node;
        node.id = BoneName(bone);
        node.transform = Translation(bone == 0 ? 0.0f : 1.0f, 0.0f, 0.0f);
        // Bone 3 is 1 from its parent but 3 from the model's origin, so the two transforms differ
        // from bone 2 on.
        node.bindTransform = Translation(static_cast<float>(bone), 0.0f, 0.0f);
        if (bone + 1 < bones) {
            node.children.push_back(std::move(chain));
        }
        chain = std::move(node);
    }
    model.topNodes = {skin, chain};
    for (int bone = 0; bone < bones; ++bone) {
        // The key is the bone's own number, the bit that ChainQuad sets for it.
        model.boneLinks.push_back({"skin", BoneName(bone), bone});
        model.motionNodes.push_back({BoneName(bone), BoneName(bone)});
    }
    model.namedNodes = {{"skin", "skin"}};
    return model;
}

MotionDesc ChainWaveMotion(int bones)
{
    MotionDesc motion;
    motion.startFrame = 0.0f;
    motion.endFrame = 60.0f;
    motion.frameRate = 60.0f;
    for (int bone = 0; bone < bones; ++bone) {
        MotionNodeDesc node;
        node.name = BoneName(bone);
        node.value = Translation(bone == 0 ? 0.0f : 1.0f, 0.0f, 0.0f);
        // The value is the same at the first and the last key, so a repeat starts without a jump.
        node.channels[5] = MotionChannelDesc{{{0.0f, {0.0f}}, {30.0f, {0.1f}}, {60.0f, {0.0f}}}};
        motion.nodes.push_back(node);
    }
    return motion;
}

ModelDesc LargeModel(int meshNodes, int meshVertices)
{
    // Makes the grid nearly square and rounds down: 1000 vertices give 31 columns and 32 rows, 992
    // in all. Fewer than 2 either way would leave no cell, hence the lower bound.
    const int columns = std::max(2, static_cast<int>(std::sqrt(static_cast<float>(meshVertices))));
    const int rows = std::max(2, meshVertices / columns);
    ModelNodeDesc top;
    top.id = "top";
    for (int i = 0; i < meshNodes; ++i) {
        ModelNodeDesc node;
        node.transform = Translation(static_cast<float>(i), 0.0f, 0.0f);
        node.meshes.push_back(Grid(columns, rows));
        top.children.push_back(std::move(node));
    }
    ModelDesc model;
    model.materials.push_back(ModelMaterialDesc{});
    model.topNodes.push_back(std::move(top));
    return model;
}

// Works on a copy of its own, because CheckModelFile gets a writable buffer and the given bytes
// are const. The result in m_root comes from that copy, so the caller's vector need not outlive
// the call.
CheckedModel::CheckedModel(const std::vector<char>& bytes) : m_data(new char[bytes.size()])
{
    std::memcpy(m_data.get(), bytes.data(), bytes.size());
    m_root = CheckModelFile(m_data.get(), bytes.size());
}
