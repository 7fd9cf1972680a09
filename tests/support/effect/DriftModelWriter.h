#pragma once

#include <array>
#include <cstdint>
#include <filesystem>

#include "tests/support/common/ModelFileWriter.h"

// The fire's colour in the fixture models: orange, added to the picture.
inline constexpr std::array<float, 4> DRIFT_FIRE_COLOR{1.0f, 0.45f, 0.05f, 1.0f};
// The fire models' texture, solid in the fire's colour.
inline constexpr char DRIFT_FIRE_TEXTURE[] = "ef_ch_drift_fire.dds";
inline constexpr std::array<std::uint8_t, 3> DRIFT_FIRE_TEXEL{255, 115, 13};
// The frames of the fixture's animated fires.
constexpr float DRIFT_FIRE_FRAMES = 30.0f;

// A bike body for the drift: a quad with its rear tyre "pg_rtire" one unit behind the
// origin, its root "pg_root" and two mufflers "ef_ch_muffler1" and "ef_ch_muffler2"
// half a unit to either side behind it, each a named node "bike.<name>".
ModelDesc DriftBikeModel();
// The drift's models under `root` at the names the program reads: the fire trail's and
// the burst sparks' parts, the burst's flame and a rival's fire with their motions, the
// exhaust flame and glows, and the slipstream's wind tunnel. Each an unlit quad in the
// fire's colour, textured in it too, added to the picture from both sides without writing
// depth.
void WriteDriftModels(const std::filesystem::path& root);
