/*
 * Sets up the battle race and takes it down again. The constructor fills one shared record in a
 * fixed order: the course with its lap tracking, the grid offsets, the players' seats, then the
 * view, the traffic and the rivals, each step reading what the earlier ones left there. The
 * players come before the rivals because rivals only go into seats still empty. The destructor
 * releases the parts in an order that frees the users of a model before the model itself. Small
 * helpers answer which seats race, which have started and how old a record is.
 */
#include "seq/race/clSeqBattle.h"

#include <algorithm>

#include "audio/SndInterface.h"
#include "audio/clAudio.h"
#include "common/file/clFileCacheManager.h"
#include "common/io/clLampSwitch.h"
#include "common/lua/clConfig.h"
#include "common/lua/clLuaObject.h"
#include "common/seq/clFiberManager.h"
#include "common/system/clAdjustmentService.h"
#include "common/system/clLog.h"
#include "common/util/clLine.h"
#include "race/clLap.h"
#include "race/clWorkSpace.h"
#include "race/coll/clGroundColl.h"
#include "seq/race/RaceBattlePimpl.h"
#include "seq/race/RaceLightMode.h"
#include "seq/race/clNetworkMatrix.h"

namespace {

using namespace nsRaceSteps;

constexpr int RIVAL_COLOR = 3;
constexpr int TRAFFIC_MODEL_TYPE = 5;
constexpr int BIKE_TYPE_MAX = 4;
constexpr float DEMO_RESIST = 0.95f;
constexpr int MOVABLE_RIVALS = 4;
constexpr int MUSIC_STREAM = 8;
constexpr float STANDING_TOP_SPEED = 300.0f;
const char* const GRID_SCRIPT = "data/lua/battleDefaultPos.lua";

}  // namespace

clFiber* seqRaceBattle(clFiberManager& manager)
{
    clAdjustmentService::ResetWhenAdjusting();
    Log() << '\n';
    clSeqBattle* race = nullptr;
    if (!manager.createFiber(&race, nullptr)) {
        return nullptr;
    }
    manager.appendDrawList(race);
    return race;
}

int clSeqBattle::linkDelay(uint32_t frame, uint32_t stamp)
{
    // Widened to signed 64 bits so that a stamp ahead of the own count gives a negative age
    // instead of wrapping to a huge one. At frame 100 a stamp of 95 gives 5, a stamp of 103 gives
    // -3 and so 0, and a stamp of 10 gives 90, cut to 60.
    const int64_t age = static_cast<int64_t>(frame) - static_cast<int64_t>(stamp);
    return static_cast<int>(std::clamp<int64_t>(age, 0, DELAY_MAX));
}

const _battlemenudata* clSeqBattle::stPimpl::menuOf(int seat) const
{
    const clBattle* b = battle();
    if (b == nullptr) {
        return nullptr;
    }
    // The own seat reads the local menu data and the other seats what was received from them.
    // Callers must check for null, which is the answer when there is no battle state.
    return seat == own ? &b->getMenuData() : &b->getReciveMenuData(seat);
}

int clSeqBattle::stPimpl::raceSeats() const
{
    int present = 0;
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        // One bit per seat: players in seats 0 and 2 give 1 + 4 = 5.
        present |= seats[static_cast<std::size_t>(seat)].present ? 1 << seat : 0;
    }
    return present;
}

bool clSeqBattle::stPimpl::hasStarted(int seat)
{
    const _battlemenudata* menu = menuOf(seat);
    // The racing bit in the record counts only while the seat's menu data shows the race scene.
    // Without a battle state there is no menu data and the answer is false.
    return menu != nullptr && menu->getScene() == SCENE_RACE && (currentData(seat).flags & RACING_BIT) != 0;
}

