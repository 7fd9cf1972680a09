// The two starts of the single race: the rolling start behind the lead rival and the
// short standing start of the single loop.
#include <algorithm>

#include "audio/SndInterface.h"
#include "common/io/clInputDevice.h"
#include "race/clLap.h"
#include "race/clWorkSpace.h"
#include "seq/race/RaceSinglePimpl.h"

namespace {

constexpr int COUNT_DOWN_VOICE = 143;
constexpr int GO_VOICE = 144;
constexpr int COUNT_DOWN_FRAMES = 125;
constexpr float LEAD_TOP_KMH = 260.0f;
constexpr int LEAD_MESSAGE = 22;
constexpr int LEAD_MESSAGE_GUEST = 31;
constexpr int LEAD_MESSAGE_FRAMES = 200;
constexpr float PROJECTION_FRAMES = 220.0f;
constexpr float STEER_SHARE = 0.6f;
constexpr int START_TUNE = 6;
constexpr int RACE_VOICES = 7;
constexpr float BONUS_BEHIND_KMH = 13.0f;
constexpr int BONUS_FRAMES = 150;
constexpr float SEGMENT_FRAMES = 37.5f;

struct stBezier {
    float p0, p1, p2, p3;
};
constexpr stBezier BonusCurve[4] = {
    {0.0f, 0.000001f, 0.000005f, 0.00001f},
    {0.00001f, 0.001f, 0.1f, 0.5f},
    {0.5f, 0.9f, 0.999f, 0.99999f},
    {0.99999f, 0.999995f, 0.999999f, 1.0f},
};

void PlayOneshot(int id) { nsAudio::SNDOneshotPlay(static_cast<nsAudio::emOneshotType>(id)); }

float Handle()
{
    const clInputDevice* input = clInputDevice::getInstance();
    return input != nullptr ? input->getHandle() : 0.0f;
}

stVector3 Vec(const clVector3d& v) { return {v.x, v.y, v.z}; }

}  // namespace

float clSeqRaceSingleThread::getBonusRate(float t)
{
    int segment = 0;
    while (segment < 3 && t >= edgeTime[segment]) {
        segment += 1;
    }
    // Past the last segment's end the curve holds its end.
    const float u = std::min((t - static_cast<float>(segment) * SEGMENT_FRAMES) / SEGMENT_FRAMES, 1.0f);
    const float v = 1.0f - u;
    const stBezier& b = BonusCurve[segment];
    const float r = b.p0 * v * v * v + 3.0f * b.p1 * v * v * u + 3.0f * b.p2 * v * u * u + b.p3 * u * u * u;
    return std::clamp(r, 0.0f, 1.0f);
}

// The rolling start's per-frame demo camera: on the bike's chase view, its projection
// easing toward the race camera's over 220 frames.
namespace {

void FollowBike(clPlayerBike& bike, clDemoCamera& camera, float projection, float t, bool update)
{
    bike.setViewMatrix(0, false, 0.0f, 0.0f);
    clVector3d eye, gaze, up;
    bike.getLookAt(&eye, &gaze, &up);
    if (update) {
        const nsSystem::nsMath::clMatrix44f m = nsSystem::nsMath::clMatrix44f::from(bike.getPostureMatrix().m);
        camera.update(&m);
    }
    const stVector3 e = Vec(eye);
    const stVector3 g = Vec(gaze);
    camera.setPosData(&e, &g);
    camera.setInterplateProjection(projection, std::min(t / PROJECTION_FRAMES, 1.0f));
}

}  // namespace

// The lead: held at 90 km/h until it runs ahead, then 20 km/h below the player until its
// sprint, its burning-turn pose 10 frames into the sprint.
const clSeqRaceSingleThread::stLeadPlan clSeqRaceSingleThread::LEAD = {90.0f, 20.0f, 30, ProbFrame, 10};

