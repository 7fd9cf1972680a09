/*
 * Shows one bike at the origin and lets the input device steer either the camera or the bike. Each
 * frame run reads the keys of the active mode, recomputes the eye and up vectors, poses the bike
 * and prints the read-outs; draw then renders from those stored vectors, so run has to come first.
 * The yaw belongs to the camera: the bike's automatic turning is really the camera circling it.
 */
#include "debug/clBikeTest.h"

#include <algorithm>
#include <cmath>

#include "common/draw/clConsole.h"
#include "common/gl/ScreenSize.h"
#include "common/io/clInputDevice.h"
#include "debug/DebugKeys.h"
#include "debug/TestSceneDraw.h"
#include "debug/clSeqDebugCalvetti.h"
#include "race/clBikeModel.h"

namespace {

constexpr int CAMERA_MODE_KEY = 0x800;
constexpr int KEY_0 = 0x1;
constexpr int KEY_1 = 0x2;
constexpr int KEY_2 = 0x4;
constexpr int KEY_3 = 0x8;
constexpr int KEY_6 = 0x40;
constexpr float FIELD_OF_VIEW = 45.0f;
constexpr float START_DISTANCE = 30.0f;
constexpr float PROJECTION_STEP = 2.0f;
constexpr float PROJECTION_MIN = 5.0f;
constexpr float PROJECTION_MAX = 90.0f;
constexpr float SPEED_MAX = 100.0f;
constexpr float TILT_MAX = 0.9599311f;  // 55 degrees
constexpr float DEGREE = 0.017453292f;
constexpr int ACTIONS = 18;
constexpr int READOUT_PAGE = 6;

// The names of the rider's actions; the last ones have none.
const char* const ActionNames[20] = {
    "LOOK_L",       "LOOK_R",        "STIR_L", "STIR_R", "STIR_2_L", "STIR_2_R", "WHEELIE",
    "HIT_L",        "HIT_R",         "CRASH",  "LOSE",   "WIN",      "TIMEUP",   "CONTINUE_LOSE",
    "CONTINUE_WIN", "CONTINUE_COIN", "",       "",       "",         ""};

float Axis(int i)
{
    const clInputDevice* input = clInputDevice::getInstance();
    return input != nullptr ? input->getAxis(i) : 0.0f;
}

}  // namespace

clBikeTest::clBikeTest(int type, int color)
    : m_view(0, 0, DRAW_SCREEN_W, DRAW_SCREEN_H, FIELD_OF_VIEW, CLIP_N, CLIP_F),
      m_bike(std::make_unique<clBikeModel>(type, color, false, false, 0, false, false))
{
    SetTestLight();
    m_view.setClearColor(0.0f, 0.0f, 1.0f, 1.0f);
}

// Defined here because the unique_ptr needs the complete clBikeModel to delete it.
clBikeTest::~clBikeTest() = default;

void clBikeTest::run()
{
    if (nsDebugKeys::pressed(nsDebugKeys::LEAVE)) {
        clSeqDebugCalvetti::backToMenu();
        return;
    }
    if (nsDebugKeys::pressed(CAMERA_MODE_KEY)) {
        m_camera_mode = !m_camera_mode;
    }
    // Only one mode reads the keys, as they share buttons, but the bike is posed in both, so its
    // tyres keep turning at the last speed in camera mode.
    if (m_camera_mode) {
        cameraKeys_();
    } else {
        bikeKeys_();
    }
    const float eye[3] = {0.0f, 5.0f, m_distance};
    const float up[3] = {0.0f, 1.0f, 0.0f};
    OrbitVector(TestRadians(m_yaw), TestRadians(m_pitch), eye, m_eye);
    // Turning up along with the eye keeps the picture steady when the camera passes over the top.
    OrbitVector(TestRadians(m_yaw), TestRadians(m_pitch), up, m_up);
    m_view.setProjection(m_projection);
    poseBike_();
    printReadouts_();
}

