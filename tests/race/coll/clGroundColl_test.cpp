/*
 * Runs the static ground queries and the moving collider on small hand-built grids whose answers
 * can be worked out on paper. A fixture of triangles and walls becomes the installed ground
 * through a ScopedGround, and the queries read it from there. A collider takes one sample when
 * built and another at setPosition; chkWall then tests the step between the two, and stop places
 * the mover by the hit that chkWall left. chk2Point answers for a whole step in one call and asks
 * the wall planes before the grid. Ground and plane manager are shared state, so the test class
 * clears both after every test.
 */
#include "race/coll/clGroundColl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "race/coll/clPlaneHitManager.h"
#include "tests/support/race/GroundGridWriter.h"
#include "tests/support/race/ScopedGround.h"

namespace {

stGridTriangle Triangle(stVector3 a, stVector3 b, stVector3 c, uint32_t attribute = 0, uint32_t wallEdges = 0)
{
    return {{a, b, c}, attribute, wallEdges};
}

// The square [0, 100]² as two triangles on the diagonal from (0, 0) to (100, 100): first
// the one with x ≥ z at height `first`, then the one with x ≤ z at `second`.
stGridFixture SplitSquare(float first, float second)
{
    stGridFixture f;
    f.triangles.push_back(Triangle({0, first, 0}, {100, first, 0}, {100, first, 100}, 1));
    f.triangles.push_back(Triangle({0, second, 0}, {100, second, 100}, {0, second, 100}, 2));
    return f;
}

class GroundCollTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // TearDown also runs after a failed ASSERT, so nothing left behind can answer in the next
        // test. Many tests never call create, so destroy is called here without a manager too.
        clPlaneHitManager::destroy();
        clGroundColl::setGround(nullptr, nullptr);
    }
};

TEST_F(GroundCollTest, OnASharedEdgeTheFirstTriangleAnswersAndTheHeightSearchTakesTheHigher)
{
    struct Case {
        float first, second;
        float chkHeight;
        unsigned long chkAttribute;
        float searchHeight;
        unsigned long searchAttribute;
    };
    // The point's y of 20 is above both triangles. At equal heights the height search ends with
    // the later triangle (attribute 2) where chkPoint keeps the first, so a tie replaces the
    // earlier find.
    for (const Case& c : {Case{0, 0, 0, 1, 0, 2}, Case{0, 10, 0, 1, 10, 2}, Case{10, 0, 10, 1, 10, 1}}) {
        const ScopedGround ground(SplitSquare(c.first, c.second));
        const stVector3 onEdge = {50, 20, 50};
        float height = -1;
        unsigned long attribute = 0;
        ASSERT_TRUE(clGroundColl::chkPoint(&onEdge, &height, nullptr, &attribute));
        EXPECT_EQ(height, c.chkHeight) << c.first << "/" << c.second;
        EXPECT_EQ(attribute, c.chkAttribute) << c.first << "/" << c.second;
        ASSERT_TRUE(clGroundColl::chkPoint2(&onEdge, &height, nullptr));
        EXPECT_EQ(height, c.chkHeight) << c.first << "/" << c.second;
        ASSERT_TRUE(clGroundColl::chkPointHeightDifference(&onEdge, 0, &height, nullptr, &attribute));
        EXPECT_EQ(height, c.searchHeight) << c.first << "/" << c.second;
        EXPECT_EQ(attribute, c.searchAttribute) << c.first << "/" << c.second;
    }
}

