#pragma once

#include "common/math/clMatrix.h"
#include "common/math/clVector3d.h"

class clVibrateCamera;

// Tuning of the chase camera in jumps, process-wide with built-in values; the developer
// tools' sheet converter may overwrite them at boot.
extern int DEF_JUMP_CAMERA_LENGTH;  // non-zero: the far view moves back while airborne
extern float DEF_JUMP_CLENG;        // largest jump distance and gaze lift
extern float DEF_JUMP_CLENG_UP;     // their growth per frame while airborne
extern float DEF_JUMP_CLENG_DOWN;   // their fall per frame on the ground
extern int DEF_JUMP_CAMERA_SHAPED;  // non-zero: the view shakes on landing
extern float DEF_JUMP_CSHA;         // shake amplitude per unit of the jump's lift
extern float DEF_JUMP_CSHA_UP;      // shake value held while airborne

// What the chase camera reads of the bike each time it builds a view.
struct stChaseBody {
    const clMatrix* world;    // the bike's world-matrix copy
    const clMatrix* posture;  // the bike's posture copy
    float driftTilt;
    float viewSpeed;  // km/h
    float tiltRad;    // lean -1..1
    float jumpLift;
    float cameraZoom;  // the burning turn's zoom of the boost that fired
    bool jumping;
    bool boostFired;    // a boost fired this frame
    bool boostRunning;  // a boost runs
};

// The player bike's chase camera: a base frame that follows the bike with lagged
// rotation, and the two views built on it, the near view (camera 1) and the far view
// (any other camera), each loaded into the model-view matrix with a look-at. Between
// frames it keeps the smoothing state of the boost zoom, the jump distance and gaze lift,
// the landing shake, the pitch and the lean and drift follow; changing the camera number
// keeps that state. The per-view parameters come from the sequences through the
// setters (the records of clBikeCamera), the shake from the bike's vibration camera.
class clBikeChaseCamera {
public:
    clBikeChaseCamera() { reset(); }

    // Every value back to its start.
    void reset();

    // The base frame's step: the world matrix turned half round its up axis, its rotation
    // followed at a rate from the bike's grip, its translation taken as it is.
    void updateBase(const clMatrix& world, float grip);

    // The frame's smoothing, then the near view for camera 1 or the far view. Loaded
    // into the model-view matrix only with `apply`. `rearSus` is not used.
    void setViewMatrix(int camera, bool apply, float frontSus, float rearSus, const stChaseBody& body,
                       const clVibrateCamera& vibration);
    void setFPViewMatrix(bool apply, float frontSus, float, float drift, const stChaseBody& body,
                         const clVibrateCamera& vibration);
    void setBardViewMatrix(bool apply, float sway, const stChaseBody& body, const clVibrateCamera& vibration);

    void cameraAjust(float height, float back, float forward);
    void cameraYOffs(float gaze, float height);
    void cameraXOffs(float side) { m_side_offset = side; }
    void cameraZLength(float zoomScale) { m_zoom_scale = zoomScale; }
    void camera_yang(float speed, float min, float down, float up);
    void camera_zang(float upTilt, float second);
    // Element 0 or 1 of the developers' offsets; other indices do nothing.
    void db_camerax(int i, float v);
    void db_cameray(int i, float v);
    void db_cameraz(int i, float v);
    void db_cameray_d(float a, float b);

    // The last look-at; null pointers are skipped.
    void getLookAt(clVector3d* eye, clVector3d* gaze, clVector3d* up) const;

    const clMatrix& getBase() const { return m_base; }
    // The eye point of the last view before its height terms (y 0).
    clVector3d getEyeBase() const { return {m_eye_base_x, 0.0f, m_eye_base_z}; }
    float getZoom() const { return m_zoom; }
    float getJumpBack() const { return m_jump_back; }
    float getJumpGazeLift() const { return m_jump_gaze_lift; }
    float getShake() const { return m_shake; }
    int getShakeState() const { return m_shake_state; }
    float getPitch() const { return m_pitch; }
    float getLeanFollow() const { return m_lean_follow; }
    float getDriftFollow() const { return m_drift_follow; }
    float getEyeHeight() const { return m_eye_height; }
    float getGazeHeight() const { return m_gaze_height; }

private:
    void smooth_(const stChaseBody& body);
    void zoom_(const stChaseBody& body);
    void shake_(const stChaseBody& body);
    // The gaze pushed along the view, the eye jittered, the result kept and, with `apply`,
    // loaded; the far view shifts the look-at sideways by `side`.
    void finish_(bool apply, float side, const clVibrateCamera& vibration);

    clMatrix m_base;
    float m_eye_base_x;
    float m_eye_base_z;
    float m_eye_height;
    float m_gaze_height;
    clVector3d m_eye;
    clVector3d m_gaze;
    clVector3d m_up;
    float m_adjust_height;
    float m_adjust_back;
    float m_adjust_forward;
    float m_gaze_offset_y;
    float m_height_offset_y;
    float m_zoom_scale;
    float m_side_offset;
    float m_pitch_speed;
    float m_pitch_min;
    float m_pitch_down;
    float m_pitch_up;
    float m_up_tilt;
    float m_zang_second;
    float m_pitch;
    float m_lean_follow;
    float m_drift_step;
    float m_drift_follow;
    float m_debug_x[2];
    float m_debug_y[2];
    float m_debug_z[2];
    float m_zoom;
    float m_zoom_from;
    float m_zoom_to;
    float m_jump_back;
    float m_jump_gaze_lift;
    float m_shake;
    int m_shake_state;
    int m_shake_count;
    float m_shake_amp;
};
