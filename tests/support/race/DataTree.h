#pragma once

#include <filesystem>

// The synthetic data tree of the race layer on top of the sound one (see
// WriteAudioDataTree): for each course a ground grid of flat squares at height 0 around
// its race, continue, time-attack and expert start points, so that a race there has
// ground under every start, and for the two courses with extra walls a wall list of one
// upright wall along the far side (+z) of the race start's square, facing the start.
void WriteRaceDataTree(const std::filesystem::path& root);