clSeqBattle::clSeqBattle() : m_pimpl(std::make_unique<stPimpl>())
{
    stPimpl& p = *m_pimpl;
    p.trafficPool = std::make_unique<clDrawOtherCarManager>();
    if (clBattle* battle = p.battle()) {
        battle->setScene(SCENE_BUILD);
        p.own = battle->getPCBID();
        battle->setScene(SCENE_BUILD);
    }
    clWorkSpace& work = *clWorkSpace::getInstance();
    p.course = work.getCourse().getIndex();
    p.laps = work.getMaxLap();
    buildCourse_();
    // Must come before the seats and the rivals, since both add these offsets to the course's
    // start position.
    readGrid_();
    buildSeats_();
    const clEffCourseType course = p.course;
    p.autoRun = std::make_unique<clAutoRun>(clLine::LINE_DIRECT_LAP);
    work.initRace();
    work.setActivePlayer(p.own);
    nsSeqUtil::SetupRaceLighting(p.course);
    buildView_();
    buildTraffic_();
    buildRivals_();
    buildObstacles_();
    p.courseLights = std::make_unique<clCourseLightManager>();
    p.lightCuts = nsRaceLightMode::BATTLE;
    // The bike type was set by buildSeat_ when it built the own seat.
    p.hud = std::make_unique<clRaceConsole>(clRaceConsole::TYPE_BATTLE, static_cast<emBikeID>(p.bikeType));
    prepareOwnRecord_();
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        // With a delay of 0 a remote bike owes no catch-up steps until a real age has been worked
        // out.
        p.seat(seat).delay = 0;
        battleBuffAllClear(seat);
    }
    // This step runs with or without a battle state, unlike the one in prepareOwnRecord_, which
    // returns early without one.
    p.player->update(0.0f, 0.0f, 0.0f, true, false, false, false, 0.0f, 0, false, false);
    p.fader = std::make_unique<clFader>(nullptr);
    p.fader->setFade(1.0f, 1.0f, 0.0f, true);
    StartRaceLampsAndFiles();
    if (nsAudio::clAudio* audio = nsAudio::clAudio::getInstance()) {
        audio->addCache(static_cast<nsAudio::emBgmType>(course.getIndex()));
        audio->addCache(static_cast<nsAudio::emBgmType>(MUSIC_STREAM));
    }
    p.demoCamera->setProjection(p.camera->getProjection());
}

// The course's ground and walls, lines, rival set-up, lap tracking, effects, map, sounds
// and the demo camera on the start.
void clSeqBattle::buildCourse_()
{
    stPimpl& p = *m_pimpl;
    const clEffCourseType course = p.course;
    if (clBikeSoundManager::getInstance() == nullptr) {
        // Made only when no manager exists yet. The race owns just the one it made, so the
        // destructor leaves a manager found here alone.
        p.ownSounds = std::make_unique<clBikeSoundManager>();
    }
    clGroundColl::setGround(course.getGrd(), nullptr);
    p.box = nsBattleLimits::CourseBox(course.getGrd());
    p.wallCreated = nsRaceSteps::StartWalls(course);
    p.lineCreated = clLine::create(p.course);
    if (clCPUSetUp::getInstance() == nullptr) {
        p.ownSetUp = std::make_unique<clCPUSetUp>(p.course, clCPUSetUp::MODE_BATTLE, false);
    }
    // The tracking has to exist before buildSeat_ and buildRivals_ enter their runners into it.
    p.lapCreated = clLap::create(p.course, p.laps, false);
    StartEffects(p);
    p.map = std::make_unique<clMap>(course, false);
    p.announce = std::make_unique<clAnnounce>(true);
    p.environment = std::make_unique<clEnvironment>();
    const bool lightMode = clConfig::isLightMode();
    StartShadows(p, lightMode ? LIGHT_MODE_SHADOW_SIZE : SHADOW_SIZE, !lightMode);
    const stVector3 start = {course.getX(), 0.0f, course.getZ()};
    p.demoCamera = std::make_unique<clDemoCamera>(DEMO_RESIST, 0, &start, nullptr);
}

// The grid offsets by course and slot from the script; all 0 when it cannot be loaded
// (the script's loader reports that).
void clSeqBattle::readGrid_()
{
    stPimpl& p = *m_pimpl;
    clLuaObject script;
    script.load(GRID_SCRIPT);
    if (script.isFailed()) {
        return;
    }
    const char* const names[2] = {"getOffsetX", "getOffsetZ"};
    for (int axis = 0; axis < 2; ++axis) {
        for (int slot = 0; slot < SEAT_NUM; ++slot) {
            // The function's name is put together from axis, course and slot: the Z axis, course 2
            // and slot 3 ask for getOffsetZ23. When a call fails, that one offset keeps its value
            // and the loop goes on.
            if (script.call("%s%d%d", names[axis], p.course, slot)) {
                p.offsets[static_cast<std::size_t>(axis)][static_cast<std::size_t>(slot)] =
                    static_cast<float>(script.getResultNumber());
                script.finish();
            }
        }
    }
}

