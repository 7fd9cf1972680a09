#pragma once

#include "common/gl/clMMVIEW.h"

// The view a race is drawn through: a clMMVIEW whose field of view widens while the
// player's bike makes a burning turn and eases back to its base afterwards. It does not
// place itself: between setupView and setFrustum the race lets the player's bike set the
// chase view's matrix. The race sequence makes one per drawn view, feeds it the bike's
// burning-turn state every frame and calls update once a frame.
//
// The easing rates and widenings come from "data/lua/race/race_camera.lua", read once at
// construction; without the script the rates are 1 and the widenings 0, so a burning
// turn leaves the view as it is. Of the script's two settings sets, set 1 is used.
class clRaceCamera {
public:
    static constexpr const char* SCRIPT = "data/lua/race/race_camera.lua";
    static constexpr int SET_NUM = 2;
    static constexpr int BURNING_LEVEL_NUM = 3;

    // The bike type is accepted for the callers' sake and not used.
    clRaceCamera(int x, int y, int width, int height, float projection, float zNear, float zFar, int bikeType);

    // Every frame: whether a burning turn started this frame, the bike's burning-turn
    // count (0 when none runs; the view then eases back to its base) and its level 1..3.
    void setBurningDash(bool start, int count, int level);
    void setSpeed(float speed) { m_speed = speed; }
    // One easing step. A field of view set on the view from outside since the last step
    // becomes the new base first.
    void update();
    // The base, the current and the aimed-at field of view, and the view's, at once.
    void setProjection(float projection);

    void setFrustum() { m_view.setFrustum(); }
    void setupView() { m_view.setupView(); }
    bool chkFrustum(_stmmvector3d& point, float radius) const { return m_view.chkFrustum(point, radius); }
    // Passed on to the view as given, so the far distance comes first, as the view takes
    // it.
    void setClip(float zFar, float zNear) { m_view.setClip(zFar, zNear); }
    void setViewSize(int width, int height) { m_view.setViewSize(width, height); }
    void setViewPos(int x, int y) { m_view.setViewPos(x, y); }
    void setClearColor(float r, float g, float b, float a) { m_view.setClearColor(r, g, b, a); }
    void setCullFrustum(bool on) { m_view.m_frustum_check = on; }
    void setPerspectiveCenterX(float x) { m_center_x = x; }
    void setPerspectiveCenterY(float y) { m_center_y = y; }

    clMMVIEW& getView() { return m_view; }
    const clMMVIEW& getView() const { return m_view; }
    float getProjection() const { return m_current; }
    float getBaseProjection() const { return m_base; }
    // The share of the distance to the aimed-at field of view covered per frame.
    float getEasingRate() const { return m_rate; }
    float getSpeed() const { return m_speed; }

private:
    // Of the script's two settings sets, the one the view uses.
    static constexpr int USED_SET = 1;

    void readSettings_();

    clMMVIEW m_view;
    float m_rate = 0.1f;
    float m_start_change_rate[SET_NUM] = {1.0f, 1.0f};
    float m_finish_change_rate[SET_NUM] = {1.0f, 1.0f};
    float m_current;
    float m_base;
    float m_target;
    // Kept for the callers; the view's own perspective centre is not touched.
    float m_center_x = 0.0f;
    float m_center_y = 0.0f;
    float m_speed = 0.0f;
    // -1 while no burning turn runs.
    int m_burning_level = 0;
    int m_burning_count = 0;
    float m_burning_proj[SET_NUM][BURNING_LEVEL_NUM] = {};
};
