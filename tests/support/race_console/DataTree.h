#pragma once

#include <filesystem>

// The synthetic data tree of the race HUD on top of the race one (see
// WriteRaceDataTree): the animations of the HUD elements built so far (speed meters,
// rank, start count, times, laps, time-up, goal results, join-in notice, monthly
// ranking, result console, burning-turn gauge and start prompt, caution signs), each
// frame numbered (frame i shows one part of image 2 + i)
// and carrying one part for every image the element replaces, so that a test reads back
// both the frame and the replacement; the pictures of the images they and the cut-in
// put in; and a caution sheet for each course.
void WriteRaceConsoleDataTree(const std::filesystem::path& root);

// The pictures of the images the HUD's elements show by id, each labelled with its name.
void WriteRaceConsoleImages(const std::filesystem::path& root);

// The HUD's animation files alone, which its tests read.
void WriteRaceConsoleAnimations(const std::filesystem::path& root);

// Frames in each HUD animation fixture: room for the first-person frames (100 on) and
// the slipstream overlay's cycle (101 + 59).
inline constexpr int HUD_FIXTURE_FRAMES = 200;
// The rest-time and lap elements' fixtures (rows up to 300), the lap-time rows' (row 2's
// running loop ends at frame 519), the start count's 90 and its follower's 60, time-up 60.
inline constexpr int HUD_LONG_FIXTURE_FRAMES = 320;
inline constexpr int HUD_LAP_ROW_FRAMES = 520;
// The burning-turn gauge's (the dash effect's last row ends at frame 599).
inline constexpr int HUD_GAUGE_FRAMES = 600;
// The rank's (the guest's rows end at frame 579).
inline constexpr int HUD_RANK_FRAMES = 580;
