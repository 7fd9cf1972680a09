/*
 * Feeds the gauge boost points, boost firings and wall hits through its m_param and checks the
 * needle angles, lamps, dash animation and flying pieces that result. Inputs take effect at the
 * next update, so the tests set a field, update and then read. The expected angles depend on the
 * level thresholds built into the car record, which differ from test to test. The last two tests
 * go on to the drawn packets: the fill's mask, and the markers of the start prompt that
 * accompanies the gauge.
 */
#include "race_console/clConsoleBarningTurnGage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "common/sprite/clSpriteAnime.h"
#include "common/sprite/clSpriteManager.h"
#include "race/clWorkSpace.h"
#include "race_console/clConsoleBurningTurnStart.h"
#include "tests/support/common/GLTestContext.h"
#include "tests/support/common/GraphicFrameStack.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/CarStatusBuilder.h"
#include "tests/support/race_console/DataTree.h"

namespace {

using tGage = clConsoleBarningTurnGage;

class GageTest : public GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        LinkProgramData(m_dir.path());
        WriteRaceConsoleAnimations(m_dir.path());
        m_stack = std::make_unique<GraphicFrameStack>();
    }
    void TearDown() override { m_stack.reset(); }

    // A gauge of the record's levels, started and running.
    std::unique_ptr<tGage> Running(clCarStatusBuilder& record)
    {
        auto gage = std::make_unique<tGage>(BIKE_NAKED, nullptr, record.get());
        gage->m_started = true;
        gage->m_visible = true;
        gage->update();
        gage->update();
        return gage;
    }
    // Runs one update with the given points and reads the needle in use after it; the index is
    // asked for each time because firing a boost changes it.
    static float LiveAngle(tGage& gage, int points)
    {
        gage.m_param.burningTurnPoint = points;
        gage.update();
        return gage.getNeedleAngle(gage.getNeedleIndex());
    }

    TempWorkDir m_dir;
    clWorkSpace m_work;
    std::unique_ptr<GraphicFrameStack> m_stack;
};

TEST_F(GageTest, TheFillRunsOverTheBandOfTheReachedLevel)
{
    clCarStatusBuilder record;
    record.boost(2, 500, 800);
    tGage gage(BIKE_NAKED, nullptr, record.get());
    EXPECT_EQ(gage.getLevelMax(), 2);
    struct stCase {
        int points;
        float angle;
    };
    // Below 500 points the fill runs from -93 towards -55, so 250 gives -74. From 500 it runs from
    // -48 towards -10, so 650 gives -29. At the top threshold it jumps to 1 and stays there
    // however many points follow.
    for (const stCase& c :
         {stCase{0, -93}, stCase{250, -74}, stCase{500, -48}, stCase{650, -29}, stCase{800, 1}, stCase{5000, 1}}) {
        EXPECT_FLOAT_EQ(LiveAngle(gage, c.points), c.angle) << c.points;
    }
    // One point short of a threshold must still lie in the lower band: 799 gives -48 + 38 * 299 /
    // 300, about -10.13.
    EXPECT_LT(LiveAngle(gage, 499), -55.0f);
    EXPECT_LT(LiveAngle(gage, 799), -10.0f);
    EXPECT_GT(LiveAngle(gage, 799), -10.2f);
}

TEST_F(GageTest, AOneLevelBikesFillNeverTurnsBackAndItsOnlyLampShowsItsOwnPicture)
{
    clCarStatusBuilder one;
    one.boost(1, 500);
    auto gage = Running(one);
    // Lower than any angle of the gauge, so the first comparison passes.
    float last = -1000.0f;
    for (int points = 0; points <= 1500; points += 25) {
        const float angle = LiveAngle(*gage, points);
        EXPECT_GE(angle, last) << points;
        last = angle;
    }
    EXPECT_FLOAT_EQ(last, -10.0f);
    // Lamps are indexed by slot, and the number of levels decides which exist: a one-level bike
    // has only slot 1, a two-level bike slots 1 and 2.
    EXPECT_FALSE(static_cast<bool>(gage->getLamp(0)));
    EXPECT_TRUE(static_cast<bool>(gage->getLamp(1)));
    EXPECT_FALSE(static_cast<bool>(gage->getLamp(2)));
    // The same source picture, 458, is replaced differently by level count: 1151 for the only lamp
    // of a one-level bike, 618 for slot 1 of a two-level bike.
    EXPECT_EQ(gage->getLamp(1).getImageReplace(458), 1151);
    clCarStatusBuilder two;
    two.boost(2, 500, 800);
    tGage twoLevels(BIKE_NAKED, nullptr, two.get());
    EXPECT_EQ(twoLevels.getLamp(1).getImageReplace(458), 618);
    EXPECT_FALSE(static_cast<bool>(twoLevels.getLamp(0)));
    EXPECT_TRUE(static_cast<bool>(twoLevels.getLamp(2)));
}

