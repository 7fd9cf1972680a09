// The tyre marks without a drawing: the ribbon's vertex budget, its transparent ends,
// the break at a change of surface, the mark's place beside the tyre and its texture run.
#include "effect/clTireLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effect/clCarHeadLightManager.h"
#include "effect/clTireLineObject.h"
#include "race/clBikeModel.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"

using nsSystem::nsMath::clMatrix44f;

namespace {

constexpr float HALF_WIDTH = 0.5f;
constexpr float PLAIN_T = 0.75f;

// A tyre at (x, y, z) whose right axis is world x.
clMatrix44f TyreAt(float x, float y, float z)
{
    clMatrix44f m = clMatrix44f::identity();
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

// A bike heading +z leaning `degrees` to its right (its up axis toward +x).
clMatrix44f Leaning(float degrees)
{
    const float r = degrees / 57.29578f;
    clMatrix44f m = clMatrix44f::identity();
    m.m[0] = std::cos(r);
    m.m[1] = -std::sin(r);
    m.m[4] = std::sin(r);
    m.m[5] = std::cos(r);
    return m;
}

std::vector<clTireLineObject::stVertex> Vertices(const clTireLineObject& line)
{
    std::vector<clTireLineObject::stVertex> vertices;
    for (int i = 0; i < line.getVertexCount(); ++i) {
        vertices.push_back(line.getVertex(i));
    }
    return vertices;
}

const clTireLineObject::stVertex& Newest(const clTireLineObject& line)
{
    return line.getVertex(line.getVertexCount() - 1);
}

TEST(TireLineObject, TheBudgetKeepsTheLastPairsAndTheOldestPairIsTransparent)
{
    struct stCase {
        int maximum;
        int kept;
    };
    // A maximum below 2 reads as 2: one pair, always the new one.
    for (const stCase& c : {stCase{50, 50}, stCase{6, 6}, stCase{2, 2}, stCase{1, 2}, stCase{0, 2}}) {
        clTireLineObject line(HALF_WIDTH, c.maximum);
        for (int frame = 0; frame < 40; ++frame) {
            line.update(clMatrix44f::identity(), TyreAt(0.0f, 0.0f, static_cast<float>(frame)), 0.8f, 0, true, 1.0f);
        }
        const std::vector<clTireLineObject::stVertex> v = Vertices(line);
        ASSERT_EQ(static_cast<int>(v.size()), std::min(c.kept, 80)) << c.maximum;
        EXPECT_EQ(v[0].alpha, 0.0f) << c.maximum;
        EXPECT_EQ(v[1].alpha, 0.0f) << c.maximum;
        if (v.size() > 2) {
            EXPECT_FLOAT_EQ(v[2].alpha, 0.8f) << c.maximum;
        }
        // The newest pair is the last frame's, across the tyre.
        EXPECT_FLOAT_EQ(v.back().z, 39.0f) << c.maximum;
        EXPECT_FLOAT_EQ(v[v.size() - 2].x, -HALF_WIDTH) << c.maximum;
        EXPECT_FLOAT_EQ(v.back().x, HALF_WIDTH) << c.maximum;
    }
}

TEST(TireLineObject, AFullRibbonRetiresItsOldestVertexForEachNewOneFrameByFrame)
{
    // An odd maximum retires half a pair: the ribbon then starts with a right-hand vertex.
    for (const int maximum : {7, 6, 2}) {
        clTireLineObject line(HALF_WIDTH, maximum);
        for (int frame = 0; frame < 3 * maximum; ++frame) {
            line.update(clMatrix44f::identity(), TyreAt(0.0f, 0.0f, static_cast<float>(frame)), 0.8f, 0, true, 1.0f);
            const int laid = 2 * (frame + 1);
            const std::vector<clTireLineObject::stVertex> v = Vertices(line);
            ASSERT_EQ(static_cast<int>(v.size()), std::min(laid, maximum)) << maximum << " " << frame;
            // The vertices kept are the last ones laid, oldest first: vertex n lies on
            // frame n / 2's z, the left one first.
            for (int i = 0; i < static_cast<int>(v.size()); ++i) {
                const int n = laid - static_cast<int>(v.size()) + i;
                EXPECT_FLOAT_EQ(v[i].z, static_cast<float>(n / 2)) << maximum << " " << frame << " " << i;
                EXPECT_FLOAT_EQ(v[i].x, n % 2 == 0 ? -HALF_WIDTH : HALF_WIDTH) << maximum << " " << frame << " " << i;
                EXPECT_FLOAT_EQ(v[i].alpha, i < 2 ? 0.0f : 0.8f) << maximum << " " << frame << " " << i;
            }
        }
    }
}

TEST(TireLineObject, TheBudgetComesFromTheScriptFiftyWithoutItAndNeverBelowTwo)
{
    TempWorkDir work;
    testing::internal::CaptureStdout();
    EXPECT_EQ(clTireLineObject(HALF_WIDTH).getMaximum(), 50);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("clLuaObject::load is failed - "), std::string::npos);
    struct stCase {
        const char* script;
        int maximum;
    };
    for (const stCase& c :
         {stCase{"TIRE_LINE_LIST_MAX = 30\n", 30}, stCase{"TIRE_LINE_LIST_MAX = 1\n", 2}, stCase{"OTHER = 5\n", 2}}) {
        WriteDataFile(work.path().string(), clCarHeadLightManager::SCRIPT, c.script);
        EXPECT_EQ(clTireLineObject(HALF_WIDTH).getMaximum(), c.maximum) << c.script;
    }
}

TEST(TireLineObject, ARivalsMarkLiesOutsideTheTyreWithTheLeanAndThePlayersUnderIt)
{
    struct stCase {
        float lean;
        bool noShift;
        float rate;
        float offset;
    };
    // (90 - elevation) / 90 × 2 × rate: 1 unit at 45° with rate 1, against the side the
    // bike's up axis leans to; an upright bike's flat up axis counts as 0.001.
    const stCase cases[] = {{45.0f, false, 1.0f, -1.0f},
                            {45.0f, false, 0.5f, -0.5f},
                            {0.0f, false, 1.0f, 0.0f},
                            {45.0f, true, 1.0f, 0.0f},
                            {-45.0f, false, 1.0f, 1.0f}};
    for (const stCase& c : cases) {
        clTireLineObject line(HALF_WIDTH, 50);
        line.update(Leaning(c.lean), TyreAt(0.0f, 0.0f, 0.0f), 0.5f, 0, c.noShift, c.rate);
        const std::vector<clTireLineObject::stVertex> v = Vertices(line);
        EXPECT_NEAR((v[0].x + v[1].x) / 2.0f, c.offset, 2e-3f) << c.lean << " " << c.noShift << " " << c.rate;
    }
}

TEST(TireLineObject, TheTextureRunsThroughItsQuarterInOnePointTwoUnits)
{
    clTireLineObject line(HALF_WIDTH, 50);
    std::vector<float> t;
    // 0.15 units a frame; the run counts from the third pair on.
    for (int frame = 0; frame < 12; ++frame) {
        line.update(clMatrix44f::identity(), TyreAt(0.0f, 0.0f, 0.15f * static_cast<float>(frame)), 0.5f, 0, true,
                    1.0f);
        t.push_back(Newest(line).t);
    }
    EXPECT_FLOAT_EQ(t[0], PLAIN_T);
    EXPECT_FLOAT_EQ(t[1], PLAIN_T);
    EXPECT_NEAR(t[2], PLAIN_T + 0.15f / 4.8f, 1e-5f);
    for (float v : t) {
        EXPECT_GE(v, PLAIN_T);
        EXPECT_LT(v, 1.0f);
    }
    // Eight counted frames of 0.15: 1.2 units, the quarter run once.
    const float wrapped = t[9] - PLAIN_T;
    EXPECT_TRUE(wrapped < 1e-4f || wrapped > 0.25f - 1e-4f) << t[9];
    // Marked ground takes the quarter below.
    line.update(clMatrix44f::identity(), TyreAt(0.0f, 0.0f, 2.0f), 0.5f, 0x10, true, 1.0f);
    EXPECT_LT(Newest(line).t, PLAIN_T);
    EXPECT_GE(Newest(line).t, 0.5f);
}

// The american bike needs no tyre node: its mark lies behind the bike's origin.
class TireLineTest : public ::testing::Test {
protected:
    TireLineTest()
    {
        m_param.model = &m_model;
        m_param.owner = stCarEffectorParam::OWNER_RIVAL;
        m_param.bikeType = clTireLine::AMERICAN;
    }

