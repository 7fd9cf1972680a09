/*
 * Shows a bike with an animated rider from an orbiting camera. The constructor builds the bike and
 * asks its rider for the motion, `run` advances the orbit angle and the motion frame, and `draw`
 * only derives the eye from that angle. Without a rider or motion the bike is still drawn and
 * circled.
 */
#include "debug/clViewTest.h"

#include <cmath>

#include "common/draw/clDrawMotion.h"
#include "common/draw/clDrawObject.h"
#include "common/gl/ScreenSize.h"
#include "debug/DebugKeys.h"
#include "debug/TestSceneDraw.h"
#include "debug/clSeqDebugCalvetti.h"
#include "race/clBikeModel.h"

namespace {

constexpr int TURN_KEY = 0x2;
constexpr float ORBIT_RADIUS = 30.0f;
constexpr float EYE_HEIGHT = 5.0f;

}  // namespace

clViewTest::clViewTest() : m_view(0, 0, SCREEN_W, SCREEN_H, 45.0f, CLIP_N, CLIP_F)
{
    SetTestLight();
    m_bike = std::make_unique<clBikeModel>(BIKE_MODEL_NAKED, BIKE_COLOR_PLAYER, false, false, 0, false, false);
    if (clDrawObject* rider = m_bike->getRider()) {
        m_motion = rider->createMotion("Nk_ending.bin", 0.0f, 0.0f);
    }
    m_view.setClearColor(0.0f, 0.0f, 1.0f, 1.0f);
}

clViewTest::~clViewTest()
{
    // This body runs before the members are destroyed, so the bike and its rider still exist to
    // take the motion back.
    if (clDrawObject* rider = m_bike->getRider(); rider != nullptr && m_motion != nullptr) {
        rider->destroyMotion(m_motion);
    }
}

void clViewTest::run()
{
    if (nsDebugKeys::pressed(nsDebugKeys::LEAVE)) {
        clSeqDebugCalvetti::backToMenu();
        return;
    }
    if (nsDebugKeys::pressed(TURN_KEY)) {
        m_auto_turn = !m_auto_turn;
    }
    if (m_auto_turn) {
        m_angle += 1.0f;
        // One degree a frame: 359 steps to 360 and becomes 0, so a circle takes 360 frames.
        if (m_angle >= 360.0f) {
            m_angle = 0.0f;
        }
    }
    m_bike->setRiderPosition();
    clDrawObject* rider = m_bike->getRider();
    if (rider == nullptr || m_motion == nullptr) {
        return;
    }
    m_motion->shiftFrameToEnd();
    // Wrapped before the rider is posed, so that the pose comes from the restarted motion.
    if (m_motion->m_frame >= m_motion->m_end) {
        m_motion->setFrameToStart();
    }
    rider->setMotion(m_motion);
    rider->effectMotion();
}

void clViewTest::draw()
{
    const float a = TestRadians(m_angle);
    // Angle 0 puts the eye at (0, 5, 30), angle 90 at (30, 5, 0); the centre shares its height, so
    // the view stays level.
    const float eye[3] = {ORBIT_RADIUS * std::sin(a), EYE_HEIGHT, ORBIT_RADIUS * std::cos(a)};
    const float centre[3] = {0.0f, EYE_HEIGHT, 0.0f};
    const float up[3] = {0.0f, 1.0f, 0.0f};
    DrawTestScene(m_view, eye, centre, up, false, [this] { m_bike->draw(true); });
}
