/*
 * Runs one developer scene as a fiber. The constructor opens the course, builds the player, then
 * the rivals, and makes one first pass over them; `run` then repeats keys, player step, rival
 * step, corrections, measurement and `yield` until the leave key. The scene's state lives in
 * `stPimpl`, apart from the camera and reverse switches, which are file-level and outlive it. The
 * pace can hold back only the rival step; corrections and measurement go on each frame. `sweep_`
 * reads the lap table after `hitReviseEnemy` has put the rivals' places in it, so that order must
 * hold.
 */
#include "tools/clSeqLineTraceReplay.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "audio/SndInterface.h"
#include "common/draw/clConsole.h"
#include "common/gl/glpack.h"
#include "common/util/clLine.h"
#include "race/clLap.h"
#include "race/clWorkSpace.h"
#include "race/coll/clGroundColl.h"
#include "seq/race/RaceVehicles.h"
#include "seq/race/clSeqRaceSingleThread.h"
#include "tools/DeveloperInput.h"
#include "tools/LineConfig.h"
#include "tools/LineReplayPimpl.h"
#include "tools/RideScene.h"

namespace {

using namespace nsRaceSteps;
using nsDeveloperInput::Trigger;

constexpr int LAP_MAX = 99;
// The rivals enter the lap table at this one spot, whatever the course; their real places replace
// it at the first `clLap::setPos` in `hitReviseEnemy`.
constexpr float RIVAL_ENTRY_X = -1243.0f;
constexpr float RIVAL_ENTRY_Z = 5002.0f;
constexpr int PLAYER_COLOUR = 1;
constexpr int BOSS_COLOUR = 2;
constexpr int RIVAL_COLOUR = 3;
// Speeds are kept in units per frame: 10 units a frame is 214.2 km/h, which `Kmh` cuts to 214.
constexpr float UNIT_TO_KMH = 21.421488f;
// `l_camera` runs 0 .. 3 and wraps. A larger count needs a new case in `setupCamera_`, whose
// default takes every value past 2.
constexpr int CAMERA_NUM = 4;
// The lap-time slots the work space keeps; later laps shift the last ones down.
constexpr int LAST_LAP_SLOT = 4;
constexpr int FONT_TYPE = 5;
// Where the distance to the boss is shown on the developers' console.
constexpr int BOSS_PAGE = 5;
constexpr int BOSS_COLUMN = 58;
constexpr int BOSS_ROW = 6;
// The crash a rival's obstacle hit is booked as.
constexpr int OBSTACLE_CRASH_ID = 500;

// The camera round the focused rival, kept from one visit to the next.
int l_camera = 0;
// The reverse-driving switch, kept from one visit to the next.
bool l_reverse = false;

int Kmh(float unitsPerFrame) { return static_cast<int>(unitsPerFrame * UNIT_TO_KMH); }

float Length(const stVector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// Column `column` of a posture: one of its axes.
stVector3 Axis(const clMatrix& m, int column) { return {m.m[column * 4], m.m[column * 4 + 1], m.m[column * 4 + 2]}; }

}  // namespace

clFiber* seqLineTraceReplay(clFiberManager& manager) { return nsRideScene::Start<clSeqLineTraceReplay>(manager); }

clSeqLineTraceReplay::clSeqLineTraceReplay() : m_pimpl(std::make_unique<stPimpl>())
{
    stPimpl& p = *m_pimpl;
    const stLineConfig config = stLineConfig::read();
    p.sweep = std::make_unique<clRatioSweep>(config.startRatio, config.deltaRatio);
    clWorkSpace& work = *clWorkSpace::getInstance();
    work.setDebugTimer(false);
    // A single-loop course takes the bonus set-up. The course has to be open before the lines
    // below, which place the bike and its lap entry at the start held in `p.course`.
    nsRideScene::OpenCourse(p, work.getSingleLoop() != 0 ? clCPUSetUp::MODE_BONUS : clCPUSetUp::MODE_NORMAL, LAP_MAX,
                            true);
    const clEffCourseType course = p.course;

    const clEffBikeType bike = p.bikeType;
    p.model = std::make_unique<clBikeModel>(bike.getModelType(), PLAYER_COLOUR, true, true, 0, false, false);
    p.player = std::make_unique<clPlayerBike>(course.getX(), course.getZ(), course.getR(), p.bikeType);
    p.effector = MakeEffector(p.model.get(), stCarEffectorParam::OWNER_PLAYER, p.bikeType, -1);
    StartPlayerShadow(p);
    // Index 0 is the player's; `buildRivals_` enters rival i at i + 1.
    p.runner = clLap::entry(0, course.getX(), 0.0f, course.getZ(), true, clLap::OWNER_PLAYER, false);
    p.player->setLapNumber(p.runner);
    const bool automatic = work.getTransmission() == TRANSMISSION_AUTOMATIC;
    // One step without steering, throttle or brake, so the bike has been updated once before the
    // view is applied and before the rivals are given its posture.
    p.player->update(0.0f, 0.0f, 0.0f, true, automatic, false, false, 0.0f, 0, false, false);
    ApplyView(p);
    p.effector->m_first_view = p.cameraData[0].viewMode == 0;
    p.model->setPlayerFlg(true);
    // The work space gets a bare pointer; `p.player` stays the owner.
    work.setPlayer(p.player.get());

    buildRivals_(config.focusEnemy);
    if (p.focus >= 0) {
        // Asked for -1 with 8 rivals, `focus` is 0 but `followFocus` is false, so rival 0 is
        // measured while the camera stays on the bike. Asked for 12, `focus` is 0 as well, but the
        // camera follows it.
        p.followFocus = config.focusEnemy >= 0;
        clEnemy& focused = *p.focused();
        if (p.sweep->isApplied()) {
            focused.setBaseSpeedRatio(p.sweep->getRatio());
        }
        focused.setStartUpTime(0.0f);
    }
    p.cutIn = std::make_unique<clCutIn>(clCutIn::DATUM_BOTTOM, nullptr);
    BuildObstacles(p);
    nsSeqUtil::SetupRaceLighting(p.course);
    p.environment = std::make_unique<clEnvironment>();
    p.logFont.setFontType(FONT_TYPE);
    p.logFont.setPosition(30.0f, 30.0f);
    p.liveFont.setFontType(FONT_TYPE);
    p.liveFont.setPosition(30.0f, 4.0f);
    // The same obstacle and rival work `run` does each frame, done once here so that the models
    // have their places before the first draw. This pass already counts in `rivalSteps`.
    UpdateObstacles(p);
    updateEnemy();
    hitReviseEnemy();
    nsRideScene::SetBattleScene(nsRideScene::SCENE_RACE);
    nsAudio::SNDStreamPlay(static_cast<nsAudio::emBgmType>(p.course), static_cast<nsAudio::emSndCtlType>(0));
}

// The course set-up's rivals on their lines, at most as many as the lap table holds, the
// lead (rival 0) as the boss; the rival measured: the one asked for, else rival 0.
void clSeqLineTraceReplay::buildRivals_(int asked)
{
    stPimpl& p = *m_pimpl;
    clCPUSetUp* setUp = clCPUSetUp::getInstance();
    // A missing set-up gives 0 rivals and so a `focus` of -1; code that uses the focused rival has
    // to test for that first.
    const int count = setUp != nullptr ? std::clamp(setUp->getEnemyMax(), 0, clSeqRaceSingleThread::RIVAL_MAX) : 0;
    const bool singleLoop = clWorkSpace::getInstance()->getSingleLoop() != 0;
    p.rivals.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        stPimpl::stRival& r = p.rivals[static_cast<std::size_t>(i)];
        const bool boss = i == 0;
        // With 5 rivals on a normal course, 0 and 4 get the boss colour and OWNER_RIVAL, 1 to 3
        // the other pair; on a single loop all 5 look like the boss.
        const bool near = boss || singleLoop || i == count - 1;
        r.enemy = std::make_unique<clEnemy>(i, p.player->getPostureMatrix(), setUp);
        // Clamped before use, because this type picks the model, the effector and the shadow
        // below.
        const clEffBikeType bike = std::clamp(r.enemy->getBikeType(), 0, clEffBikeType::NUM - 1);
        const int colour = near ? BOSS_COLOUR : RIVAL_COLOUR;
        r.model = std::make_unique<clBikeModel>(bike.getModelType(), colour, false, true, 0, false, false);
        r.effector =
            MakeEffector(r.model.get(), near ? stCarEffectorParam::OWNER_RIVAL : stCarEffectorParam::OWNER_RIVAL2,
                         bike.getIndex(), colour);
        r.shadow = StartBlobShadow(bike, *r.model);
        r.runner = clLap::entry(i + 1, RIVAL_ENTRY_X, 0.0f, RIVAL_ENTRY_Z, true,
                                boss ? clLap::OWNER_ENEMY : clLap::OWNER_ENEMY_SUB, false);
        if (boss) {
            clWorkSpace::getInstance()->setBossNo(0);
        }
        // The rivals stay on demo bike data until `run` switches it off at the start of the race.
        r.enemy->changeBikeDataToDemo(true);
    }
    // Of 5 rivals, asking for 3 gives 3, asking for -1 or 5 gives 0.
    p.focus = count == 0 ? -1 : (asked >= 0 && asked < count ? asked : 0);
}

