#pragma once

#include <filesystem>

// One linked cabinet as a test runs it in a process of its own: in `folder` (with its
// configuration and save folders), on seat `seat`, with the machine's sockets and the
// link's own network thread, the frame loop's link calls made 60 times a second in real
// time (the lowest connected seat sending the server record each frame, as the battle
// state would) and the shell recorded. It runs until it has counted four connected seats for a
// second, or for `maxFrames` frames, and returns the most seats it counted at once.
int RunLinkCabinet(const std::filesystem::path& folder, int seat, int maxFrames);
