/*
 * Advances the race clock by one frame, on the master by its own rules and elsewhere from the
 * master's records, and notes the first finish once.
 */
#include "seq/race/clBattleClock.h"

bool clBattleClock::step(const stFrame& frame)
{
    if (frame.highestLap != 0) {
        m_member_lap = frame.highestLap;
    }
    const bool finished = frame.memberGoal || frame.raceOver;
    if (frame.master) {
        stepMaster_(frame, finished);
    } else {
        stepMember_(frame, finished);
    }
    if (frame.started) {
        m_since_start += FRAME_SECONDS;
    }
    return finished;
}

void clBattleClock::stepMaster_(const stFrame& frame, bool finished)
{
    // A new lead lap uses up the frame: a jump from lap 1 to 3 takes addRest off once, and a
    // finish waits for the next frame.
    if (m_member_lap > m_master_lap) {
        m_master_lap = m_member_lap;
        m_clock -= frame.addRest;
        return;
    }
    if (!m_finish_seen && finished) {
        m_finish_seen = true;
        // With a startRest of 60 the clock becomes 45, so getRest gives 15.
        m_clock = frame.startRest - FINISH_REST;
        return;
    }
    if (frame.lapping) {
        m_lap_base += FRAME_SECONDS;
    }
    m_clock += FRAME_SECONDS;
}

void clBattleClock::stepMember_(const stFrame& frame, bool finished)
{
    if (!m_finish_seen && finished) {
        m_finish_seen = true;
        return;
    }
    if (frame.lapping) {
        m_lap_base += FRAME_SECONDS;
    }
    m_clock = frame.newMaster && frame.masterStarted ? frame.masterClock : m_clock + FRAME_SECONDS;
}
