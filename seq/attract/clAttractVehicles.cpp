/*
 * Builds the attract scenes' models, effect hubs, shadows and rider motions once, then brings them
 * to the keyframed bikes. On a scene change enterScene clears the used marks; pose then marks a
 * bike's slot and moves its model, and the two draw methods go through the marked slots. The marks
 * last until the next enterScene, so a paused scene can be drawn without posing again. Slots are
 * indexed by model type, so two bikes of one type share a slot and the later pose wins. Traffic
 * cars need no posing, since draw reads their matrices from the scene.
 */
#include "seq/attract/clAttractVehicles.h"

#include <algorithm>

#include "common/draw/clDrawMotion.h"
#include "common/draw/clDrawObject.h"
#include "common/gl/clLightControl.h"
#include "effect/clCarEffector.h"
#include "effect/clShadow.h"
#include "race/clBikeModel.h"
#include "race/clEffCourseType.h"
#include "race/scene/clFrameBike.h"
#include "race/scene/clScene.h"
#include "seq/race/RaceSteps.h"
#include "seq/scene/SceneDraw.h"

namespace {

constexpr int SLOT_NUM = clSeqAttract::BIKE_SLOT_NUM;
constexpr int MOTION_NUM = clSeqAttract::MOTION_NUM;
constexpr int SUPER_SPORTS = BIKE_MODEL_SPORTS;
constexpr int OWN_RIDER_SCENE = 2;
constexpr int BIKE_COLOUR = 1;

}  // namespace

clAttractVehicles::clAttractVehicles(const stLooks& looks)
{
    m_rider = std::make_unique<clDrawObject>(clSeqAttract::RIDER_MODEL, true, false, true);
    for (int type = 0; type < SLOT_NUM; ++type) {
        buildBike_(type, looks);
    }
    // A car's type is its index in this list, so the models are made in table order, and
    // carModelNum must not exceed the entries of OTHER_PATH.
    for (int k = 0; k < looks.carModelNum; ++k) {
        m_carModels.push_back(std::make_unique<clDrawObject>(clSeqAttract::OTHER_PATH[k], false, true, false));
    }
}

void clAttractVehicles::buildBike_(int type, const stLooks& looks)
{
    stBikeSlot& built = slot(type);
    built.model = std::make_unique<clBikeModel>(type, BIKE_COLOUR, false, true, 0, false, looks.bikeLamps);
    for (int m = 0; m < MOTION_NUM; ++m) {
        clDrawObject* rider = built.model->getRider();
        // Each motion belongs to one bike type and is made only in that type's call. If the model
        // has no rider, the entry keeps its null pair, which the destructor skips.
        if (clSeqAttract::motionDataList[m].bikeModelType == type && rider != nullptr) {
            m_motions[static_cast<std::size_t>(m)] = {rider,
                                                      rider->createMotion(clSeqAttract::motionDataList[m].file, 0, 0)};
        }
    }
    if (type == SUPER_SPORTS) {
        built.model->m_rider_object2 = m_rider.get();
    }
    // Model types and bike IDs are separate numberings: slots go by type, while the hub and the
    // shadow's course type take the ID.
    const int bikeId = std::clamp(clSeqAttract::TypeToBikeID[type], 0, SLOT_NUM - 1);
    built.effector =
        nsRaceSteps::MakeEffector(built.model.get(), stCarEffectorParam::OWNER_SCENE, bikeId, looks.effectColour);
    built.shadow =
        nsRaceSteps::Registered(std::make_unique<clShadow>(built.model.get(), clEffBikeType(bikeId), true, false));
}

// The body runs before the members are destroyed, so the riders that made the motions still exist
// here.
clAttractVehicles::~clAttractVehicles()
{
    for (const stMadeMotion& made : m_motions) {
        if (made.motion != nullptr) {
            made.rider->destroyMotion(made.motion);
        }
    }
}

