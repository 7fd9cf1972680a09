/*
 * Runs the scene in which rival lines are ridden, traced and erased. The constructor opens the
 * course and builds one bike per type in p.parked, and exchange() brings the ridden one into the
 * scene's own members. Each pass of run() handles the buttons first, then either moves the erase
 * selection or steps the ride and offers the new point to the tracer. The end button sets p.left
 * and asks for the top sequence; the destructor writes the lines only when that flag is set.
 */
#include "tools/clSeqLineMake.h"

#include <algorithm>
#include <cmath>

#include "common/draw/clConsole.h"
#include "common/draw/clGraphicFrame.h"
#include "common/seq/clSeqControl.h"
#include "common/sprite/clFader.h"
#include "common/util/clLine.h"
#include "race/clLap.h"
#include "race/clWorkSpace.h"
#include "race/coll/clGroundColl.h"
#include "tools/DeveloperInput.h"
#include "tools/LineMakePimpl.h"
#include "tools/RideScene.h"

namespace {

using namespace nsRaceSteps;
using nsDeveloperInput::Trigger;

constexpr int LAP_MAX = 9;
constexpr int MODEL_COLOUR = 1;
constexpr float DEGREE = 0.017453292519943295f;
constexpr int STATUS_PAGE = clConsole::ALWAYS_PAGE;
constexpr int POINT_PAGE = 8;
constexpr int POINT_ROW = 10;

// The reverse-driving switch, kept from one visit of the scene to the next.
bool l_reverse = false;

// The bike's plan-view point with its speed; the height is the ground's wherever the
// point is used.
stLineFilePoint PointOf(const clPlayerBike& bike)
{
    const clMatrix& at = bike.getPostureMatrix();
    return {at.m[12], at.m[14], bike.getSpeed()};
}

}  // namespace

clFiber* seqLineMake(clFiberManager& manager) { return nsRideScene::Start<clSeqLineMake>(manager); }

clSeqLineMake::clSeqLineMake() : m_pimpl(std::make_unique<stPimpl>())
{
    stPimpl& p = *m_pimpl;
    nsRideScene::OpenCourse(p, clCPUSetUp::MODE_NORMAL, LAP_MAX, false);
    buildBikes_();
    clWorkSpace::getInstance()->setPlayer(p.player.get());
    BuildObstacles(p);
    UpdateObstacles(p);
    nsSeqUtil::SetupRaceLighting(p.course);
    p.hud = std::make_unique<clRaceConsole>(clRaceConsole::TYPE_SINGLE, static_cast<emBikeID>(p.bikeType));
    p.tracer = std::make_unique<clLineTracer>(stLineConfig::read());
}

// A bike of every type on the course's start, each with its own lap runner, the chase
// view's camera and one still step; the work space's bike type is ridden first.
void clSeqLineMake::buildBikes_()
{
    stPimpl& p = *m_pimpl;
    const clEffCourseType course = p.course;
    const bool automatic = clWorkSpace::getInstance()->getTransmission() == TRANSMISSION_AUTOMATIC;
    const int ridden = p.bikeType;
    for (int type = 0; type < stPimpl::BIKE_NUM; ++type) {
        stPimpl::stBike& bike = p.parked[static_cast<std::size_t>(type)];
        const clEffBikeType bikeType = type;
        bike.model = std::make_unique<clBikeModel>(bikeType.getModelType(), MODEL_COLOUR, false, true, 0, false, false);
        bike.player = std::make_unique<clPlayerBike>(course.getX(), course.getZ(), course.getR(), type);
        bike.effector = MakeEffector(bike.model.get(), stCarEffectorParam::OWNER_PLAYER, type, -1);
        bike.runner = clLap::entry(0, course.getX(), 0.0f, course.getZ(), false, clLap::OWNER_PLAYER, false);
        bike.autoRun = std::make_unique<clAutoRun>(clLine::LINE_DIRECT_0);
        bike.player->setLapNumber(bike.runner);
        bike.player->update(0.0f, 0.0f, 0.0f, true, automatic, false, false, 0.0f, 0, false, false);
        // ApplyView() and p.effector reach this bike only while it is exchanged in; the second
        // exchange puts it back before the next type's turn.
        p.exchange(type);
        p.cameraData = clBikeCamera::getCameraData(type);
        ApplyView(p);
        p.effector->m_first_view = p.cameraData[0].viewMode == 0;
        p.exchange(type);
    }
    p.bikeType = ridden;
    p.cameraData = clBikeCamera::getCameraData(ridden);
    // The ridden bike stays exchanged in from here, so castShadow_() and the constructor find it
    // in p.
    p.exchange(ridden);
    castShadow_();
}

