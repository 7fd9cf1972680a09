#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "race/setup/LineFile.h"

// Writers of course line files: int32 line count, then per line an int32 point count and
// its points (f32 x, f32 z and, for the rival kinds, f32 speed), little-endian.

// The bytes of a line file; `withSpeed` writes each point's speed.
std::vector<uint8_t> BuildLineFile(const std::vector<tLineFileLine>& lines, bool withSpeed);
// Whether the file of a slot of the line path table holds speeds: the rival kinds
// (rival, evasive and bonus rival lines).
bool LineSlotHasSpeed(int slot);
// Writes the file of `slot` (nsSetUp::enLineFile) of `course` under `root`, at its path
// in the line path table.
void WriteLineFile(const std::filesystem::path& root, int course, int slot, const std::vector<tLineFileLine>& lines);

// A closed loop of `count` points on a circle, counter-clockwise from `startAngle`
// (radians), each with `speed`.
tLineFileLine CircleLine(float centreX, float centreZ, float radius, int count, float startAngle, float speed);
// A straight run of `count` points from (x0, z0) to (x1, z1), each with `speed`.
tLineFileLine StraightLine(float x0, float z0, float x1, float z1, int count, float speed);
