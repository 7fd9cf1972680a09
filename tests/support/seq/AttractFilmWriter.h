#pragma once

#include <filesystem>

// The attract film's own files: the riders' four motions (each a fixture motion of
// ATTRACT_MOTION_END + its row frames, so that a pose tells which one plays), the super
// sports bike's rider of the first scenes, the pause decoration (animation 1), the
// title (animation 172) and the five cut-in pictures (animations 72..76), with the
// pictures they show.
inline constexpr float ATTRACT_MOTION_END = 60.0f;
void WriteAttractFilmFiles(const std::filesystem::path& root);
