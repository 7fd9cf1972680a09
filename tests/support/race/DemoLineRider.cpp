/*
 * Follows the demo line from the player bike's current posture and passes the resulting steering
 * on with full throttle. Both ride overloads end in the one that takes clRiderHands; a fake input
 * device is only wrapped in an adapter for the length of the call.
 */
#include "tests/support/race/DemoLineRider.h"

#include <cmath>

#include "race/clAutoRun.h"
#include "race/clPlayerBike.h"
#include "race/clWorkSpace.h"
#include "tests/support/common/FakeInputDevice.h"

namespace {

// The joystick back-end's steering and throttle of a fake input device.
class clJoypadHands final : public clRiderHands {
public:
    explicit clJoypadHands(FakeInputDevice& input) : m_input(input) {}
    void steer(float handle) override { m_input.setHandle(handle); }
    void openThrottle(float accel) override { m_input.setAccel(accel); }

private:
    FakeInputDevice& m_input;
};

}  // namespace

clDemoLineRider::clDemoLineRider(int steerSteps) : m_steer_steps(steerSteps) {}

clDemoLineRider::~clDemoLineRider() = default;

bool clDemoLineRider::ride(FakeInputDevice& input)
{
    clJoypadHands hands(input);
    return ride(hands);
}

bool clDemoLineRider::ride(clRiderHands& hands)
{
    const clWorkSpace* work = clWorkSpace::getInstance();
    const clPlayerBike* bike = work == nullptr ? nullptr : work->getPlayer();
    if (bike == nullptr) {
        return false;
    }
    const clMatrix& at = bike->getPostureMatrix();
    if (m_line == nullptr) {
        // Made on the first ride because the line search needs the bike's place; elements 12 and
        // 14 are the posture's x and z.
        m_line = std::make_unique<clAutoRun>(clAutoRun::LINE_DEMO_PLAYER, at.m[12], at.m[14]);
    }
    m_line->update(1.0f, at);
    float steer = m_line->getSteer();
    if (m_steer_steps > 0) {
        // With 4 steps, a steering of 0.3 becomes round(1.2) / 4 = 0.25.
        steer = std::round(steer * m_steer_steps) / m_steer_steps;
    }
    hands.steer(steer);
    hands.openThrottle(1.0f);
    return true;
}

void clDemoLineRider::restart()
{
    m_line.reset();
}
