#pragma once

#include <array>
#include <memory>
#include <vector>

#include "seq/attract/seqAttract.h"

class clBikeModel;
class clCarEffector;
class clDrawMotion;
class clDrawObject;
class clFrameBike;
class clScene;
class clShadow;

// What the attract scenes draw for their keyframed bikes and traffic cars: one bike model
// of each of the five model types with the riders' motions the scenes ask for by number
// (each made on its model's rider and destroyed on the same one), an effect hub and a
// shadow cast from the course lamps each, and the traffic cars' models. The super sports
// bike rides with the borrowed attract rider in scenes 0 and 1 and its own from scene 2
// on. Only the bike slots the current scene has posed are drawn. On destruction the
// motions go first, then each slot's shadow, hub and model, then the car models and the
// borrowed rider.
class clAttractVehicles {
public:
    struct stBikeSlot {
        std::unique_ptr<clBikeModel> model;
        std::unique_ptr<clCarEffector> effector;
        std::unique_ptr<clShadow> shadow;
        // Posed by a bike of the current scene.
        bool used = false;
    };
    // How one scene sequence shows them: the bike models' own lamps, the hubs' colour
    // (-1 for none) and how many car models, from the first, it has (a car of a type
    // past them draws nothing).
    struct stLooks {
        bool bikeLamps = false;
        int effectColour = -1;
        int carModelNum = clSeqAttract::CAR_MODEL_NUM;
    };

    explicit clAttractVehicles(const stLooks& looks);
    ~clAttractVehicles();
    clAttractVehicles(const clAttractVehicles&) = delete;
    clAttractVehicles& operator=(const clAttractVehicles&) = delete;

    stBikeSlot& slot(int type);
    std::array<stBikeSlot, clSeqAttract::BIKE_SLOT_NUM>& slots() { return m_slots; }
    clDrawObject& carModel(int type) { return *m_carModels[static_cast<std::size_t>(type)]; }

    // Scene `scene` starts: no slot is posed yet, and from scene 2 on the super sports
    // bike shows its own rider.
    void enterScene(int scene);
    // The super sports bike on the borrowed rider again, as in scene 0.
    void lendRider();
    // The slot of `bike`'s model type (kept within the five) marked posed, the rider
    // motion 0..3 the bike asks for started, and its model brought to the bike: drawn
    // scaled, and unless it tumbles in a wipe-out its tyres turning with the speed, its
    // suspension in an `active` scene and its handle straight; its burning-turn pose.
    stBikeSlot& pose(clFrameBike& bike, bool active);
    // In light group 1 the posed bikes, each lit by the head-light beam its hub finds it
    // in, then the scene's traffic cars that have a model; how many cars were drawn.
    int draw(const clScene& scene);
    // The posed bikes' effect hubs drawn with `mask`, then the translucent queue.
    void drawEffectors(unsigned mask);

private:
    // A rider motion made on a model's rider, destroyed on the same one.
    struct stMadeMotion {
        clDrawObject* rider = nullptr;
        clDrawMotion* motion = nullptr;
    };

    void buildBike_(int type, const stLooks& looks);
    bool drawCar_(const clFrameBike& car);

    // Before the bikes: the super sports bike borrows it as its rider.
    std::unique_ptr<clDrawObject> m_rider;
    std::vector<std::unique_ptr<clDrawObject>> m_carModels;
    std::array<stBikeSlot, clSeqAttract::BIKE_SLOT_NUM> m_slots;
    std::array<stMadeMotion, clSeqAttract::MOTION_NUM> m_motions;
};
