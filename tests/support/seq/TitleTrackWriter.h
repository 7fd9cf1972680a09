#pragma once

#include <filesystem>
#include <vector>

#include "seq/title/TitleCameraTrack.h"

// The title camera track of course 0..4 under `root` at the path the title reads: the
// count, then the poses (eye, gaze, up), little-endian. `count` overrides the count
// written (a cut-off or lying file) when not negative.
void WriteTitleCameraTrack(const std::filesystem::path& root, int course, const std::vector<stLookAtData>& poses,
                           long long count = -1);

// `records` poses one a frame: the eye circling (x, z) at `radius`, 80 above the ground,
// looking at the point 10 above the centre, up along +y.
std::vector<stLookAtData> CirclingTrack(float x, float z, float radius, int records);

// For every course, a track of `records` poses circling its race start (the data tree's
// road lies there).
void WriteTreeTitleTracks(const std::filesystem::path& root, int records = 600);

// The title's three animations (the rights notice, the logo, the overlay), one still
// part each.
void WriteTitleAnimations(const std::filesystem::path& root);
