#pragma once

#include <memory>

#include "common/gl/clMMVIEW.h"
#include "debug/clTestBase.h"

class clBikeModel;
class clDrawMotion;

// The view test: a naked bike whose rider plays "Nk_ending.bin" in a loop under a camera
// that circles it (button 1 stops and restarts the circling). Button 8 goes back to the
// test menu.
class clViewTest final : public clTestBase {
public:
    clViewTest();
    ~clViewTest() override;
    void run() override;
    void draw() override;

private:
    clMMVIEW m_view;
    std::unique_ptr<clBikeModel> m_bike;
    clDrawMotion* m_motion = nullptr;  // the rider's, handed back to it at the end
    float m_angle = 0.0f;
    bool m_auto_turn = true;
};