void clBikeTest::cameraKeys_()
{
    StepOrbitDistance(m_distance);
    if (nsDebugKeys::held(KEY_2)) {
        // From 45 the view widens in steps of 2 to 89, then stops at 90.
        m_projection = std::min(m_projection + PROJECTION_STEP, PROJECTION_MAX);
    } else if (nsDebugKeys::held(KEY_1)) {
        m_projection = std::max(m_projection - PROJECTION_STEP, PROJECTION_MIN);
    }
    if (nsDebugKeys::pressed(KEY_6)) {
        m_projection = FIELD_OF_VIEW;
        m_distance = START_DISTANCE;
        m_pitch = 0.0f;
        m_yaw = 0.0f;
    }
    // Added after the reset, so a stick held during it already moves the fresh angles.
    m_yaw += Axis(0);
    m_pitch += Axis(1);
}

void clBikeTest::bikeKeys_()
{
    if (nsDebugKeys::pressed(KEY_3)) {
        m_auto_turn = !m_auto_turn;
    }
    if (nsDebugKeys::pressed(KEY_0)) {
        // Stepping 17 on among 18 actions is one step back: 5 becomes 22 % 18 = 4, and 0 becomes
        // 17. The action only changes here; button 1 plays it.
        const int step = nsDebugKeys::held(KEY_6) ? ACTIONS - 1 : 1;
        m_action = (m_action + step) % ACTIONS;
    }
    if (nsDebugKeys::pressed(KEY_1)) {
        m_bike->setRiderAction(m_action);
    }
    if (nsDebugKeys::pressed(KEY_2)) {
        m_bike->initRider(true);
    }
    if (m_auto_turn) {
        // One degree a frame, so a full circle takes 360 frames.
        m_yaw += 1.0f;
        if (m_yaw >= 360.0f) {
            m_yaw = 0.0f;
        }
    }
    m_tilt = Axis(0) * TILT_MAX;
    // The axis is subtracted, so a negative reading speeds the bike up, by the axis value each
    // frame. The lean, in contrast, follows the stick directly and returns to zero with it.
    m_speed = std::clamp(m_speed - Axis(3), 0.0f, SPEED_MAX);
    // Button 6 also reverses the action step above, so holding it for that sets the slip as well.
    m_slip = nsDebugKeys::held(KEY_6) ? 1 : 0;
}

// A roll about the bike's length by the tilt, at the origin; the tyres turn with the speed.
void clBikeTest::poseBike_()
{
    auto& m = m_bike->m_matrix.m;
    m_bike->m_matrix = nsSystem::nsMath::clMatrix44f::identity();
    m[0] = std::cos(m_tilt);
    m[1] = std::sin(m_tilt);
    m[4] = -std::sin(m_tilt);
    m[5] = std::cos(m_tilt);
    // The speed is taken as degrees per frame: 90 passes about -1.571 to each tyre.
    m_bike->rotateFrontTire(m_speed * -DEGREE);
    m_bike->rotateRearTire(m_speed * -DEGREE);
    m_bike->setupRider(m_speed, SPEED_MAX, 0, 0, m_slip, m_tilt, 1.0f);
}

void clBikeTest::printReadouts_() const
{
    const int last = clConsole::height - 1;
    clConsole::Print(clConsole::ALWAYS_PAGE, 0, last - 2, " projection:%f", static_cast<double>(m_projection));
    // Actions 16 and 17 print an empty name.
    clConsole::Print(READOUT_PAGE, 0, last - 1, " Action:%s", ActionNames[m_action]);
    clConsole::Print(READOUT_PAGE, 0, last, " Speed:%f/%f Tilt:%f SSLv:%d", static_cast<double>(m_speed),
                     static_cast<double>(SPEED_MAX), static_cast<double>(m_tilt), m_slip);
}

void clBikeTest::draw()
{
    const float centre[3] = {0.0f, 5.0f, 0.0f};
    DrawTestScene(m_view, m_eye, centre, m_up, true, [this] { m_bike->draw(true); });
}
