#pragma once

#include <array>
#include <cstdint>
#include <filesystem>

// The tyre-mark texture's colour: a dark rubber grey, opaque.
inline constexpr std::array<std::uint8_t, 4> TIRE_LINE_TEXTURE_COLOR{40, 40, 40, 255};
// The ribbon's vertex budget the tree's script gives.
constexpr int TIRE_LINE_TREE_MAX = 50;

// What the tyre marks read under `root`: the texture "sp_ef_tiya.dds".
void WriteTireLineTexture(const std::filesystem::path& root);
// "data/lua/effect/car_effector.lua" whole: "GetHeadLightRate" giving `headLightRate` on
// every course and "TIRE_LINE_LIST_MAX" = TIRE_LINE_TREE_MAX.
void WriteCarEffectorScript(const std::filesystem::path& root, float headLightRate);
