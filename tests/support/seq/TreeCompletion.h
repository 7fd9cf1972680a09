#pragma once

#include <filesystem>

// The last step of the generated tree: whatever image or animation id no writer gave a
// file still gets one, so that nothing the program can ask for is missing.

// Every image of the table without a file, on a clear ground so that a stand-in (some as
// large as the screen) hides nothing under it: its digit when a screen or the HUD shows
// it as one (ScreenSpriteTexts), else its name, or each of its cells', in a light frame.
void WriteMissingImages(const std::filesystem::path& root);
// Every animation without a file: a single frame that shows nothing, which ends as
// soon as it starts, as the screens treat an absent one.
void WriteMissingAnimations(const std::filesystem::path& root);
// The rival markers' pictures named like the other images of the race HUD, on the same
// clear field, instead of the solid colour the marker tests look for: a marker stands
// over its rival and must not hide it.
void WriteLabelledRivalMarkers(const std::filesystem::path& root);
