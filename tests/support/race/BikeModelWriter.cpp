/*
 * Builds small bike, rider and motion descriptions in code and writes them under the file names
 * that the BikeModel table gives for a type and colour. The fixture builders return fresh values,
 * which the writers then extend, paint or scale before saving. WriteRow is the common path for a
 * table row with its motions; the painted variant bypasses it and writes models alone. The tree's
 * functions add paint, lamps and car size on top of the same fixture bike.
 */
#include "tests/support/race/BikeModelWriter.h"

#include <array>
#include <string>
#include <utility>

#include "race/clBikeModel.h"

namespace {

// The bind transform equals the starting one, so the part rests in its bind pose. The position is
// relative to whichever parent the node is put under.
ModelNodeDesc Part(const std::string& id, float x, float y, float z)
{
    ModelNodeDesc node;
    node.id = id;
    node.transform.translate = {x, y, z};
    node.bindTransform = node.transform;
    node.sphereRadius = 8.0f;
    return node;
}

// Takes a copy of the shared box mesh and scales its corners about the mesh origin. The bounding
// sphere grows along: size 0.5 gives a radius of 1.
ModelMeshDesc Box(int material, float size)
{
    ModelMeshDesc mesh = BoxModel().topNodes[0].meshes[0];
    for (auto& position : mesh.positions) {
        for (float& value : position) {
            value *= size;
        }
    }
    mesh.materialIndex = material;
    mesh.sphereRadius = size * 2.0f;
    return mesh;
}

// Unlit and drawn from both sides, so the diffuse colour shows without regard to lights or facing.
ModelMaterialDesc Plain(const std::array<float, 4>& color)
{
    ModelMaterialDesc material;
    material.lighting = 0;
    material.cullEnable = 0;
    material.diffuse = color;
    return material;
}

}  // namespace

ModelDesc BikeFixtureModel()
{
    ModelNodeDesc fork = Part("pg_ffork", 0.0f, BIKE_FORK_Y, 2.0f);
    // Heights add up down the tree: root 2, fork 1 and tyre -2 put the front tyre at 1, level with
    // the rear one.
    fork.children = {Part("pg_handle", 0.0f, 1.0f, 0.0f), Part("pg_ftire", 0.0f, -2.0f, 0.0f)};
    ModelNodeDesc arm = Part("pg_sarm", 0.0f, 0.0f, -2.0f);
    ModelNodeDesc rear = Part("pg_rtire", 0.0f, -1.0f, -1.0f);
    // Children are stored as copies, so a node must have its meshes and children before it goes
    // into its parent; a later change to `rear` would not reach the model.
    rear.meshes.push_back(Box(1, 0.5f));
    arm.children = {rear};
    ModelNodeDesc root = Part("pg_root", 0.0f, BIKE_ROOT_Y, 0.0f);
    root.meshes.push_back(Box(0, 1.0f));
    root.children = {fork, arm, Part("pg_seat", 0.0f, BIKE_SEAT_Y, 0.0f)};

    ModelMaterialDesc tyre = Plain({0.1f, 0.1f, 0.1f, 1.0f});
    tyre.flags = 0x2;
    tyre.animation = ModelMaterialAnimationDesc{0.0f, 0.25f, 0, 0.0f};

    ModelDesc model;
    // The order matters: Box(0, ...) and Box(1, ...) refer to these materials by index.
    model.materials = {Plain(BIKE_COLOR), tyre};
    for (const char* name : {"pg_root", "pg_ffork", "pg_handle", "pg_ftire", "pg_sarm", "pg_rtire", "pg_seat"}) {
        // Pairs the public name with the node id, such as "bike.pg_seat" with "pg_seat".
        model.namedNodes.push_back({std::string("bike.") + name, name});
    }
    model.topNodes = {root};
    return model;
}

ModelDesc RiderFixtureModel()
{
    ModelNodeDesc body = Part("rider_body", 0.0f, 0.0f, 0.0f);
    body.meshes.push_back(Box(0, 0.8f));
    ModelDesc model;
    model.materials = {Plain(RIDER_COLOR)};
    model.namedNodes = {{"rider.body", "rider_body"}};
    // The motion finds its target through the name "body", which RiderFixtureMotion uses too; the
    // two must stay the same.
    model.motionNodes = {{"body", "rider_body"}};
    model.topNodes = {body};
    return model;
}

