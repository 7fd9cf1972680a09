#pragma once

#include <chrono>
#include <functional>

// How long a test waits for OpenAL's mixing thread to have played what it looks for:
// generous, for a machine whose cores are all busy. What the mixer has played is its own
// business: on a busy machine it falls well behind the clock now and then, or leaves one
// of two sources started together a period behind the other.
constexpr std::chrono::seconds MIXER_WAIT{30};

// Looks every few milliseconds until `done` holds, calling `between` (when given) before
// each look after the first, as the frame loop would update the sound; the calls of
// `between` made, or -1 once MIXER_WAIT has passed without it.
int WaitForTheMixer(const std::function<bool()>& done, const std::function<void()>& between = {});
