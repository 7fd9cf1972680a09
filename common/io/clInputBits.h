#pragma once

#include <cstdint>

// The game's input bits, one 32-bit word per back-end.
namespace nsInputBit {

constexpr uint32_t VIEW_CHANGE = 0x00000002;  // the menus' decide button
constexpr uint32_t JOYPAD_BRAKE = 0x00000004;
constexpr uint32_t SOUND_STOP = 0x00000010;  // stops the bike sounds of a race
constexpr uint32_t SHIFT_DOWN = 0x00000040;
constexpr uint32_t SHIFT_UP = 0x00000080;
constexpr uint32_t ENTER = 0x00010000;
constexpr uint32_t SERVICE = 0x00020000;
constexpr uint32_t SELECT_UP = 0x00040000;
constexpr uint32_t SELECT_DOWN = 0x00080000;
constexpr uint32_t TEST = 0x00100000;
constexpr uint32_t UP = 0x10000000;
constexpr uint32_t DOWN = 0x20000000;
constexpr uint32_t STEER_LEFT = 0x40000000;
constexpr uint32_t STEER_RIGHT = 0x80000000;

// Steering or stick beyond this reads as a direction.
constexpr float DIRECTION_THRESHOLD = 0.7f;

}  // namespace nsInputBit
