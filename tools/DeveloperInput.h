#pragma once

#include "seq/race/RaceSteps.h"

// The keys of the developers' ride scenes: every key acts on its new press over all
// input devices, and the transmission is switched by START (bit 0x2), since the first
// button is the scenes' own mark.
namespace nsDeveloperInput {

constexpr int MARK_BIT = 0x1;
constexpr int TOGGLE_BIT = 0x2;
constexpr int REVERSE_BIT = 0x20;
constexpr int C_BIT = 0x40;
constexpr int B_BIT = 0x80;
constexpr int END_BIT = 0x100;

// Whether a bit was newly pressed this frame; false without an input device.
using nsRaceSteps::Trigger;
// This frame's steering, throttle and brake (throttle and brake not below 0) and the new
// presses of B and C; with `transmission`, also START's, which switches the work space's
// transmission.
nsRaceSteps::stControls ReadRide(bool transmission = true);

}  // namespace nsDeveloperInput