void clSeqRaceSingleThread::runStart()
{
    stPimpl& p = *m_pimpl;
    clWorkSpace& work = *clWorkSpace::getInstance();
    clCPUSetUp* setUp = p.setUp();
    nsAudio::SNDStreamPlay(static_cast<nsAudio::emBgmType>(START_TUNE), static_cast<nsAudio::emSndCtlType>(0));
    nsAudio::SNDStreamSetLoop(false);
    p.player->changeDemoData(true);
    p.demoCamera->setMoveMode(-1, true);
    clLap::_stlap* mine = clLap::getStLap(p.runner);
    // Rival 0 leads the start unless it is the guest, the only rival of the race.
    clEnemy* lead = p.guest() == 0 || p.rivals.empty() ? nullptr : p.rivals[0].enemy.get();
    const bool automatic = work.getTransmission() == TRANSMISSION_AUTOMATIC;
    const float throttle = getDemoAccel();
    const int endRank = p.rivalCount() - (p.hasGuest ? 1 : 0);
    float t = 0.0f;
    int followers = 0, countDownEnd = 0;
    bool countDown = false;
    stLead leadState;
    for (;;) {
        p.autoRun->update(1.0f, p.player->getPostureMatrix());
        const float steer = countDown ? Handle() * STEER_SHARE : 0.0f;
        if (t == 0.0f && mine != nullptr) {
            mine->action = 0;
        }
        updatePlayer(steer, throttle, 0.0f, t == 1.0f && automatic, false, false);
        hitRevisePlayer();
        FollowBike(*p.player, *p.demoCamera, p.camera->getProjection(), t, true);
        if (t == static_cast<float>(LEAD.moveFrame) && setUp != nullptr) {
            setUp->setEnemyMovable(lead != nullptr ? 0 : -1);
        }
        updateEnemy();
        updateOtherCar(true);
        if (setUp != nullptr && t >= static_cast<float>(LEAD.moveFrame)) {
            if (lead != nullptr) {
                leadControl_(*lead, t, leadState, LEAD, true);
            }
            if (mine != nullptr && mine->rank >= endRank) {
                break;
            }
            const int permit = followerPermitTime[std::min(followers, 5)];
            if (leadState.top > 0.0f && followers < p.rivalCount() - 2 && t >= leadState.top + static_cast<float>(permit)) {
                followers += 1;
                setUp->setEnemyMovable(followers);
            }
            if (followers > 1 && !countDown) {
                p.hud->startCountDown();
                PlayOneshot(COUNT_DOWN_VOICE);
                countDownEnd = static_cast<int>(t) + COUNT_DOWN_FRAMES;
                countDown = true;
            }
        }
        hitReviseEnemy();
        hitReviseOtherCar();
        // A count-down that runs out while rivals are still to pass the player gives its
        // go here, so that it always sounds 125 frames after the count-down.
        if (countDown && t + 1.0f == static_cast<float>(countDownEnd)) {
            PlayOneshot(GO_VOICE);
        }
        yield();
        t += 1.0f;
    }
    if (lead != nullptr) {
        lead->setMaxSpeed(LEAD_TOP_KMH);
    }
    p.player->changeDemoData(false);
    while (t < static_cast<float>(countDownEnd)) {
        p.demoCamera->setInterplateProjection(p.camera->getProjection(), std::min(t / PROJECTION_FRAMES, 1.0f));
        p.autoRun->update(1.0f, p.player->getPostureMatrix());
        updatePlayer(Handle(), throttle, 0.0f, t == static_cast<float>(countDownEnd - 1) && automatic, false, false);
        const nsSystem::nsMath::clMatrix44f m = p.playerMatrix();
        p.demoCamera->update(&m);
        hitRevisePlayer();
        updateEnemy();
        updateOtherCar(true);
        hitReviseEnemy();
        hitReviseOtherCar();
        FollowBike(*p.player, *p.demoCamera, p.camera->getProjection(), t, false);
        t += 1.0f;
        if (t == static_cast<float>(countDownEnd)) {
            PlayOneshot(GO_VOICE);
        }
        yield();
    }
    startHandOver_(true);
}