// The ridden bike's shadow, shown in the views from outside the bike.
void clSeqLineMake::castShadow_()
{
    stPimpl& p = *m_pimpl;
    StartPlayerShadow(p);
    ApplyView(p);
}

void clSeqLineMake::changeBikeType()
{
    stPimpl& p = *m_pimpl;
    // The old bike goes back under its own type before bikeType moves on; the other way round it
    // would land in the wrong slot. The last type is followed by 0.
    p.exchange(p.bikeType);
    p.bikeType = (p.bikeType + 1) % stPimpl::BIKE_NUM;
    p.exchange(p.bikeType);
    p.cameraData = clBikeCamera::getCameraData(p.bikeType);
    castShadow_();
    // Until this call the work space still points to the bike just parked.
    clWorkSpace::getInstance()->setPlayer(p.player.get());
}

void clSeqLineMake::run(void*)
{
    stPimpl& p = *m_pimpl;
    clWorkSpace& work = *clWorkSpace::getInstance();
    work.setDebugTimer(true);
    work.setStart(true);
    p.hud->startCountDown();
    p.hud->setStart();
    if (clGraphicFrame* frame = clGraphicFrame::getInstance()) {
        frame->getFader()->setFade(0.0f, 1.0f, 0.0f, true);
    }
    // l_reverse outlives the scene while the bike is new, so the switch has to be applied again.
    p.player->setback(l_reverse);
    for (;;) {
        if (Trigger(nsDeveloperInput::END_BIT)) {
            // Marks a regular exit: without it the destructor drops the finished lines, as when
            // the scene is destroyed in mid-ride.
            p.left = true;
            if (clSeqControl* control = clSeqControl::getInstance()) {
                control->change(SEQ_ID_TOP);
            }
            return;
        }
        buttons_();
        // A cancel press handled just above already picks the branch in this pass. While erasing,
        // updatePlayer() is not called, so the bike takes no step.
        if (p.tracer->isErasing()) {
            eraseSelect_();
        } else {
            ride_();
        }
        yield();
    }
}

void clSeqLineMake::buttons_()
{
    stPimpl& p = *m_pimpl;
    clLineTracer& tracer = *p.tracer;
    if (Trigger(TRACE_BIT)) {
        tracer.toggle(PointOf(*p.player));
    }
    // Going to the start or changing bikes is barred while tracing, since the jump would join two
    // distant points in one line. A trace stopped by the button above no longer bars them in this
    // pass.
    if (Trigger(HOME_BIT) && !tracer.isTracing()) {
        toStart_();
    }
    if (Trigger(BIKE_BIT) && !tracer.isTracing()) {
        changeBikeType();
        // The bike just exchanged in may have been parked since before the reverse switch last
        // changed.
        p.player->setback(l_reverse);
    }
    if (Trigger(CANCEL_BIT)) {
        tracer.cancel();
    }
    if (Trigger(nsDeveloperInput::REVERSE_BIT)) {
        l_reverse = !l_reverse;
        p.player->setback(l_reverse);
    }
}

