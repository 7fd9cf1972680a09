#pragma once

#include "common/gl/clMMVIEW.h"
#include "common/math/clMatrix44f.h"
#include "common/math/stVector3.h"

// The camera of the goal views, goal scenes and the attract demo race: an eye and a
// look-at point ("gaze"), each either pinned to a point of a moving frame (usually the
// player bike's matrix) or set free to coast over the ground, slowing by the resist
// rate each frame. Each may be blended towards a fixed point, the field of view may be
// blended from 40 degrees, and a small sway may shake the picture.
//
// Each frame the owner calls update with the followed matrix, then setView to set up
// the picture. A camera is re-armed with init between shots.
class clDemoCamera {
public:
    enum enSwayMode {
        SWAY_NONE = 0,
        // One 12-frame cycle, then none.
        SWAY_ONCE = 1,
        // This and higher: continuous.
        SWAY_LOOP = 2,
    };
    enum enPart {
        PART_BOTH = -1,
        PART_EYE = 0,
        PART_GAZE = 1,
    };

    static constexpr int SWAY_NUM = 12;
    static constexpr float SWAY_OFFSET[SWAY_NUM] = {0.0f,    0.025f,   0.05f,   0.075f,   0.0625f, 0.0375f,
                                                    0.0125f, -0.0125f, -0.025f, -0.0625f, -0.05f,  -0.025f};
    static constexpr float DEFAULT_PROJECTION = 40.0f;

    // A view over the whole screen, field of view 40, clip 1 to 80000; then init. A null
    // datum counts as (0, 0, 0).
    clDemoCamera(float resistRate, int swayMode, const stVector3* eyeDatum, const stVector3* gazeDatum);

    // Both parts pinned to their datums at (0, 0, 0) and (0, 0, 1) until the next update,
    // no blends, no velocity, sway indices 0 and 5, sway scale 1.
    void init(float resistRate, int swayMode, const stVector3* eyeDatum, const stVector3* gazeDatum);
    // One step: pinned parts follow `matrix`, free parts coast along the ground under
    // the eye. Returns whether ground lies under the eye; with a null matrix only that
    // is asked.
    bool update(const nsSystem::nsMath::clMatrix44f* matrix);
    // Sets up the picture: the view, a look-at from the (blended, swayed) eye to the
    // gaze with up (0, 1, 0), the frustum.
    void setView();

    // Part 0 the eye, 1 the gaze, -1 both; other parts are ignored.
    void setMoveMode(int part, bool free);
    // A null argument leaves that part alone.
    void setDatumData(const stVector3* eyeDatum, const stVector3* gazeDatum);
    void setPosData(const stVector3* eye, const stVector3* gaze);
    // Only a part pinned at the time takes the velocity (units a frame): a free one
    // keeps the one it coasts with.
    void setSpeedData(const stVector3* eyeVelocity, const stVector3* gazeVelocity);
    // The eye and the gaze as they move, without blend and sway; either may be null.
    void getPos(stVector3* eye, stVector3* gaze) const;
    // Part 0 or 1: blend towards `target` by `weight` (0 none, 1 all the way).
    void setInterpolateData(int part, const stVector3& target, float weight);
    // Part 0, 1 or -1: no blend.
    void canselInterpolate(int part);
    // Restarts the sway at indices 0 and 5.
    void setSwayMode(int mode, float scale);
    void setResistRate(float rate) { m_resist_rate = rate; }
    float getResistRate() const { return m_resist_rate; }

    // out = (1 - t) a + t b.
    static void lineInterpolate(const stVector3& a, const stVector3& b, float t, stVector3& out);

    void setProjection(float projection) { m_view.setProjection(projection); }
    // The view's field of view = (1 - t) × 40 + t × projection.
    void setInterplateProjection(float projection, float t);

    void setFrustum() { m_view.setFrustum(); }
    void setupView() { m_view.setupView(); }
    bool chkFrustum(_stmmvector3d& point, float radius) const { return m_view.chkFrustum(point, radius); }
    // Passed on as given: the far distance first, as the view takes it.
    void setClip(float zFar, float zNear) { m_view.setClip(zFar, zNear); }
    void setViewSize(int width, int height) { m_view.setViewSize(width, height); }
    void setViewPos(int x, int y) { m_view.setViewPos(x, y); }
    void setCullFrustum(bool on) { m_view.m_frustum_check = on; }

    clMMVIEW& getView() { return m_view; }
    int getSwayMode() const { return m_sway_mode; }
    float getSwayScale() const { return m_sway_scale; }
    bool isFree(int part) const { return part == PART_EYE || part == PART_GAZE ? m_part[part].free : false; }
    // Units a frame.
    const stVector3& getSpeed(int part) const { return m_part[part == PART_GAZE ? PART_GAZE : PART_EYE].velocity; }

private:
    struct stPart {
        stVector3 pos;
        stVector3 datum;
        stVector3 blendTarget;
        stVector3 velocity;
        float blendWeight;
        bool free;
        bool blend;
    };

    static void move_(stPart& part, const nsSystem::nsMath::clMatrix44f& matrix, const stVector3& normal,
                      float resistRate);
    // The part's point as drawn: blended towards its target when its blend is on.
    static stVector3 shown_(const stPart& part);
    static int nextSwayIndex_(int index, int mode);

    clMMVIEW m_view;
    stPart m_part[2];
    // The followed matrix's Y axis at the last update.
    stVector3 m_y_axis{0.0f, 0.0f, 0.0f};
    // Unit vector (gaze - eye) × Y axis: the sway's sideways direction.
    stVector3 m_side{0.0f, 0.0f, 0.0f};
    float m_resist_rate = 0.0f;
    int m_sway_h = 0;
    int m_sway_v = 5;
    int m_sway_mode = SWAY_NONE;
    float m_sway_scale = 1.0f;
};
