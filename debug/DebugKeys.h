#pragma once

// The keys of the developer scenes, read from the board and the joystick alike.
namespace nsDebugKeys {

constexpr int DECIDE = 0x2;
constexpr int LEAVE = 0x100;  // joystick button 8

bool pressed(int bits);
bool held(int bits);
// Switches the frame loop back to the developer top menu.
void backToTop();

}  // namespace nsDebugKeys
