/*
 * Takes eye, gaze and field of view from three key lists and hands them to the view. update()
 * looks up the values of a frame; setBikeMatrix() and setDatum() then carry eye and gaze, in
 * place, into the bike's frame or a placement, and setView() uses the result. A shift set up by
 * setShiftData() is another source: shiftUpdate() overwrites eye and gaze, so a placement has to
 * come after it to count.
 */
#include "race/scene/clFrameCamera.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/draw/clConsole.h"
#include "common/file/FileUtil.h"
#include "common/gl/ScreenSize.h"
#include "common/gl/clMMVIEW.h"
#include "common/gl/glpack.h"
#include "common/math/clQuaternion.h"
#include "common/util/nsRand.h"
#include "race/coll/clGroundColl.h"
#include "race/scene/FramePosture.h"

using namespace nsFramePosture;

namespace {

constexpr int CONSOLE_PAGE = 8;
constexpr int CONSOLE_COLUMN = 1;
constexpr int ROLL_ROW = 10;
constexpr int EYE_ROW = 11;

stVector3 Point(const stFrameValue& key) { return {key.x, key.y, key.z}; }

// The key at `index`, the last one for an index past the end (a list replaced after
// its shift was set up).
template <class T>
const T& KeyAt(const teFrameKeys<T>& keys, int index)
{
    // The list must hold a key: for an empty one the upper bound would be -1, below the lower
    // bound.
    return keys[std::clamp(index, 0, keys.count() - 1)];
}

}  // namespace

clFrameCamera::clFrameCamera(const char* dataFile, bool relative)
{
    readCameraData_(dataFile);
    m_camera.relative = relative;
}

clFrameCamera::~clFrameCamera() = default;

void clFrameCamera::readCameraData_(const char* dataFile)
{
    std::string bytes;
    if (IsNoKeyFile(dataFile) || !ReadWholeFile(dataFile, bytes)) {
        return;
    }
    clByteReader in(bytes);
    // Read into a copy, so that a file that ends early leaves m_camera as it was instead of half
    // replaced.
    stCamera read = m_camera;
    if (in.read(read.projection) && in.read(read.values[0]) && in.read(read.values[1])) {
        m_camera = read;
    }
}

void clFrameCamera::readFrameData(const char* file, int first, int last, int kind)
{
    switch (kind) {
    case KEY_EYE:
        m_eye_keys = teFrameKeys<stFrameValue>(ReadFrameKeyFile<stFrameValue>(file, first, last));
        break;
    case KEY_GAZE:
        m_gaze_keys = teFrameKeys<stFrameValue>(ReadFrameKeyFile<stFrameValue>(file, first, last));
        break;
    case KEY_PROJECTION:
        m_projection_keys = teFrameKeys<stFrameProj>(ReadFrameKeyFile<stFrameProj>(file, first, last));
        break;
    default:
        break;
    }
}

void clFrameCamera::reset()
{
    m_eye_keys.rewind();
    m_gaze_keys.rewind();
    m_projection_keys.rewind();
    m_shake = false;
    m_eye = {0.0f, 0.0f, 0.0f};
    m_gaze = {0.0f, 0.0f, 0.0f};
}

void clFrameCamera::update(int frame)
{
    if (!m_eye_keys.empty()) {
        m_eye = Point(m_eye_keys.lookUp(frame, nullptr));
    }
    clConsole::Print(CONSOLE_PAGE, CONSOLE_COLUMN, EYE_ROW, "CAMERA POS[%.5f, %.5f, %.5f]", m_eye.x, m_eye.y, m_eye.z);
    if (!m_gaze_keys.empty()) {
        m_gaze = Point(m_gaze_keys.lookUp(frame, nullptr));
    }
    stFrameProj projection{};
    // An empty list, or one with a single key, gives nothing here, and the field of view stays as
    // it was.
    if (m_projection_keys.lookUpBeforeLast(frame, &projection)) {
        m_camera.projection = projection.value;
    }
    if (m_shake) {
        shake_();
    }
}

void clFrameCamera::shake_()
{
    m_eye.y += nsRand::Generatef(-SHAKE, SHAKE);
    m_gaze.y += nsRand::Generatef(-SHAKE, SHAKE);
}

