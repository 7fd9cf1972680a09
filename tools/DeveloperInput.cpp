/*
 * Gathers one frame of steering, throttle, brake and key presses into the controls a ride scene
 * steps with, switching the shared transmission on the way.
 */
#include "tools/DeveloperInput.h"

#include <algorithm>

#include "common/io/clInputDevice.h"
#include "race/clWorkSpace.h"

namespace nsDeveloperInput {

nsRaceSteps::stControls ReadRide(bool transmission)
{
    nsRaceSteps::stControls ride;
    if (const clInputDevice* input = clInputDevice::getInstance()) {
        ride.steer = input->getHandle();
        ride.accel = std::max(input->getAccel(), 0.0f);
        ride.brake = std::max(input->getBrake(), 0.0f);
    }
    // With transmission false the key is not asked for, so toggle stays false and the work space
    // is left alone.
    ride.toggle = transmission && Trigger(TOGGLE_BIT);
    if (ride.toggle) {
        clWorkSpace& work = *clWorkSpace::getInstance();
        work.setTransmission(work.getTransmission() == TRANSMISSION_AUTOMATIC ? TRANSMISSION_MANUAL
                                                                              : TRANSMISSION_AUTOMATIC);
    }
    ride.b = Trigger(B_BIT);
    ride.c = Trigger(C_BIT);
    return ride;
}

}  // namespace nsDeveloperInput
