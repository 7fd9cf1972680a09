#pragma once

#include <array>
#include <filesystem>

#include "tests/support/common/ModelFileWriter.h"

// The size of the tree's shadow models: a box standing on the ground, its middle on the
// origin, as wide, tall and long as a bike with its rider.
constexpr std::array<float, 3> SHADOW_BOX_SIZE{6.0f, 12.0f, 20.0f};
// The neon light's colour in the tree, by neon kind.
constexpr std::array<std::array<std::uint8_t, 3>, 3> NEON_TREE_COLOR{{{255, 64, 192}, {64, 160, 255}, {64, 255, 96}}};

// A box of `size` standing on y = 0 around the origin (the tree's shadow model).
ModelDesc StandingBoxModel(const std::array<float, 3>& size);

// What the shadows and the neon read under `root`: every bike class's shadow model, the
// two blob textures (a soft dark oval), the three neon models (a flat glowing strip with
// the body, front and rear nodes) and the three neon projector textures (a spot of the
// kind's colour, clear at its rim).
void WriteShadowTree(const std::filesystem::path& root);
