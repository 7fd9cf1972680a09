#pragma once

#include <filesystem>
#include <string>

// The root of the source tree, which holds the program's own data folder.
const char* SourceRoot();

// Makes the program's own data (the shader sources and the other folders kept in the
// repository's data/) visible under `root`/data, as links, so that a whole program run
// in a fixture folder finds it beside the fixture's own files. A folder the fixture
// already wrote there is left as it is.
void LinkProgramData(const std::filesystem::path& root);

// Writes "data/lua/config.lua" below `root` unless one is there: a desktop without the
// I/O board ("USE_SYSTEM" off), single races that end ("GAME_SINGLE_FINISH" on), the
// developers' console, screenshots, lighter drawing and sheet converter off. With the
// board in use and none present the boot screen would wait for START.
void WriteDesktopConfig(const std::filesystem::path& root);

// Writes the desktop configuration with the I/O board in use on the serial port `port`
// (a simulated board's pseudo-terminal, or a path where no board is) unless a
// configuration is there.
void WriteBoardConfig(const std::filesystem::path& root, const std::string& port);
