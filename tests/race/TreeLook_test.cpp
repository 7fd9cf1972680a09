// The generated data tree's race must look plain: lamps that add up to less than white,
// a grey road on green ground, and bikes, riders and traffic cars whose colours tell them
// apart. The race draws with the current colour as every material's colour, so only the
// vertices' own colours can do that.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "common/model/MDLModel.h"
#include "race/clBikeModel.h"
#include "race/clEffCourseType.h"
#include "race/map/clMapLight.h"
#include "tests/support/common/ModelFileWriter.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/BikeModelWriter.h"
#include "tests/support/race/CourseModelWriter.h"
#include "tests/support/race/MapScriptWriter.h"

namespace {

using tColour = std::array<float, 4>;

// Calls `visit` with every node of the model, children too.
void EachNode(teFileList<MDLNode> nodes, const std::function<void(const MDLNode&)>& visit)
{
    for (const MDLNode& node : nodes) {
        visit(node);
        EachNode(node.children(), visit);
    }
}

// The one colour of every vertex of the material's meshes; a test failure when a mesh
// has none or two.
tColour MaterialPaint(const MDLRoot& root, int material)
{
    std::set<tColour> colours;
    EachNode(root.topNodes(), [&](const MDLNode& node) {
        for (const MDLMesh& mesh : node.meshes()) {
            if (mesh.materialIndex() != material) {
                continue;
            }
            EXPECT_TRUE(mesh.colors().present());
            EXPECT_EQ(mesh.colors().size(), static_cast<std::size_t>(mesh.vertexCount()));
            for (const MDLFloat4& c : mesh.colors()) {
                colours.insert({c[0], c[1], c[2], c[3]});
            }
        }
    });
    EXPECT_EQ(colours.size(), 1u) << "material " << material;
    return colours.empty() ? tColour{} : *colours.begin();
}

class TreeLookTest : public ::testing::Test {
protected:
    TempFolder m_folder;
    std::vector<std::unique_ptr<CheckedModel>> m_models;

