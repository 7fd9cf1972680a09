// The course lamps' tables and placement, without a drawing.
#include "effect/clCourseLightManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "tests/support/effect/GroundPose.h"

namespace {

using nsSystem::nsMath::clMatrix44f;

// A camera at (0, 0, 100) looking down -z, turned about its view axis by 90°: the
// view's rotation is no identity, so facing the camera shows.
clMatrix44f View()
{
    clMatrix44f v = clMatrix44f::identity();
    v.m[0] = 0.0f;
    v.m[1] = 1.0f;
    v.m[4] = -1.0f;
    v.m[5] = 0.0f;
    v.m[14] = -100.0f;
    return v;
}

TEST(CourseLightTables, EveryCourseListsItsRowsOnceWithKindsOfItsOwn)
{
    struct stCase {
        int course;
        int rows;
        int firstKind;
        int lastKind;
    };
    for (const stCase& c : {stCase{0, 199, 0, 2}, stCase{1, 160, 0, 0}, stCase{2, 726, 3, 9}, stCase{3, 503, 15, 20},
                            stCase{4, 1282, 10, 14}}) {
        const clCourseLightManager::stLightData& data = clCourseLightManager::LightData[c.course];
        EXPECT_EQ(data.nodeCount, c.rows) << c.course;
        std::set<std::string> names;
        for (int row = 0; row < data.nodeCount; ++row) {
            names.insert(data.nodes[row].name);
            EXPECT_GE(data.nodes[row].kind, c.firstKind) << data.nodes[row].name;
            EXPECT_LE(data.nodes[row].kind, c.lastKind) << data.nodes[row].name;
        }
        EXPECT_EQ(static_cast<int>(names.size()), c.rows) << c.course;
    }
    EXPECT_EQ(clCourseLightManager::LightData[1].modelCount, 2);
    const clCourseLightManager::stLightData& honmachi = clCourseLightManager::LightData[2];
    bool written[2] = {};
    for (int row = 0; row < honmachi.nodeCount; ++row) {
        written[0] = written[0] || std::string(honmachi.nodes[row].name) == "ef_yodo_tuuro_00";
        written[1] = written[1] || std::string(honmachi.nodes[row].name) == "ef_noni_light_81";
    }
    EXPECT_TRUE(written[0] && written[1]);
    EXPECT_STREQ(clCourseLightManager::LightData[4].nodes[283].name, "ef_kj_null_geen_730");
}

TEST(CourseLightPlacement, UnpulledKindsSitAtTheirNodesFacingTheCamera)
{
    const clCourseLightManager::stCamera camera = clCourseLightManager::Camera(View());
    EXPECT_FLOAT_EQ(camera.eye[2], 100.0f);
    for (int kind : {2, 5, 14}) {
        const clMatrix44f lamp = clCourseLightManager::LampMatrix(PoseAt(10.0f, 20.0f, 30.0f),
                                                                  clCourseLightManager::ModelData[kind], camera);
        EXPECT_FLOAT_EQ(lamp.m[12], 10.0f) << kind;
        EXPECT_FLOAT_EQ(lamp.m[13], 20.0f) << kind;
        EXPECT_FLOAT_EQ(lamp.m[14], 30.0f) << kind;
        // Turned back by the view, the sprite's axes are the camera's own again.
        const clMatrix44f seen = View() * lamp;
        EXPECT_NEAR(seen.m[0], 1.0f, 1e-6f) << kind;
        EXPECT_NEAR(seen.m[5], 1.0f, 1e-6f) << kind;
    }
}

TEST(CourseLightPlacement, PulledLampsSitFiveUnitsNearerTheCameraAndKindsZeroAndOneTwoHigher)
{
    const clCourseLightManager::stCamera camera = clCourseLightManager::Camera(View());
    for (int kind = 0; kind < clCourseLightManager::KIND_MAX; ++kind) {
        const clCourseLightManager::stModelData& model = clCourseLightManager::ModelData[kind];
        if (model.pullA == 0 && model.pullB == 0) {
            EXPECT_TRUE(kind == 2 || kind == 5 || kind == 14) << kind;
            continue;
        }
        const float lift = kind <= 1 ? 2.0f : 0.0f;
        EXPECT_EQ(model.pullA != 0, kind <= 1) << kind;
        // 3-4-5 toward the camera: from (30, 40, 100) the camera lies along -x, -y.
        const clMatrix44f lamp = clCourseLightManager::LampMatrix(PoseAt(30.0f, 40.0f, 100.0f), model, camera);
        EXPECT_NEAR(lamp.m[12], 27.0f, 1e-4f) << kind;
        EXPECT_NEAR(lamp.m[13], 36.0f + lift, 1e-4f) << kind;
        EXPECT_NEAR(lamp.m[14], 100.0f, 1e-4f) << kind;
        // A lamp at the camera has no way to go: only flag A's lift.
        const clMatrix44f atEye = clCourseLightManager::LampMatrix(PoseAt(0.0f, 0.0f, 100.0f), model, camera);
        EXPECT_FLOAT_EQ(atEye.m[12], 0.0f) << kind;
        EXPECT_FLOAT_EQ(atEye.m[13], lift) << kind;
        EXPECT_FLOAT_EQ(atEye.m[14], 100.0f) << kind;
    }
}

TEST(CourseLightPlacement, EachTailPartIsItsLampPartTimesTheTailScale)
{
    const clCourseLightManager::stCamera camera = clCourseLightManager::Camera(View());
    const clMatrix44f lamp =
        clCourseLightManager::LampMatrix(PoseAt(5.0f, 6.0f, 7.0f), clCourseLightManager::ModelData[0], camera);
    const clMatrix44f tail = lamp * clCourseLightManager::scale();
    for (int i = 0; i < 12; ++i) {
        EXPECT_FLOAT_EQ(tail.m[i], lamp.m[i] * 0.6f) << i;
    }
    for (int i = 12; i < 16; ++i) {
        EXPECT_FLOAT_EQ(tail.m[i], lamp.m[i]) << i;
    }
}

}  // namespace