MotionDesc RiderFixtureMotion(float end)
{
    MotionNodeDesc body;
    body.name = "body";
    // Two keys are enough for the whole slide: an `end` of 120 finishes at 1.2, one of 30 at 0.3.
    body.channels[6] = MotionChannelDesc{{{0.0f, {0.0f}}, {end, {end / 100.0f}}}};
    MotionDesc motion;
    motion.startFrame = 0.0f;
    motion.endFrame = end;
    motion.frameRate = 60.0f;
    motion.nodes = {body};
    return motion;
}

namespace {

// The tree's paint: riders dark, tyres black.
constexpr std::array<float, 4> TYRE_PAINT{0.05f, 0.05f, 0.05f, 1.0f};
constexpr std::array<float, 4> RIDER_PAINT{0.2f, 0.2f, 0.25f, 1.0f};
// Traffic cars are drawn this much larger than a bike.
constexpr float CAR_SCALE = 2.5f;

// Enlarges shapes and bounding spheres through the whole subtree but leaves the nodes'
// translations alone, so parts grow in place and do not move apart.
void ScaleMeshes(ModelNodeDesc& node, float scale)
{
    for (ModelMeshDesc& mesh : node.meshes) {
        for (auto& position : mesh.positions) {
            for (float& value : position) {
                value *= scale;
            }
        }
        mesh.sphereRadius *= scale;
    }
    node.sphereRadius *= scale;
    for (ModelNodeDesc& child : node.children) {
        ScaleMeshes(child, scale);
    }
}

// Writes one table row in one colour. A type or colour outside the table throws from at().
void WriteRow(const std::filesystem::path& root, int type, int color, const ModelDesc& bike, const ModelDesc& rider)
{
    const stBikeModelRow& row = BikeModel.at(static_cast<std::size_t>(type));
    WriteModelFile(root, row.bike.at(static_cast<std::size_t>(color)), bike);
    const char* riderFile = row.rider.at(static_cast<std::size_t>(color));
    // A row without a rider in this colour has no use for motions either, so the bike file is all
    // it gets.
    if (riderFile == nullptr) {
        return;
    }
    WriteModelFile(root, riderFile, rider);
    // The motion names belong to the row, not to the colour, so writing a second colour writes the
    // same motion files again.
    WriteMotionFile(root, row.select, RiderFixtureMotion(RIDER_SELECT_END));
    for (std::size_t i = 0; i < row.motions.size(); ++i) {
        // File and length share the index, so the row may not list more motions than
        // RIDER_MOTION_END has entries.
        WriteMotionFile(root, row.motions[i], RiderFixtureMotion(RIDER_MOTION_END[i]));
    }
}

}  // namespace

void WriteBikeModelFiles(const std::filesystem::path& root, int type, int color)
{
    WriteRow(root, type, color, BikeFixtureModel(), RiderFixtureModel());
}

void WriteFootrestBikeModelFiles(const std::filesystem::path& root, int type, int color)
{
    ModelDesc bike = BikeFixtureModel();
    for (const auto& [name, x] : {std::pair{"ef_ch_step1", FOOTREST_X}, std::pair{"ef_ch_step2", -FOOTREST_X}}) {
        // Added beside "pg_root", not below it, so the root's height does not lift the footrests.
        bike.topNodes.push_back(Part(name, x, FOOTREST_Y, 0.0f));
        bike.namedNodes.push_back({name, name});
    }
    WriteRow(root, type, color, bike, RiderFixtureModel());
}

void WritePaintedBikeModelFiles(const std::filesystem::path& root, int type, int color,
                                const std::array<std::uint8_t, 3>& rgb)
{
    const stBikeModelRow& row = BikeModel.at(static_cast<std::size_t>(type));
    // Bike and rider share one texture name, for example "bike_3_1.dds" for type 3 in colour 1.
    const std::string texture = "bike_" + std::to_string(type) + "_" + std::to_string(color) + ".dds";
    ModelDesc bike = BikeFixtureModel();
    PaintModel(root, bike, texture, rgb);
    WriteModelFile(root, row.bike.at(static_cast<std::size_t>(color)), bike);
    if (const char* rider = row.rider.at(static_cast<std::size_t>(color))) {
        ModelDesc body = RiderFixtureModel();
        PaintModel(root, body, texture, rgb);
        WriteModelFile(root, rider, body);
    }
}

