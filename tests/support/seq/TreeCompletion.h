#pragma once

#include <filesystem>

// The last step of the generated tree: whatever image or animation id no writer gave a
// file still gets one, so that nothing the program can ask for is missing.

// Every image of the table without a file: its name and a light frame on a clear
// ground, so that a stand-in only an animation's numbered frame shows (some as large as
// the screen) names itself without hiding what lies under it.
void WriteMissingImages(const std::filesystem::path& root);
// Every animation without a file: a single frame that shows nothing, which ends as
// soon as it starts, as the screens treat an absent one.
void WriteMissingAnimations(const std::filesystem::path& root);
// The rival markers' pictures named like the other images of the race HUD, on the same
// clear field, instead of the solid colour the marker tests look for: a marker stands
// over its rival and must not hide it.
void WriteLabelledRivalMarkers(const std::filesystem::path& root);
