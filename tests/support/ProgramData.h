#pragma once

#include <filesystem>

// Makes the program's own data (the shader sources and the other folders kept in the
// repository's data/) visible under `root`/data, as links, so that a whole program run
// in a fixture folder finds it beside the fixture's own files.
void LinkProgramData(const std::filesystem::path& root);
