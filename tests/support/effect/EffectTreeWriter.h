#pragma once

#include <array>
#include <filesystem>
#include <vector>

#include "common/model/MDLTransform.h"

#include "tests/support/common/ModelFileWriter.h"

// The course whose effect script turns the fog on in the tree.
constexpr int FOG_TREE_COURSE = 4;

// What the effect manager reads of every course under `root`: each road sector's model
// (the course's road surface), a light-point model with four lamps around the course's
// first start, and "data/lua/effect/effect.lua" with fog on FOG_TREE_COURSE only.
void WriteEffectTree(const std::filesystem::path& root);

// One flat square of road on y = 0, `half` units each way from (x, z), facing up.
ModelDesc FlatRoadModel(float x, float z, float half);
// For a scene away from the tree's road: that square as the course's drawn model, its
// whole road and every road sector, so that the road's light passes lay their maps over
// it wherever the camera stands, and the course's four lamps in a row through (x, z) in
// place of the tree's.
void WriteFlatCourseAt(const std::filesystem::path& root, int course, float x, float z, float half);

// The light-point file of `course` under `root`: a named lamp at each of `lamps` under
// one parent node with the transform `parent` (scaled, turned and moved).
void WriteLightPoints(const std::filesystem::path& root, int course, const MDLTransform& parent,
                      const std::vector<std::array<float, 3>>& lamps);