void clSeqLineTraceReplay::run(void*)
{
    stPimpl& p = *m_pimpl;
    // The number of rivals really built, which can be lower than the set-up's own maximum.
    if (clCPUSetUp* setUp = clCPUSetUp::getInstance()) {
        setUp->setEnemyMovable(static_cast<int>(p.rivals.size()));
    }
    nsRideScene::Fade(0.0f, 1.0f);
    clWorkSpace::getInstance()->setStart(true);
    for (stPimpl::stRival& r : p.rivals) {
        r.enemy->changeBikeDataToDemo(false);
    }
    // The new bike has to be told the kept switch; otherwise a reverse setting from the last visit
    // would take two presses to act again.
    p.player->setback(l_reverse);
    for (;;) {
        if (Trigger(CAMERA_BIT)) {
            l_camera = (l_camera + 1) % CAMERA_NUM;
        }
        if (Trigger(nsDeveloperInput::END_BIT)) {
            nsRideScene::Fade(1.0f, 0.0f);
            // Goes on yielding so that the fade-out has frames to show in; the rivals no longer
            // step, and the return ends the run.
            for (int i = 0; i < nsRideScene::FADE_OUT_FRAMES; ++i) {
                yield();
            }
            return;
        }
        keys_();
        nsRideScene::StepRider(p, *p.effector, nsDeveloperInput::ReadRide(false));
        // The developer's bike has stepped by now whatever the pace says, so it can be ridden
        // round frozen or slowed rivals.
        if (p.pace.step()) {
            updateEnemy();
        }
        // Needed even when the rivals stood still, since the bike may have moved and they are
        // given its new place here.
        hitReviseEnemy();
        UpdateObstacles(p);
        sweep_();
        yield();
    }
}

