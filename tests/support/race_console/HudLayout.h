#pragma once

#include <filesystem>

// The race HUD's animation files as a player reads them, for the generated game tree:
// every element at a place of its own on the screen (the times and laps at the top left,
// lap and position at the top right, the meter at the bottom right, the notices and the
// time-attack board in the middle), a number's digits side by side in reading order with
// its marks between them, its labels beside it, and no part showing another image; the
// markers and the map's dots round the point the HUD places them at. The files keep the
// frame counts of the HUD's test fixtures (WriteRaceConsoleAnimations), whose frames
// each show a numbered image instead.
void WriteLegibleHudAnimations(const std::filesystem::path& root);
