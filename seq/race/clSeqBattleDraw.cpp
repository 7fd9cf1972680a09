// The drawing of a battle-race frame, on the main thread between two turns of the race.
#include "common/draw/clGraphicFrame.h"
#include "common/gl/clLightControl.h"
#include "race/clWorkSpace.h"
#include "seq/race/RaceBattlePimpl.h"
#include "seq/race/RaceDrawTrace.h"
#include "seq/scene/SceneDraw.h"
#include "seq/util/nsSeqUtil.h"

using namespace nsRaceSteps;

namespace {

constexpr int RIVAL_EFFECTS = 10;
constexpr int TRAFFIC_EFFECTS = 20;

}  // namespace

// The other players' bikes and the rivals, each at the display scale of its bike type
// seen from the own bike's eye. One not displayed casts no shadow either.
void clSeqBattle::drawSeats_(const clLight& light)
{
    stPimpl& p = *m_pimpl;
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        stPimpl::stSeat& s = p.seat(seat);
        if (!s.present || seat == p.own) {
            continue;
        }
        s.effector->m_draw = s.displayed;
        s.shadow->m_enable = s.displayed;
        LightInBeam(*s.effector, light);
        if (!s.displayed) {
            continue;
        }
        ScaleAxes(s.model->m_matrix, nsSeqUtil::GetEnemyScale(s.bikeType, s.model->m_matrix, p.cameraPos));
        DrawFadedBike(*s.model, *s.bike);
    }
    for (int i = 0; i < p.rivalCount(); ++i) {
        stPimpl::stRival& r = p.rivals[static_cast<std::size_t>(i)];
        r.effector->m_draw = r.displayed;
        r.shadow->m_enable = r.displayed;
        LightInBeam(*r.effector, light);
        if (!r.displayed) {
            continue;
        }
        ScaleAxes(r.model->m_matrix, nsSeqUtil::GetEnemyScale(r.bikeType, r.model->m_matrix, p.cameraPos));
        r.model->draw(true);
        nsRaceDrawTrace::Tell(nsRaceDrawTrace::STEP_RIVAL, i);
    }
}

// The traffic cars through the model pool, their hubs following the model they are drawn
// with, and so their shadows; a car without type or colour is not drawn and shows no
// effects and no shadow.
void clSeqBattle::drawOtherCar(const clLight& light)
{
    stPimpl& p = *m_pimpl;
    DrawTrafficPool(
        *p.trafficPool, p.trafficModels, static_cast<int>(p.traffic.size()), [&](int k, int type, int colour) {
            stPimpl::stOtherCar& t = p.traffic[static_cast<std::size_t>(k)];
            if (!t.placed() || t.car->getType() != type || t.car->getColor() != colour) {
                return false;
            }
            clBikeModel& model = *p.trafficModels[static_cast<std::size_t>(type * stPimpl::TRAFFIC_COLORS + colour)];
            model.m_matrix = DrawScaled(t.car->getPostureMatrix());
            FollowTrafficModel(*t.effector, model, type, t.displayed, light);
            ShowTrafficShadow(*t.shadow, model, type, t.displayed);
            return t.displayed;
        });
    for (const stPimpl::stOtherCar& t : p.traffic) {
        if (!t.placed()) {
            HideEffects(*t.effector);
            t.shadow->m_enable = false;
        }
    }
}

void clSeqBattle::drawEffects_(uint32_t mask)
{
    stPimpl& p = *m_pimpl;
    for (int i = 0; i < p.rivalCount(); ++i) {
        stPimpl::stRival& r = p.rivals[static_cast<std::size_t>(i)];
        if (r.displayed || mask != clCarEffector::ID_FIRST_PASS) {
            r.effector->draw(mask);
            nsRaceDrawTrace::Tell(nsRaceDrawTrace::STEP_EFFECT, static_cast<int>(mask), RIVAL_EFFECTS + i);
        }
    }
    for (int k = 0; k < static_cast<int>(p.traffic.size()); ++k) {
        stPimpl::stOtherCar& t = p.traffic[static_cast<std::size_t>(k)];
        if (t.placed()) {
            t.effector->draw(mask);
            nsRaceDrawTrace::Tell(nsRaceDrawTrace::STEP_EFFECT, static_cast<int>(mask), TRAFFIC_EFFECTS + k);
        }
    }
    for (int seat = 0; seat < SEAT_NUM; ++seat) {
        stPimpl::stSeat& s = p.seat(seat);
        if (s.present && (s.displayed || mask != clCarEffector::ID_FIRST_PASS)) {
            s.effector->draw(mask);
            nsRaceDrawTrace::Tell(nsRaceDrawTrace::STEP_EFFECT, static_cast<int>(mask), seat == p.own ? -1 : seat);
        }
    }
    DrawAlpha();
}

void clSeqBattle::draw()
{
    stPimpl& p = *m_pimpl;
    nsSceneDraw::BeginScene();
    SetupRaceView(p);
    DrawCourseOpaque(p);
    clVector3d eye, gaze, up;
    p.player->getLookAt(&eye, &gaze, &up);
    p.cameraPos = {eye.x, eye.y, eye.z};
    SetupGroup(LIGHT_GROUP_1);
    DrawOtherVehicles(p.model->m_matrix, [this](const clLight& light) {
        drawSeats_(light);
        drawOtherCar(light);
    });
    ScreenBlurAndDash(p.lightCuts);
    // Drawn in every view: in the rider's view the model itself shows nothing.
    InBeamLight(*p.seat(p.own).effector, &p.model->m_matrix, [&p] {
        DrawFadedBike(*p.model, *p.player);
        nsRaceDrawTrace::Tell(nsRaceDrawTrace::STEP_PLAYER);
    });
    FinishPicture(p, [this](uint32_t mask) { drawEffects_(mask); });
    nsSceneDraw::PopScene();
}