// The players of the group in seat order on grid slots 0, 1, 2, ...
void clSeqBattle::buildSeats_()
{
    stPimpl& p = *m_pimpl;
    const clBattle* battle = p.battle();
    int slot = 0;
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        // The own seat is a member even without a battle state, so the race has at least one
        // player.
        const bool member = seat == p.own || (battle != nullptr && battle->isFieldMember(seat));
        if (member) {
            buildSeat_(seat, slot++);
        }
    }
}

void clSeqBattle::buildSeat_(int seat, int slot)
{
    stPimpl& p = *m_pimpl;
    stPimpl::stSeat& s = p.seat(seat);
    const bool own = seat == p.own;
    if (const _battlemenudata* menu = p.menuOf(seat)) {
        // The type picks the model, the bike and the sounds below, so one above the range is
        // brought down first: 7 becomes 4. Without menu data the seat keeps the type and colour it
        // already had.
        s.bikeType = std::min(menu->getBikeType(), BIKE_TYPE_MAX);
        s.colour = menu->getBikeColor();
    }
    const clEffCourseType course = p.course;
    const clEffBikeType bike = s.bikeType;
    const float x = course.getX() + p.offsets[0][static_cast<std::size_t>(slot)];
    const float z = course.getZ() + p.offsets[1][static_cast<std::size_t>(slot)];
    s.present = true;
    s.ownedModel = std::make_unique<clBikeModel>(bike.getModelType(), s.colour, own, true, 0, false, false);
    s.ownedBike = std::make_unique<clPlayerBike>(x, z, course.getR(), s.bikeType);
    s.runner = clLap::entry(seat, x, 0.0f, z, true, clLap::OWNER_PLAYER, false);
    s.ownedBike->setLapNumber(s.runner);
    if (clBikeSoundManager* sounds = clBikeSoundManager::getInstance()) {
        s.voice = sounds->entry(s.bikeType, s.ownedBike->getPostureMatrix(), own ? 0 : seat, own);
    }
    stCarEffectorParam param;
    // The effector is given a plain pointer, so the model has to outlive it. The destructor keeps
    // to that order.
    param.model = s.ownedModel.get();
    param.owner = own ? stCarEffectorParam::OWNER_PLAYER : stCarEffectorParam::OWNER_RIVAL2;
    param.bikeType = s.bikeType;
    param.color = s.colour;
    param.human = 1;
    s.effector = std::make_unique<clCarEffector>(param);
    if (own) {
        s.ownedModel->setPlayerFlg(true);
        p.bikeType = s.bikeType;
        p.runner = s.runner;
        p.voice = s.voice;
        // The own model and bike change owner from the seat to the race. The objects themselves
        // stay where they are, so the pointer handed to the effector above still holds.
        p.model = std::move(s.ownedModel);
        p.player = std::move(s.ownedBike);
        StartPlayerShadow(p);
    } else {
        s.ownedShadow = StartBlobShadow(bike, *s.ownedModel);
        p.announce->entry(s.runner, false);
        // Its own cabinet counts its laps, and its records report them.
        clLap::setReportedLap(s.runner, 0);
    }
    // These plain pointers let the per-frame code treat the own seat and the others alike, whoever
    // owns the objects. They are taken after the moves above, because the own seat's ownedModel
    // and ownedBike are empty by now.
    s.shadow = own ? p.shadow.get() : s.ownedShadow.get();
    s.model = own ? p.model.get() : s.ownedModel.get();
    s.bike = own ? p.player.get() : s.ownedBike.get();
    // Gives updateRemote_ a state to pop: each frame it pops, places the bike from its record,
    // steps it and pushes again.
    s.bike->push();
}

// The view: the race camera of the chase row, the own bike's first standing step with
// the work space's gearbox, and the row handed to the bike, model, hub and demo camera.
void clSeqBattle::buildView_()
{
    stPimpl& p = *m_pimpl;
    clWorkSpace& work = *clWorkSpace::getInstance();
    p.view = 0;
    // Needs the own seat built already, for its bike type here and its bike and effector below.
    p.cameraData = clBikeCamera::getCameraData(p.bikeType);
    p.camera = std::make_unique<clRaceCamera>(0, 0, DRAW_SCREEN_W, DRAW_SCREEN_H, p.cameraData[0].angle, NEAR_CLIP,
                                              FAR_CLIP, p.bikeType);
    p.player->update(0.0f, 0.0f, 0.0f, true, work.getTransmission() == TRANSMISSION_AUTOMATIC, false, false, 0.0f, 0,
                     false, false);
    ApplyView(p);
    p.seat(p.own).effector->m_first_view = p.cameraData[0].viewMode == 0;
    // The work space gets a plain pointer; the race goes on owning the bike.
    work.setPlayer(p.player.get());
    p.demoCamera->setProjection(p.cameraData[0].angle);
    nsAudio::SNDRaceSetVolPer(1.0f);
}