void clFrameCamera::setBikeMatrix(const clMatrix* posture, int bikeType)
{
    if (!m_camera.relative) {
        return;
    }
    const int type = bikeType < 0 || bikeType > 4 ? 0 : bikeType;
    clMatrix frame = *posture;
    const stVector3 position = Column(frame, 3);
    float height = 0.0f;
    stVector3 normal{};
    // Off the ground (or with no grid) the frame stays level.
    if (!clGroundColl::chkPoint(&position, &height, &normal, nullptr)) {
        normal = {0.0f, 1.0f, 0.0f};
    }
    normalizeVector(&normal);
    // The angle between the bike's up axis and the ground normal. Rounding can bring the dot
    // product just above 1, where acos gives NaN, hence the clamp. acos gives no sign, so the side
    // axis supplies it: the roll is negative when that axis points down.
    float roll = std::acos(std::clamp(Dot(Column(frame, 1), normal), -1.0f, 1.0f));
    if (frame.m[1] < 0.0f) {
        roll = -roll;
    }
    clConsole::Print(CONSOLE_PAGE, CONSOLE_COLUMN, ROLL_ROW, "ROLL[%.5f]", roll);
    // Taking the roll out keeps the camera from leaning with the bike: at a 30 degree lean on
    // level ground the frame is turned back by 30 degrees and stands upright.
    Turn(&frame, Column(frame, 2), -roll);
    Reorthonormalise(&frame);
    const stVector3 forward = Column(frame, 2);
    const float offset = bikeOffsetZ[type];
    SetColumn(&frame, 3,
              {position.x + forward.x * offset, position.y + forward.y * offset, position.z + forward.z * offset});
    m_bike_matrix = frame;
    // The points are replaced by their transformed values, so a second call before the next
    // update() would transform them twice.
    m_eye = TransformPoint(frame, m_eye);
    m_gaze = TransformPoint(frame, m_gaze);
}

void clFrameCamera::setDatum(const stVector3* point, float degrees)
{
    const clMatrix placement = Placement(*point, degrees);
    m_eye = TransformPoint(placement, m_eye);
    m_gaze = TransformPoint(placement, m_gaze);
}

void clFrameCamera::setShiftData(int frame, int length)
{
    // The targets are looked up only while no shift is set; a later call can change just the
    // length.
    if (m_shift_length == NO_SHIFT) {
        setShiftTargets_(frame);
    }
    // Index 0 counts as no target, so a shift onto the first key of the eye or gaze list does not
    // start.
    if (length >= 1 && m_eye_target != 0 && m_gaze_target != 0) {
        m_shift_length = static_cast<float>(length);
    }
}

void clFrameCamera::setShiftTargets_(int frame)
{
    if (const int eye = m_eye_keys.findFromCursor(frame); eye >= 0) {
        m_eye_target = eye;
    }
    if (const int gaze = m_gaze_keys.findFromCursor(frame); gaze >= 0) {
        m_gaze_target = gaze;
    }
    if (const int projection = m_projection_keys.findFromCursor(frame); projection >= 0) {
        m_projection_target = projection;
    }
}

void clFrameCamera::shiftUpdate()
{
    if (m_shift_length == NO_SHIFT || m_eye_keys.empty() || m_gaze_keys.empty()) {
        return;
    }
    // With a length of 4 and the counter starting at 0, four calls give t = 0, 0.25, 0.5 and 0.75.
    // The fourth also moves the cursors to the targets, so from the fifth on both ends are the
    // target key.
    const float t = std::min(m_shift_counter / m_shift_length, 1.0f);
    m_eye = Point(Between(KeyAt(m_eye_keys, m_eye_keys.cursor()), KeyAt(m_eye_keys, m_eye_target), t));
    m_gaze = Point(Between(KeyAt(m_gaze_keys, m_gaze_keys.cursor()), KeyAt(m_gaze_keys, m_gaze_target), t));
    if (!m_projection_keys.empty()) {
        m_camera.projection = Between(KeyAt(m_projection_keys, m_projection_keys.cursor()),
                                      KeyAt(m_projection_keys, m_projection_target), t)
                                  .value;
    }
    m_shift_counter += 1.0f;
    if (m_shift_counter == m_shift_length) {
        m_eye_keys.setCursor(m_eye_target);
        m_gaze_keys.setCursor(m_gaze_target);
        m_projection_keys.setCursor(m_projection_target);
    }
}

void clFrameCamera::setView() const
{
    // The same offset on eye and gaze raises the view without tilting it.
    glupackLookAt(m_eye.x, m_eye.y + m_y_offset, m_eye.z, m_gaze.x, m_gaze.y + m_y_offset, m_gaze.z, 0.0, 1.0, 0.0);
}

std::unique_ptr<clMMVIEW> clFrameCamera::createMMVIEW() const
{
    return std::make_unique<clMMVIEW>(0, 0, SCREEN_W, SCREEN_H, m_camera.projection, NEAR_CLIP, FAR_CLIP);
}

void clFrameCamera::setupMMVIEW(clMMVIEW* view) const
{
    view->setProjection(m_camera.projection);
    view->setClip(FAR_CLIP, NEAR_CLIP);
}
