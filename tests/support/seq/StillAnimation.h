#pragma once

#include <filesystem>
#include <vector>

// Animation `id` under `root`: `frames` frames that all show one part per image of
// `images`, laid out in a row across the screen, and a labelled picture of each image.
void WriteStillAnimation(const std::filesystem::path& root, int id, int frames, const std::vector<int>& images);
