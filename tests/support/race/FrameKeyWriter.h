#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "race/scene/FrameKeys.h"

// Writers of the keyframe files of the scripted bikes and cameras, little-endian, at
// the path given below a root folder (the path a scene script names).

// A section: an int32 count of the keys, then the records. Cutting the bytes short makes
// a file that ends inside a section.
std::string FrameSectionBytes(const std::vector<stFrameValue>& keys);
std::string FrameSectionBytes(const std::vector<stFrameProj>& keys);

// A frame bike file: the position section, then the direction section.
std::string FrameBikeBytes(const std::vector<stFrameValue>& positions, const std::vector<stFrameValue>& directions);
void WriteFrameBikeFile(const std::filesystem::path& root, const std::string& path,
                        const std::vector<stFrameValue>& positions, const std::vector<stFrameValue>& directions);
// An eye or gaze key file.
void WriteCameraKeyFile(const std::filesystem::path& root, const std::string& path,
                        const std::vector<stFrameValue>& keys);
// A field-of-view key file.
void WriteProjectionKeyFile(const std::filesystem::path& root, const std::string& path,
                            const std::vector<stFrameProj>& keys);
// A camera data file: the field of view and the two further values.
void WriteCameraDataFile(const std::filesystem::path& root, const std::string& path, float projection,
                         float value1 = 0.0f, float value2 = 0.0f);
// Any bytes at the path (a damaged or cut file).
void WriteKeyBytes(const std::filesystem::path& root, const std::string& path, const std::string& bytes);

// One key per frame from `first` to `last`, moving in a straight line from `from` by
// `step` a frame.
std::vector<stFrameValue> StraightKeys(int first, int last, const stFrameValue& from, float stepX, float stepZ);