TEST_F(GroundCollTest, ThePointQueryGivesTheGroundsHeightNormalAndBits)
{
    stGridFixture ramp = RampGrid(0, 0, 100, 100, 0, 50);
    ramp.triangles[0].attribute = ramp.triangles[1].attribute = 0x20001;
    const ScopedGround ground(ramp);
    const stVector3 point = {40, 500, 70};
    float height = 0;
    stVector3 normal = {};
    unsigned long attribute = 0;
    ASSERT_TRUE(clGroundColl::chkPoint(&point, &height, &normal, &attribute));
    // The ramp climbs 50 over 100, so x = 40 gives 20, and the normal is (-0.5, 1, 0) divided by
    // sqrt(1.25). The point's own y of 500 plays no part.
    EXPECT_NEAR(height, 20.0f, 1e-4f);
    EXPECT_NEAR(normal.x, -0.4472136, 1e-6);
    EXPECT_NEAR(normal.y, 0.8944272, 1e-6);
    EXPECT_EQ(normal.z, 0.0f);
    EXPECT_EQ(attribute, 0x20001u);
}

TEST_F(GroundCollTest, TheHeightSearchOnABridgeWithAnAllowanceOfTen)
{
    struct Case {
        float y;
        float height;
    };
    // The search takes the highest ground at or below y + 10, and if there is none, the ground
    // nearest in height. From -50 the limit is -40: the road is 40 above it and the deck 140, so
    // the road wins.
    const Case cases[] = {
        {95, 100},   // the deck lies below y + 10
        {90, 100},   // exactly at y + 10
        {89, 0},     // the deck lies above: the road below
        {-50, 0},    // nothing below: the nearer in height
        {-200, 0},   // the same, further down
        {500, 100},  // both below: the higher
    };
    for (const bool upperFirst : {false, true}) {
        stGridFixture bridge = upperFirst ? TwoDeckGrid(0, 0, 100, 100, 100, 0) : TwoDeckGrid(0, 0, 100, 100, 0, 100);
        const ScopedGround ground(bridge);
        for (const Case& c : cases) {
            const stVector3 point = {30, c.y, 60};
            float height = 1;
            stVector3 normal = {};
            EXPECT_TRUE(clGroundColl::chkPointHeightDifference(&point, 10, &height, &normal, nullptr)) << c.y;
            EXPECT_EQ(height, c.height) << c.y << (upperFirst ? " upper first" : " lower first");
            EXPECT_EQ(normal.y, 1.0f) << c.y;
        }
    }
}

TEST_F(GroundCollTest, TheHeightSearchWritesBeforeItReadsThePoint)
{
    const ScopedGround ground(TwoDeckGrid(0, 0, 100, 100, 0, 100));
    stVector3 point = {30, 150, 60};
    float height = 0;
    ASSERT_TRUE(clGroundColl::chkPointHeightDifference(&point, 0, &height, nullptr, nullptr));
    EXPECT_EQ(height, 100.0f);
    // Searched from -100000: both decks lie above, the lower is nearer.
    ASSERT_TRUE(clGroundColl::chkPointHeightDifference(&point, 0, &point.y, nullptr, nullptr));
    // Here the output is the point's own y. The search stores its start value of -100000 through
    // the output before it reads the point, so it looks from there and not from 150, and gives 0
    // where the call above gave 100. A caller that passes one variable for both gets the lowest
    // ground.
    EXPECT_EQ(point.y, 0.0f);
}

TEST_F(GroundCollTest, AVerticalTriangleGivesTheReferenceHeight)
{
    stGridFixture wall;
    // All three vertices have x = 50, so the plane's b is 0 and its equation can't be solved for
    // y.
    wall.triangles.push_back(Triangle({50, 0, 0}, {50, 100, 0}, {50, 0, 100}, 4));
    const ScopedGround ground(wall);
    const stVector3 point = {50, 37, 20};
    float height = 0;
    stVector3 normal = {};
    ASSERT_TRUE(clGroundColl::chkPoint(&point, &height, &normal, nullptr));
    // Instead of a quotient by zero, chkPoint gives back the point's own y, and the height search
    // below gives y plus the allowance, 37 + 10 = 47.
    EXPECT_EQ(height, 37.0f);
    EXPECT_EQ(normal.y, 0.0f);
    ASSERT_TRUE(clGroundColl::chkPointHeightDifference(&point, 10, &height, nullptr, nullptr));
    EXPECT_EQ(height, 47.0f);
}

