// The drawing of a single-race frame, on the main thread between two turns of the race.
#include "common/gl/clLightControl.h"
#include "race/clWorkSpace.h"
#include "seq/race/RaceDrawTrace.h"
#include "seq/race/RaceSinglePimpl.h"
#include "seq/scene/SceneDraw.h"
#include "seq/util/nsSeqUtil.h"

using namespace nsRaceSteps;

namespace {

// The vehicle numbers the draw trace gives the hubs of rivals and traffic cars.
constexpr int RIVAL_EFFECTS = 10;
constexpr int TRAFFIC_EFFECTS = 20;

}  // namespace

// The traffic cars grouped by car type and colour, so that each pooled car mesh is
// bound once; a mesh the pool cannot bind is drawn with the car's bike model.
void clSeqRaceSingleThread::drawOtherCar(const clLight& light)
{
    stPimpl& p = *m_pimpl;
    // Two pointers: the frame's call keeps its lambda within std::function's own storage.
    DrawTrafficPool(*p.trafficPool, p.trafficModels, p.trafficCount(), [this, &light](int k, int type, int colour) {
        const clOtherCar& car = *m_pimpl->traffic[static_cast<std::size_t>(k)].car;
        return car.getType() == type && car.getColor() == colour && drawOtherCarModel(k, light);
    });
    for (const stPimpl::stOtherCar& t : p.traffic) {
        if (!t.placed()) {
            HideEffects(*t.effector);
            t.shadow->m_enable = false;
        }
    }
}

// Poses the car's model; false when it is not to be drawn (giving way, or outside the
// displayed road sectors).
bool clSeqRaceSingleThread::drawOtherCarModel(int slot, const clLight& light)
{
    stPimpl& p = *m_pimpl;
    const stPimpl::stOtherCar& t = p.traffic[static_cast<std::size_t>(slot)];
    if (t.avoiding()) {
        HideEffects(*t.effector);
        t.shadow->m_enable = false;
        return false;
    }
    const int type = t.car->getType();
    const int colour = t.car->getColor();
    if (type < 0 || type >= stPimpl::TRAFFIC_TYPES || colour < 0 || colour >= stPimpl::TRAFFIC_COLORS) {
        t.shadow->m_enable = false;
        return false;
    }
    clBikeModel& model = *p.trafficModels[static_cast<std::size_t>(type * stPimpl::TRAFFIC_COLORS + colour)];
    model.m_matrix = DrawScaled(t.car->getPostureMatrix());
    FollowTrafficModel(*t.effector, model, type, t.displayed, light);
    ShowTrafficShadow(*t.shadow, model, type, t.displayed);
    return t.displayed;
}

void clSeqRaceSingleThread::drawRivals_(const clLight& light)
{
    stPimpl& p = *m_pimpl;
    const clWorkSpace& work = *clWorkSpace::getInstance();
    const clCPUSetUp* setUp = p.setUp();
    const int type = setUp != nullptr ? setUp->getBikeType() : 0;
    for (int i = 0; i < p.rivalCount(); ++i) {
        stPimpl::stEnemy& r = p.rivals[static_cast<std::size_t>(i)];
        const bool visible = r.displayed && r.enemy->canDraw();
        r.effector->m_draw = visible;
        r.shadow->m_enable = visible;
        LightInBeam(*r.effector, light);
        if (!visible) {
            continue;
        }
        if (work.isStart()) {
            ScaleAxes(r.model->m_matrix, nsSeqUtil::GetEnemyScale(type, r.model->m_matrix, p.cameraPos));
        }
        r.model->draw(true);
        nsRaceDrawTrace::Tell(nsRaceDrawTrace::STEP_RIVAL, i);
    }
}

// One effect pass over the rivals, the placed traffic cars and the player; the first
// pass leaves out the rivals outside the displayed road sectors. Traffic hubs follow
// the model of their car's type and colour. Then what the pass queued as translucent.
void clSeqRaceSingleThread::drawEffects_(uint32_t mask)
{
    stPimpl& p = *m_pimpl;
    const bool first = mask == clCarEffector::ID_FIRST_PASS;
    for (int i = 0; i < p.rivalCount(); ++i) {
        stPimpl::stEnemy& r = p.rivals[static_cast<std::size_t>(i)];
        if (r.enemy->canDraw() && (r.displayed || !first)) {
            r.effector->draw(mask);
            nsRaceDrawTrace::Tell(nsRaceDrawTrace::STEP_EFFECT, static_cast<int>(mask), RIVAL_EFFECTS + i);
        }
    }
    for (int k = 0; k < p.trafficCount(); ++k) {
        stPimpl::stOtherCar& t = p.traffic[static_cast<std::size_t>(k)];
        if (t.placed()) {
            t.effector->draw(mask);
            nsRaceDrawTrace::Tell(nsRaceDrawTrace::STEP_EFFECT, static_cast<int>(mask), TRAFFIC_EFFECTS + k);
        }
    }
    p.effector->draw(mask);
    nsRaceDrawTrace::Tell(nsRaceDrawTrace::STEP_EFFECT, static_cast<int>(mask), -1);
    DrawAlpha();
}

stVector3 clSeqRaceSingleThread::setChaseView()
{
    stPimpl& p = *m_pimpl;
    p.player->setViewMatrix(p.view, true, p.model->getForkOffset(), p.model->getForkOffset());
    clVector3d eye, gaze, up;
    p.player->getLookAt(&eye, &gaze, &up);
    return {eye.x, eye.y, eye.z};
}

void clSeqRaceSingleThread::draw()
{
    stPimpl& p = *m_pimpl;
    const clWorkSpace& work = *clWorkSpace::getInstance();
    const bool racing = work.isStart() && !work.isGoal();
    // A recorded play shows its start from the chase view too.
    const bool chase = racing || (p.recording != nullptr && !work.isGoal());
    nsSceneDraw::BeginScene();
    stVector3 eye{};
    if (chase) {
        p.camera->setupView();
        eye = setChaseView();
        p.camera->setFrustum();
    } else {
        p.demoCamera->setView();
    }
    DrawCourseOpaque(p);
    if (racing) {
        p.cameraPos = eye;
    } else {
        stVector3 gaze{};
        p.demoCamera->getPos(&p.cameraPos, &gaze);
    }
    SetupGroup(LIGHT_GROUP_1);
    DrawOtherVehicles(p.model->m_matrix, [this](const clLight& light) {
        drawRivals_(light);
        drawOtherCar(light);
    });
    ScreenBlurAndDash(p.lightCuts);
    DrawLitPlayer(p, *p.effector);
    FinishPicture(p, [this](uint32_t mask) { drawEffects_(mask); });
    p.cutIn->draw();
    nsRaceDrawTrace::Tell(nsRaceDrawTrace::STEP_CUT_IN);
    nsSceneDraw::PopScene();
}
