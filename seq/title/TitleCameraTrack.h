#pragma once

#include <string>
#include <vector>

#include "common/math/stVector3.h"

// One camera pose of the title's flight over a course, as handed to glupackLookAt.
struct stLookAtData {
    stVector3 eye;
    stVector3 gaze;
    stVector3 up;
};

// The recorded camera flight the title shows over a course: "data/camera/<code>_title_camera.bin",
// a little-endian 32-bit count followed by that many poses of nine floats (eye, gaze, up).
namespace nsTitleCameraTrack {

constexpr int RECORD_BYTES = 36;

// The file of course 0..4; empty for any other course.
std::string path(int course);
// The poses of the course's file. A missing file, a course outside 0..4, a count of 0
// or a file shorter than its count leave no path (an empty list): a cut-off recording
// is not trusted for any of its poses.
std::vector<stLookAtData> read(int course);
// The bytes of a file holding `track`, in the layout `read` takes.
std::string encode(const std::vector<stLookAtData>& track);

}  // namespace nsTitleCameraTrack