void clSeqLineTraceReplay::keys_()
{
    stPimpl& p = *m_pimpl;
    if (Trigger(nsDeveloperInput::REVERSE_BIT)) {
        l_reverse = !l_reverse;
        p.player->setback(l_reverse);
    }
    // Freeze and slow only change the pace; `run` asks it later in the same frame, so a press acts
    // at once.
    if (Trigger(FREEZE_BIT)) {
        p.pace.toggleFreeze();
    }
    if (Trigger(SLOW_BIT)) {
        p.pace.toggleSlow();
    }
    if (Trigger(DEBUG_BIT)) {
        p.debugDraw = !p.debugDraw;
    }
}

// Each rival is updated with its own lap entry and the player's. `rivalSteps` counts calls, not
// rivals: it grows by 1 for 8 rivals and also for none.
void clSeqLineTraceReplay::updateEnemy()
{
    stPimpl& p = *m_pimpl;
    for (stPimpl::stRival& r : p.rivals) {
        r.enemy->update(r.runner, p.runner);
    }
    p.rivalSteps += 1;
}

// Every rival after the frame's steps: its hit corrections, its drawn model and rider,
// the vehicles it must see and its effects; the cut-in follows the player and the boss.
void clSeqLineTraceReplay::hitReviseEnemy()
{
    stPimpl& p = *m_pimpl;
    const stVector3& force = p.player->getForce();
    for (stPimpl::stRival& r : p.rivals) {
        clEnemy& rival = *r.enemy;
        clBikeModel& model = *r.model;
        // Comes first, so that the posture and velocity read below are the corrected ones.
        rival.hitMove();
        const float kmh = Length(rival.getVelocity()) * UNIT_TO_KMH;
        model.m_matrix = DrawScaled(rival.getPostureMatrix());
        model.setSpeed(kmh);
        model.setHit(rival.checkHit(), true, true);
        model.setupRider(kmh, rival.getMaxSpeed(), rival.getBurningTurnLevel(), rival.getBurningTurnCount(),
                         rival.getSripStreamLevel(), rival.getTiltRad(), 1.0f);
        // Gives the lap table the corrected place before `sweep_` reads the lap and `yield` the
        // distance to the boss.
        clLap::setPos(r.runner, &rival.getPostureMatrix());
        // Only the developer's bike: the other rivals' places would turn a measured rival
        // off its line.
        rival.setOtherCarPosture(&p.player->getPostureMatrix(), cchc::CAR_TYPE_PLAYER, {force.x, force.y, force.z},
                                 p.player->getSpeed(), 0.0f);
        // A rival already hit or clashed is not tested, so an obstacle can't replace the
        // correction under way. The filter lets fixed obstacles through only.
        if (!rival.checkHit() && !rival.checkClashed() && RivalObstacles(p, rival, r.runner, IsFixedObstacle)) {
            // Both values are filled, but only `revise` is handed to the rival.
            stVector3 obstacleForce{}, revise{};
            clObstacle::getHitAddForce(&obstacleForce, &revise);
            rival.setClashedRevise(&revise);
            rival.setCrashedID(OBSTACLE_CRASH_ID);
        }
        r.effector->setup(clCarEffector::stUpdateParam(rival, model));
        r.effector->setInput(0.0f, 0.0f);
        r.effector->update();
    }
    // Without rivals there is no `rivals[0]` to follow, so the cut-in takes its plain update.
    if (p.rivals.empty()) {
        p.cutIn->update();
    } else {
        p.cutIn->update(p.runner, p.rivals[0].runner, -1);
    }
}

