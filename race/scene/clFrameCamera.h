#pragma once

#include <memory>

#include "common/math/clMatrix.h"
#include "common/math/stVector3.h"
#include "race/scene/FrameKeys.h"

class clMMVIEW;

// A camera whose eye, look-at point (gaze) and field of view follow key files, one
// step per frame: in world coordinates for an attract scene, which may move it into a
// placement (datum), or relative to a bike, whose posture turns the keys into world
// positions each frame. A bike-relative camera can make one timed "shift", a blend from
// its current keys to those of a later frame, and can shake its heights a little.
//
// Key files are those of the frame bikes (an int32 count, then int32 frame and f32
// x, y, z records; for the field of view int32 frame and one f32), over the owner's
// frame range, "nofile" loading nothing. The camera data file holds three f32: the field
// of view in degrees and two values kept unused. Eye and gaze without keys stay where
// they are (the origin after construction or reset); without a camera data file the
// field of view is DEFAULT_PROJECTION; the field of view keys take over from their first
// key's frame.
class clFrameCamera {
public:
    using stFrameValue = ::stFrameValue;
    using stFrameProj = ::stFrameProj;

    enum emKeyKind {
        KEY_EYE = 0,
        KEY_GAZE = 1,
        KEY_PROJECTION = 2,
    };

    struct stCamera {
        bool relative;     // the keys are in the bike's frame
        float projection;  // field of view, degrees
        float values[2];   // the data file's further values, kept unused
    };

    static constexpr float DEFAULT_PROJECTION = 45.0f;
    static constexpr float NEAR_CLIP = 1.0f;
    static constexpr float FAR_CLIP = 80000.0f;
    // How far the shake moves eye and gaze heights, either way.
    static constexpr float SHAKE = 0.03f;
    // How far in front of the bike's position the bike-relative frame lies, by bike type.
    static constexpr float bikeOffsetZ[5] = {3.5f, 3.4f, 4.8f, 5.6f, 2.8f};

    clFrameCamera(const char* dataFile, bool relative);
    ~clFrameCamera();
    clFrameCamera(const clFrameCamera&) = delete;
    clFrameCamera& operator=(const clFrameCamera&) = delete;

    // Replaces the keys of one kind (emKeyKind; any other loads nothing) by those of
    // `file` whose frames lie in first..last.
    void readFrameData(const char* file, int first, int last, int kind);
    // Cursors back to the first keys, shake off, eye and gaze at the origin; the keys
    // and the shift stay.
    void reset();
    // One step; called once per frame with consecutive frame numbers.
    void update(int frame);
    // For a bike-relative camera, turns the eye and gaze just updated from the bike's
    // frame into the world: a frame at the bike leaning with the ground under it (not
    // with the bike), moved forward by bikeOffsetZ. Other cameras ignore it. A bike type
    // outside 0..4 counts as 0.
    void setBikeMatrix(const clMatrix* posture, int bikeType);
    // Moves eye and gaze into a placement: turned by `degrees` about the vertical axis,
    // then moved to `point`.
    void setDatum(const stVector3* point, float degrees);

    // Sets up the shift to the keys of `frame` (searched from the cursors on) over
    // `length` updates, once: only while none is set up, and only when both eye and gaze
    // have a key of that frame after their first. A length below 1 sets up nothing.
    void setShiftData(int frame, int length);
    void shiftUpdate();
    // True in the update that finished the shift.
    bool endShiftFrame() const { return m_shift_length != NO_SHIFT && m_shift_counter == m_shift_length; }

    // The look-at transform from the eye to the gaze, both raised by the height offset.
    void setView() const;
    // A full-screen view of this camera's field of view and clip distances.
    std::unique_ptr<clMMVIEW> createMMVIEW() const;
    void setupMMVIEW(clMMVIEW* view) const;
    void getPos(stVector3* out) const { *out = m_eye; }

    void setShake(bool on) { m_shake = on; }
    void setYOffset(float offset) { m_y_offset = offset; }

    const stVector3& getEye() const { return m_eye; }
    const stVector3& getGaze() const { return m_gaze; }
    float getProjection() const { return m_camera.projection; }
    const stCamera& getCamera() const { return m_camera; }
    const clMatrix& getBikeMatrix() const { return m_bike_matrix; }
    const teFrameKeys<stFrameValue>& getEyeKeys() const { return m_eye_keys; }
    const teFrameKeys<stFrameValue>& getGazeKeys() const { return m_gaze_keys; }
    const teFrameKeys<stFrameProj>& getProjectionKeys() const { return m_projection_keys; }
    bool isShake() const { return m_shake; }

private:
    static constexpr float NO_SHIFT = -1.0f;

    void readCameraData_(const char* dataFile);
    void setShiftTargets_(int frame);
    void shake_();

    teFrameKeys<stFrameProj> m_projection_keys;
    teFrameKeys<stFrameValue> m_eye_keys;
    teFrameKeys<stFrameValue> m_gaze_keys;
    bool m_shake = false;
    stCamera m_camera = {false, DEFAULT_PROJECTION, {0.0f, 0.0f}};
    stVector3 m_eye = {0.0f, 0.0f, 0.0f};
    stVector3 m_gaze = {0.0f, 0.0f, 0.0f};
    int m_eye_target = 0;
    int m_gaze_target = 0;
    int m_projection_target = 0;
    float m_shift_counter = 0.0f;
    float m_shift_length = NO_SHIFT;
    float m_y_offset = 0.0f;
    clMatrix m_bike_matrix = clMatrix::identity();
};
