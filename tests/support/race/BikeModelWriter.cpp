#include "tests/support/race/BikeModelWriter.h"

#include <string>

#include "race/clBikeModel.h"

namespace {

ModelNodeDesc Part(const std::string& id, float x, float y, float z)
{
    ModelNodeDesc node;
    node.id = id;
    node.transform.translate = {x, y, z};
    node.bindTransform = node.transform;
    node.sphereRadius = 8.0f;
    return node;
}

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
    fork.children = {Part("pg_handle", 0.0f, 1.0f, 0.0f), Part("pg_ftire", 0.0f, -2.0f, 0.0f)};
    ModelNodeDesc arm = Part("pg_sarm", 0.0f, 0.0f, -2.0f);
    ModelNodeDesc rear = Part("pg_rtire", 0.0f, -1.0f, -1.0f);
    rear.meshes.push_back(Box(1, 0.5f));
    arm.children = {rear};
    ModelNodeDesc root = Part("pg_root", 0.0f, BIKE_ROOT_Y, 0.0f);
    root.meshes.push_back(Box(0, 1.0f));
    root.children = {fork, arm, Part("pg_seat", 0.0f, BIKE_SEAT_Y, 0.0f)};

    ModelMaterialDesc tyre = Plain({0.1f, 0.1f, 0.1f, 1.0f});
    tyre.flags = 0x2;
    tyre.animation = ModelMaterialAnimationDesc{0.0f, 0.25f, 0, 0.0f};

    ModelDesc model;
    model.materials = {Plain(BIKE_COLOR), tyre};
    for (const char* name : {"pg_root", "pg_ffork", "pg_handle", "pg_ftire", "pg_sarm", "pg_rtire", "pg_seat"}) {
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
    model.motionNodes = {{"body", "rider_body"}};
    model.topNodes = {body};
    return model;
}

MotionDesc RiderFixtureMotion(float end)
{
    MotionNodeDesc body;
    body.name = "body";
    body.channels[6] = MotionChannelDesc{{{0.0f, {0.0f}}, {end, {end / 100.0f}}}};
    MotionDesc motion;
    motion.startFrame = 0.0f;
    motion.endFrame = end;
    motion.frameRate = 60.0f;
    motion.nodes = {body};
    return motion;
}

void WriteBikeModelFiles(const std::filesystem::path& root, int type, int color)
{
    const stBikeModelRow& row = BikeModel.at(static_cast<std::size_t>(type));
    WriteModelFile(root, row.bike.at(static_cast<std::size_t>(color)), BikeFixtureModel());
    const char* rider = row.rider.at(static_cast<std::size_t>(color));
    if (rider == nullptr) {
        return;
    }
    WriteModelFile(root, rider, RiderFixtureModel());
    WriteMotionFile(root, row.select, RiderFixtureMotion(RIDER_SELECT_END));
    for (std::size_t i = 0; i < row.motions.size(); ++i) {
        WriteMotionFile(root, row.motions[i], RiderFixtureMotion(RIDER_MOTION_END[i]));
    }
}

void WritePaintedBikeModelFiles(const std::filesystem::path& root, int type, int color,
                                const std::array<std::uint8_t, 3>& rgb)
{
    const stBikeModelRow& row = BikeModel.at(static_cast<std::size_t>(type));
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

void WriteTreeBikeModels(const std::filesystem::path& root)
{
    for (int type = 0; type < static_cast<int>(BikeModel.size()); ++type) {
        for (int color = 0; color < 4; ++color) {
            WriteBikeModelFiles(root, type, color);
        }
    }
}
