/*
 * Gives tests access to the private parts of a single race: its vehicles, camera, HUD, recording
 * and some of its steps. The accessors return the race's own objects, so a change made through a
 * reference acts on the running race. Rivals, traffic and obstacles are looked up with a range
 * check, and a bad index throws instead of reading past the list.
 */
#include "tests/support/seq/SeqRaceSingleProbe.h"

#include "race_console/stConsoleUpdateParam.h"
#include "seq/race/RaceSinglePimpl.h"
#include "seq/race/RaceSteps.h"

// A fiber of another type makes this cast throw std::bad_cast. The race is held by reference and
// must outlive the probe.
clSeqRaceSingleProbe::clSeqRaceSingleProbe(clFiber& race) : m_race(dynamic_cast<clSeqRaceSingleThread&>(race)) {}

clPlayerBike& clSeqRaceSingleProbe::player() { return *m_race.m_pimpl->player; }
clBikeModel& clSeqRaceSingleProbe::playerModel() { return *m_race.m_pimpl->model; }
int clSeqRaceSingleProbe::rivalCount() const { return m_race.m_pimpl->rivalCount(); }
// A negative index becomes a huge unsigned one in the cast, so at() rejects it too.
clEnemy& clSeqRaceSingleProbe::rival(int i) { return *m_race.m_pimpl->rivals.at(static_cast<std::size_t>(i)).enemy; }
int clSeqRaceSingleProbe::trafficCount() const { return m_race.m_pimpl->trafficCount(); }
clOtherCar& clSeqRaceSingleProbe::traffic(int k)
{
    return *m_race.m_pimpl->traffic.at(static_cast<std::size_t>(k)).car;
}
int clSeqRaceSingleProbe::obstacleCount() const { return static_cast<int>(m_race.m_pimpl->obstacles.size()); }
clObstacle& clSeqRaceSingleProbe::obstacle(int i) { return *m_race.m_pimpl->obstacles.at(static_cast<std::size_t>(i)); }
clBikeModel& clSeqRaceSingleProbe::rivalModel(int i)
{
    return *m_race.m_pimpl->rivals.at(static_cast<std::size_t>(i)).model;
}
clCarEffector& clSeqRaceSingleProbe::rivalEffector(int i)
{
    return *m_race.m_pimpl->rivals.at(static_cast<std::size_t>(i)).effector;
}
clCarEffector& clSeqRaceSingleProbe::playerEffector() { return *m_race.m_pimpl->effector; }
int clSeqRaceSingleProbe::runner() const { return m_race.m_pimpl->runner; }
int clSeqRaceSingleProbe::rivalRunner(int i) const
{
    return m_race.m_pimpl->rivals.at(static_cast<std::size_t>(i)).runner;
}
int clSeqRaceSingleProbe::rivalVoice(int i) const
{
    return m_race.m_pimpl->rivals.at(static_cast<std::size_t>(i)).voice;
}
int clSeqRaceSingleProbe::view() const { return m_race.m_pimpl->view; }
const clRaceCamera& clSeqRaceSingleProbe::camera() const { return *m_race.m_pimpl->camera; }
clRaceConsole& clSeqRaceSingleProbe::hud() { return *m_race.m_pimpl->hud; }
clCutIn& clSeqRaceSingleProbe::cutIn() { return *m_race.m_pimpl->cutIn; }
bool clSeqRaceSingleProbe::lostMusicFadeArmed() const { return m_race.m_pimpl->lostFadeArmed; }
float clSeqRaceSingleProbe::ownFade() const { return m_race.m_pimpl->fader->getFade(); }
int clSeqRaceSingleProbe::recordedFrame() const { return m_race.m_pimpl->recording->frame; }
bool clSeqRaceSingleProbe::recordedShown() const { return m_race.m_pimpl->recording->shown; }
bool clSeqRaceSingleProbe::releaseLead(float t)
{
    // The lead state is made anew for each call, so the answer does not depend on the lead state
    // of an earlier one. The race must have at least one rival, because rival 0 is used.
    clSeqRaceSingleThread::stLead lead;
    m_race.leadControl_(rival(0), t, lead, clSeqRaceSingleThread::LEAD, true);
    return lead.released;
}
stConsoleUpdateParam clSeqRaceSingleProbe::hudInput() const { return m_race.hudInput_(); }
void clSeqRaceSingleProbe::checkHitAll() { m_race.checkHitAll(); }
void clSeqRaceSingleProbe::hitRevisePlayer() { m_race.hitRevisePlayer(); }
void clSeqRaceSingleProbe::hitReviseEnemy() { m_race.hitReviseEnemy(); }
void clSeqRaceSingleProbe::followView(int view)
{
    // The cut-in is lent as a plain pointer; the race keeps ownership of it.
    nsRaceSteps::FollowView(*m_race.m_pimpl, m_race.m_pimpl->cutIn.get(), view);
}
void clSeqRaceSingleProbe::cameraAjust() { m_race.cameraAjust(); }
