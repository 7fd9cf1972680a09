#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// The ferris wheel's pattern file "data/other/ferris_wheel.bin" and design script
// "data/lua/effect/ferris_wheel.lua", at their paths under a root folder.

// The lamp byte of one lamp: bit 7 on, bits 0..6 the colour index.
using tFerrisLamp = std::function<std::uint8_t(int frame, int direction, int lamp)>;
// The file's bytes: frame count, spokes, lamps per spoke, then one byte per lamp
// (frame-major, then spoke, then lamp).
std::vector<char> FerrisPatternBytes(int frames, int directions, int lamps, const tFerrisLamp& lamp);
void WriteFerrisPattern(const std::filesystem::path& root, const std::vector<char>& bytes);
std::filesystem::path FerrisPatternPath(const std::filesystem::path& root);

// A design script: DIRECTION, LENGTH, GetMaxFrame() and GetColor / GetDispFlag of
// (frame, direction, lamp) counted from 1, the last two given as Lua expressions of
// f, d and l.
std::string FerrisScriptText(int directions, int lamps, int frames, const std::string& colour, const std::string& on);
void WriteFerrisScript(const std::filesystem::path& root, const std::string& text);

// The tree's wheel: 8 spokes of 16 lamps, all lit, in colour 1 in frame 0 and colour 3 in
// frame 1; its design script says the same.
void WriteTreeFerrisWheel(const std::filesystem::path& root);
