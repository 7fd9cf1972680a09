#pragma once

#include <filesystem>

// The screen effects' textures under `root`: the two speed-line textures (thin white
// streaks radiating toward the edges, clear in the middle, the second denser) and the
// burning-turn burst's ring.
void WriteScreenEffectTextures(const std::filesystem::path& root);