    clBikeModel m_model;
    stCarEffectorParam m_param;
};

TEST_F(TireLineTest, TheStrengthEasesTowardTheLeanAndAStraightBikeAddsNothing)
{
    clTireLine line(m_param);
    line.update(1.0f);
    EXPECT_TRUE(line.getLine()->getVertexCount() == 0);
    line.setStrength(0.8f);
    line.update(1.0f);
    EXPECT_FLOAT_EQ(line.getStrength(), 0.08f);
    EXPECT_EQ(line.getLine()->getVertexCount(), 2);
    // The mark lies 5.5 units behind the origin, rounded up to the ground's clearance
    // only where ground is found.
    EXPECT_FLOAT_EQ(Newest(*line.getLine()).z, -5.5f);
    line.setStrength(0.0f);
    for (int i = 0; i < 60; ++i) {
        line.update(1.0f);
    }
    EXPECT_EQ(line.getStrength(), 0.0f);
    const int laid = line.getLine()->getVertexCount();
    line.update(1.0f);
    EXPECT_EQ(line.getLine()->getVertexCount(), laid);
}

TEST_F(TireLineTest, AChangeOfTheSurfacesLowByteInsertsOneTransparentPair)
{
    clTireLine line(m_param);
    line.setStrength(0.8f);
    for (int i = 0; i < 5; ++i) {
        line.update(1.0f);
    }
    // A change above the low byte does not break the mark.
    line.setGroundAttribute(0x100);
    line.update(1.0f);
    EXPECT_GT(Newest(*line.getLine()).alpha, 0.0f);
    line.setGroundAttribute(0x102);
    line.update(1.0f);
    EXPECT_EQ(Newest(*line.getLine()).alpha, 0.0f);
    EXPECT_EQ(line.getStrength(), 0.0f);
    line.update(1.0f);
    EXPECT_FLOAT_EQ(Newest(*line.getLine()).alpha, 0.08f);
}

TEST_F(TireLineTest, ThePlayersMarkIsWiderThanARivals)
{
    const clTireLine rival(m_param);
    m_param.owner = stCarEffectorParam::OWNER_PLAYER;
    const clTireLine player(m_param);
    m_param.owner = stCarEffectorParam::OWNER_RIVAL;
    m_param.human = 1;
    const clTireLine linked(m_param);
    EXPECT_FLOAT_EQ(rival.getLine()->getHalfWidth(), 1.0f);
    EXPECT_FLOAT_EQ(player.getLine()->getHalfWidth(), 1.3f);
    EXPECT_FLOAT_EQ(linked.getLine()->getHalfWidth(), 1.3f);
}

TEST_F(TireLineTest, ABikeWithoutARearTyreLeavesNoMark)
{
    m_param.bikeType = 0;
    clTireLine line(m_param);
    line.setStrength(0.8f);
    line.update(1.0f);
    EXPECT_TRUE(line.getLine()->getVertexCount() == 0);
}

}  // namespace
