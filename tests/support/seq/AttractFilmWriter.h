#pragma once

#include <filesystem>
#include <vector>

#include "tests/support/race/AttractScriptWriter.h"

// The attract film's own files: the riders' four motions (each a fixture motion of
// ATTRACT_MOTION_END + its row frames, so that a pose tells which one plays), the super
// sports bike's rider of the first scenes, the pause decoration (animation 1), the
// title (animation 172) and the five cut-in pictures (animations 72..76), with the
// pictures they show.
inline constexpr float ATTRACT_MOTION_END = 60.0f;
void WriteAttractFilmFiles(const std::filesystem::path& root);

// The fixture films' camera, keyed from frame 1 to `lastFrame`: 30 behind the origin and 6
// above it, looking at 2 above the origin with a view of 40 degrees.
void WriteFilmCamera(const std::filesystem::path& root, int lastFrame);
// An active scene of frames 1 to `end` through that camera, with a bike of each of
// `bikeTypes` standing at the origin ("nofile").
stAttractSceneFixture FilmScene(int end, const std::vector<int>& bikeTypes);
