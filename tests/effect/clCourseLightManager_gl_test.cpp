// The course lamps built from the course's lamp-node models and drawn in a real context.
#include "effect/clCourseLightManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/draw/clDrawMaterial.h"
#include "common/draw/clDrawPrimitiveVBO.h"
#include "common/gl/glpack.h"
#include "effect/clEffectManager.h"
#include "effect/clLightTailManager.h"
#include "effect/clLightTailPrimitiveVBO.h"
#include "race/clWorkSpace.h"
#include "tests/support/common/DrawTestScene.h"
#include "tests/support/common/GraphicFrameStack.h"
#include "tests/support/effect/CourseLightTreeWriter.h"

namespace {

using nsSystem::nsMath::clMatrix44f;

constexpr int YUKIYAMA = 1;
constexpr int FACTORY = 4;

// The graphic frame and the tables in a working folder with the program's shaders and
// the tree's course lamps; the work space on the test's course.
class CourseLightGLTest : public DrawTestScene {
protected:
    void SetUp() override
    {
        DrawTestScene::SetUp();
        m_stack = std::make_unique<GraphicFrameStack>();
        WriteCourseLightTree(m_work.path());
        m_work_space = std::make_unique<clWorkSpace>();
    }
    void TearDown() override
    {
        m_work_space.reset();
        m_stack.reset();
        DrawTestScene::TearDown();
    }

    void onCourse(int course)
    {
        m_work_space->setCourse(course);
        testing::internal::CaptureStdout();
        m_effects = std::make_unique<clEffectManager>(course, false);
        testing::internal::GetCapturedStdout();
    }

    std::unique_ptr<GraphicFrameStack> m_stack;
    std::unique_ptr<clWorkSpace> m_work_space;
    std::unique_ptr<clEffectManager> m_effects;
};

TEST_F(CourseLightGLTest, TheFactoryBuildsAllItsLampsInTheirKindsWithATrailEach)
{
    onCourse(FACTORY);
    {
        const clCourseLightManager lamps;
        const int counts[clCourseLightManager::KIND_MAX] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 390, 288, 87, 419, 98};
        int total = 0;
        for (int kind = 0; kind < clCourseLightManager::KIND_MAX; ++kind) {
            const int count = static_cast<int>(lamps.getInstances(kind).size());
            EXPECT_EQ(count, counts[kind]) << kind;
            total += count;
            EXPECT_EQ(lamps.getLamps(kind) != nullptr, count > 0) << kind;
            EXPECT_EQ(lamps.getTails(kind) != nullptr, count > 0) << kind;
            EXPECT_EQ(lamps.getTailPrimitive(kind) != nullptr, count > 0) << kind;
            if (count > 0) {
                EXPECT_EQ(lamps.getLamps(kind)->m_part_count, count) << kind;
                EXPECT_EQ(lamps.getTails(kind)->m_part_count, count) << kind;
                EXPECT_EQ(&lamps.getTailPrimitive(kind)->getModel(), lamps.getTails(kind)) << kind;
            }
        }
        EXPECT_EQ(total, 1282);
        EXPECT_EQ(m_effects->m_light_tails->getTailCount(), 5);
    }
    EXPECT_EQ(m_effects->m_light_tails->getTailCount(), 0) << "lamps deleted first withdraw their trails";
}