void clSeqBattle::buildTraffic_()
{
    stPimpl& p = *m_pimpl;
    for (int type = 0; type < stPimpl::TRAFFIC_TYPES; ++type) {
        for (int colour = 1; colour <= stPimpl::TRAFFIC_COLORS; ++colour) {
            // Colours count from 1 and the table from 0, hence the - 1: type 0 in colour 1 is
            // entry 0, and type 1 in colour 1 is entry TRAFFIC_COLORS.
            p.trafficModels[static_cast<std::size_t>(type * stPimpl::TRAFFIC_COLORS + colour - 1)] =
                std::make_unique<clBikeModel>(TRAFFIC_MODEL_TYPE + type, colour, false, true, 0, false, false);
        }
    }
    p.generator = std::make_unique<clGenerator>(p.course, false);
    clCPUSetUp* setUp = p.setUp();
    // No set-up means no traffic. A negative maximum is raised to 0, since the cast in the resize
    // below would turn it into an enormous size.
    const int count = setUp != nullptr ? std::max(setUp->getOtherCarMax(), 0) : 0;
    p.traffic.resize(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        stPimpl::stOtherCar& t = p.traffic[static_cast<std::size_t>(k)];
        t.car = std::make_unique<clOtherCar>(0);
        // Every car starts with its effector and shadow on the first model. The models belong to
        // the race and not to the cars, so they must be freed after the cars.
        t.effector = MakeEffector(p.trafficModels[0].get(), stCarEffectorParam::OWNER_TRAFFIC, 0, -1);
        t.shadow = StartTrafficShadow(p.trafficModels[0].get());
    }
    if (setUp != nullptr) {
        setUp->setEnemyMovable(MOVABLE_RIVALS);
    }
}

// Up to two rivals in the seats without a player, each on its own seat's grid slot.
void clSeqBattle::buildRivals_()
{
    stPimpl& p = *m_pimpl;
    clCPUSetUp* setUp = p.setUp();
    const clEffCourseType course = p.course;
    // Stops at RIVAL_MAX even when seats are left over: with one player in seat 0 the rivals take
    // seats 1 and 2, and seat 3 stays empty.
    for (int seat = 0; seat < SEAT_NUM && p.rivalCount() < RIVAL_MAX; ++seat) {
        if (p.seat(seat).present) {
            continue;
        }
        // Read before the new entry is added, so it is the rival's own place in the list: 0 for
        // the first, 1 for the second.
        const int index = p.rivalCount();
        stPimpl::stRival& r = p.rivals.emplace_back();
        r.seat = seat;
        // Type 0 when there is no set-up; otherwise held within 0..BIKE_TYPE_MAX.
        r.bikeType = std::clamp(setUp != nullptr ? setUp->getBikeType() : 0, 0, BIKE_TYPE_MAX);
        const clEffBikeType bike = r.bikeType;
        const float x = course.getX() + p.offsets[0][static_cast<std::size_t>(seat)];
        const float z = course.getZ() + p.offsets[1][static_cast<std::size_t>(seat)];
        r.enemy = std::make_unique<clEnemy>(index, x, z, course.getR(), setUp);
        r.model = std::make_unique<clBikeModel>(bike.getModelType(), RIVAL_COLOR, false, true, 0, false, false);
        r.effector = MakeEffector(r.model.get(), stCarEffectorParam::OWNER_RIVAL2, r.bikeType, RIVAL_COLOR);
        r.shadow = StartBlobShadow(bike, *r.model);
        if (clBikeSoundManager* sounds = clBikeSoundManager::getInstance()) {
            r.voice = sounds->entry(r.bikeType, r.enemy->getPostureMatrix(), index, false);
        }
        // The players are entered under their seats, 0 to 3, so the rivals follow from SEAT_NUM
        // on: 4 and 5.
        r.runner = clLap::entry(SEAT_NUM + index, x, 0.0f, z, true, clLap::OWNER_ENEMY, false);
        p.announce->entry(r.runner, false);
    }
}

