#pragma once

#include <filesystem>

// The whole generated tree the game runs on, as the run command writes it: every
// layer's synthetic data (WriteSeqDataTree, the race HUD's stand-ins on a clear field as
// the other stand-ins are, so that the race shows through them) with the HUD's and the
// front overlays' animations laid out for a player to read (WriteLegibleHudAnimations,
// WriteLegibleFrontOverlays), the tree's time limits
// (WriteTreeTimeLimits) and the settings scripts a credit reads
// (WriteTreeSettingScripts), a desktop configuration without the I/O board, the rival
// markers named like the HUD's other images, a stand-in for every image and animation
// no writer gave a file (see TreeCompletion.h), and the program's own data linked
// beside them.
void WriteGameDataTree(const std::filesystem::path& root);
