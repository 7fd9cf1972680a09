#pragma once

#include <array>
#include <filesystem>

// The 3D scenes of the bike and course select, written at the very paths the program
// reads below a root folder: the three menu scripts and the five course preview models.

// "data/lua/menu/menu_common.lua": light 0 white from in front of the scenes (lights 1
// to 3 dark), a 45° camera at MENU_COMMON_EYE looking at the origin, the view centred.
inline constexpr std::array<float, 3> MENU_COMMON_EYE{0.0f, 50.0f, 50.0f};
// "data/lua/menu/bike_select.lua": a camera at BIKE_EYE looking at BIKE_TARGET, the
// view centred. The turntable's circle has radius BIKE_RADIUS; place p lies at
// 90° + 72° p round it (place 0 nearest the camera, place 1 to the left), every bike
// facing the same way; bike b's own field of view is 30 + b, and none has an offset.
inline constexpr std::array<float, 3> BIKE_EYE{0.0f, 3.0f, 40.0f};
inline constexpr std::array<float, 3> BIKE_TARGET{0.0f, 3.0f, 0.0f};
inline constexpr float BIKE_RADIUS = 10.0f;
inline constexpr float BIKE_FOV = 45.0f;
// "data/lua/menu/course_select_course.lua": the view centred on COURSE_CENTER (screen
// pixels), every course seen from (0, 0, 60) towards its model at the origin, turning
// COURSE_TURN degrees a frame.
inline constexpr std::array<float, 2> COURSE_CENTER{900.0f, 300.0f};
inline constexpr float COURSE_TURN = 2.0f;
void WriteMenuScripts(const std::filesystem::path& root);

// "cs.bin", "ym.bin", "hm.bin", "wg.bin", "fc.bin": one unlit cube, 16 units a side,
// in each course's colour (material and vertex colours), each face showing the texture
// "course_preview_<name>.dds": white in the middle, the model's name along the top.
inline constexpr std::array<std::array<float, 4>, 5> COURSE_PREVIEW_COLOR{{
    {1.0f, 0.0f, 1.0f, 1.0f},
    {0.0f, 1.0f, 1.0f, 1.0f},
    {1.0f, 1.0f, 0.0f, 1.0f},
    {0.0f, 1.0f, 0.0f, 1.0f},
    {1.0f, 0.5f, 0.0f, 1.0f},
}};
void WriteCoursePreviewModels(const std::filesystem::path& root);
