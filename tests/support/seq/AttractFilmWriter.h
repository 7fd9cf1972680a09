#pragma once

#include <array>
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

// The fixture films' cameras, keyed from frame 1 to `lastFrame`: 30 behind the origin and
// 6 above it, looking at 2 above the origin with a view of 40 degrees, and the same
// camera turned round to look away from the origin.
void WriteFilmCamera(const std::filesystem::path& root, int lastFrame);
// An active scene of frames 1 to `end` through the first camera (the turned one with
// `turned`), with a bike of each of `bikeTypes` standing at the origin ("nofile").
stAttractSceneFixture FilmScene(int end, const std::vector<int>& bikeTypes, bool turned = false);
// A bike of model `type` standing `ahead` units along +z from the origin over frames 1
// to `lastFrame`, its key file written under `root`.
stAttractBikeFixture FilmBikeAhead(const std::filesystem::path& root, int type, float ahead, int lastFrame);
// The course lamps of course 0 (where the fixture films play): the tree's lamp sprites,
// and course 0's lamp nodes reduced to one street lamp at `at`.
void WriteFilmLamp(const std::filesystem::path& root, const std::array<float, 3>& at);