TEST_F(GageTest, ALevelTwoBoostOfAThreeLevelBikeStartsTheSecondDashAsItFires)
{
    clCarStatusBuilder record;
    record.boost(3, 300, 600, 900);
    auto gage = Running(record);
    gage->m_param.burningTurnPoint = 700;
    gage->update();
    // Remembered because firing switches needles: the old one drains with the dash while the other
    // takes over the live points.
    const int before = gage->getNeedleIndex();
    gage->m_param.burningTurnLevel = 2;
    gage->m_param.burningTurnStart = true;
    gage->m_param.burningTurnCount = 100;
    gage->m_param.burningTurnDash = 700;
    gage->update();
    EXPECT_NE(gage->getNeedleIndex(), before);
    EXPECT_EQ(gage->getDash().getMode(), ANM_ONCE);
    // Both the starting frame and the one after it are accepted, here and for the lamp.
    EXPECT_GE(gage->getDash().getFrame(), 101);
    EXPECT_LE(gage->getDash().getFrame(), 102);
    EXPECT_GE(gage->getLamp(1).getFrame(), 121);
    EXPECT_LE(gage->getLamp(1).getFrame(), 122);
    // The draining fill starts at the fire angle (700 points: a third into the band of
    // level 2) and runs down to -140 with the dash.
    const float fireAngle = -48.0f + 38.0f / 3.0f;
    EXPECT_NEAR(gage->getNeedleAngle(before), fireAngle, 1e-3f);
    gage->m_param.burningTurnStart = false;
    gage->m_param.burningTurnDash = 350;
    // New points arrive while the old fill drains; they must not disturb the needle that fired.
    gage->m_param.burningTurnPoint = 100;
    gage->update();
    // With 350 of 700 dash left, the needle is halfway from the fire angle to -140: (-35.33 + 140)
    // / 2 - 140 is about -87.67.
    EXPECT_NEAR(gage->getNeedleAngle(before), (fireAngle + 140.0f) / 2.0f - 140.0f, 1e-3f);
}

TEST_F(GageTest, WallHitsThrowNoPiecesWhileInvisibleAndNeverMoreThanSeventy)
{
    clCarStatusBuilder record;
    record.boost(3, 300, 600, 900);
    tGage hidden(BIKE_NAKED, nullptr, record.get());
    hidden.m_param.wallHit = true;
    hidden.update();
    EXPECT_EQ(hidden.getLiveCount(), 0);

    auto gage = Running(record);
    for (int i = 0; i < 10; ++i) {
        gage->update();
    }
    gage->m_param.wallHit = true;
    gage->m_param.burningTurnPoint = 1000;
    gage->update();
    gage->m_param.burningTurnPoint = 0;
    // The highest count is kept so that the limit is shown to be reached as well as never passed;
    // a gauge throwing too few pieces would fail too.
    int most = 0;
    for (int frame = 0; frame < 60; ++frame) {
        gage->update();
        most = std::max(most, gage->getLiveCount());
        ASSERT_LE(gage->getLiveCount(), tGage::PIECE_MAX) << frame;
        gage->draw();
    }
    EXPECT_EQ(most, tGage::PIECE_MAX);
    gage->m_param.wallHit = false;
    // With the hits over, no pieces are added and forty updates must be enough for the live ones
    // to run out.
    for (int frame = 0; frame < 40; ++frame) {
        gage->update();
    }
    EXPECT_EQ(gage->getLiveCount(), 0);
}

// The mask coordinate at screen point (x, y) of a drawn quad: the affine map that its
// first three corners fix.
clPoint2f MaskAt(const clSpriteManager::clPacket_& p, float x, float y)
{
    // Corners go round the quad, so 1 and 3 are the neighbours of corner 0 and give its two edges;
    // corner 2 lies opposite.
    const float ax = p.vertex[1][0] - p.vertex[0][0], ay = p.vertex[1][1] - p.vertex[0][1];
    const float bx = p.vertex[3][0] - p.vertex[0][0], by = p.vertex[3][1] - p.vertex[0][1];
    // Zero only for a quad without area, which would make the divisions below meaningless.
    const float det = ax * by - ay * bx;
    const float dx = x - p.vertex[0][0], dy = y - p.vertex[0][1];
    // Solves for the shares s and t of the two edges that lead from corner 0 to the point. For an
    // upright quad 20 wide and 10 high, the point (5, 5) from corner 0 gives det = 200, s = 50 /
    // 200 = 0.25 and t = 100 / 200 = 0.5.
    const float s = (dx * by - dy * bx) / det;
    const float t = (ax * dy - ay * dx) / det;
    return {p.maskUv[0][0] + s * (p.maskUv[1][0] - p.maskUv[0][0]) + t * (p.maskUv[3][0] - p.maskUv[0][0]),
            p.maskUv[0][1] + s * (p.maskUv[1][1] - p.maskUv[0][1]) + t * (p.maskUv[3][1] - p.maskUv[0][1])};
}