// The measure of the focused rival after the frame's steps: the read-out, and at each lap
// it completes the log's line and the next ratio.
void clSeqLineTraceReplay::sweep_()
{
    stPimpl& p = *m_pimpl;
    clEnemy* focused = p.focused();
    if (focused == nullptr) {
        return;
    }
    clWorkSpace& work = *clWorkSpace::getInstance();
    // Read before `setLap` overwrites it: comparing the old lap with the new is how a finished lap
    // is noticed.
    const int previousLap = work.getLap();
    // The work space's lap and rank become the focused rival's, not the developer's. With no lap
    // entry they stay as they are, and no lap counts as finished.
    if (const clLap::_stlap* lap = clLap::getStLap(p.rivals[static_cast<std::size_t>(p.focus)].runner)) {
        work.setLap(lap->lap);
        work.setRank(lap->rank);
    }
    // Time since the last finished lap: a total of 121.5 with a start of 62.0 gives 59.5. The
    // read-out and the log use this same value.
    const float lapTime = work.getTotalTime() - p.lapStartTime;
    std::ostringstream live;
    live << "km/h:" << Kmh(Length(focused->getVelocity())) << " Base:" << Kmh(focused->getTargetSpeed())
         << " lapTime:" << lapTime << "\n";
    p.liveText = live.str();
    // Going from lap 0 to 1 finishes nothing and leaves `lapStartTime` alone; going from 1 to 2
    // books lap 1.
    if (work.getLap() == previousLap || previousLap <= 0) {
        return;
    }
    work.setLapTime(previousLap, lapTime);
    p.lapStartTime = work.getTotalTime();
    // The lap is booked before `getRatio` is asked, so the rival gets the ratio for the lap it is
    // starting.
    p.sweep->lapDone(previousLap, lapTime);
    if (p.sweep->isApplied()) {
        focused->setBaseSpeedRatio(p.sweep->getRatio());
    }
    if (work.getLap() > LAST_LAP_SLOT) {
        work.setLapTime(2, work.getLapTime(3));
        work.setLapTime(3, work.getLapTime(4));
        work.setLapTime(4, lapTime);
    }
}

