#pragma once

#include <memory>

#include "common/seq/clFiber.h"

class clBikeModel;
class clDrawMotion;
class clFiberManager;
class clMMVIEW;

// The bike action test, a child of the race test menu: a scripted accelerating U-turn
// of a naked bike about a pivot at the world origin (button 2 starts it, button 7 sets
// it back). Over 60 steps the bike swings half a circle, from (5, 0, -2.5) to about
// (-5, 0, 2.5), leans into the turn up to 45 degrees at its middle, and the rider's
// "Nk_ending.bin" follows the turn's progress, faded in over the first 20 steps. Button
// 5 slows the turn to a step every fourth frame. An orbit camera (stick, buttons 0, 3
// and 6) looks at it; a red line marks the pivot. Button 8 starts the race test menu
// again.
class clSeqActionTest final : public clFiber {
public:
    static constexpr int TURN_STEPS = 60;

    clSeqActionTest();
    ~clSeqActionTest() override;
    void run(void* arg);
    void draw() override;

    // c × b + (1 − c) × a.
    static float interporateValue(float a, float b, float c);
    // Starts the turn when it has not started (button 2).
    void startTurn();
    // One step of a started turn.
    void acceleTurn();
    // The bike matrix, at nine tenths of the size, to the bike model; the rider posed.
    void updateBike();

    float getTurnYaw() const { return m_turn_yaw; }
    float getStep() const { return m_step; }
    // Row r is elements 4r to 4r + 3; the translation is elements 12 to 14.
    const float* getBikeMatrix() const { return m_bike_matrix; }

private:
    void resetBikeMatrix_();
    void resetTurn_();
    void cameraKeys_();

    float m_bike_matrix[16];
    std::unique_ptr<clBikeModel> m_bike;
    clDrawMotion* m_motion = nullptr;  // the rider's, handed back to it at the end
    std::unique_ptr<clMMVIEW> m_view;
    float m_step = -1.0f;  // -1 before the turn, then 0 to 60
    float m_eye[3] = {};
    float m_distance = 30.0f;
    float m_camera_yaw = 0.0f;
    float m_turn_yaw = 0.0f;
    bool m_slow = false;
    int m_slow_count = 0;
};

// The race test menu's "Bike Action Test".
clFiber* seqActionTest(clFiberManager& manager);