TEST_F(GageTest, AScreenPointUnderTheFillKeepsItsMaskCoordinateAtEveryAngle)
{
    clCarStatusBuilder record;
    record.boost(2, 500, 800);
    auto gage = Running(record);
    std::vector<clPoint2f> seen;
    std::vector<float> rotations;
    // These points fall in both bands and past the top, at angles from -93 to 1, so the fill is
    // turned differently each time.
    for (int points : {0, 300, 600, 799, 900}) {
        LiveAngle(*gage, points);
        gage->entryNeedle(gage->getNeedleIndex());
        const std::vector<clSpriteManager::clPacket_> packets = gage->getSpriteList().getFramePackets();
        const auto fill = std::find_if(packets.begin(), packets.end(), [](const auto& p) { return p.mask == 891; });
        ASSERT_NE(fill, packets.end()) << points;
        seen.push_back(MaskAt(*fill, 620.0f, 410.0f));
        // The direction of the quad's first edge. The check below needs it: a steady mask
        // coordinate would prove nothing if the quad had not turned.
        rotations.push_back(
            std::atan2(fill->vertex[1][1] - fill->vertex[0][1], fill->vertex[1][0] - fill->vertex[0][0]));
    }
    for (std::size_t i = 1; i < seen.size(); ++i) {
        EXPECT_NEAR(seen[i].x, seen[0].x, 1e-3f) << i;
        EXPECT_NEAR(seen[i].y, seen[0].y, 1e-3f) << i;
        EXPECT_GT(std::fabs(rotations[i] - rotations[0]), 0.1f) << i;
    }
}

TEST_F(GageTest, ThePromptsMarkersKeepAtMostSixTrailCopiesAndStandStillAtFullFireWait)
{
    clSpriteManager list(255);
    clConsoleBurningTurnStart prompt(BIKE_NAKED, &list);
    prompt.m_visible = true;
    prompt.m_param.useBurningTurn = true;
    prompt.m_param.steer = 0.9f;
    prompt.m_param.burningTurnPoint = 100000;
    for (int i = 0; i < 20; ++i) {
        prompt.update();
    }
    ASSERT_GE(prompt.getLevel(), 1);
    // Levels count from 1 and the table from 0, so the assertion above also keeps the index from
    // going negative.
    const int marker = clConsoleBurningTurnStart::BoostImageID[prompt.getLevel() - 1];
    for (int call = 0; call < 30; ++call) {
        list.begin();
        prompt.draw();
        const auto packets = list.getFramePackets();
        const auto copies =
            std::count_if(packets.begin(), packets.end(), [&](const auto& p) { return p.image == marker; });
        // Two markers, each drawn once itself and at most TRAIL_MAX times more as its trail.
        EXPECT_LE(copies, 2 * (1 + clConsoleBurningTurnStart::TRAIL_MAX)) << call;
        list.end();
    }
    EXPECT_EQ(prompt.getTrailCount(), clConsoleBurningTurnStart::TRAIL_MAX);
    // Full lean and full fire wait bring both markers to the screen's centre line, where the
    // jitter no longer moves them.
    prompt.setRates(1.0f, 1.0f);
    list.begin();
    prompt.draw();
    const auto packets = list.getFramePackets();
    list.end();
    ASSERT_GE(packets.size(), 2u);
    // The second index skips the first marker and its trail to reach the other marker. The middle
    // of two opposite corners is the centre of the quad, whatever its size.
    for (const auto& p : {packets.front(), packets[1 + static_cast<std::size_t>(prompt.getTrailCount())]}) {
        EXPECT_FLOAT_EQ((p.vertex[0][0] + p.vertex[2][0]) / 2.0f, 680.0f);
        EXPECT_FLOAT_EQ((p.vertex[0][1] + p.vertex[2][1]) / 2.0f, 420.0f);
    }
}

}  // namespace
