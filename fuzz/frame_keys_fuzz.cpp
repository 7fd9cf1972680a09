// The keyframe files of the attract scenes' bikes and cameras: one input holds a frame
// bike file, an eye key file, a field-of-view key file and a camera data file; a bike
// and a camera read them over a frame range and step through it as a scene would.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "race/scene/clFrameBike.h"
#include "race/scene/clFrameCamera.h"

namespace {

constexpr int FIRST = 0;
constexpr int LAST = 300;
const char* const BIKE = "data/demo/bike.bin";
const char* const EYE = "data/demo/eye.bin";
const char* const PROJECTION = "data/demo/proj.bin";
const char* const DATA = "data/demo/cam.bin";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    nsFuzz::EnterWorkFolder();
    const std::vector<std::string_view> files = nsFuzz::Split(data, size, nsFuzz::FILE_SEPARATOR, 4);
    const char* const paths[] = {BIKE, EYE, PROJECTION, DATA};
    for (std::size_t i = 0; i < files.size(); ++i) {
        nsFuzz::WriteFile(paths[i], files[i]);
    }
    for (bool roll : {true, false}) {
        clFrameBike bike(roll ? 1 : 0, BIKE, roll, FIRST, LAST);
        for (int frame = FIRST; frame <= LAST + 10; ++frame) {
            bike.update(frame);
        }
    }
    clFrameCamera camera(DATA, true);
    camera.readFrameData(EYE, FIRST, LAST, clFrameCamera::KEY_EYE);
    camera.readFrameData(BIKE, FIRST, LAST, clFrameCamera::KEY_GAZE);
    camera.readFrameData(PROJECTION, FIRST, LAST, clFrameCamera::KEY_PROJECTION);
    const clMatrix posture = clMatrix::identity();
    for (int frame = FIRST; frame <= LAST / 2; ++frame) {
        camera.update(frame);
        camera.setBikeMatrix(&posture, frame % 7 - 1);
    }
    camera.setShiftData(LAST / 2 + 20, 12);
    for (int step = 0; step < 14; ++step) {
        camera.shiftUpdate();
    }
    return 0;
}
