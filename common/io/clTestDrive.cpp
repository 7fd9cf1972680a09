/*
 * Produces fake controls from three independent frame counters, each restarting when its action is
 * due.
 */
#include "common/io/clTestDrive.h"

#include "common/io/clCoin.h"
#include "common/io/clInputBits.h"
#include "common/util/nsRand.h"


void clTestDrive::update()
{
    const uint32_t previous = m_held;
    m_held = 0;
    if (++m_button_count > BUTTON_FRAMES - 1) {
        m_button_count = 0;
        // Held for one frame, since each update clears m_held first, so m_new reports it in that
        // frame too.
        m_held |= nsInputBit::VIEW_CHANGE;
    }
    if (++m_steering_count > STEERING_FRAMES - 1) {
        m_steering_count = 0;
        m_handle = nsRand::Generatef(0.0f, 2.0f) - 1.0f;
    }
    if (++m_service_count > SERVICE_FRAMES - 1) {
        m_service_count = 0;
        if (clCoin* coin = clCoin::getInstance()) {
            coin->addService(0, 1);
        }
    }
    m_accel = 1.0f;
    m_new = m_held & ~previous;
}
