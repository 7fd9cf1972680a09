/*
 * Replays stored key data through the player's physics step. The constructor picks the bike
 * records for the mode and ties the body to its own hit check; each `update` then decides whether
 * the ghost may run, fetches the key for `m_frame` and hands it to `step_`. `m_frame` and
 * `m_key_index` are the playback position and move only when a key was found, so a frame that
 * returns early pauses the replay instead of skipping keys.
 */
#include "race/clGhostBike.h"

#include <algorithm>
#include <cmath>

#include "common/draw/clConsole.h"
#include "race/BikeReadouts.h"
#include "race/CarData.h"
#include "race/clGhostManager.h"
#include "race/clLap.h"
#include "race/clWorkSpace.h"
#include "race/setup/clCenterCurve.h"

namespace {

constexpr int CONSOLE_PAGE = 8;
// The physics step's raw steering when there is none: the shaped steering stands in.
constexpr float NO_RAW_STEER = 999.9f;

int WorkSpaceBike()
{
    const clWorkSpace* work = clWorkSpace::getInstance();
    return work != nullptr ? std::clamp(work->getBikeType().getIndex(), 0, nsCarData::BIKE_NUM - 1) : 0;
}

}  // namespace

// Static, because it runs before the `clPlayerCar` base exists. The course table holds all the
// bikes of one course together, hence course times `BIKE_NUM` plus bike.
clGhostBike::stRecords clGhostBike::records_(int mode)
{
    const clGhostManager* ghosts = clGhostManager::getInstance();
    if (mode == MODE_RECORDING || ghosts == nullptr) {
        const int bike = WorkSpaceBike();
        const int course = std::clamp(clWorkSpace::getCurrentCourse(), 0, nsCarData::COURSE_NUM - 1);
        return {nsCarData::CarStatusCarDataList[course * nsCarData::BIKE_NUM + bike],
                nsCarData::CarStatusCarDataListDemo[bike], nsCarData::CarStatusCarDataListTutorial[bike],
                nsCarData::CarStatusCarDataListTimeAttack[bike]};
    }
    // The one record stored with the ghost serves as course, demo and tutorial record; only the
    // time-attack record comes from the fixed table, by the bike type of slot 0.
    const _st_car_status_* replay = ghosts->getBikeData(mode);
    return {replay, replay, replay, nsCarData::CarStatusCarDataListTimeAttack[ghosts->getBikeType(0)]};
}

// Delegates so that the records are looked up once, before the base constructor needs all four
// pointers.
clGhostBike::clGhostBike(float x, float z, float heading, int mode, int number)
    : clGhostBike(x, z, heading, std::min(mode, MODE_STILL), number, records_(std::min(mode, MODE_STILL)))
{
}

clGhostBike::clGhostBike(float x, float z, float heading, int mode, int number, const stRecords& records)
    : clPlayerCar(0, records.course, records.demo, records.tutorial, records.timeAttack, x, z, heading, 0),
      m_mode(mode),
      m_number(number),
      m_shown(mode != MODE_RECORDING && mode != MODE_STILL)
{
    // Done in the body because `m_hit_check`, a member, is constructed only after the base.
    setHitCheck(&m_hit_check);
    m_hit_check.setMatrix(&getPostureCopy());
    m_hit_check.setHitData(getHitData());
}

clGhostBike::~clGhostBike() = default;

float clGhostBike::shapeSteer(float steer)
{
    const float s = std::clamp(steer, -1.0f, 1.0f);
    const float a = std::fabs(s);
    if (a < 0.25f) {
        return 2.0f * s;
    }
    // Worked on the size alone, with the sign put back after, so left and right match. 0.2 gives
    // 0.4 by the branch above; 0.5 gives 0.5 + 0.3 * 0.667 = 0.7; from about 0.91 on the result is
    // held at 1.
    const float shaped = std::min(1.0f, 0.5f + (1.1f * a - 0.25f) * 1.3333334f * 0.5f);
    return s < 0.0f ? -shaped : shaped;
}

