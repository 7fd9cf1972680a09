#pragma once

#include <array>
#include <filesystem>
#include <vector>

#include "common/model/MDLTransform.h"

// The course whose effect script turns the fog on in the tree.
constexpr int FOG_TREE_COURSE = 4;

// What the effect manager reads of every course under `root`: each road sector's model
// (the course's road surface), a light-point model with four lamps around the course's
// first start, and "data/lua/effect/effect.lua" with fog on FOG_TREE_COURSE only.
void WriteEffectTree(const std::filesystem::path& root);

// The light-point file of `course` under `root`: a named lamp at each of `lamps` under
// one parent node with the transform `parent` (scaled, turned and moved).
void WriteLightPoints(const std::filesystem::path& root, int course, const MDLTransform& parent,
                      const std::vector<std::array<float, 3>>& lamps);
