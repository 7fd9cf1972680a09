#pragma once

// A point or direction in view coordinates.
struct _stmmvector3d {
    float x;
    float y;
    float z;
};

// The view of one 3D camera: viewport, vertical field of view, clip distances, an
// off-centre shift of the projected picture, a clear colour, and the four side planes
// of its frustum in view space for a sphere test. The setters do not recompute the
// planes: a caller that changes angle, size, clip or centre calls setFrustum.
class clMMVIEW {
public:
    clMMVIEW(int x, int y, int w, int h, float angle, float zNear, float zFar);
    // A view that goes while active stops being the active view: later culling must not
    // read the planes of a view gone with its camera. With no active view nothing is culled.
    ~clMMVIEW();

    void setViewPos(int x, int y);
    void setViewSize(int w, int h);
    void setProjection(float angle);
    // The far distance comes first.
    void setClip(float zFar, float zNear);
    void getClip(float* zFar, float* zNear) const;
    void setPerspectiveCenterX(float x) { m_center_x = x; }
    void setPerspectiveCenterY(float y) { m_center_y = y; }
    void setClearColor(float r, float g, float b, float a);

    void setFrustum();
    // True when a sphere at `centre` (view coordinates) of radius `radius` may be seen.
    bool chkFrustum(_stmmvector3d& centre, float radius) const;
    // Makes this the active view: viewport, clear colour, projection; leaves the
    // modelview matrix selected and set to the identity.
    void setupView();

    // The view set up last while it lives; null before any and after it goes.
    static clMMVIEW* active;

    int m_view_x;
    int m_view_y;
    int m_width;
    int m_height;
    float m_center_x = 0.0f;
    float m_center_y = 0.0f;
    float m_aspect;
    float m_projection;
    float m_far;
    float m_near;
    bool m_frustum_check = true;
    float m_top[4] = {};
    float m_bottom[4] = {};
    float m_left[4] = {};
    float m_right[4] = {};
    float m_clear_color[4] = {};
};
