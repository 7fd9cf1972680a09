// The shadow maps drawn from registered casters, and the road darkened under them.
#include "effect/clShadowManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/draw/clConsole.h"
#include "common/draw/clGraphicFrame.h"
#include "common/fbo.h"
#include "effect/clEffectManager.h"
#include "effect/clShadow.h"
#include "race/clBikeModel.h"
#include "race/clEffBikeType.h"
#include "race/clPlayerBike.h"
#include "race/clWorkSpace.h"
#include "tests/support/effect/FlatRoadScene.h"
#include "tests/support/effect/GroundPose.h"
#include "tests/support/effect/ShadowTreeWriter.h"
#include "tests/support/race/BikeModelWriter.h"

namespace {

using nsSystem::nsMath::clMatrix44f;

constexpr int MAP_SIZE = 256;
constexpr int NAKED_BLOB = 0;
constexpr int CAR_BLOB = 5;

// The texels of a map for which `test(rgba)` holds.
template <class tTest>
int CountTexels(GLuint texture, tTest test)
{
    std::vector<unsigned char> texels(static_cast<std::size_t>(MAP_SIZE) * MAP_SIZE * 4);
    glpackBindTexture(GL_TEXTURE_2D, texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glpackBindTexture(GL_TEXTURE_2D, 0);
    int count = 0;
    for (std::size_t i = 0; i < texels.size(); i += 4) {
        count += test(&texels[i]) ? 1 : 0;
    }
    return count;
}

// Texels of a map that any caster covered.
int CoveredTexels(GLuint texture)
{
    return CountTexels(texture, [](const unsigned char* t) { return t[0] + t[1] + t[2] + t[3] > 0; });
}

// Texels of a map that a caster covered with anything but white: a shade that would
// weaken the shadow under it.
int ColouredTexels(GLuint texture)
{
    return CountTexels(texture, [](const unsigned char* t) {
        const int sum = t[0] + t[1] + t[2];
        return sum > 0 && sum < 3 * 255;
    });
}

// The flat road and the tree's shadow files; the camera on the road looking along −z.
class ShadowManagerGLTest : public FlatRoadScene {
protected:
    void SetUp() override
    {
        FlatRoadScene::SetUp();
        WriteShadowTree(".");
        clConsole::SetTarget(5);
    }
    void TearDown() override
    {
        m_casters.clear();
        FlatRoadScene::TearDown();
    }

    // A caster of the tree's naked-bike shadow model standing `ahead` units in front of
    // the camera and `aside` to its right.
    clShadow* add(clShadowManager& manager, bool lamp, int type, float ahead, float aside = 0.0f)
    {
        m_casters.push_back(std::make_unique<clShadow>(clShadow::BikeShadowModel[0], lamp, true));
        clShadow* caster = m_casters.back().get();
        caster->m_matrix = GroundPose(ROAD_X + aside, ROAD_Z - ahead, 0.0f);
        caster->setModelType(type);
        manager.add(caster);
        return caster;
    }

    void draw(clShadowManager& manager)
    {
        lookFrom(ROAD_X, 30.0f, ROAD_Z + 40.0f, 25.0f);
        manager.setupShadowMap();
    }

    std::vector<std::unique_ptr<clShadow>> m_casters;
};

TEST_F(ShadowManagerGLTest, WithoutCastersTheMapsStayBlackAndTheCountIsZero)
{
    clShadowManager manager(MAP_SIZE, nsShadow::SHADOW_PERSPECTIVE, true);
    draw(manager);
    const clFrameBufferObject& target = *manager.getTarget();
    for (int map = 0; map < clShadowManager::MAP_NUM; ++map) {
        EXPECT_EQ(CoveredTexels(target.getExtraTexture(map)), 0) << map;
    }
    EXPECT_EQ(CoveredTexels(target.getTexture()), 0);
    const char* line = clConsole::GetLine(3);
    ASSERT_NE(line, nullptr);
    EXPECT_STREQ(line + 58, "SHADOW COUNT :0");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Without an effect manager every light stands at the default position with full
// strength, and four lights are rendered.
TEST_F(ShadowManagerGLTest, EachCasterEntersOnlyTheMapsOfItsKindAndFarOrBehindMainCastersAreLeftOut)
{
    struct stCase {
        const char* name;
        bool lamp;
        int type;
        float ahead;
        int counted;
        bool inMain;
        bool inLamps;
    };
    const float range = clShadowManager::CAST_RANGE;
    for (const stCase& c : {stCase{"main", false, -1, 100.0f, 1, true, false},
                            stCase{"beyond 8", false, 9, 100.0f, 1, true, false},
                            stCase{"lamp", true, -1, 100.0f, 3, false, true},
                            stCase{"bike blob", false, NAKED_BLOB, 100.0f, 0, false, false},
                            stCase{"car blob", false, CAR_BLOB, 100.0f, 0, false, false},
                            stCase{"at the range", false, -1, range - 40.0f, 0, false, false},
                            stCase{"behind", false, -1, -60.0f, 0, false, false}}) {
        clShadowManager manager(MAP_SIZE, nsShadow::SHADOW_PERSPECTIVE, false);
        ASSERT_EQ(manager.getLightNum(), clShadowManager::LIGHT_MAX);
        add(manager, c.lamp, c.type, c.ahead);
        draw(manager);
        const clFrameBufferObject& target = *manager.getTarget();
        EXPECT_EQ(manager.getDrawnCount(), c.counted) << c.name;
        EXPECT_EQ(CoveredTexels(target.getExtraTexture(0)) > 0, c.inMain) << c.name;
        EXPECT_EQ(CoveredTexels(target.getExtraTexture(1)) > 0, c.inLamps) << c.name;
        EXPECT_EQ(CoveredTexels(target.getTexture()) > 0, c.inMain || c.inLamps) << c.name;
        m_casters.clear();
        EXPECT_EQ(manager.getCasterCount(), 0) << "a deleted caster leaves the list";
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShadowManagerGLTest, TheListHoldsThreeHundredCastersAndTheLightCountFourLights)
{
    clShadowManager manager(MAP_SIZE, nsShadow::SHADOW_PERSPECTIVE, false);
    std::vector<std::unique_ptr<clShadow>> casters;
    for (int i = 0; i <= clShadowManager::CASTER_MAX; ++i) {
        casters.push_back(std::make_unique<clShadow>(static_cast<clDrawObject*>(nullptr), false, true));
        manager.add(casters.back().get());
    }
    EXPECT_EQ(manager.getCasterCount(), clShadowManager::CASTER_MAX);
    EXPECT_EQ(manager.getCasters().back(), casters[clShadowManager::CASTER_MAX - 1].get());
    for (const auto& [asked, kept] : {std::pair{12, 4}, std::pair{-1, 0}, std::pair{3, 3}}) {
        manager.setLightNum(asked);
        EXPECT_EQ(manager.getLightNum(), kept) << asked;
    }
    manager.setLightPosition(1.0f, 2.0f, 3.0f, 7);
    EXPECT_EQ(manager.getLightVector(0).y, 2.0f) << "a light beyond the count writes light 0";
}

// The single race's order: the rivals' and traffic cars' casters end before the manager,
// the player's after it; each caster leaves the list as it goes.
TEST_F(ShadowManagerGLTest, CastersEndingBeforeOrAfterTheManagerLeaveNothingBehind)
{
    auto manager = std::make_unique<clShadowManager>(MAP_SIZE, nsShadow::SHADOW_PERSPECTIVE, false);
    clShadow* player = add(*manager, true, -1, 20.0f);
    add(*manager, false, NAKED_BLOB, 40.0f);
    add(*manager, false, CAR_BLOB, 60.0f);
    draw(*manager);
    std::unique_ptr<clShadow> kept = std::move(m_casters.front());
    m_casters.clear();
    EXPECT_EQ(manager->getCasters(), std::vector<clShadow*>{player});
    manager.reset();
    EXPECT_EQ(clShadowManager::getInstance(), nullptr);
    kept.reset();
}

// A bike's lamp-light caster of its own shadow model with the bike's rider on it (the
// races' and the continues' player caster), close before the camera: the rider, painted
// blue, covers its part of the maps white like the model, leaving no lighter patch in the
// shadow.
TEST_F(ShadowManagerGLTest, ARiderOnItsBikesShadowModelCoversTheLampMapsWhite)
{
    WriteBikeModelFiles(".", 0, 1);
    clBikeModel bike(0, 1, false, false, 0, false, false);
    bike.initRider(true);
    ASSERT_NE(bike.getRider(), nullptr);
    bike.m_matrix = GroundPose(ROAD_X, ROAD_Z + 10.0f, 0.0f);
    bike.setupRider(0.0f, 0.0f, 0, 0, 0, 0.0f, 1.0f);
    clShadowManager manager(MAP_SIZE, nsShadow::SHADOW_PERSPECTIVE, false);
    clShadow caster(&bike, clEffBikeType(0), true, false);
    manager.add(&caster);
    draw(manager);
    const clFrameBufferObject& target = *manager.getTarget();
    for (int map = 1; map < clShadowManager::MAP_NUM; ++map) {
        EXPECT_GT(CoveredTexels(target.getExtraTexture(map)), 0) << map;
        EXPECT_EQ(ColouredTexels(target.getExtraTexture(map)), 0) << map;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// With an effect manager whose course has no lamps, the lamp lights around the player
// have no strength.
TEST_F(ShadowManagerGLTest, ALampLightWithoutStrengthKeepsItsMapClearAndItsWeight)
{
    clWorkSpace work;
    clPlayerBike player(ROAD_X, ROAD_Z, 0.0f, 0);
    work.setPlayer(&player);
    clEffectManager effects(HIGHWAY, false);
    clShadowManager manager(MAP_SIZE, nsShadow::SHADOW_PERSPECTIVE, false);
    EXPECT_EQ(manager.getLightNum(), 3);
    add(manager, true, -1, 100.0f);
    draw(manager);
    EXPECT_EQ(manager.getDrawnCount(), 0);
    EXPECT_EQ(CoveredTexels(manager.getTarget()->getExtraTexture(1)), 0);
    EXPECT_EQ(manager.getWeight(1), 1.0f);
}

// A caster on the flat road, the road's shadow pass and the flip over a grey picture:
// darker under the caster and under a rival's blob, as before everywhere else; the same
// frame twice reads back the same.
// Before the caster is shown the maps hold nobody and the road keeps its picture; once
// shown it darkens the road under it, the same in every frame.
TEST_F(ShadowManagerGLTest, ACasterDarkensTheRoadUnderItOnlyAndTheBlobUnderARival)
{
    writeFlatRoad();
    clEffectManager effects(HIGHWAY, true);
    clShadowManager manager(MAP_SIZE, nsShadow::SHADOW_PERSPECTIVE, true);
    clShadow* caster = add(manager, false, -1, 40.0f, -10.0f);
    add(manager, false, NAKED_BLOB, 40.0f, 15.0f);
    clFrameBufferObject& sequence = *clGraphicFrame::getInstance()->getBuffer();
    caster->m_enable = false;
    clearPicture(0.5f);
    draw(manager);
    effects.drawMap2ndPass();
    sequence.bind();
    manager.flipScreen(effects.m_map_target.get());
    EXPECT_NEAR(patch(sequence, ROAD_X - 10.0f, ROAD_Z - 40.0f)[0], 128.0, 2.0) << "where the hidden caster stands";
    sequence.unbind();
    caster->m_enable = true;
    std::array<double, 3> frames[2];
    for (auto& frame : frames) {
        clearPicture(0.5f);
        draw(manager);
        effects.drawMap2ndPass();
        sequence.bind();
        manager.flipScreen(effects.m_map_target.get());
        frame = {patch(sequence, ROAD_X - 10.0f, ROAD_Z - 40.0f)[0], patch(sequence, ROAD_X + 15.0f, ROAD_Z - 40.0f)[0],
                 patch(sequence, ROAD_X - 60.0f, ROAD_Z - 80.0f)[0]};
        sequence.unbind();
    }
    EXPECT_LT(frames[0][0], 128.0 - 20.0) << "under the caster";
    EXPECT_LT(frames[0][1], 128.0 - 20.0) << "under the blob";
    EXPECT_NEAR(frames[0][2], 128.0, 2.0) << "away from both";
    EXPECT_EQ(frames[0], frames[1]);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
