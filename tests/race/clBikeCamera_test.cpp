#include "race/clBikeCamera.h"

#include <gtest/gtest.h>

TEST(BikeCameraTest, ABikeOutsideTheFiveTypesGetsTheNakedBikesTable)
{
    for (int bike : {5, -1, 100}) {
        EXPECT_EQ(clBikeCamera::getCameraData(bike), clBikeCamera::bike_camera_nk.data()) << bike;
    }
    for (int bike = 0; bike < 5; ++bike) {
        EXPECT_EQ(clBikeCamera::getCameraData(bike), clBikeCamera::camera_data_list[bike]->data()) << bike;
    }
}

TEST(BikeCameraTest, TheNakedBikesChaseAndNearViews)
{
    const stBikeCameraData* nk = clBikeCamera::getCameraData(0);
    const stBikeCameraData chase = {1,    80.0f, -0.032f, -20.444f, -0.578f, 0.6f, 860.0f,
                                    0.0f, 0.0f,  0.0f,    0.15f,    -23.5f,  0.0f, 2.0f};
    const stBikeCameraData near = {0,    80.0f, 3.884f, 3.362f, -8.269f,  1.5f,    0.0f,
                                   0.0f, 0.2f,  0.2f,   0.35f,  -32.002f, 15.717f, 1.0f};
    for (int view : {0, 1}) {
        const stBikeCameraData& want = view == 0 ? chase : near;
        const stBikeCameraData& got = nk[view];
        EXPECT_EQ(got.viewMode, want.viewMode) << view;
        const float* w = &want.angle;
        const float* g = &got.angle;
        for (int word = 0; word < 13; ++word) {
            EXPECT_EQ(g[word], w[word]) << "view " << view << " word " << word + 1;
        }
    }
}

// Every table: the bike model sees itself in the chase views, not in the near one; two
// bikes look through a narrower lens in camera 2; the near view sits ahead of the chase.
TEST(BikeCameraTest, EveryTableHasAChaseANearAndAFarView)
{
    const float farAngle[5] = {80.0f, 55.256f, 55.503f, 80.0f, 80.0f};
    for (int bike = 0; bike < 5; ++bike) {
        const stBikeCameraData* t = clBikeCamera::getCameraData(bike);
        EXPECT_EQ(t[0].viewMode, 1) << bike;
        EXPECT_EQ(t[1].viewMode, 0) << bike;
        EXPECT_EQ(t[2].viewMode, 1) << bike;
        EXPECT_EQ(t[0].angle, 80.0f) << bike;
        EXPECT_EQ(t[1].angle, 80.0f) << bike;
        EXPECT_EQ(t[2].angle, farAngle[bike]) << bike;
        // The eye's distance behind the bike grows from the near view to camera 2.
        EXPECT_LT(t[1].zoomScale + t[1].adjustBack, t[0].adjustBack) << bike;
        EXPECT_LT(t[0].adjustBack, t[2].adjustBack) << bike;
    }
}
