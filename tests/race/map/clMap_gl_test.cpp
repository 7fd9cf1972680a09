/*
 * Builds a course map from model files and scripts written under a temporary root, then checks
 * what clMap loads, culls, lights, draws and animates. The constructor reads the files, so each
 * test writes its road, clip and lights first and creates a new map to see a change. Drawing tests
 * then set up a view and a camera before calling draw with a mask, and judge the result by the
 * mesh counter or a pixel read back. The active view and the GL state are shared and outlive a
 * single test body.
 */
#include "race/map/clMap.h"

#include <gtest/gtest.h>

#include "common/draw/clDrawMaterial.h"
#include "common/draw/clDrawMotion.h"
#include "common/draw/clDrawObject.h"
#include "common/gl/clMMVIEW.h"
#include "race/map/MapCourseObjects.h"
#include "race/map/clMapOtherObject.h"
#include "tests/race/map/MapTestScene.h"
#include "tests/support/race/CourseModelWriter.h"
#include "tests/support/race/MapScriptWriter.h"
#include "tests/support/race/RaceConfigScriptWriter.h"

namespace {

constexpr int COURSE = 2;
constexpr float TILE = 200.0f;

class MapTest : public MapTestScene {
protected:
    void SetUp() override
    {
        MapTestScene::SetUp();
        WriteMapLightCommon(root());
        // Light sets are written for every course, not just COURSE, because the light wall test
        // loads course 1.
        for (int course = 0; course < clEffCourseType::NUM; ++course) {
            WriteMapLightSet(root(), course, {});
        }
        // A clip of 0 culls nothing, so tests that don't care about the road clip see the whole
        // road.
        writeClip(0.0f);
    }
    void TearDown() override
    {
        // The views are locals of the test bodies and are gone by now; the static pointer must not
        // carry one into the base tear-down or the next test.
        clMMVIEW::active = nullptr;
        MapTestScene::TearDown();
    }

    // Call before constructing the map. Flag 0x1 on the first material moves the road from the
    // MAP_ROAD pass to the MAP_ROAD_ALPHA pass.
    void writeRoad(const std::vector<stRoadTile>& tiles, bool translucent = false)
    {
        ModelDesc road = RoadModel(tiles, TILE);
        if (translucent) {
            road.materials[0].flags |= 0x1;
        }
        WriteModelFile(root(), clEffCourseType(COURSE).getRoadModel(), road);
    }
    void writeClip(float clip)
    {
        stRaceConfigFixture config;
        config.mapClip.fill(clip);
        WriteRaceConfigScript(root(), config);
    }

