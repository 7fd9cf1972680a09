#pragma once

#include <filesystem>

// The ending's data under a root folder: attract scenes 12 to 15 (frames 1 to
// `frames`, a camera standing behind the scene's datum, `bikes` naked bikes riding
// their keys side by side, the first with the ending motion from frame 2, and, when
// `message` is 0 or more, that message cut-in at frame 2 on the first scene), and the
// five courses' ending motions of the rider fixture.
void WriteEndingScenes(const std::filesystem::path& root, int frames, int bikes, int message = -1);

// The staff roll's three animations: the overlay (animation 165, 30 frames), the roll
// (166, `rollFrames` frames, one part per roll picture) and the background (167,
// `backgroundFrames` frames showing part 331); with the pictures they show.
void WriteStaffRoll(const std::filesystem::path& root, int rollFrames, int backgroundFrames);
