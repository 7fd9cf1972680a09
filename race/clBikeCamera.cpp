#include "race/clBikeCamera.h"

// Rows: view mode, angle, adjustHeight, gazeOffsetY, heightOffsetY, zoomScale, pitchSpeed,
// pitchMin, pitchDown, pitchUp, upTilt, adjustBack, adjustForward, the second zang value.
//
// Camera 0 follows close behind, camera 1 sits at the rider's head, camera 2 hangs
// further back and higher. The other bikes follow the naked bike's rows, set back by
// their length and raised by their height: the super sports bike is long and low, the
// big scooter and the american long and tall, the motard short and tall. The two long
// sports-type bikes look through a narrower lens from further back in camera 2.
clBikeCamera::tTable clBikeCamera::bike_camera_nk = {{
    {1, 80.0f, -0.032f, -20.444f, -0.578f, 0.6f, 860.0f, 0.0f, 0.0f, 0.0f, 0.15f, -23.5f, 0.0f, 2.0f},
    {0, 80.0f, 3.884f, 3.362f, -8.269f, 1.5f, 0.0f, 0.0f, 0.2f, 0.2f, 0.35f, -32.002f, 15.717f, 1.0f},
    {1, 80.0f, 6.5f, -16.0f, -0.578f, 0.8f, 860.0f, 0.0f, 0.0f, 0.0f, 0.15f, -9.0f, 0.0f, 2.0f},
}};

clBikeCamera::tTable clBikeCamera::bike_camera_ss = {{
    {1, 80.0f, -0.5f, -21.0f, -0.578f, 0.6f, 860.0f, 0.0f, 0.0f, 0.0f, 0.15f, -24.5f, 0.0f, 2.0f},
    {0, 80.0f, 2.9f, 2.6f, -8.269f, 1.5f, 0.0f, 0.0f, 0.2f, 0.2f, 0.35f, -31.2f, 16.4f, 1.0f},
    {1, 55.256f, 8.0f, -17.5f, -0.578f, 0.8f, 860.0f, 0.0f, 0.0f, 0.0f, 0.15f, 12.0f, 0.0f, 2.0f},
}};

clBikeCamera::tTable clBikeCamera::bike_camera_bs = {{
    {1, 80.0f, 0.6f, -19.8f, -0.578f, 0.6f, 860.0f, 0.0f, 0.0f, 0.0f, 0.15f, -25.0f, 0.0f, 2.0f},
    {0, 80.0f, 4.6f, 3.9f, -8.269f, 1.5f, 0.0f, 0.0f, 0.2f, 0.2f, 0.35f, -33.0f, 15.0f, 1.0f},
    {1, 55.503f, 9.0f, -16.5f, -0.578f, 0.8f, 860.0f, 0.0f, 0.0f, 0.0f, 0.15f, 11.0f, 0.0f, 2.0f},
}};

clBikeCamera::tTable clBikeCamera::bike_camera_am = {{
    {1, 80.0f, 0.4f, -20.0f, -0.578f, 0.6f, 860.0f, 0.0f, 0.0f, 0.0f, 0.15f, -25.5f, 0.0f, 2.0f},
    {0, 80.0f, 4.3f, 3.6f, -8.269f, 1.5f, 0.0f, 0.0f, 0.2f, 0.2f, 0.35f, -34.0f, 14.5f, 1.0f},
    {1, 80.0f, 7.0f, -15.5f, -0.578f, 0.8f, 860.0f, 0.0f, 0.0f, 0.0f, 0.15f, -10.5f, 0.0f, 2.0f},
}};

clBikeCamera::tTable clBikeCamera::bike_camera_sm = {{
    {1, 80.0f, 0.8f, -19.5f, -0.578f, 0.6f, 860.0f, 0.0f, 0.0f, 0.0f, 0.15f, -22.5f, 0.0f, 2.0f},
    {0, 80.0f, 4.8f, 4.1f, -8.269f, 1.5f, 0.0f, 0.0f, 0.2f, 0.2f, 0.35f, -30.5f, 15.9f, 1.0f},
    {1, 80.0f, 7.5f, -15.0f, -0.578f, 0.8f, 860.0f, 0.0f, 0.0f, 0.0f, 0.15f, -8.0f, 0.0f, 2.0f},
}};

const std::array<clBikeCamera::tTable*, 5> clBikeCamera::camera_data_list = {
    &bike_camera_nk, &bike_camera_ss, &bike_camera_bs, &bike_camera_am, &bike_camera_sm,
};

const stBikeCameraData* clBikeCamera::getCameraData(int bike) { return getEditableCameraData(bike); }

stBikeCameraData* clBikeCamera::getEditableCameraData(int bike)
{
    const bool known = bike >= 0 && bike < static_cast<int>(camera_data_list.size());
    return camera_data_list[known ? bike : 0]->data();
}
