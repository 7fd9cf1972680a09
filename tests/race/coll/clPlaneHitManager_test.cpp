/*
 * Exercises the plane manager as a single shared instance: the fixture builds it from a list,
 * chk() runs a segment against the planes, and destroy() ends it after each test. Expected hits on
 * a crossed plane lie 2 units off it on the side it faces, and reported normals point against that
 * facing. While an instance exists a further create() changes nothing, so a test that wants new
 * planes must destroy the old one first.
 */
#include "race/coll/clPlaneHitManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using stPlane = clPlaneHitManager::stPlane;
using stPlaneHeader = clPlaneHitManager::stPlaneHeader;

// An upright triangle in the plane z = depth, facing +z.
stPlane FacingPlusZ(float depth) { return {{{0, 0, depth}, {100, 0, depth}, {0, 100, depth}, {0, 0, 0}}, 3}; }

class PlaneHitManagerTest : public ::testing::Test {
protected:
    // Runs before m_planes is destructed, so the manager goes before its list does and the next
    // test starts without an instance.
    void TearDown() override { clPlaneHitManager::destroy(); }

    // Creates the manager from the planes (kept here, as a course keeps its list).
    clPlaneHitManager& create(std::vector<stPlane> planes)
    {
        // Call this only with no instance alive: the list is replaced here, yet create() would
        // keep the old manager.
        m_planes = std::move(planes);
        clPlaneHitManager::create(stPlaneHeader{m_planes.data(), static_cast<int>(m_planes.size())}, 128);
        return *clPlaneHitManager::getInstance();
    }

private:
    std::vector<stPlane> m_planes;
};

TEST_F(PlaneHitManagerTest, ASegmentEnteringAPlaneAgainstItsFacingIsReported)
{
    struct Case {
        const char* what;
        stVector3 start, end;
        bool reported;
        stVector3 hit;
    };
    // The plane is crossed at z = 0 and reported at 2, but a segment lying in it gets its own
    // start, unshifted. (80, 80) is within the 0 to 100 bounds yet past the slanted edge x + y =
    // 100, so a bounds test alone would not turn it away.
    const Case cases[] = {
        {"through it", {20, 20, 10}, {20, 20, -10}, true, {20, 20, 2}},
        {"ending on it", {20, 20, 10}, {20, 20, 0}, true, {20, 20, 2}},
        {"lying in it: its start", {10, 10, 0}, {30, 30, 0}, true, {10, 10, 0}},
        {"from the back side", {20, 20, -10}, {20, 20, 10}, false, {}},
        {"stopping short", {20, 20, 10}, {20, 20, 5}, false, {}},
        {"beside the triangle", {80, 80, 10}, {80, 80, -10}, false, {}},
        {"outside its bounds", {500, 20, 10}, {500, 20, -10}, false, {}},
    };
    const clPlaneHitManager& manager = create({FacingPlusZ(0)});
    for (const Case& c : cases) {
        stVector3 hit = {-1, -1, -1};
        stVector3 normal = {-1, -1, -1};
        ASSERT_EQ(manager.chk(c.start, c.end, hit, normal), c.reported) << c.what;
        if (c.reported) {
            EXPECT_FLOAT_EQ(hit.x, c.hit.x) << c.what;
            EXPECT_FLOAT_EQ(hit.y, c.hit.y) << c.what;
            EXPECT_FLOAT_EQ(hit.z, c.hit.z) << c.what;
            EXPECT_EQ(normal.z, -1.0f) << c.what;
        } else {
            EXPECT_EQ(hit.x, -1.0f) << c.what;
            EXPECT_EQ(normal.z, -1.0f) << c.what;
        }
    }
}

TEST_F(PlaneHitManagerTest, TheEarlierOfTwoCrossedPlanesAnswers)
{
    struct Case {
        float first, second;
        float hitZ;
    };
    // List order decides, not distance: going down from z = 10 the plane at 5 is met first, but
    // with 0 listed first the answer is 0 + 2 = 2; swapped, it is 5 + 2 = 7.
    for (const Case& c : {Case{0, 5, 2}, Case{5, 0, 7}}) {
        const clPlaneHitManager& manager = create({FacingPlusZ(c.first), FacingPlusZ(c.second)});
        stVector3 hit = {};
        stVector3 normal = {};
        ASSERT_TRUE(manager.chk({20, 20, 10}, {20, 20, -10}, hit, normal));
        EXPECT_FLOAT_EQ(hit.z, c.hitZ) << c.first << "," << c.second;
        clPlaneHitManager::destroy();
    }
}

TEST_F(PlaneHitManagerTest, AQuadIsTestedOverItsFourEdgesWithTheNormalLeftAsBuilt)
{
    clPlaneHitManager& manager = create({});
    EXPECT_EQ(manager.addPlane({{{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}}, 4}), 1);
    stVector3 hit = {};
    stVector3 normal = {};
    // (10, 90) is outside the triangle of the first three corners, where y <= x, so this hit
    // depends on the fourth corner.
    ASSERT_TRUE(manager.chk({10, 90, 10}, {10, 90, -10}, hit, normal));
    EXPECT_FLOAT_EQ(hit.z, 2.0f);
    // The cross product of the unit edge directions (1, 0, 0) and (0.707, 0.707, 0).
    EXPECT_NEAR(normal.z, -0.70710678, 1e-6);
    EXPECT_FALSE(manager.chk({110, 90, 10}, {110, 90, -10}, hit, normal));
}

TEST_F(PlaneHitManagerTest, AnEmptyListNeverReports)
{
    const clPlaneHitManager& manager = create({});
    stVector3 hit = {};
    stVector3 normal = {};
    EXPECT_FALSE(manager.chk({20, 20, 10}, {20, 20, -10}, hit, normal));
}

TEST_F(PlaneHitManagerTest, ASecondCreateKeepsTheFirstAndDestroyEndsIt)
{
    EXPECT_EQ(clPlaneHitManager::getInstance(), nullptr);
    const clPlaneHitManager* first = &create({FacingPlusZ(0)});
    // Had this plane replaced the first, the hit below would be at 5 + 2 = 7 instead of 2.
    const std::vector<stPlane> other = {FacingPlusZ(5)};
    clPlaneHitManager::create(stPlaneHeader{const_cast<stPlane*>(other.data()), 1}, 128);
    ASSERT_EQ(clPlaneHitManager::getInstance(), first);
    stVector3 hit = {};
    stVector3 normal = {};
    ASSERT_TRUE(first->chk({20, 20, 10}, {20, 20, -10}, hit, normal));
    EXPECT_FLOAT_EQ(hit.z, 2.0f);
    clPlaneHitManager::destroy();
    EXPECT_EQ(clPlaneHitManager::getInstance(), nullptr);
}

}  // namespace