// Ends a frame: what is to be shown is set before control is given up. The last call needs its
// `clFiber::` prefix, as the plain name would call this method again without end.
void clSeqLineTraceReplay::yield()
{
    stPimpl& p = *m_pimpl;
    nsRideScene::Step(p);
    // The distance is from the developer's bike to rival 0, even when another rival is measured.
    if (!p.rivals.empty()) {
        clConsole::Print(BOSS_PAGE, BOSS_COLUMN, BOSS_ROW, "Boss Length:%f",
                         static_cast<double>(clLap::getLineLength(p.runner, p.rivals[0].runner)));
    }
    p.liveFont.setString(p.liveText);
    p.logFont.setString(p.sweep->getLog());
    clFiber::yield();
}

// A look-at camera on the focused rival's posture without roll, placed by `l_camera`.
void clSeqLineTraceReplay::setupCamera_()
{
    stPimpl& p = *m_pimpl;
    // Needs a focused rival; `draw` hooks this camera in only when `focus` is not negative.
    const clMatrix& m = p.focused()->getNoRollPosture();
    const stVector3 at = {m.m[12], m.m[13], m.m[14]};
    const stVector3 x = Axis(m, 0);
    const stVector3 z = Axis(m, 2);
    stVector3 eye = at;
    stVector3 gaze = at;
    switch (l_camera) {
    case 0:
        // Behind and above: a rival at (100, 0, 200) with its z axis along (0, 0, 1) puts the eye
        // at (100, 15, 180), looking at (100, 10, 200).
        eye = {at.x - 20.0f * z.x, at.y - 20.0f * z.y + 15.0f, at.z - 20.0f * z.z};
        gaze.y += 10.0f;
        break;
    case 1:
        eye = {at.x - 20.0f * x.x, at.y - 20.0f * x.y + 5.0f, at.z - 20.0f * x.z};
        break;
    case 2:
        eye = {at.x + 30.0f * z.x, at.y - 20.0f * z.y + 5.0f, at.z + 30.0f * z.z};
        break;
    default:
        eye = {at.x + 20.0f * x.x, at.y - 20.0f * x.y + 5.0f, at.z + 20.0f * x.z};
        break;
    }
    // The up vector is the world's, so the horizon stays level on a slope.
    glupackLookAt(eye.x, eye.y, eye.z, gaze.x, gaze.y, gaze.z, 0.0, 1.0, 0.0);
}

int clSeqLineTraceReplay::getRivalCount() const { return static_cast<int>(m_pimpl->rivals.size()); }

int clSeqLineTraceReplay::getFocus() const { return m_pimpl->focus; }

// The references returned here and below end with the scene.
const clRatioSweep& clSeqLineTraceReplay::getSweep() const { return *m_pimpl->sweep; }

const clRivalPace& clSeqLineTraceReplay::getPace() const { return m_pimpl->pace; }

const std::string& clSeqLineTraceReplay::getLiveText() const { return m_pimpl->liveText; }

int clSeqLineTraceReplay::getRivalSteps() const { return m_pimpl->rivalSteps; }

std::vector<stVector3> clSeqLineTraceReplay::getObstaclePlaces() const { return ObstaclePlaces(*m_pimpl); }

clEnemy& clSeqLineTraceReplay::getRival(int rival) { return *m_pimpl->rivals[static_cast<std::size_t>(rival)].enemy; }

clSeqLineTraceReplay::~clSeqLineTraceReplay()
{
    stPimpl& p = *m_pimpl;
    nsAudio::SNDStreamStop();
    if (clWorkSpace* work = clWorkSpace::getInstance()) {
        work->endRace();
    }
    nsRideScene::SetBattleScene(nsRideScene::SCENE_RACE_END);
    for (stPimpl::stRival& r : p.rivals) {
        // The shadow and the effector were made from the model, so the model is released after
        // them.
        r.shadow.reset();
        r.effector.reset();
        r.enemy.reset();
        r.model.reset();
    }
    p.cutIn.reset();
    EndCourse(p);
    p.effector.reset();
    EndScene(p);
    clGroundColl::setGround(nullptr, nullptr);
}