TEST_F(CourseLightGLTest, ADrawnFrameMakesOneDrawCallForEachKindWithLampsWhateverItsLampCount)
{
    // Each draw call sets its material up once.
    const auto calls = [] { return clPerformanceMonitor::getInstance()->count[DRAW_COUNT_MATERIAL_SETUP].current; };
    for (int course : {YUKIYAMA, FACTORY}) {
        onCourse(course);
        clCourseLightManager lamps;
        int kinds = 0;
        std::size_t most = 0;
        for (int kind = 0; kind < clCourseLightManager::KIND_MAX; ++kind) {
            kinds += lamps.getInstances(kind).empty() ? 0 : 1;
            most = std::max(most, lamps.getInstances(kind).size());
        }
        ASSERT_GT(most, 100u) << course;
        glpackMatrixMode(GL_MODELVIEW);
        glpackLoadIdentity();
        const int before = calls();
        lamps.draw();
        EXPECT_EQ(calls() - before, kinds) << course;
        // The single race's order: the effects go first.
        m_effects.reset();
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(CourseLightGLTest, ANameInBothModelsTakesTheFirstsNodeAndANameInNoneIsSkipped)
{
    // Course 1's two models both name "Point_28", at different places; "Point_29" is in
    // neither.
    const clCourseLightManager::stLightData& data = clCourseLightManager::LightData[YUKIYAMA];
    std::vector<stLampNode> first;
    std::vector<stLampNode> second = {{"Point_28", {0.0f, 0.0f, -50.0f}}};
    for (int row = 0; row < data.nodeCount; ++row) {
        const std::string name = data.nodes[row].name;
        if (name != "Point_29") {
            first.push_back({name, {static_cast<float>(row), 1.0f, 2.0f}});
        }
    }
    WriteModelFile(m_work.path(), data.models[0], LampNodeModel(first));
    WriteModelFile(m_work.path(), data.models[1], LampNodeModel(second));
    onCourse(YUKIYAMA);
    const clCourseLightManager lamps;
    ASSERT_EQ(lamps.getInstances(0).size(), 159u);
    EXPECT_FLOAT_EQ(lamps.getInstances(0)[0]->m[12], 0.0f);
    EXPECT_FLOAT_EQ(lamps.getInstances(0)[0]->m[14], 2.0f) << "the first model's Point_28";
    EXPECT_FLOAT_EQ(lamps.getInstances(0)[1]->m[12], 2.0f) << "Point_30 follows: Point_29 was skipped";
    for (int kind = 1; kind < clCourseLightManager::KIND_MAX; ++kind) {
        EXPECT_EQ(lamps.getLamps(kind), nullptr) << kind;
    }
}

TEST_F(CourseLightGLTest, EveryLampIsDrawnWhereItsNodeStandsAndDeletedAfterTheEffectsItLeavesNothing)
{
    // Three lamps of course 1 straight ahead of a camera at the origin looking down -z.
    WriteModelFile(m_work.path(), clCourseLightManager::LightData[YUKIYAMA].models[0],
                   LampNodeModel({{"Point_28", {-20.0f, 0.0f, -100.0f}},
                                  {"Point_30", {20.0f, 0.0f, -100.0f}},
                                  {"Point_31", {0.0f, 100.0f, -100.0f}}}));
    WriteModelFile(m_work.path(), clCourseLightManager::LightData[YUKIYAMA].models[1], LampNodeModel({}));
    onCourse(YUKIYAMA);
    auto lamps = std::make_unique<clCourseLightManager>();
    clMMVIEW::active = nullptr;
    glViewport(0, 0, 1360, 768);
    glClearColor(0, 0, 0, 1);
    clear();
    glpackMatrixMode(GL_PROJECTION);
    glpackLoadIdentity();
    glupackPerspective(60.0, 1360.0 / 768.0, 1.0, 1000.0);
    glpackMatrixMode(GL_MODELVIEW);
    glpackLoadIdentity();
    lamps->draw();
    const stPicture picture = ReadScreenRegion(0, 0, 1360, 768);
    int left = 0;
    int right = 0;
    for (int y = 0; y < 768; ++y) {
        for (int x = 0; x < 1360; ++x) {
            if (picture.at(x, y)[0] > 100) {
                (x < 680 ? left : right) += 1;
            }
        }
    }
    EXPECT_GT(left, 100) << "the lamp on the left";
    EXPECT_GT(right, 100) << "the lamp on the right";
    EXPECT_NEAR(left, right, left / 5) << "both drawn alike, the one above out of view";
    // The single race deletes its effects before its course lamps.
    m_effects.reset();
    lamps.reset();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
