#pragma once

#include <filesystem>

// The head lights' strength over the picture that the tree's script gives every course:
// low enough that the pale road in a beam keeps its paint rather than turning white.
constexpr float HEAD_LIGHT_TREE_RATE = 0.2f;

// What the head-light manager reads under `root`: the projector texture (a white spot,
// opaque in the middle, fading to clear at its rim) and "GetHeadLightRate" in
// "data/lua/effect/car_effector.lua", HEAD_LIGHT_TREE_RATE on every course (with the
// tyre marks' vertex budget, WriteCarEffectorScript).
void WriteHeadLightTree(const std::filesystem::path& root);
