#include "race/map/clMapOtherObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

#include "common/draw/clDrawMotion.h"
#include "race/clLap.h"
#include "race/clWorkSpace.h"
#include "race/map/MapCourseObjects.h"
#include "race/map/clFerrisWheel.h"
#include "race/setup/clCPUSetUp.h"
#include "tests/race/map/MapTestScene.h"
#include "tests/support/race/CourseModelWriter.h"
#include "tests/support/race/FakeEffectService.h"
#include "tests/support/race/FerrisWheelWriter.h"
#include "tests/support/race/RoundCourse.h"

using nsSystem::nsMath::clMatrix44f;

namespace {

// What a start banner draws: a lamp at each lamp place and its lettering.
constexpr int BANNER_MESHES = 7 + 1;
constexpr int FACTORY_BANNER_MESHES = 12 + 1;

class MapOtherObjectTest : public MapTestScene {
protected:
    // Loaded models are shared while in use: the old object goes before the files change.
    clMapOtherObject& build(int course)
    {
        m_object.reset();
        WriteCourseObjectModels(root(), course, 0.0f, 0.0f);
        m_object = std::make_unique<clMapOtherObject>(course);
        return *m_object;
    }
    template <class tCourse>
    const clMapObjectParts& parts() const
    {
        return dynamic_cast<const tCourse&>(*m_object->getObject()).getParts();
    }
    int meshesDrawn()
    {
        glpackLoadIdentity();
        const int before = counter(DRAW_COUNT_MESH);
        m_object->draw();
        return counter(DRAW_COUNT_MESH) - before;
    }

    std::unique_ptr<clMapOtherObject> m_object;
};

TEST_F(MapOtherObjectTest, EachCourseBuildsItsOwnObjectAndAnUnknownOneNone)
{
    EXPECT_NE(dynamic_cast<clMapObjectHighway*>(build(0).getObject()), nullptr);
    EXPECT_NE(dynamic_cast<clMapObjectYukiyama*>(build(1).getObject()), nullptr);
    EXPECT_NE(dynamic_cast<clMapObjectHonmachi*>(build(2).getObject()), nullptr);
    EXPECT_NE(dynamic_cast<clMapObjectWangan*>(build(3).getObject()), nullptr);
    EXPECT_NE(dynamic_cast<clMapObjectFactory*>(build(4).getObject()), nullptr);
    testing::internal::CaptureStdout();
    clMapOtherObject unknown(5);
    EXPECT_TRUE(
        testing::internal::GetCapturedStdout().starts_with("Unknown course!! . race/map/clMapOtherObject.cpp - "));
    EXPECT_EQ(unknown.getObject(), nullptr);
    unknown.update();
    unknown.draw();
}

TEST_F(MapOtherObjectTest, WithoutAnEffectManagerEveryBannerShowsButNoTrailIsMadeOrGlowQueued)
{
    struct Case {
        int course;
        int drawn;
    };
    for (const Case& c : {Case{2, BANNER_MESHES}, Case{4, FACTORY_BANNER_MESHES}}) {
        build(c.course);
        m_object->update();
        EXPECT_EQ(meshesDrawn(), c.drawn) << c.course;
        for (const auto& tail : parts<clMapObjectPlain>().getTails()) {
            EXPECT_EQ(tail->tail, nullptr) << c.course;
        }
    }
}

TEST_F(MapOtherObjectTest, OnCourseTwoTheBannerAndStartTrailShowInSectorsFiveAndSixAndTheGlowEverywhere)
{
    FakeEffectService effects;
    build(2);
    ASSERT_EQ(effects.tails.size(), 1u);
    struct Case {
        int sector;
        bool shown;
    };
    for (const Case& c : {Case{-1, true}, Case{4, false}, Case{5, true}, Case{6, true}, Case{7, false}}) {
        effects.sector = c.sector;
        effects.glows.clear();
        m_object->update();
        EXPECT_EQ(effects.tails[0].visible, c.shown) << c.sector;
        EXPECT_EQ(meshesDrawn(), c.shown ? BANNER_MESHES : 0) << c.sector;
        EXPECT_EQ(effects.glows.size(), 1u) << c.sector;
    }
}

TEST_F(MapOtherObjectTest, AGlowIsQueuedOnlyInItsSectorsAndThreeUnitsTowardsTheCamera)
{
    FakeEffectService effects;
    build(4);
    glpackLoadIdentity();
    glpackRotatef(90.0f, 0.0f, 1.0f, 0.0f);
    float view[16];
    glpackGetFloatv(GL_MODELVIEW_MATRIX, view);
    struct Case {
        int sector;
        std::size_t glows;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 1}, Case{3, 0}}) {
        effects.sector = c.sector;
        effects.glows.clear();
        m_object->draw();
        ASSERT_EQ(effects.glows.size(), c.glows) << c.sector;
        if (c.glows == 1) {
            const clMatrix44f& place = effects.glows[0].matrix;
            EXPECT_FLOAT_EQ(place.m[12], 3.0f * view[2]);
            EXPECT_FLOAT_EQ(place.m[13], 3.0f * view[6]);
            EXPECT_FLOAT_EQ(place.m[14], 3.0f * view[10]);
            EXPECT_EQ(place.m[0], 1.0f);
        }
    }
}

