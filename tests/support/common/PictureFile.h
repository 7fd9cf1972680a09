#pragma once

#include <filesystem>
#include <string>

#include "tests/support/common/Picture.h"

// Writes `picture` as a PNG file (8-bit RGB, its alpha dropped; the image data in
// stored deflate blocks, so no compressor is needed), for a person to look at what a test
// saw. False when the file cannot be written.
bool WritePicturePng(const std::filesystem::path& path, const stPicture& picture);
// Writes `picture` as the PNG file `name` into the folder the environment's SHOT_DIR
// names, when it names one, so that a run can keep what a test saw. False only when a
// file was to be written and could not be.
bool KeepShot(const stPicture& picture, const std::string& name);