void clGhostBike::update(int runner)
{
    const clWorkSpace* work = clWorkSpace::getInstance();
    if (m_mode != MODE_ALWAYS && work != nullptr && !work->isUseGhost()) {
        return;
    }
    const clGhostManager* ghosts = clGhostManager::getInstance();
    if (ghosts == nullptr || !ghosts->isGhostValid() || m_mode == MODE_STILL) {
        return;
    }
    // Reported before the key lookup, so a ghost that is waiting for its lap or its keys still
    // prints its position.
    if (runner >= 0) {
        report_(runner);
    }
    stKeyData key;
    int index = -1;
    if (m_mode == MODE_RECORDING) {
        if (!lapRule_(runner)) {
            return;
        }
        index = ghosts->getCopyKey(m_key_index, m_frame, &key);
    } else {
        index = ghosts->getKeyData(m_key_index, m_frame, 0, &key);
    }
    // A walk that finds no key leaves the walk where it was, so that the ghost goes on
    // once the keys are there.
    if (index < 0) {
        return;
    }
    m_key_index = index;
    step_(key);
}

// Showing and stepping are judged apart. Ghost 2 is shown in lap 3 while its own lap record, if it
// has one, still says lap 2; it does not step in lap 2 or from lap 4 on. Reaching the goal hides
// it but does not change the returned value.
bool clGhostBike::lapRule_(int runner)
{
    const clWorkSpace* work = clWorkSpace::getInstance();
    const int lap = work != nullptr ? work->getLap() : 0;
    const clLap::_stlap* record = runner >= 0 ? clLap::getStLap(runner) : nullptr;
    if (work != nullptr && work->isGoal()) {
        m_shown = false;
    } else {
        m_shown = lap == m_number + 1 && (record == nullptr || record->lap == m_number);
    }
    return lap != m_number && lap <= m_number + 1;
}

void clGhostBike::report_(int runner) const
{
    const clLap::_stlap* record = clLap::getStLap(runner);
    if (record == nullptr) {
        return;
    }
    clConsole::Print(CONSOLE_PAGE, 1, m_number + 2, "GHOST%d POS{X:%.3f Y:%.3f Z:%.3f Lap:%d Point:%d}", m_number,
                     record->pos.x, record->pos.y, record->pos.z, record->lap, record->point);
}

void clGhostBike::step_(const stKeyData& key)
{
    // Only the steering is reshaped; throttle and brake are just held to -1..1.
    m_steer = shapeSteer(key.steer);
    m_accel = std::clamp(key.accel, -1.0f, 1.0f);
    m_brake = std::clamp(key.brake, -1.0f, 1.0f);
    checkSripStream();
    // The speed and the jump flag are read before `exec`, so they describe the body as the
    // previous frame left it.
    setBurningTurnState(std::fabs(m_steer), m_accel, m_brake, getSpeedKM(false), getMotion().jumping);
    exec(m_steer, m_accel, m_brake, true, key.flag1 != 0, key.flag2 != 0, key.flag3 != 0, 0.0f, 0, NO_RAW_STEER, false,
         false);
    nsBikeReadout::CopyMatrices(*this);
    // Counts steps made, not race frames; the next key is looked up by this number.
    m_frame += 1;
    if (nsBikeReadout::IsWallHit(*this)) {
        setWallHit_StateInit();
    }
}

float clGhostBike::getMaxSpeed() const { return getEgData().maxSpeed; }
float clGhostBike::getTiltAngle() const { return nsBikeReadout::TiltAngle(getPostureCopy()); }
float clGhostBike::getDrawRPM() const { return nsBikeReadout::DrawRPMWithJitter(*this); }

// Writes through both pointers untested, so the caller must pass two valid ones.
void clGhostBike::getGroundAttribute(unsigned long* plusX, unsigned long* minusX) const
{
    *plusX = getMotion().groundAttrPlusX;
    *minusX = getMotion().groundAttrMinusX;
}

bool clGhostBike::getRoolEffect() const { return nsBikeReadout::RoolEffect(*this); }
bool clGhostBike::checkCurve() const { return clCenterCurve::check(getMotion().linePoint, -1); }
bool clGhostBike::isWallHit() const { return nsBikeReadout::IsWallHit(*this); }
void clGhostBike::setWipe(bool on) { clPlayerCar::setWipe(on, 9999); }
void clGhostBike::gethitAddForce(stVector3* force) { nsBikeReadout::TakeForce(m_hit_check, force); }
void clGhostBike::gethitAddRevise(stVector3* revise) { nsBikeReadout::TakeRevise(m_hit_check, revise); }
void clGhostBike::setImpactRevise(stVector3 revise) { nsBikeReadout::AddImpactRevise(m_hit_check, revise); }

void clGhostBike::hitMove()
{
    clPlayerCar::hitMove();
    nsBikeReadout::CopyMatrices(*this);
    // Taken after the move, so that the hit check's own copy holds the posture the body ends up
    // with.
    m_hit_check.getState().matrixCopy = getPostureCopy();
}
