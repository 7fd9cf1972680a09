#pragma once

#include <array>
#include <filesystem>
#include <string>

#include "tests/support/common/ModelFileWriter.h"

// The tyre smoke's and the snow spray's models: each a unit quad in the plane z = 0
// (QuadModel) with one unlit, unculled, alpha-blended material that does not write
// depth, textured with `texture` on unit 0 and of white diffuse colour.
ModelDesc SmokePuffModel(const std::string& texture);

// The textures the puffs and lumps read: light grey, opaque.
inline constexpr std::array<unsigned char, 3> SMOKE_TEXTURE_COLOR{200, 200, 200};

// Writes the smoke's four and the snow's three models at the names the program reads,
// and each texture they name that the tree does not hold yet.
void WriteSmokeModels(const std::filesystem::path& root);
