/*
 * Writes the course data that the effect manager loads: road sectors, lamp positions and the fog
 * script. WriteEffectTree covers every course, taking the road from the course tree and placing
 * the lamps by the first start. WriteFlatCourseAt then serves a scene elsewhere by writing a flat
 * square and a new lamp row under the same sector and lamp file names. It therefore has to run
 * after WriteEffectTree, or the tree's road and lamps would replace its own.
 */
#include "tests/support/effect/EffectTreeWriter.h"

#include <string>

#include "effect/clDynamicLight.h"
#include "effect/clEffectManager.h"
#include "effect/clFog.h"
#include "tests/support/common/ModelFileWriter.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/race/CourseModelWriter.h"
#include "tests/support/race/DataTree.h"

namespace {

constexpr float LAMP_HEIGHT = 40.0f;
constexpr float LAMP_SPACING = 300.0f;

// The course's road surface alone, with its material.
ModelDesc RoadSectorModel(int course)
{
    ModelDesc model = TreeRoadModel(course);
    // Keeps the first top node and drops the rest; the material list stays whole, so the mesh's
    // material index still holds.
    model.topNodes.resize(1);
    return model;
}

// Named lamps at `lamps` under one parent node placed by `parent`.
ModelDesc LightPointModel(const MDLTransform& parent, const std::vector<std::array<float, 3>>& lamps)
{
    ModelDesc model = QuadModel();
    ModelNodeDesc top;
    top.id = "lights";
    top.transform = parent;
    // QuadModel's names point at nodes that are replaced below, so they go before the lamps' names
    // are added.
    model.namedNodes.clear();
    for (std::size_t i = 0; i < lamps.size(); ++i) {
        ModelNodeDesc lamp;
        lamp.id = "lamp" + std::to_string(i);
        lamp.transform.translate = lamps[i];
        top.children.push_back(lamp);
        // The first lamp is listed as "light.lamp0" for node "lamp0"; the index keeps names
        // distinct.
        model.namedNodes.push_back({"light." + lamp.id, lamp.id});
    }
    model.topNodes = {top};
    return model;
}

// Four lamps in a row along x through (x, z).
std::vector<std::array<float, 3>> LampsAlong(float x, float z)
{
    std::vector<std::array<float, 3>> lamps;
    for (int i = 0; i < 4; ++i) {
        // Offsets along x are -600, -300, 0 and 300, so the third lamp stands exactly at (x, z)
        // and the row reaches further towards -x.
        lamps.push_back({x + LAMP_SPACING * static_cast<float>(i - 2), LAMP_HEIGHT, z});
    }
    return lamps;
}

}  // namespace

void WriteLightPoints(const std::filesystem::path& root, int course, const MDLTransform& parent,
                      const std::vector<std::array<float, 3>>& lamps)
{
    // `course` indexes the file table directly and must be below the number of courses.
    WriteModelFile(root, clDynamicLight::LightFile[course], LightPointModel(parent, lamps));
}

void WriteEffectTree(const std::filesystem::path& root)
{
    for (int course = 0; course < clEffCourseType::NUM; ++course) {
        const ModelDesc road = RoadSectorModel(course);
        const clEffectManager::stModelParam& sectors = clEffectManager::ModelParam[course];
        for (int i = 0; i < sectors.count; ++i) {
            WriteModelFile(root, sectors.sectors[i].model, road);
        }
        const stTreeStart start = TreeCourseStarts(course)[0];
        WriteLightPoints(root, course, MDLTransform{}, LampsAlong(start.x, start.z));
    }
    // The script is shared by the courses, so it is written once after the loop. IsFogUse gives 1
    // for course 4 and 0 otherwise; GetFogColor gives 0.75 for each component.
    WriteDataFile(root.string(), clFog::SCRIPT,
                  "function IsFogUse(course) if course == " + std::to_string(FOG_TREE_COURSE) +
                      " then return 1 end return 0 end\n"
                      "function GetFogColor(course, component) return 0.75 end\n");
}

ModelDesc FlatRoadModel(float x, float z, float half)
{
    ModelDesc model = QuadModel();
    ModelMeshDesc& mesh = model.topNodes[0].meshes[0];
    // The corners run counter-clockwise seen from above, in agreement with the upward normals.
    mesh.positions = {
        {x - half, 0.0f, z + half}, {x + half, 0.0f, z + half}, {x + half, 0.0f, z - half}, {x - half, 0.0f, z - half}};
    mesh.normals.assign(4, {0.0f, 1.0f, 0.0f});
    mesh.sphereCenter = {x, 0.0f, z};
    // The radius must reach the corners, at about 1.414 times `half`: with `half` 1000 it is 1500
    // against 1414.
    mesh.sphereRadius = half * 1.5f;
    model.topNodes[0].sphereCenter = mesh.sphereCenter;
    model.topNodes[0].sphereRadius = mesh.sphereRadius;
    return model;
}

void WriteFlatCourseAt(const std::filesystem::path& root, int course, float x, float z, float half)
{
    const ModelDesc road = FlatRoadModel(x, z, half);
    const clEffCourseType type(course);
    WriteModelFile(root, type.getModel(), road);
    WriteModelFile(root, type.getRoadModel(), road);
    const clEffectManager::stModelParam& sectors = clEffectManager::ModelParam[course];
    for (int i = 0; i < sectors.count; ++i) {
        WriteModelFile(root, sectors.sectors[i].model, road);
    }
    WriteLightPoints(root, course, MDLTransform{}, LampsAlong(x, z));
}
