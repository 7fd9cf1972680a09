#pragma once

#include <filesystem>

// The synthetic data tree of the sound layer on top of the common one (see
// WriteCommonDataTree): every sound file of the sound file table and both speaker files
// of every tune, each a short quiet tone of its own pitch.
void WriteAudioDataTree(const std::filesystem::path& root);
