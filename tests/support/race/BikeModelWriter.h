#pragma once

#include <array>
#include <filesystem>

#include "common/model/MDLModel.h"
#include "tests/support/common/ModelFileWriter.h"

// The bike and rider models of the model table, built in code.

// A bike: a body box under "pg_root" (at y = BIKE_ROOT_Y) with the fork "pg_ffork" (its
// handlebar "pg_handle" and front tyre "pg_ftire" below it), the swing arm "pg_sarm"
// (the rear tyre "pg_rtire" below it) and the seat "pg_seat" (BIKE_SEAT_Y above the
// root). Named nodes "bike.<part>". Material 0 plain (BIKE_COLOR), material 1 the
// scrolling tyre material (the rear tyre's mesh).
inline constexpr float BIKE_ROOT_Y = 2.0f;
inline constexpr float BIKE_FORK_Y = 1.0f;
inline constexpr float BIKE_SEAT_Y = 1.5f;
inline constexpr std::array<float, 4> BIKE_COLOR{1.0f, 0.0f, 0.0f, 1.0f};
ModelDesc BikeFixtureModel();
// A rider: one box node "rider_body" (named "rider.body", motion node "body") of
// RIDER_COLOR.
inline constexpr std::array<float, 4> RIDER_COLOR{0.0f, 0.0f, 1.0f, 1.0f};
ModelDesc RiderFixtureModel();
// Frames 0 to `end` for the rider: "body" moves its translate x from 0 to `end` / 100,
// so the pose tells the frame.
MotionDesc RiderFixtureMotion(float end);

// The last frame of each of the 22 rider motions in the fixtures, by motion index, and
// of the selection motion.
inline constexpr std::array<float, 22> RIDER_MOTION_END{120, 30, 100, 120, 120, 40, 40, 40, 40, 40,  40,
                                                        60,  20, 30,  30,  30,  80, 60, 60, 40, 200, 200};
inline constexpr float RIDER_SELECT_END = 120.0f;

// Writes the bike and rider files of model `type` (0..8) in colour `color` (0..3) and,
// for a bike with a rider, its selection motion and its 22 motions.
void WriteBikeModelFiles(const std::filesystem::path& root, int type, int color);
// Those of the five bike types in the three colours.
void WriteEveryBikeModel(const std::filesystem::path& root);
// Writes the bike and rider files of model `type` in colour `color` with the fixture bike
// given footrests: named top nodes "ef_ch_step1" and "ef_ch_step2" FOOTREST_X to either
// side at FOOTREST_Y, half a unit above the road under a bike riding two units above it,
// so that they scrape upright.
inline constexpr float FOOTREST_X = 1.0f;
inline constexpr float FOOTREST_Y = -1.5f;
void WriteFootrestBikeModelFiles(const std::filesystem::path& root, int type, int color);
// Replaces the bike and rider files of model `type` in colour `color` with ones painted
// in `rgb` (PaintModel, texture "bike_<type>_<color>.dds"); their motions stay.
void WritePaintedBikeModelFiles(const std::filesystem::path& root, int type, int color,
                                const std::array<std::uint8_t, 3>& rgb);
// The data tree's body paint by colour slot, of the bikes and of the traffic cars: each
// slot a colour of its own, so that a picture tells them apart.
inline constexpr std::array<std::array<float, 4>, 4> TREE_BIKE_PAINT{
    {{0.9f, 0.1f, 0.1f, 1.0f}, {0.1f, 0.3f, 0.95f, 1.0f}, {0.95f, 0.8f, 0.1f, 1.0f}, {0.1f, 0.75f, 0.2f, 1.0f}}};
inline constexpr std::array<std::array<float, 4>, 4> TREE_CAR_PAINT{
    {{0.95f, 0.5f, 0.05f, 1.0f}, {0.6f, 0.2f, 0.8f, 1.0f}, {0.1f, 0.8f, 0.85f, 1.0f}, {0.9f, 0.35f, 0.55f, 1.0f}}};
// The data tree's bike or traffic car of model `type` (0..8) in colour `color` (0..3):
// the fixture bike with every vertex painted, the body in the colour slot's paint above
// and the tyre black; a car's shapes 2.5 times a bike's. A bike also carries the nodes
// its lamps stand at ("ef_ch_taillight" to "ef_ch_taillight4" and the side lamps behind,
// "ef_ch_headlight" to "ef_ch_headlight5" ahead) and its two mufflers low behind
// ("ef_ch_muffler1" and "ef_ch_muffler2"), where its exhaust fires.
ModelDesc TreeBikeModel(int type, int color);
// Every row and colour of the model table, painted as TreeBikeModel, the riders dark.
void WriteTreeBikeModels(const std::filesystem::path& root);
