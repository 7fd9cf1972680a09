#pragma once

// The keys of the developer scenes, read from the board and the joystick alike.
namespace nsDebugKeys {

constexpr int DECIDE = 0x2;
constexpr int LEAVE = 0x100;  // joystick button 8
// The stick's directions as bits.
constexpr int STICK_UP = 0x10000000;
constexpr int STICK_DOWN = 0x20000000;
constexpr int STICK_LEFT = 0x40000000;
constexpr int STICK_RIGHT = static_cast<int>(0x80000000u);

bool pressed(int bits);
bool held(int bits);
// Switches the frame loop back to the developer top menu.
void backToTop();

}  // namespace nsDebugKeys
