/*
 * Builds the lamp models that the course and vehicle lamp code names in its own tables, so the
 * files written follow those tables. WriteCourseLightTree places each table row with
 * TreeLampPosition, groups the rows by model and writes them as undrawn nodes, then writes one
 * coloured sprite a kind. WriteVehicleLampTree writes sprites alone. Both sorts of model start
 * from QuadModel and change what differs.
 */
#include "tests/support/effect/CourseLightTreeWriter.h"

#include <cmath>

#include "effect/clCarLamp.h"
#include "effect/clCourseLightManager.h"
#include "effect/clOtherCarLamp.h"
#include "race/clEffCourseType.h"
#include "tests/support/race/DataTree.h"

namespace {

// How far outside the racing loop the lamps stand.
constexpr float LAMP_OFFSET = 60.0f;
constexpr float TWO_PI = 6.2831853f;

}  // namespace

ModelDesc LampNodeModel(const std::vector<stLampNode>& nodes)
{
    ModelDesc model = QuadModel();
    // The quad's own nodes go, which leaves just the lamp nodes in the model.
    model.namedNodes.clear();
    model.topNodes.clear();
    for (const stLampNode& node : nodes) {
        ModelNodeDesc null;
        null.id = node.name;
        null.visible = false;
        null.transform.translate = node.position;
        model.topNodes.push_back(null);
        model.namedNodes.push_back({"lamps." + node.name, node.name});
    }
    return model;
}

ModelDesc LampSpriteModel(const std::array<float, 4>& colour, float size)
{
    ModelDesc model = QuadModel();
    ModelNodeDesc& quad = model.topNodes[0];
    for (std::array<float, 3>& p : quad.meshes[0].positions) {
        p = {p[0] * size, p[1] * size, 0.0f};
    }
    quad.meshes[0].sphereRadius = size;
    quad.sphereRadius = size;
    model.materials[0].cullEnable = 0;
    model.materials[0].diffuse = colour;
    PaintModel(model, {colour});
    return model;
}

std::array<float, 3> TreeLampPosition(int course, int row, int rows)
{
    // Row 0 stands at the loop's start angle and the others follow at equal steps: with 8 rows,
    // row 2 is a quarter turn on. `rows` must be above 0.
    const stTreeLoop loop = TreeLineLoop(course);
    const float angle = loop.startAngle + TWO_PI * static_cast<float>(row) / static_cast<float>(rows);
    const float radius = loop.radius + LAMP_OFFSET;
    return {loop.x + radius * std::cos(angle), LAMP_TREE_HEIGHT, loop.z + radius * std::sin(angle)};
}

void WriteCourseLightTree(const std::filesystem::path& root)
{
    for (int course = 0; course < clEffCourseType::NUM; ++course) {
        const clCourseLightManager::stLightData& data = clCourseLightManager::LightData[course];
        std::vector<std::vector<stLampNode>> byModel(static_cast<std::size_t>(data.modelCount));
        for (int row = 0; row < data.nodeCount; ++row) {
            // Integer division shares the rows out in table order and stays below modelCount: 5
            // rows over 2 models give 0, 0, 0, 1, 1.
            const std::size_t model = static_cast<std::size_t>(row * data.modelCount / data.nodeCount);
            byModel[model].push_back({data.nodes[row].name, TreeLampPosition(course, row, data.nodeCount)});
        }
        for (int i = 0; i < data.modelCount; ++i) {
            WriteModelFile(root, data.models[i], LampNodeModel(byModel[static_cast<std::size_t>(i)]));
        }
    }
    for (int kind = 0; kind < clCourseLightManager::KIND_MAX; ++kind) {
        // The shades repeat after four kinds: kind 2 has shade 0.5, and so green 0.75 and blue
        // 0.25.
        const float shade = static_cast<float>(kind % 4) / 4.0f;
        WriteModelFile(root, clCourseLightManager::ModelData[kind].file,
                       LampSpriteModel({1.0f, 0.9f - 0.3f * shade, 0.5f * shade, 1.0f}));
    }
}

void WriteVehicleLampTree(const std::filesystem::path& root)
{
    const std::array<float, 4> red{1.0f, 0.1f, 0.05f, 1.0f};
    const std::array<float, 4> amber{1.0f, 0.6f, 0.1f, 1.0f};
    const std::array<float, 4> white{1.0f, 1.0f, 0.9f, 1.0f};
    for (const auto& row : clCarLamp::CarLampModel) {
        for (int model = 0; model < clCarLamp::MODELS; ++model) {
            if (row[model] == nullptr) {
                continue;
            }
            const bool side = model == clCarLamp::MODEL_SIDE_A || model == clCarLamp::MODEL_SIDE_B;
            // This relies on the order of the model indices: MODEL_HEAD_LENS and those after it
            // count as head and get white, whatever `side` says.
            const bool head = model >= clCarLamp::MODEL_HEAD_LENS;
            WriteModelFile(root, row[model], LampSpriteModel(head ? white : side ? amber : red, VEHICLE_LAMP_SIZE));
        }
    }
    for (const char* file : clOtherCarLamp::OtherCarLampModel) {
        WriteModelFile(root, file, LampSpriteModel(red, VEHICLE_LAMP_SIZE * 2.0f));
    }
}