TEST_F(GroundCollTest, AnEmptyCellHasNoGroundAndTheSearchLeavesMinus100000)
{
    stGridFixture apart = FlatGrid(0, 0, 100, 100, 5);
    AddQuad(apart, 900, 0, 1000, 100, 5, 5, 5, 5);
    const ScopedGround ground(apart);
    const stVector3 point = {500, 5, 50};
    float height = 3;
    EXPECT_FALSE(clGroundColl::chkPoint(&point, &height, nullptr, nullptr));
    EXPECT_FALSE(clGroundColl::chkPoint2(&point, &height, nullptr));
    EXPECT_EQ(height, 3.0f);
    // Unlike the two point queries, the height search overwrites its output even when it fails, so
    // a caller can't keep an old height in it.
    EXPECT_FALSE(clGroundColl::chkPointHeightDifference(&point, 10, &height, nullptr, nullptr));
    EXPECT_EQ(height, -100000.0f);
    const stVector3 off = {5000, 5, 50};
    height = 3;
    EXPECT_FALSE(clGroundColl::chkPointHeightDifference(&off, 10, &height, nullptr, nullptr));
    EXPECT_EQ(height, -100000.0f);
}

TEST_F(GroundCollTest, WithoutAGridTheQueriesAnswerFalseAndLeaveTheirOutputs)
{
    const stVector3 point = {50, 5, 50};
    float height = 3;
    stVector3 normal = {7, 7, 7};
    unsigned long attribute = 9;
    EXPECT_FALSE(clGroundColl::chkPoint(&point, &height, &normal, &attribute));
    EXPECT_FALSE(clGroundColl::chkPoint2(&point, &height, &normal));
    // With no grid the height search returns before it stores -100000, unlike on a grid without
    // ground at the point.
    EXPECT_FALSE(clGroundColl::chkPointHeightDifference(&point, 10, &height, &normal, &attribute));
    EXPECT_EQ(height, 3.0f);
    EXPECT_EQ(normal.x, 7.0f);
    EXPECT_EQ(attribute, 9u);
}

TEST_F(GroundCollTest, TheSecondPointQueryTriesGridZeroThenGridOne)
{
    const ScopedGround ground(FlatGrid(0, 0, 100, 100, 5), FlatGrid(0, 0, 300, 100, 7));
    struct Case {
        float x;
        bool found;
        float height;
    };
    // At x = 50 both grids have ground and grid 0 wins with 5; 200 is past its edge, so grid 1
    // gives 7; 400 is past both, and the height stays -1.
    for (const Case& c : {Case{50, true, 5}, Case{200, true, 7}, Case{400, false, -1}}) {
        const stVector3 point = {c.x, 0, 50};
        float height = -1;
        EXPECT_EQ(clGroundColl::chkPoint2(&point, &height, nullptr), c.found) << c.x;
        EXPECT_EQ(height, c.height) << c.x;
    }
    // Moves the height-5 grid to place 1 and empties place 0: chkPoint looks at place 0 alone,
    // while chkPoint2 passes over the empty one.
    clGroundColl::setGround(nullptr, ground.header());
    const stVector3 point = {50, 0, 50};
    float height = -1;
    EXPECT_FALSE(clGroundColl::chkPoint(&point, &height, nullptr, nullptr));
    EXPECT_TRUE(clGroundColl::chkPoint2(&point, &height, nullptr));
    EXPECT_EQ(height, 5.0f);
}

