#pragma once

// The window is 1360 × 768; the 3D scene is drawn into buffers of the draw size.
constexpr int SCREEN_W = 1360;
constexpr int SCREEN_H = 768;
constexpr int DRAW_SCREEN_W = 1360;
constexpr int DRAW_SCREEN_H = 768;
