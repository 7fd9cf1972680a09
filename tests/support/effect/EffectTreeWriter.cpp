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

// Four named lamps in a row along x from the course's first start, under one parent.
ModelDesc LightPointModel(int course)
{
    const stTreeStart start = TreeCourseStarts(course)[0];
    ModelDesc model = QuadModel();
    ModelNodeDesc parent;
    parent.id = "lights";
    model.namedNodes.clear();
    for (int i = 0; i < 4; ++i) {
        ModelNodeDesc lamp;
        lamp.id = "lamp" + std::to_string(i);
        lamp.transform.translate = {start.x + LAMP_SPACING * static_cast<float>(i - 2), LAMP_HEIGHT, start.z};
        parent.children.push_back(lamp);
        model.namedNodes.push_back({"light." + lamp.id, lamp.id});
    }
    model.topNodes = {parent};
    return model;
}

}  // namespace

void WriteEffectTree(const std::filesystem::path& root)
{
    for (int course = 0; course < clEffCourseType::NUM; ++course) {
        const ModelDesc road = RoadSectorModel(course);
        const clEffectManager::stModelParam& sectors = clEffectManager::ModelParam[course];
        for (int i = 0; i < sectors.count; ++i) {
            WriteModelFile(root, sectors.sectors[i].model, road);
        }
        WriteModelFile(root, clDynamicLight::LightFile[course], LightPointModel(course));
    }
    WriteDataFile(root.string(), clFog::SCRIPT,
                  "function IsFogUse(course) if course == " + std::to_string(FOG_TREE_COURSE) +
                      " then return 1 end return 0 end\n"
                      "function GetFogColor(course, component) return 0.75 end\n");
}