TEST_F(GroundCollTest, TheColliderGroundsItsSamples)
{
    stGridFixture ramp = RampGrid(0, 0, 100, 100, 0, 50);
    ramp.triangles[0].attribute = ramp.triangles[1].attribute = 0x10;
    const ScopedGround ground(ramp);
    clGroundColl collider(40, 99, 70);
    EXPECT_TRUE(collider.getFlag());
    EXPECT_NEAR(collider.getPosY(), 20.0f, 1e-4f);
    EXPECT_EQ(collider.getPosX(), 40.0f);
    EXPECT_EQ(collider.getPosZ(), 70.0f);
    EXPECT_NE(collider.getGrdPlane(), nullptr);
    EXPECT_EQ(collider.getGrdAtrb(), 0x10u);
    EXPECT_FALSE(collider.setPosition(140, 99, 70));
    EXPECT_FALSE(collider.getFlag());
    // Off the ground the sample keeps the y it was given, and plane and attribute are cleared
    // instead of keeping the last sample's.
    EXPECT_EQ(collider.getPosY(), 99.0f);
    EXPECT_EQ(collider.getGrdPlane(), nullptr);
    EXPECT_EQ(collider.getGrdAtrb(), 0u);
    EXPECT_TRUE(collider.setPosition(80, 0, 10));
    EXPECT_NEAR(collider.getPos().y, 40.0f, 1e-4f);
}

