#pragma once

#include <string>
#include <vector>

#include "tests/support/seq/ScreenHarness.h"

// The frames in which the harness's sound log shows `request` ("play 107", "music 0 0").
inline std::vector<int> FramesOf(const ScreenHarness& harness, const std::string& request)
{
    std::vector<int> frames;
    for (const std::string& entry : harness.soundLog()) {
        const std::size_t colon = entry.find(": ");
        if (entry.compare(colon + 2, std::string::npos, request) == 0) {
            frames.push_back(std::stoi(entry.substr(0, colon)));
        }
    }
    return frames;
}
