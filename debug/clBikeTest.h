#pragma once

#include <memory>

#include "common/gl/clMMVIEW.h"
#include "debug/clTestBase.h"

class clBikeModel;

// The bike test: one bike and its rider before an orbit camera. In bike mode the stick
// leans the bike and sets its speed (0 to 100 km/h), the buttons play the rider's
// actions and switch the bike's turning on its own; in camera mode (button 11) the
// stick turns the camera and the buttons set its distance and field of view (5 to 90
// degrees). Button 8 goes back to the test menu.
class clBikeTest final : public clTestBase {
public:
    clBikeTest(int type, int color);
    ~clBikeTest() override;
    void run() override;
    void draw() override;

    const clBikeModel* getBikeModel() const { return m_bike.get(); }

private:
    void cameraKeys_();
    void bikeKeys_();
    void poseBike_();
    void printReadouts_() const;

    clMMVIEW m_view;
    std::unique_ptr<clBikeModel> m_bike;
    float m_yaw = 0.0f;
    bool m_auto_turn = true;
    int m_action = 0;
    float m_speed = 0.0f;
    int m_slip = 0;
    float m_tilt = 0.0f;
    bool m_camera_mode = false;
    float m_pitch = 0.0f;
    float m_eye[3] = {};
    float m_up[3] = {0.0f, 1.0f, 0.0f};
    float m_distance = 30.0f;
    float m_projection = 45.0f;
};