TEST_F(MapOtherObjectTest, ATrailThatFindsNoRoomIsLeftOut)
{
    FakeEffectService effects;
    effects.tailsFull = true;
    build(1);
    EXPECT_EQ(parts<clMapObjectYukiyama>().getTails().size(), 2u);
    m_object->update();
    EXPECT_EQ(parts<clMapObjectYukiyama>().getTails()[0]->tail, nullptr);
}

TEST_F(MapOtherObjectTest, OnCourseThreeTheWheelShowsInEverySectorAndTheBannerInItsOwn)
{
    WriteTreeFerrisWheel(root());
    FakeEffectService effects;
    build(3);
    // The wheel's hub is its one model mesh; the lamps are drawn from their own mesh.
    constexpr int WHEEL_MESHES = 1;
    for (const int sector : {3, 0}) {
        effects.sector = sector;
        m_object->update();
        EXPECT_EQ(meshesDrawn(), (sector == 0 ? BANNER_MESHES : 0) + WHEEL_MESHES) << sector;
    }
    EXPECT_EQ(dynamic_cast<const clMapObjectWangan&>(*m_object->getObject()).getFerrisWheel().getFrame(), 0)
        << "two updates of a two-frame pattern";
}

TEST_F(MapOtherObjectTest, ABannerWithoutALampPlaceDrawsNoLampThere)
{
    WriteCourseObjectModels(root(), 4, 0.0f, 0.0f);
    std::vector<std::string> names;
    for (int i = 0; i < nsFactory::StartLineParam.null_num; ++i) {
        if (std::string(nsFactory::StartLineParam.null_name[i]) != "ef_startlight_null_003") {
            names.push_back(nsFactory::StartLineParam.null_name[i]);
        }
    }
    WriteModelFile(root(), nsFactory::StartLineParam.null_file,
                   NullModel("startline", names, std::vector<std::array<float, 3>>(names.size(), {0.0f, 0.0f, 0.0f})));
    m_object = std::make_unique<clMapOtherObject>(4);
    EXPECT_EQ(meshesDrawn(), FACTORY_BANNER_MESHES - 1);
}

TEST_F(MapOtherObjectTest, TheBannersLampMotionLoopsShowingItsLastFrameOnce)
{
    build(2);
    const clDrawMotion& motion = *parts<clMapObjectHonmachi>().getStartLine().motion;
    ASSERT_EQ(motion.m_end, 30.0f);
    for (int i = 0; i < 30; ++i) {
        m_object->update();
    }
    EXPECT_EQ(motion.m_frame, 30.0f);
    m_object->update();
    EXPECT_EQ(motion.m_frame, 1.0f);
}

