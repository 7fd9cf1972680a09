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
    model.namedNodes.clear();
    for (std::size_t i = 0; i < lamps.size(); ++i) {
        ModelNodeDesc lamp;
        lamp.id = "lamp" + std::to_string(i);
        lamp.transform.translate = lamps[i];
        top.children.push_back(lamp);
        model.namedNodes.push_back({"light." + lamp.id, lamp.id});
    }
    model.topNodes = {top};
    return model;
}

// Four lamps in a row along x from the course's first start.
std::vector<std::array<float, 3>> TreeLamps(int course)
{
    const stTreeStart start = TreeCourseStarts(course)[0];
    std::vector<std::array<float, 3>> lamps;
    for (int i = 0; i < 4; ++i) {
        lamps.push_back({start.x + LAMP_SPACING * static_cast<float>(i - 2), LAMP_HEIGHT, start.z});
    }
    return lamps;
}

}  // namespace

void WriteLightPoints(const std::filesystem::path& root, int course, const MDLTransform& parent,
                      const std::vector<std::array<float, 3>>& lamps)
{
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
        WriteLightPoints(root, course, MDLTransform{}, TreeLamps(course));
    }
    WriteDataFile(root.string(), clFog::SCRIPT,
                  "function IsFogUse(course) if course == " + std::to_string(FOG_TREE_COURSE) +
                      " then return 1 end return 0 end\n"
                      "function GetFogColor(course, component) return 0.75 end\n");
}
