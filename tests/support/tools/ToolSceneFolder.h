#pragma once

#include <filesystem>

// Prepares `root`, the working folder, for the developers' ride scenes: the race
// console's data tree and the screens' folder (PrepareScreenFolder), a ghost
// configuration that dumps nothing of its own, a course set-up of `rivals` rivals and
// the recording tools' scripts (WriteRecorderScripts).
void PrepareToolSceneFolder(const std::filesystem::path& root, int rivals = 0);