// The banner's lettering follows the active player's lap record in the lap tracker.
class StartLineLetteringTest : public MapOtherObjectTest {
protected:
    static constexpr int COURSE = 2;
    static constexpr int PLAYER = 0;

    void SetUp() override
    {
        MapOtherObjectTest::SetUp();
        m_round.emplace(COURSE, 200);
        m_set_up = MakeRoundCourseSetUp(root(), COURSE, *m_round);
        ASSERT_TRUE(clLap::create(COURSE, 3, false));
        const stVector3 at = m_round->at(0.5);
        ASSERT_GE(clLap::entry(PLAYER, at.x, at.y, at.z, false, clLap::OWNER_PLAYER, false), 0);
        m_work.setGameMode(GAME_MODE_BATTLE);
        m_work.setActivePlayer(PLAYER);
    }
    void TearDown() override
    {
        m_object.reset();
        clLap::destroy();
        MapOtherObjectTest::TearDown();
    }
    int stateAfter(int lap, int point)
    {
        m_work.setLap(lap);
        clLap::searchStLap(PLAYER)->point = point;
        m_object->update();
        return parts<clMapObjectHonmachi>().getStartLine().state;
    }

    std::optional<clRoundCourse> m_round;
    std::unique_ptr<clCPUSetUp> m_set_up;
    clWorkSpace m_work;
};

TEST_F(StartLineLetteringTest, TheLetteringMovesOnPastPointFiveOfTheFirstAndTheLastLap)
{
    struct Step {
        int lap;
        int point;
        int state;
    };
    struct Case {
        int laps;
        std::vector<Step> steps;
    };
    for (const Case& c : {Case{3, {{0, 9, 0}, {1, 5, 0}, {1, 6, 1}, {2, 9, 1}, {3, 5, 1}, {3, 6, 2}, {4, 0, 2}}},
                          Case{1, {{0, 40, 0}, {1, 6, 1}, {1, 90, 1}, {2, 90, 1}}}}) {
        m_work.setBattleMaxLap(c.laps);
        build(COURSE);
        for (const Step& s : c.steps) {
            EXPECT_EQ(stateAfter(s.lap, s.point), s.state) << c.laps << " laps, lap " << s.lap << " point " << s.point;
        }
    }
}

TEST_F(StartLineLetteringTest, WithoutALapRecordTheLetteringStays)
{
    build(COURSE);
    m_work.setActivePlayer(7);
    m_work.setLap(1);
    m_object->update();
    EXPECT_EQ(parts<clMapObjectHonmachi>().getStartLine().state, 0);
}

TEST_F(MapOtherObjectTest, TheMoonIsPlacedByItsPlaceHolders)
{
    build(1);
    const auto& moon = dynamic_cast<const clMapObjectYukiyama&>(*m_object->getObject()).getMoonMatrices();
    EXPECT_EQ(moon[0].m[12], 0.0f);
    EXPECT_EQ(moon[1].m[12], 10.0f);
    EXPECT_EQ(moon[1].m[13], 300.0f);
    EXPECT_EQ(moon[1].m[14], -500.0f);
}

TEST_F(MapOtherObjectTest, AnAnimatedModelLoopsWithoutShowingItsLastFrame)
{
    struct Case {
        float end;
        std::vector<float> frames;
    };
    for (const Case& c : {Case{1.0f, {0, 0, 0}}, Case{3.0f, {1, 2, 0, 1}}}) {
        MotionDesc motion = TwoNodeMotion();
        motion.endFrame = c.end;
        WriteModelFile(root(), "anim.bin", TwoNodeModel());
        WriteMotionFile(root(), "anim.bin", motion);
        clAnimModel anim("anim.bin");
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            anim.update();
            EXPECT_EQ(anim.getMotion().m_frame, c.frames[i]) << c.end << " update " << i;
        }
    }
}

}  // namespace
