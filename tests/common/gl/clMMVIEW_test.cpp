/*
 * Exercises the clip distances, aspect ratio, side planes and sphere check of clMMVIEW without the
 * GL fixture. The tests share one view shape, so the numbers in the cases follow from 1360 by 768,
 * 60 degrees and clip distances 1 and 1000.
 */
#include "common/gl/clMMVIEW.h"

#include <gtest/gtest.h>

namespace {

clMMVIEW MakeView() { return clMMVIEW(0, 0, 1360, 768, 60.0f, 1.0f, 1000.0f); }

}  // namespace

TEST(clMMVIEW, SetClipTakesFarFirst)
{
    clMMVIEW view = MakeView();
    view.setClip(2000.0f, 1.0f);
    float zFar = 0.0f;
    float zNear = 0.0f;
    view.getClip(&zFar, &zNear);
    EXPECT_EQ(zFar, 2000.0f);
    EXPECT_EQ(zNear, 1.0f);
    // No assertion follows, so this checks only that a null far output is accepted.
    view.getClip(nullptr, &zNear);
}

TEST(clMMVIEW, SizeSetsAspect)
{
    clMMVIEW view = MakeView();
    EXPECT_FLOAT_EQ(view.m_aspect, 1360.0f / 768.0f);
    view.setViewSize(200, 100);
    EXPECT_FLOAT_EQ(view.m_aspect, 2.0f);
}

TEST(clMMVIEW, PlaneNormalsPointOutOfTheFrustum)
{
    clMMVIEW view = MakeView();
    EXPECT_LT(view.m_left[0], 0.0f);
    EXPECT_GT(view.m_right[0], 0.0f);
    EXPECT_GT(view.m_top[1], 0.0f);
    EXPECT_LT(view.m_bottom[1], 0.0f);
    // Unit length makes the plane product a true distance that can be compared with a radius; a
    // zero fourth term puts the plane through the eye.
    for (const float* plane : {view.m_left, view.m_right, view.m_top, view.m_bottom}) {
        EXPECT_NEAR(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2], 1.0f, 1e-5f);
        EXPECT_FLOAT_EQ(plane[3], 0.0f);
    }
}

TEST(clMMVIEW, SphereTest)
{
    struct stCase {
        const char* name;
        _stmmvector3d centre;
        float radius;
        bool visible;
    };
    // At depth 100 the half width is 100 * tan(30 degrees) * 1360 / 768 = 102.2, so x = -110 lies
    // about 5.4 outside the left plane and a radius of 50 still reaches in. At the far end 1006 -
    // 5 = 1001 misses the limit of 1000, while 1004 - 5 = 999 reaches it.
    const stCase cases[] = {
        {"straight ahead", {0, 0, -100}, 1, true},
        {"beyond far", {0, 0, -(1000 + 5 + 1)}, 5, false},
        {"touching far", {0, 0, -1004}, 5, true},
        {"at the eye, any radius", {0, 0, 0}, 0.001f, true},
        {"behind the near plane test", {0, 0, 3}, 1, false},
        {"slightly behind the eye", {0, 0, 0.5f}, 1, true},
        {"far left", {-1000, 0, -100}, 1, false},
        {"far right", {1000, 0, -100}, 1, false},
        {"far up", {0, 1000, -100}, 1, false},
        {"far down", {0, -1000, -100}, 1, false},
        {"just outside left but large", {-110, 0, -100}, 50, true},
    };
    clMMVIEW view = MakeView();
    for (stCase c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(view.chkFrustum(c.centre, c.radius), c.visible);
    }
}

TEST(clMMVIEW, CheckOffAcceptsEverything)
{
    clMMVIEW view = MakeView();
    view.m_frustum_check = false;
    _stmmvector3d behind{0, 0, 500};
    EXPECT_TRUE(view.chkFrustum(behind, 1));
}

TEST(clMMVIEW, CentreShiftMovesThePlanes)
{
    clMMVIEW view = MakeView();
    view.setPerspectiveCenterX(0.5f);
    _stmmvector3d point{400, 0, -500};
    // Taken after the new centre is set but before setFrustum, so the test also fixes that the
    // planes move in setFrustum and not in the setter.
    const bool before = view.chkFrustum(point, 1);
    view.setFrustum();
    EXPECT_NE(view.chkFrustum(point, 1), before);
}