    // The counter keeps running across draws, so the result is the difference around this one
    // call.
    int meshesDrawn(clMap& map, clMap::emMapID mask)
    {
        const int before = counter(DRAW_COUNT_MESH);
        map.draw(mask);
        return counter(DRAW_COUNT_MESH) - before;
    }
};

TEST_F(MapTest, TheRoadClipCullsTheRoadAloneAndLeavesTheViewsClip)
{
    struct Case {
        float clip;
        bool translucent;
        int drawn;
    };
    // Tiles 3000 and 7000 ahead of the camera, under a view clip of 80000.
    for (const Case& c : {Case{0.0f, false, 2}, Case{-1.0f, false, 2}, Case{5000.0f, false, 1}, Case{5000.0f, true, 1},
                          Case{2000.0f, false, 0}, Case{100000.0f, false, 2}}) {
        // A clip of 5000 keeps the tile at 3000 and drops the one at 7000; 2000 drops both. Zero
        // and negative clips switch the culling off, and 100000 lies past both tiles, so these
        // draw two.
        writeRoad({{0.0f, 0.0f, -3000.0f}, {0.0f, 0.0f, -7000.0f}}, c.translucent);
        writeClip(c.clip);
        clMap map(COURSE, false);
        EXPECT_EQ(map.getRoadClip(), c.clip);
        clMMVIEW view(0, 0, 1360, 768, 60.0f, 1.0f, 80000.0f);
        view.setupView();
        placeEye(0.0f, 10.0f, 0.0f);
        EXPECT_EQ(meshesDrawn(map, c.translucent ? clMap::MAP_ROAD_ALPHA : clMap::MAP_ROAD), c.drawn)
            << c.clip << (c.translucent ? " translucent" : "");
        float far = 0.0f;
        float near = 0.0f;
        // getClip fills far first, then near. Both must still hold the values given to the view,
        // since a road clip left behind would also cull whatever is drawn next.
        view.getClip(&far, &near);
        EXPECT_EQ(far, 80000.0f);
        EXPECT_EQ(near, 1.0f);
        EXPECT_EQ(meshesDrawn(map, clMap::MAP_OBJECT), 0) << "the object model is not the road's";
    }
}

TEST_F(MapTest, WithoutTheConfigScriptTheRoadClipIsZero)
{
    writeRoad({});
    // SetUp has already written this script, so it has to be removed before the map is
    // constructed.
    std::filesystem::remove(root() / "data/lua/race/race_config.lua");
    testing::internal::CaptureStdout();
    const clMap map(COURSE, false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "clLuaObject::load is failed - data/lua/race/race_config.lua\n");
    EXPECT_EQ(map.getRoadClip(), 0.0f);
}

TEST_F(MapTest, EveryCourseMaterialIsLitByThePointLights)
{
    ModelDesc road = RoadModel({{0.0f, 0.0f, 0.0f}}, TILE);
    // The copies are made before material 0 is changed, so the three differ: one with lighting
    // off, one with flags 0x1 and 0x10, one left as the writer made it.
    road.materials.resize(3, road.materials[0]);
    road.materials[0].lighting = 0;
    road.materials[1].flags = 0x1 | 0x10;
    WriteModelFile(root(), clEffCourseType(COURSE).getRoadModel(), road);
    const clMap map(COURSE, false);
    ASSERT_NE(map.getRoadModel(), nullptr);
    for (int i = 0; i < 3; ++i) {
        const clDrawMaterial* material = map.getRoadModel()->getMaterial(i);
        ASSERT_NE(material, nullptr);
        EXPECT_TRUE(material->m_lighting) << i;
        EXPECT_EQ(material->m_flags & MATERIAL_LIGHTING_A, 0u) << i;
        EXPECT_NE(material->m_flags & MATERIAL_LIGHTING_B, 0u) << i;
    }
    // Forcing the lighting flags must leave the other bits alone, or this material would fall out
    // of the translucent pass.
    EXPECT_TRUE(map.getRoadModel()->getMaterial(1)->isTranslucent());
}

TEST_F(MapTest, ALightWallNamedZeroLoadsEmpty)
{
    const clMap map(1, false);
    // The model object exists even when it holds nothing; a caller recognises the empty one by its
    // missing material, not by a null model.
    ASSERT_NE(map.getLightWallModel(), nullptr);
    EXPECT_EQ(map.getLightWallModel()->getMaterial(0), nullptr);
}

TEST_F(MapTest, TheRoadUnderALightIsLitAndDarkWithout)
{
    writeRoad({{0.0f, 0.0f, 0.0f}});
    struct Case {
        std::vector<clMapLight::stLight> lights;
        bool lit;
    };
    for (const Case& c : {Case{{{{0.0f, 60.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, 1.0f}}, true}, Case{{}, false}}) {
        // Rewritten on each pass because the map takes its lights from these files when it is
        // constructed.
        WriteMapLightCommon(root());
        WriteMapLightSet(root(), COURSE, {{0.0f, 0.0f, 0.0f, 1.0f}, c.lights});
        clMap map(COURSE, false);
        clMMVIEW view(0, 0, 1360, 768, 60.0f, 1.0f, 80000.0f);
        view.setupView();
        clear();
        // The camera looks straight down, so the up vector is -z; an up along y would be parallel
        // to the view direction. It is placed before the lights because fixed-function GL
        // transforms a light position by the modelview matrix current when it is set.
        glupackLookAt(0.0, 100.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, -1.0);
        map.setupLight();
        m_lights.setup();
        map.draw(clMap::MAP_ROAD);
        unsigned char pixel[3] = {};
        // (680, 384) is the middle of the 1360 x 768 view, where the camera's target, the centre
        // of the tile, lands.
        glReadPixels(680, 384, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, pixel);
        EXPECT_EQ(pixel[0] > 100 && pixel[1] > 100 && pixel[2] > 100, c.lit)
            << int(pixel[0]) << "," << int(pixel[1]) << "," << int(pixel[2]);
        // GL state belongs to the context, so lighting left on would reach the next pass and the
        // next test.
        glDisable(GL_LIGHTING);
    }
}

TEST_F(MapTest, UpdateAnimatesTheModelsOfTheMaskAndTheTranslucentBitsNothing)
{
    ModelDesc scrolling = RoadModel({{0.0f, 0.0f, 0.0f}}, TILE);
    scrolling.materials[0].flags = 0x2;
    scrolling.materials[0].animation = ModelMaterialAnimationDesc{0.25f, 0.0f, 0, 0.0f};
    const clEffCourseType course(COURSE);
    // All three parts get the same scrolling model, so a part that stands still does so because of
    // the mask and not because of its data.
    for (const char* file : {course.getRoadModel(), course.getObjectModel(), course.getLightWallModel()}) {
        WriteModelFile(root(), file, scrolling);
    }
    WriteCourseObjectModels(root(), COURSE, 0.0f, 0.0f);
    clMap map(COURSE, false);
    // The cast is to a reference, so a course object of another class throws and fails the test
    // instead of giving a null pointer.
    const auto& banner =
        dynamic_cast<const clMapObjectHonmachi&>(*map.getOtherObject().getObject()).getParts().getStartLine();
    auto scroll = [](const clDrawObject* model) {
        // Element 12 is the x translation of a column-major texture matrix, which the scroll
        // moves.
        return dynamic_cast<const clDrawMaterialEx&>(*model->getMaterial(0)).m_texture_matrix[12];
    };
    auto state = [&] {
        // The order here is what Case::part indexes below: road, object, light wall, then the
        // start line's motion.
        return std::vector<float>{scroll(map.getRoadModel()), scroll(map.getObjectModel()),
                                  scroll(map.getLightWallModel()), banner.motion->m_frame};
    };
    const std::vector<float> before = state();
    map.update(clMap::MAP_ROAD_ALPHA | clMap::MAP_OBJECT_ALPHA);
    EXPECT_EQ(state(), before);
    struct Case {
        clMap::emMapID mask;
        std::size_t part;
    };
    for (const Case& c : {Case{clMap::MAP_ROAD, 0}, Case{clMap::MAP_OBJECT, 1}, Case{clMap::MAP_LIGHT_WALL, 2},
                          Case{clMap::MAP_OTHER_OBJECT, 3}}) {
        const std::vector<float> last = state();
        map.update(c.mask);
        const std::vector<float> now = state();
        for (std::size_t i = 0; i < now.size(); ++i) {
            // Checks both directions at once: the masked part has to change and the other three
            // must not.
            EXPECT_EQ(now[i] != last[i], i == c.part) << "mask " << c.mask << " part " << i;
        }
    }
}

}  // namespace
