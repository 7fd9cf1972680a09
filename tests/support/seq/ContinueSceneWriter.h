#pragma once

#include <filesystem>

// The continue scenes' data under a root folder: the continue camera (field of view 45,
// keys in the bike's frame for frames 1..1500, the eye behind and above the bike moving
// round it, the gaze on it) and the ten pose motions of the rider fixture, each with its
// own last frame: a win pose of motion row r ends at CONTINUE_WIN_END + r, a lose pose at
// CONTINUE_LOSE_END + r, so that the frame a pose holds tells which file it is.
inline constexpr float CONTINUE_WIN_END = 270.0f;
inline constexpr float CONTINUE_LOSE_END = 260.0f;
void WriteContinueScene(const std::filesystem::path& root);
// A pose of motion row 0..4 ending at `end` instead (a short pose).
void WriteContinuePose(const std::filesystem::path& root, int row, bool win, float end);

// The continue console's animations: the window's frame and mask (500 frames, so that
// every row of the window plays), the text with its caption and digit places (330
// frames) and the missing-credit display with its digit places (600 frames).
void WriteContinueConsole(const std::filesystem::path& root);