// Steps over the square [0, 100]² against one wall of its cell.
TEST_F(GroundCollTest, AStepCrossesAWallSegmentUnlessParallelOrOfNoLength)
{
    struct Case {
        const char* what;
        stGridWall wall;
        stLine step;
        bool crosses;
        float hitX, hitZ, normalX;
    };
    // The ends of both segments count as touching. Parallel segments and those of no length have a
    // zero cross product, so there is no single crossing point to compute and the answer is false.
    // In the crossing cases a wall drawn toward +z has its normal at -x, the one drawn toward -z
    // at +x.
    const Case cases[] = {
        {"across", {50, 0, 50, 100}, {10, 50, 90, 50}, true, 50, 50, -1},
        {"across the other way", {50, 100, 50, 0}, {90, 50, 10, 50}, true, 50, 50, 1},
        {"ending on the wall", {50, 0, 50, 100}, {10, 50, 50, 50}, true, 50, 50, -1},
        {"starting on the wall", {50, 0, 50, 100}, {50, 50, 90, 50}, true, 50, 50, -1},
        {"touching the wall's end", {50, 50, 50, 100}, {10, 50, 90, 50}, true, 50, 50, -1},
        {"short of the wall", {50, 0, 50, 100}, {10, 50, 40, 50}, false, 0, 0, 0},
        {"along the wall", {0, 50, 100, 50}, {10, 50, 90, 50}, false, 0, 0, 0},
        {"beside and parallel", {20, 10, 100, 90}, {10, 10, 90, 90}, false, 0, 0, 0},
        {"no length", {50, 0, 50, 100}, {50, 50, 50, 50}, false, 0, 0, 0},
        {"a wall of no length", {50, 50, 50, 50}, {10, 50, 90, 50}, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        stGridFixture square = FlatGrid(0, 0, 100, 100, 0);
        square.walls.push_back(c.wall);
        const ScopedGround ground(square);
        clGroundColl collider(c.step.x1, 0, c.step.z1);
        collider.setPosition(c.step.x2, 0, c.step.z2);
        ASSERT_EQ(collider.chkWall(), c.crosses) << c.what;
        if (c.crosses) {
            EXPECT_FLOAT_EQ(collider.getWallHitPos().x, c.hitX) << c.what;
            EXPECT_FLOAT_EQ(collider.getWallHitPos().z, c.hitZ) << c.what;
            EXPECT_FLOAT_EQ(collider.getWallNormal().x, c.normalX) << c.what;
            EXPECT_EQ(collider.getWallNormal().y, 0.0f) << c.what;
            EXPECT_EQ(collider.getWallNormal().z, 0.0f) << c.what;
        }
    }
}

// The right edge (x = 100) of the lower triangle is a wall; the triangle is given in the
// winding the writer turns, so the bit follows its edge.
stGridFixture SquareWithWallEdge()
{
    stGridFixture f;
    // The last argument has one bit for each edge, and 2 is bit 1: the edge from the second vertex
    // to the third, which lies at x = 100.
    f.triangles.push_back(Triangle({0, 0, 0}, {100, 0, 0}, {100, 0, 100}, 0, 2));
    f.triangles.push_back(Triangle({0, 0, 0}, {100, 0, 100}, {0, 0, 100}));
    return f;
}

TEST_F(GroundCollTest, ATrianglesWallEdgeIsTriedBeforeTheCellsWalls)
{
    stGridFixture square = SquareWithWallEdge();
    square.walls.push_back({90, 0, 90, 100});
    const ScopedGround ground(square);
    clGroundColl collider(80, 0, 20);
    // The step crosses the cell's wall at 90 and then the edge at 100, yet the edge is reported:
    // the order is by kind of wall, not by distance.
    collider.setPosition(120, 0, 20);
    ASSERT_TRUE(collider.chkWall());
    EXPECT_EQ(collider.getWallHitPos().x, 100.0f);
    EXPECT_EQ(collider.getWallHitPos().z, 20.0f);
    // The edge's normal points out of the triangle.
    EXPECT_EQ(collider.getWallNormal().x, 1.0f);
    clGroundColl inside(80, 0, 20);
    inside.setPosition(95, 0, 20);
    ASSERT_TRUE(inside.chkWall());
    EXPECT_EQ(inside.getWallHitPos().x, 90.0f);
    EXPECT_EQ(inside.getWallNormal().x, -1.0f);
}

TEST_F(GroundCollTest, StopPutsTheMoverTwoUnitsBackOrAtThePreviousSample)
{
    struct Case {
        const char* what;
        float wallX;
        stLine step;
        bool grounded;
        float x;
        float y;
    };
    // The road ends at x = 50. A wall at 45 gives 45 - 2 = 43, on the road. A wall at 53 gives 51,
    // off it, so the mover goes back to the previous sample at 40. With the wall at 65 neither 63
    // nor the previous 60 has ground: stop gives false, x is 60 and y keeps the 9 it was given.
    const Case cases[] = {
        {"ground behind the wall", 45, {40, 50, 60, 50}, true, 43, 0},
        {"no ground 2 units back", 53, {40, 50, 60, 50}, true, 40, 0},
        {"no ground at all", 65, {60, 50, 70, 50}, false, 60, 9},
    };
    for (const Case& c : cases) {
        stGridFixture road = FlatGrid(0, 0, 50, 100, 0);
        road.walls.push_back({c.wallX, 0, c.wallX, 100});
        const ScopedGround ground(road);
        clGroundColl collider(c.step.x1, 9, c.step.z1);
        collider.setPosition(c.step.x2, 9, c.step.z2);
        ASSERT_TRUE(collider.chkWall()) << c.what;
        EXPECT_EQ(collider.stop(), c.grounded) << c.what;
        EXPECT_EQ(collider.getFlag(), c.grounded) << c.what;
        EXPECT_FLOAT_EQ(collider.getPosX(), c.x) << c.what;
        EXPECT_EQ(collider.getPosY(), c.y) << c.what;
        EXPECT_EQ(collider.getPosZ(), 50.0f) << c.what;
    }
}

TEST_F(GroundCollTest, StopMovesNothingForAStepOfNoLength)
{
    const ScopedGround ground(FlatGrid(0, 0, 50, 100, 0));
    clGroundColl collider(40, 9, 50);
    collider.setPosition(40, 9, 50);
    // Two equal samples give no direction to step back along, so stop answers false although there
    // is ground under the point.
    EXPECT_FALSE(collider.stop());
    EXPECT_EQ(collider.getPosX(), 40.0f);
}

TEST_F(GroundCollTest, WithoutAGridTheColliderIsOffTheGrid)
{
    clGroundColl collider(40, 9, 50);
    EXPECT_FALSE(collider.getFlag());
    EXPECT_EQ(collider.getGrdPlane(), nullptr);
    EXPECT_FALSE(collider.setPosition(60, 9, 50));
    EXPECT_FALSE(collider.chkWall());
    EXPECT_FALSE(collider.stop());
    const stVector3 from = {40, 0, 50};
    const stVector3 to = {60, 0, 50};
    stVector3 hit = {1, 2, 3};
    stVector3 normal = {4, 5, 6};
    EXPECT_FALSE(clGroundColl::chk2Point(&from, &to, &hit, &normal));
    EXPECT_EQ(hit.x, 1.0f);
    EXPECT_EQ(normal.x, 4.0f);
}

TEST_F(GroundCollTest, AStepEndingOnGroundReportsNoGridWall)
{
    stGridFixture square = FlatGrid(0, 0, 100, 100, 0);
    square.walls.push_back({50, 0, 50, 100});
    const ScopedGround ground(square);
    const stVector3 from = {40, 0, 50};
    const stVector3 to = {60, 0, 50};
    stVector3 hit = {1, 2, 3};
    stVector3 normal = {4, 5, 6};
    // The step does cross the wall at 50, and chkWall reports such a crossing, but chk2Point
    // doesn't give a grid wall to a step that ends on ground. The outputs stay untouched.
    EXPECT_FALSE(clGroundColl::chk2Point(&from, &to, &hit, &normal));
    EXPECT_EQ(hit.x, 1.0f);
    EXPECT_EQ(normal.x, 4.0f);
}

// The road [0, 50] × [0, 100] at heights 0 and 100 with its edge wall at x = 50: a step
// off the road stops 2 short of the wall, on the ground of the mover's own level.
TEST_F(GroundCollTest, AStepLeavingTheRoadStopsAtTheGridWallOnTheMoversLevel)
{
    stGridFixture road = TwoDeckGrid(0, 0, 50, 100, 0, 100);
    road.walls.push_back({50, 0, 50, 100});
    const ScopedGround ground(road);
    // Both decks share one wall, since grid walls have no height. The height of the hit has to
    // come from the mover's y, or the upper mover would be set down on the road below.
    for (const float level : {0.0f, 100.0f}) {
        const stVector3 from = {40, level, 50};
        const stVector3 to = {60, level, 50};
        stVector3 hit = {};
        stVector3 normal = {};
        ASSERT_TRUE(clGroundColl::chk2Point(&from, &to, &hit, &normal)) << level;
        EXPECT_EQ(hit.x, 48.0f) << "2 back from the wall, where the collider stopped";
        EXPECT_EQ(hit.y, level);
        EXPECT_EQ(hit.z, 50.0f);
        EXPECT_EQ(normal.x, -1.0f);
    }
}

// A mover riding on into a grid wall at a slant, put each frame where the wall stopped
// it, stays on the road at every slant: it is never left on the wall's own line, from
// where the next crossing, rounded to the far side, would let it through.
TEST_F(GroundCollTest, AMoverPushingOnIntoAGridWallAtAnySlantStaysOnTheRoad)
{
    for (int degrees = 1; degrees < 180; degrees += 2) {
        // The square road [-500, 500]² turned by `degrees`, walled on its edges.
        const double turn = degrees * 3.14159265358979 / 180.0;
        const auto corner = [turn](double x, double z) {
            return stVector3{static_cast<float>(x * std::cos(turn) - z * std::sin(turn)), 0.0f,
                             static_cast<float>(x * std::sin(turn) + z * std::cos(turn))};
        };
        const stVector3 c[4] = {corner(-500, -500), corner(500, -500), corner(500, 500), corner(-500, 500)};
        stGridFixture road;
        road.triangles = {Triangle(c[0], c[1], c[2]), Triangle(c[0], c[2], c[3])};
        for (int k = 0; k < 4; ++k) {
            road.walls.push_back({c[k].x, c[k].z, c[(k + 1) % 4].x, c[(k + 1) % 4].z});
        }
        const ScopedGround ground(road);
        // Heading out through the edge at x = 500 at a slant, 9 units a step.
        const stVector3 step = corner(8.0, 4.0);
        stVector3 at = corner(400, 0);
        // From 400 at 8 a frame toward the edge, the mover is at 496 after 12 frames and crosses
        // in the 13th, so the remaining frames push against the wall.
        for (int frame = 0; frame < 60; ++frame) {
            const stVector3 to = {at.x + step.x, 0.0f, at.z + step.z};
            stVector3 hit{};
            stVector3 normal{};
            // The hit is fed back as the next start. A step that reports no wall is taken in full,
            // so one missed crossing puts the mover off the road and the check below fails.
            at = clGroundColl::chk2Point(&at, &to, &hit, &normal) ? hit : to;
            const stVector3 above = {at.x, 10.0f, at.z};
            float height = 0.0f;
            ASSERT_TRUE(clGroundColl::chkPoint(&above, &height, nullptr, nullptr))
                << "turned " << degrees << " degrees, frame " << frame;
        }
    }
}

TEST_F(GroundCollTest, AWallPlaneAnswersFirstWithTheGroundHeightAtItsHit)
{
    stGridFixture square = RampGrid(0, 0, 100, 100, 0, 10);
    const ScopedGround ground(square);
    const std::vector<clPlaneHitManager::stPlane> wall = UprightWall(30, 100, 30, 0, 0, 50);
    clPlaneHitManager::create({const_cast<clPlaneHitManager::stPlane*>(wall.data()), 2}, 128);
    const stVector3 from = {40, 4, 50};
    const stVector3 to = {20, 4, 50};
    stVector3 hit = {};
    stVector3 normal = {};
    ASSERT_TRUE(clGroundColl::chk2Point(&from, &to, &hit, &normal));
    // The step goes toward -x and meets the plane at 30, so 2 back is 32. The height there is the
    // ramp's 32 * 0.1 = 3.2 and not the mover's 4.
    EXPECT_FLOAT_EQ(hit.x, 32.0f);
    EXPECT_NEAR(hit.y, 3.2f, 1e-5f);
    EXPECT_FLOAT_EQ(hit.z, 50.0f);
    // The plane's normal points along the step, away from the mover: a plane stops steps that go
    // with its normal.
    EXPECT_EQ(normal.x, -1.0f);
    // From its back side the plane lets the step through, onto the ground.
    EXPECT_FALSE(clGroundColl::chk2Point(&to, &from, &hit, &normal));
}

TEST_F(GroundCollTest, CreateWallAddsTheMarkedTrianglesOncePerCell)
{
    EXPECT_EQ(clGroundColl::createWall(), -1);
    const clPlaneHitManager::stPlaneHeader none = {nullptr, 0};
    clPlaneHitManager::create(none, 128);
    EXPECT_EQ(clGroundColl::createWall(), 0);
    {
        const ScopedGround ground(FlatGrid(0, 0, 500, 100, 0));
        EXPECT_EQ(clGroundColl::createWall(), 0);
    }
    stGridFixture marked = FlatGrid(0, 0, 500, 100, 0);
    // The top bit of the attribute marks a triangle. This one spans x 150 to 250 across the cell
    // border at 200, so it is in two cells and is added twice; the next one lies in one cell, and
    // the third has another bit. That makes 2 + 1 + 0 = 3.
    marked.triangles.push_back(Triangle({150, 0, 10}, {250, 0, 10}, {250, 40, 10}, 0x80000000u));
    marked.triangles.push_back(Triangle({20, 0, 20}, {40, 0, 20}, {40, 40, 20}, 0x80000001u));
    marked.triangles.push_back(Triangle({20, 0, 30}, {40, 0, 30}, {40, 40, 30}, 0x40000000u));
    const ScopedGround ground(marked);
    EXPECT_EQ(clGroundColl::createWall(), 3);
    // The upright triangle from x 20 to 40 at z = 20 now stops a step through it.
    stVector3 hit = {};
    stVector3 normal = {};
    // At x = 38 the triangle reaches from height 0 to 36, so y = 2 passes through it. The step
    // ends at z = 15, short of the other marked triangle at z = 10.
    EXPECT_TRUE(clPlaneHitManager::getInstance()->chk({38, 2, 25}, {38, 2, 15}, hit, normal));
}

}  // namespace
