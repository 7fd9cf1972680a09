/*
 * Forwards each call to one part of the wrapped body's step, so results carry over in the body's
 * state.
 */
#include "tests/support/race/PlayerCarProbe.h"

#include "race/clPlayerCar.h"

void clPlayerCarProbe::speedKeep() { m_body.speedKeep_(); }

void clPlayerCarProbe::turn(float steer, float accel) { m_body.turn_(steer, accel); }

void clPlayerCarProbe::move() { m_body.move_(); }

void clPlayerCarProbe::slideCorrection(float steer) { m_body.slideCorrection_(steer); }
