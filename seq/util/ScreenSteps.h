#pragma once

// The device and frame steps every menu screen takes; each does nothing while its object
// does not exist.

// The screen fader moves from `from` to `to` (0 black, 1 clear) over `seconds`.
void FadeScreen(float from, float to, float seconds);
// The screen fader's value; 0 (dark) while there is no fader.
float ScreenFade();
// Menu input on or off.
void EnableMenuInput(bool on);
// This frame's cursor move (−1, 0, +1) and whether START was newly pressed.
int MenuCursorMove();
bool MenuStartPressed();
// The lamps' selection pattern (dark afterwards), the view lamp on and off.
void LampSelect();
void LampViewOn();
void LampViewOff();
// The player's bike type from the work space, kept within the five bikes; 0 without a
// work space.
int PlayerBike();
