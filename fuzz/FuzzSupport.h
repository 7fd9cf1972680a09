#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What the fuzz targets share: a working folder of their own for readers that open
// files by path, and the splitting of one input into several files.
namespace nsFuzz {

// Makes a fresh folder under the temporary folder the working folder of the process
// (once; it is removed at exit), so that "data/..." and "save0/..." land there.
void EnterWorkFolder();

// Writes `bytes` to `path` below the working folder, making its folders.
void WriteFile(const std::string& path, std::string_view bytes);

// Cuts the input at every `separator`; there are at most `count` pieces, the last one
// taking the rest, and missing ones are empty.
std::vector<std::string_view> Split(const std::uint8_t* data, std::size_t size, std::string_view separator,
                                    std::size_t count);

// The separator of several files in one input: a Lua comment line, so that a seed made
// of script files stays one readable script.
inline constexpr std::string_view FILE_SEPARATOR = "\n--next file\n";

}  // namespace nsFuzz