// The lead rival: held until it is ahead of the player, then a little slower than the
// player, from its timing with its rider action shown, then its sprint at 260 km/h with
// the burning-turn pose a few frames into it.
void clSeqRaceSingleThread::leadControl_(clEnemy& lead, float t, stLead& state, const stLeadPlan& plan, bool timeNow)
{
    stPimpl& p = *m_pimpl;
    if (!state.released) {
        if (!lead.runsAhead(p.player->getPostureMatrix())) {
            lead.setMaxSpeed(plan.holdKmh);
            return;
        }
        state.released = true;
        state.ahead = t;
        const clWorkSpace& work = *clWorkSpace::getInstance();
        const bool guestLead = work.getGuestIncursion() && work.getGuestType() == lead.getBikeType();
        p.cutIn->setDatum(clCutIn::DATUM_BOTTOM);
        p.cutIn->setMessage(guestLead ? LEAD_MESSAGE_GUEST : LEAD_MESSAGE, LEAD_MESSAGE_FRAMES);
    }
    const clCPUSetUp* setUp = p.setUp();
    const int type = setUp != nullptr ? std::clamp(setUp->getBikeType(), 0, 4) : 0;
    if (!state.timed && timeNow) {
        state.timed = true;
        if (clLap::_stlap* leadLap = clLap::getStLap(p.rivals[0].runner)) {
            leadLap->action = DemoAction[type];
        }
        state.release = static_cast<int>(t) + plan.sprintFrame[type];
    }
    const bool sprinting = state.timed && t >= static_cast<float>(state.release);
    const float speed = sprinting ? LEAD_TOP_KMH : p.player->getSpeed() - plan.behindKmh;
    if (state.top == 0.0f && sprinting) {
        state.sprint = static_cast<int>(t) + plan.poseDelay;
        state.top = t;
    }
    if (state.top > 0.0f && t == static_cast<float>(state.sprint)) {
        p.rivals[0].model->setBurningTurn(true, false, false, false);
    }
    lead.setMaxSpeed(speed);
}

void clSeqRaceSingleThread::runStartBonus()
{
    stPimpl& p = *m_pimpl;
    p.hud->startCountDown();
    p.player->changeTimeAttackData(true);
    if (clCPUSetUp* setUp = p.setUp()) {
        setUp->setEnemyMovable(p.rivalCount() + 1);
    }
    PlayOneshot(COUNT_DOWN_VOICE);
    for (int t = 0; t < BONUS_FRAMES;) {
        for (stPimpl::stEnemy& r : p.rivals) {
            r.enemy->setSpeed(p.player->getSpeed() - BONUS_BEHIND_KMH);
        }
        updatePlayer(0.0f, 1.0f, 0.0f, false, false, false);
        updateEnemy();
        hitRevisePlayer();
        hitReviseEnemy();
        const float rate = getBonusRate(static_cast<float>(t));
        const nsSystem::nsMath::clMatrix44f m = p.playerMatrix();
        p.demoCamera->update(&m);
        p.player->setViewMatrix(0, false, 0.0f, 0.0f);
        clVector3d eye, gaze, up;
        p.player->getLookAt(&eye, &gaze, &up);
        p.demoCamera->setInterpolateData(0, Vec(eye), rate);
        const stVector3 g = Vec(gaze);
        p.demoCamera->setPosData(nullptr, &g);
        if (t == COUNT_DOWN_FRAMES) {
            PlayOneshot(GO_VOICE);
        }
        t += 1;
        yield();
    }
    p.player->changeTimeAttackData(false);
    startHandOver_(false);
}

// From the start to the race: the course tune, every engine at full volume, the rivals on
// their race data, the HUD started and the player's chosen view requested.
void clSeqRaceSingleThread::startHandOver_(bool rolling)
{
    stPimpl& p = *m_pimpl;
    nsAudio::SNDStreamStop();
    nsAudio::SNDStreamPlay(static_cast<nsAudio::emBgmType>(p.course), static_cast<nsAudio::emSndCtlType>(0));
    nsAudio::SNDStreamSetLoop(true);
    if (clBikeSoundManager* sounds = clBikeSoundManager::getInstance()) {
        sounds->setEngineVolume(1.0f);
        for (int i = 0; i < std::min(p.rivalCount(), RACE_VOICES); ++i) {
            sounds->setEngineVolume(p.rivals[static_cast<std::size_t>(i)].voice, 1.0f);
        }
        if (rolling) {
            sounds->otherEnginePlay();
        }
    }
    for (stPimpl::stEnemy& r : p.rivals) {
        r.enemy->changeBikeDataToDemo(false);
    }
    p.hud->setStart();
    if (rolling) {
        p.cutIn->setRaceDatum();
    }
    // A demo play keeps the view it chose.
    if (!p.demo()) {
        p.view = clWorkSpace::getInstance()->getViewMode() == 1 ? 1 : 0;
        p.reapplyView = true;
    }
}
