#pragma once

#include <functional>
#include <vector>

// The frames in [from, count) at which a limit read per frame by `limitAt` rose: one entry
// per step of one, so that a rise of several steps at once lists its frame as often.
std::vector<int> LimitRises(int from, int count, const std::function<int(int)>& limitAt);