namespace {

// Where a tree bike's lamps stand: tail, brake and side lamps behind, head lamps ahead.
constexpr float LAMP_Y = BIKE_ROOT_Y + 1.0f;
// One distance serves both ends: negated for the lamps behind, as it stands for the head lamps.
constexpr float LAMP_Z = 3.0f;
constexpr float SIDE_LAMP_X = 0.8f;
// The two mufflers low behind, either side of the rear tyre.
constexpr float MUFFLER_X = 0.6f;
// Comes to 1, the height at which the fixture's rear tyre sits.
constexpr float MUFFLER_Y = BIKE_ROOT_Y - 1.0f;

// The nodes carry no mesh and mark places only. As top nodes they take model coordinates, which is
// why LAMP_Y already includes the root's height.
void AddLampNodes(ModelDesc& bike)
{
    const std::pair<const char*, std::array<float, 3>> lamps[] = {
        {"ef_ch_taillight", {0.0f, LAMP_Y, -LAMP_Z}},         {"ef_ch_taillight1", {-0.4f, LAMP_Y, -LAMP_Z}},
        {"ef_ch_taillight2", {0.4f, LAMP_Y, -LAMP_Z}},        {"ef_ch_taillight3", {-0.4f, LAMP_Y - 0.4f, -LAMP_Z}},
        {"ef_ch_taillight4", {0.4f, LAMP_Y - 0.4f, -LAMP_Z}}, {"ef_ch_winker1", {SIDE_LAMP_X, LAMP_Y, -LAMP_Z}},
        {"ef_ch_winker2", {-SIDE_LAMP_X, LAMP_Y, -LAMP_Z}},   {"ef_ch_headlight", {0.0f, LAMP_Y, LAMP_Z}},
        {"ef_ch_headlight1", {-0.3f, LAMP_Y, LAMP_Z}},        {"ef_ch_headlight2", {0.3f, LAMP_Y, LAMP_Z}},
        {"ef_ch_headlight3", {-0.3f, LAMP_Y - 0.3f, LAMP_Z}}, {"ef_ch_headlight4", {0.3f, LAMP_Y - 0.3f, LAMP_Z}},
        {"ef_ch_headlight5", {0.0f, LAMP_Y - 0.3f, LAMP_Z}},  {"ef_ch_muffler1", {MUFFLER_X, MUFFLER_Y, -LAMP_Z}},
        {"ef_ch_muffler2", {-MUFFLER_X, MUFFLER_Y, -LAMP_Z}},
    };
    for (const auto& [name, at] : lamps) {
        bike.topNodes.push_back(Part(name, at[0], at[1], at[2]));
        bike.namedNodes.push_back({name, name});
    }
}

}  // namespace

ModelDesc TreeBikeModel(int type, int color)
{
    // A row whose first rider file is null is taken for a traffic car.
    const bool car = BikeModel.at(static_cast<std::size_t>(type)).rider[0] == nullptr;
    const auto slot = static_cast<std::size_t>(color);
    ModelDesc bike = BikeFixtureModel();
    // One paint per material in material order: body, then tyre.
    PaintModel(bike, {car ? TREE_CAR_PAINT.at(slot) : TREE_BIKE_PAINT.at(slot), TYRE_PAINT});
    if (car) {
        for (ModelNodeDesc& node : bike.topNodes) {
            // The body box of size 1 becomes 2.5, while the tyre keeps its distance from the root.
            ScaleMeshes(node, CAR_SCALE);
        }
    } else {
        AddLampNodes(bike);
    }
    return bike;
}

void WriteTreeBikeModels(const std::filesystem::path& root)
{
    // Built and painted once, since the same rider goes into each row that has one.
    ModelDesc rider = RiderFixtureModel();
    PaintModel(rider, {RIDER_PAINT});
    for (int type = 0; type < static_cast<int>(BikeModel.size()); ++type) {
        for (int color = 0; color < 4; ++color) {
            WriteRow(root, type, color, TreeBikeModel(type, color), rider);
        }
    }
}

void WriteEveryBikeModel(const std::filesystem::path& root)
{
    // Covers types 0 to 4 in colours 1 to 3, fifteen pairs; colour slot 0 is not written.
    for (int type = 0; type < 5; ++type) {
        for (int colour = 1; colour <= 3; ++colour) {
            WriteBikeModelFiles(root, type, colour);
        }
    }
}
