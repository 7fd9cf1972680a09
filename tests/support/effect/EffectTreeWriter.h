#pragma once

#include <filesystem>

// The course whose effect script turns the fog on in the tree.
constexpr int FOG_TREE_COURSE = 4;

// What the effect manager reads of every course under `root`: each road sector's model
// (the course's road surface), a light-point model with four lamps around the course's
// first start, and "data/lua/effect/effect.lua" with fog on FOG_TREE_COURSE only.
void WriteEffectTree(const std::filesystem::path& root);
