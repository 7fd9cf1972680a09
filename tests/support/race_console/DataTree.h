#pragma once

#include <filesystem>

#include "tests/support/common/ImageWriter.h"
#include "tests/support/common/Picture.h"

// The synthetic data tree of the race HUD on top of the race one (see
// WriteRaceDataTree): the animations of the HUD elements built so far (speed meters,
// rank, start count, times, laps, time-up, goal results, join-in notice, monthly
// ranking, result console, burning-turn gauge and start prompt, caution signs), each
// frame numbered (frame i shows one part of image 2 + i)
// and carrying one part for every image the element replaces, so that a test reads back
// both the frame and the replacement; the pictures of the images they and the cut-in
// put in; and a caution sheet for each course. The labelled pictures' field is `field`
// (see WriteRaceConsoleImages).
void WriteRaceConsoleDataTree(const std::filesystem::path& root, stPicture::tRGBA field = LABEL_FIELD);

// The pictures of the images the HUD's elements show by id, each showing what it stands
// for (see SpritePicture: the digits and letters of HudSpriteTexts, the other cells and
// images their names) on `field`: the opaque default, whose pixels the HUD's tests read
// back, or a clear one that lets the race show through the HUD.
void WriteRaceConsoleImages(const std::filesystem::path& root, stPicture::tRGBA field = LABEL_FIELD);

// The HUD's animation files alone, which its tests read.
void WriteRaceConsoleAnimations(const std::filesystem::path& root);
// The frames of the fixture of HUD animation `file` (0 for a file it does not write).
int HudAnimationFrames(int file);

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

// The course map's fixtures. The framing animation (31) puts the map centre (its part
// 266) at MAP_FIXTURE_CENTRE on every frame and its picture far up and left of it; the
// window animation (34) centres the mask image MAP_WINDOW_IMAGE there, a 256 × 256
// picture opaque in its left half and clear in its right; the dot animation (32) is
// numbered with the dots' replaced parts.
inline constexpr float MAP_FIXTURE_CENTRE_X = 1100.0f;
inline constexpr float MAP_FIXTURE_CENTRE_Y = 560.0f;
// Frames of the framing and window animations: room for the running row (61 + 59).
inline constexpr int MAP_FIXTURE_FRAMES = 120;
inline constexpr int MAP_FRAME_ANIME = 31;
// An image no numbered animation frame shows.
inline constexpr int MAP_WINDOW_IMAGE = 1206;
inline constexpr int MAP_WINDOW_SIZE = 256;
// The map model of every course: one white, unlit square in the ground plane, centred
// on the world's origin, MAP_SQUARE_HALF units to each side.
inline constexpr float MAP_SQUARE_HALF = 200.0f;
void WriteCourseMapModels(const std::filesystem::path& root, float half = MAP_SQUARE_HALF);
// The rival markers' pictures (the images of UV entries MARKER_FIRST_UV..MARKER_LAST_UV)
// are solid in this colour, which no other fixture uses.
inline constexpr int MARKER_FIRST_UV = 214;
inline constexpr int MARKER_LAST_UV = 221;
inline constexpr stPicture::tRGBA MARKER_FIXTURE_COLOUR{255, 0, 255, 255};
// Those pictures alone (WriteRaceConsoleImages writes them with the rest).
void WriteRivalMarkerPictures(const std::filesystem::path& root);
// The window's mask alone (WriteRaceConsoleImages writes it with the rest).
void WriteMapWindowMask(const std::filesystem::path& root);
