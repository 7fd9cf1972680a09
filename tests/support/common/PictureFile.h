#pragma once

#include <filesystem>

#include "tests/support/common/Picture.h"

// Writes `picture` as a PNG file (8-bit RGB, its alpha dropped; the image data in
// stored deflate blocks, so no compressor is needed), for a person to look at what a test
// saw. False when the file cannot be written.
bool WritePicturePng(const std::filesystem::path& path, const stPicture& picture);
