#pragma once

#include <array>
#include <cstdint>

// The chase-camera parameters of one view of one bike type, in the order the sequences
// hand them to the player's bike when a race starts or the rider changes view.
struct stBikeCameraData {
    int32_t viewMode;     // the bike model's view mode: 1 chase views, 0 the near view
    float angle;          // projection angle of the race camera, degrees
    float adjustHeight;   // cameraAjust, first value
    float gazeOffsetY;    // cameraYOffs, first value
    float heightOffsetY;  // cameraYOffs, second value
    float zoomScale;      // cameraZLength
    float pitchSpeed;     // camera_yang: the speed (km/h) above which the view pitches down
    float pitchMin;
    float pitchDown;
    float pitchUp;
    float upTilt;         // camera_zang, first value
    float adjustBack;     // cameraAjust, second value
    float adjustForward;  // cameraAjust, third value
    float zangSecond;     // camera_zang, second value (kept, not used)
};
static_assert(sizeof(stBikeCameraData) == 14 * 4);

// The compiled-in camera tables: for each bike type the records of cameras 0 (the chase
// view), 1 (the near view) and 2 (the far chase view).
class clBikeCamera {
public:
    static constexpr int VIEW_NUM = 3;
    using tTable = std::array<stBikeCameraData, VIEW_NUM>;

    // Not constant: the developers' chase-camera panel edits them while a bike rides, and
    // an edit holds in every later race of the process (nothing is saved).
    static tTable bike_camera_nk;
    static tTable bike_camera_ss;
    static tTable bike_camera_bs;
    static tTable bike_camera_am;
    static tTable bike_camera_sm;
    // The five tables by bike type.
    static const std::array<tTable*, 5> camera_data_list;

    // The three records of bike type 0..4; any other value gives the naked bike's.
    static const stBikeCameraData* getCameraData(int bike);
    // The same records, for the panel that edits them.
    static stBikeCameraData* getEditableCameraData(int bike);
};