clAttractVehicles::stBikeSlot& clAttractVehicles::slot(int type) { return m_slots[static_cast<std::size_t>(type)]; }

void clAttractVehicles::enterScene(int scene)
{
    // Only entering scene 2 itself drops the borrowed rider. Later scenes rely on the null set
    // here, so scene 2 must not be skipped.
    if (scene == OWN_RIDER_SCENE) {
        slot(SUPER_SPORTS).model->m_rider_object2 = nullptr;
    }
    for (stBikeSlot& each : m_slots) {
        each.used = false;
    }
}

// Since enterScene never gives the rider back, a replay from scene 0 needs this call as well.
void clAttractVehicles::lendRider()
{
    clBikeModel& superSports = *slot(SUPER_SPORTS).model;
    superSports.m_rider_object2 = m_rider.get();
    superSports.setRiderPosition();
}

// Leaves the rider's lean, the sparks and the hub's update to the caller, which gets the slot back
// for them.
clAttractVehicles::stBikeSlot& clAttractVehicles::pose(clFrameBike& bike, bool active)
{
    stBikeSlot& posed = slot(std::clamp(bike.getType(), 0, SLOT_NUM - 1));
    clBikeModel& model = *posed.model;
    posed.used = true;
    const int request = bike.getMotionID();
    // Only requests 0..3 name a motion of the scenes; the others are the bike's own actions.
    if (request >= 0 && request < MOTION_NUM) {
        clDrawMotion* motion = m_motions[static_cast<std::size_t>(request)].motion;
        bike.setRiderMotion(motion);
        if (motion != nullptr) {
            // Each call with a request in range rewinds the motion, so a request that stayed up
            // would keep restarting it.
            motion->setFrameToStart();
        }
    }
    model.m_matrix = nsRaceSteps::DrawScaled(bike.getPostureMatrix());
    const float speed = bike.getSpeed();
    // In a wipe-out the tyres, suspension and handle are left untouched here, while the matrix
    // above and the burning turn below still follow the bike.
    if (model.getWipe() == 0) {
        model.rotateFrontTire(-(speed * nsRaceSteps::TIRE_PER_KMH));
        model.rotateRearTire(-(speed * nsRaceSteps::TIRE_PER_KMH));
        if (active) {
            model.setSus(&bike);
        }
        model.setHandleAngle(0.0f);
    }
    model.setBurningTurn(bike.isBoostFired() || bike.isBurningTurnPose(), false, false, false);
    return posed;
}

int clAttractVehicles::draw(const clScene& scene)
{
    nsSceneDraw::UseLights(LIGHT_GROUP_1);
    for (stBikeSlot& each : m_slots) {
        if (each.used) {
            nsRaceSteps::DrawLitModel(*each.model, *each.effector);
        }
    }
    int drawn = 0;
    for (int k = 0; k < scene.getOtherNum(); ++k) {
        drawn += drawCar_(*scene.getOther(k)) ? 1 : 0;
    }
    return drawn;
}

// A car of a type without a model draws nothing.
bool clAttractVehicles::drawCar_(const clFrameBike& car)
{
    const int type = car.getType();
    // Checked before carModel, which indexes the list without a check. With carModelNum 2, types 0
    // and 1 pass and type 2 is refused.
    if (type < 0 || type >= static_cast<int>(m_carModels.size())) {
        return false;
    }
    clDrawObject& model = carModel(type);
    model.m_matrix = nsRaceSteps::DrawScaled(car.getPostureMatrix());
    model.draw(true, true, 0.0f, 0.0f);
    return true;
}

void clAttractVehicles::drawEffectors(unsigned mask)
{
    for (stBikeSlot& each : m_slots) {
        if (each.used) {
            each.effector->draw(mask);
        }
    }
    // One flush after the last hub, so that the translucent pieces queued so far are drawn before
    // this returns.
    nsSceneDraw::FlushTranslucent();
}