    const MDLRoot& read_(const std::string& name)
    {
        const std::string bytes = ReadDataFile(m_folder.path().string(), "data/model/" + name);
        m_models.push_back(std::make_unique<CheckedModel>(std::vector<char>(bytes.begin(), bytes.end())));
        EXPECT_TRUE(m_models.back()->root()) << name;
        return *m_models.back()->root();
    }
};

TEST_F(TreeLookTest, EveryBikeCarAndRiderIsPaintedAndTheColourSlotsDiffer)
{
    WriteTreeBikeModels(m_folder.path());
    std::set<tColour> bikeBodies;
    for (int type = 0; type < static_cast<int>(BikeModel.size()); ++type) {
        const stBikeModelRow& row = BikeModel[static_cast<std::size_t>(type)];
        std::set<tColour> bodies;
        std::set<std::string> files;
        for (int color = 0; color < 4; ++color) {
            const char* file = row.bike[static_cast<std::size_t>(color)];
            files.insert(file);
            const MDLRoot& bike = read_(file);
            const tColour body = MaterialPaint(bike, 0);
            bodies.insert(body);
            // Neither white nor black: coloured, and unsaturated.
            EXPECT_LT(std::min({body[0], body[1], body[2]}), 0.9f) << file;
            EXPECT_GT(std::max({body[0], body[1], body[2]}), 0.5f) << file;
            const tColour tyre = MaterialPaint(bike, 1);
            EXPECT_LT(tyre[0] + tyre[1] + tyre[2], 0.3f) << file;
            if (row.rider[0] != nullptr) {
                bikeBodies.insert(body);
                const tColour rider = MaterialPaint(read_(row.rider[static_cast<std::size_t>(color)]), 0);
                EXPECT_NE(rider, body);
            }
        }
        // A file written for two slots holds the last one's colour.
        EXPECT_EQ(bodies.size(), files.size()) << "model " << type;
    }
    EXPECT_EQ(bikeBodies.size(), 4u);
}

// The box in plan view (x0, z0, x1, z1) and the height range (y0, y1) of a material's
// meshes, their nodes' places applied.
struct stExtent {
    float x0 = 1e9f, z0 = 1e9f, x1 = -1e9f, z1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
};

stExtent MaterialExtent(const MDLRoot& root, int material)
{
    stExtent e;
    EachNode(root.topNodes(), [&](const MDLNode& node) {
        const MDLTransform at = node.transform();
        for (const MDLMesh& mesh : node.meshes()) {
            if (mesh.materialIndex() != material) {
                continue;
            }
            for (const MDLFloat3& p : mesh.positions()) {
                e = {std::min(e.x0, p[0] + at.translate[0]), std::min(e.z0, p[2] + at.translate[2]),
                     std::max(e.x1, p[0] + at.translate[0]), std::max(e.z1, p[2] + at.translate[2]),
                     std::min(e.y0, p[1] + at.translate[1]), std::max(e.y1, p[1] + at.translate[1])};
            }
        }
    });
    return e;
}

TEST_F(TreeLookTest, TheRoadIsGreyOnGroundThatReachesTheHorizonUnderASky)
{
    WriteTreeCourseModels(m_folder.path());
    for (int course = 0; course < clEffCourseType::NUM; ++course) {
        const MDLRoot& road = read_(clEffCourseType(course).getRoadModel());
        const tColour grey = MaterialPaint(road, 0);
        EXPECT_NEAR(grey[0], grey[1], 0.05f);
        EXPECT_NEAR(grey[1], grey[2], 0.05f);
        EXPECT_GT(grey[0], 0.3f);
        EXPECT_LT(grey[0], 0.9f);
        const std::set<tColour> paints = {grey, MaterialPaint(road, 1), MaterialPaint(road, 2), MaterialPaint(road, 3)};
        EXPECT_EQ(paints.size(), 4u) << "road, ground, walls and sky each in a paint of their own";
        // The ground lies just below the road and reaches far past it every way, where
        // the sky stands on its edges and covers it.
        const stExtent onRoad = MaterialExtent(road, 0);
        const stExtent ground = MaterialExtent(road, 1);
        const stExtent sky = MaterialExtent(road, 3);
        EXPECT_EQ(onRoad.y1, 0.0f);
        EXPECT_LT(ground.y1, 0.0f);
        EXPECT_GT(ground.y1, -5.0f);
        for (float reach :
             {onRoad.x0 - ground.x0, onRoad.z0 - ground.z0, ground.x1 - onRoad.x1, ground.z1 - onRoad.z1}) {
            EXPECT_GT(reach, 20000.0f) << "course " << course;
        }
        EXPECT_LE(sky.x0, ground.x0);
        EXPECT_LE(sky.z0, ground.z0);
        EXPECT_GE(sky.x1, ground.x1);
        EXPECT_GE(sky.z1, ground.z1);
        EXPECT_LE(sky.y0, ground.y1);
        EXPECT_GT(sky.y1, 10000.0f);
    }
}

TEST_F(TreeLookTest, TheFourBrightestLampsOfACourseAndItsAmbientAddUpToNoMoreThanWhite)
{
    WriteTreeMapScripts(m_folder.path());
    ScopedChdir chdir(m_folder.path());
    for (int course = 0; course < clEffCourseType::NUM; ++course) {
        const clMapLight lights(clEffCourseType(course), false);
        ASSERT_GE(lights.m_list.size(), 4u) << course;
        for (int component = 0; component < 3; ++component) {
            std::vector<float> levels;
            for (const clMapLight::stLight& light : lights.m_list) {
                levels.push_back(light.col[component]);
            }
            std::sort(levels.rbegin(), levels.rend());
            const float sum =
                levels[0] + levels[1] + levels[2] + levels[3] + lights.m_ambient[component] * lights.m_ambient[3];
            EXPECT_LE(sum, 1.0f) << "course " << course;
        }
    }
}

}  // namespace
