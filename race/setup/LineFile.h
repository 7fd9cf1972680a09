#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One point of a line file: plan-view place and, in the files of rival lines, a speed.
struct stLineFilePoint {
    float x;
    float z;
    float speed;
};
using tLineFileLine = std::vector<stLineFilePoint>;

// Reads a course line file: int32 line count, then per line an int32 point count and
// its points, each f32 x, f32 z and, with `withSpeed`, f32 speed (little-endian). Points
// without speed read speed 0. Nothing when the file does not open or its counts do not
// fit the bytes it holds (a negative count, a line cut short), so that a damaged file
// counts as a missing one; bytes after the last line are not read.
std::optional<std::vector<tLineFileLine>> ReadLineFile(const std::string& path, bool withSpeed);
// The same on the file's bytes.
std::optional<std::vector<tLineFileLine>> DecodeLineFile(std::string_view bytes, bool withSpeed);
// The bytes of a line file holding `lines`, in the layout DecodeLineFile reads: each
// point's speed written only with `withSpeed`.
std::string EncodeLineFile(const std::vector<tLineFileLine>& lines, bool withSpeed);