// The bike half-way to the course's start pose, on the ground there.
void clSeqLineMake::toStart_()
{
    stPimpl& p = *m_pimpl;
    const clEffCourseType course = p.course;
    const stVector3 point = {course.getX(), 0.0f, course.getZ()};
    float height = 0.0f;
    stVector3 normal{};
    // The point is given with height 0, and the ground's height at its x and z is looked up for
    // the pose.
    clGroundColl::chkPoint2(&point, &height, &normal);
    const float angle = course.getR() * DEGREE;
    // A turn about the vertical axis, with the position in elements 12 to 14. A heading of 90
    // degrees gives about 0 in m[0] and m[10], -1 in m[2] and 1 in m[8].
    clMatrix m{};
    m.m[0] = std::cos(angle);
    m.m[2] = -std::sin(angle);
    m.m[5] = 1.0f;
    m.m[8] = std::sin(angle);
    m.m[10] = std::cos(angle);
    m.m[12] = point.x;
    m.m[13] = height;
    m.m[14] = point.z;
    m.m[15] = 1.0f;
    p.player->setPostureMatrix(&m);
}

void clSeqLineMake::ride_()
{
    stPimpl& p = *m_pimpl;
    const stControls ride = nsDeveloperInput::ReadRide();
    updatePlayer(ride.steer, ride.accel, ride.brake, ride.toggle, ride.b, ride.c);
    clLineTracer& tracer = *p.tracer;
    if (tracer.isTracing() && !tracer.getTrace().empty()) {
        // This refers into the trace itself, and tracer.ride() may add a point and move the
        // storage, so the print comes first. A point keeps no height, hence the fixed 0.0 for y.
        const stLineFilePoint& last = tracer.getTrace().back();
        clConsole::Print(POINT_PAGE, 1, POINT_ROW, "LAST POINT{x:%.5f, y:%.5f, z:%.5f}", static_cast<double>(last.x),
                         0.0, static_cast<double>(last.z));
        clConsole::Print(STATUS_PAGE, 1, clConsole::height - 1, "%s", tracer.statusText().c_str());
        tracer.ride(PointOf(*p.player));
    }
    UpdateObstacles(p);
}

void clSeqLineMake::eraseSelect_()
{
    clLineTracer& tracer = *m_pimpl->tracer;
    clConsole::Print(STATUS_PAGE, 1, clConsole::height - 1, "%s", clLineTracer::ERASE_TEXT);
    // Selection comes before erasing, so a step and an erase in one pass erase the newly selected
    // line. The erase ends the mode, and the next pass rides again.
    if (Trigger(static_cast<int>(SELECT_UP_BIT))) {
        tracer.select(1);
    }
    if (Trigger(static_cast<int>(SELECT_DOWN_BIT))) {
        tracer.select(-1);
    }
    if (Trigger(nsDeveloperInput::TOGGLE_BIT)) {
        tracer.erase();
    }
}

void clSeqLineMake::yield()
{
    nsRideScene::Step(*m_pimpl);
    clFiber::yield();
}

const clLineTracer& clSeqLineMake::getTracer() const { return *m_pimpl->tracer; }

int clSeqLineMake::getBikeType() const { return m_pimpl->bikeType; }

clSeqLineMake::~clSeqLineMake()
{
    stPimpl& p = *m_pimpl;
    if (p.left) {
        p.tracer->dump(p.course);
    }
    if (clWorkSpace* work = clWorkSpace::getInstance()) {
        work->setDebugTimer(false);
        work->endRace();
    }
    EndCourse(p);
    p.effector.reset();
    // The ridden bike's effector was reset through p just above; this loop ends the parked ones.
    // Each effector was made with its model's pointer, so it goes before the model.
    for (stPimpl::stBike& bike : p.parked) {
        bike.effector.reset();
        bike.autoRun.reset();
        bike.player.reset();
        bike.model.reset();
    }
    EndScene(p);
    clGroundColl::setGround(nullptr, nullptr);
}