void clSeqBattle::buildObstacles_()
{
    BuildObstacles(*m_pimpl);
    updateObstacle();
}

// The own bike's second standing step and its data record as it stands.
void clSeqBattle::prepareOwnRecord_()
{
    stPimpl& p = *m_pimpl;
    if (p.battle() == nullptr) {
        return;
    }
    p.player->update(0.0f, 0.0f, 0.0f, true, false, false, false, 0.0f, 0, false, false);
    _battledata& data = p.ownData();
    clNetworkMatrix posture;
    posture.setMatrix(p.player->getMatrix().m);
    // Copies clNetworkMatrix::FLOATS values, so the record's posture must hold at least 12 floats.
    std::copy(std::begin(posture.m), std::end(posture.m), std::begin(data.posture));
    data.speed = data.steer = data.steerInput = data.throttleInput = data.brakeInput = 0.0f;
    data.lap = data.trackLap = data.tick = 0;
    const bool automatic = clWorkSpace::getInstance()->getTransmission() == TRANSMISSION_AUTOMATIC;
    // The same bit that updateOwn_ later fills from the controls' toggle, here set from the chosen
    // gearbox.
    data.triggers = automatic ? 1 : 0;
    // Stands for not finished. ReportedLap takes only a time above 0 as a finish, and would
    // otherwise report a lap past the final one.
    data.goalTime = -1.0f;
    data.setSeat(p.own);
    clearHitReport_();
}

// A standing record: no inputs, the identity posture at 0, the standing top speed.
void clSeqBattle::battleBuffClear(int seat, int buffer)
{
    stPimpl::stSeat& s = m_pimpl->seat(seat);
    // Buffer 0 is the record that updateRemote_ applies; any other number clears the spare one.
    _battledata& record = buffer == 0 ? s.applied : s.spare;
    record.speed = record.steer = record.steerInput = record.throttleInput = record.brakeInput = 0.0f;
    // A newly made clNetworkMatrix already holds the identity axes and a position of 0.
    const clNetworkMatrix identity;
    std::copy(std::begin(identity.m), std::end(identity.m), std::begin(record.posture));
    record.topSpeed = STANDING_TOP_SPEED;
    record.rubber = 0.0f;
    record.linePoint = 0;
    record.lap = record.trackLap = 0;
    record.tick = 1;
    record.triggers = 0;
}

void clSeqBattle::battleBuffAllClear(int seat)
{
    battleBuffClear(seat, 0);
    battleBuffClear(seat, 1);
}

clSeqBattle::~clSeqBattle()
{
    stPimpl& p = *m_pimpl;
    if (clLampSwitch* lamps = clLampSwitch::getInstance()) {
        lamps->endRace(true);
    }
    nsAudio::SNDStreamStop();
    if (nsAudio::clAudio* audio = nsAudio::clAudio::getInstance()) {
        audio->freeAllCache();
    }
    if (clBattle* battle = p.battle()) {
        battle->setScene(SCENE_END);
        // Cleared so that hasStarted on another cabinet does not go on seeing a racing bit from
        // this race. The cast is there because ~ works on an int, wider than the flags.
        battle->getData().flags &= static_cast<uint8_t>(~stPimpl::RACING_BIT);
    }
    if (clWorkSpace* work = clWorkSpace::getInstance()) {
        work->endRace();
    }
    // Rivals and traffic cars go first. The effectors and shadows of the cars were made on the
    // shared traffic models, which are freed right after them.
    p.rivals.clear();
    p.traffic.clear();
    for (std::unique_ptr<clBikeModel>& model : p.trafficModels) {
        model.reset();
    }
    p.demoCamera.reset();
    for (stPimpl::stSeat& s : p.seats) {
        // The other players' shadows were made from their models, so they go before the models do
        // further down.
        s.ownedShadow.reset();
    }
    EndCourse(p);
    for (stPimpl::stSeat& s : p.seats) {
        // The effector holds a plain pointer to the model, so it is released before it. For the
        // own seat the bike and model resets do nothing, as buildSeat_ moved both out.
        s.effector.reset();
        s.ownedBike.reset();
        s.ownedModel.reset();
    }
    p.generator.reset();
    EndScene(p);
    // Empty, and so without effect, when the manager existed before the race.
    p.ownSounds.reset();
    p.trafficPool.reset();
    // Undoes the setGround of buildCourse_, so the collision code keeps no pointer to this
    // course's ground.
    clGroundColl::setGround(nullptr, nullptr);
}
