#pragma once

#include <cstdint>

class clBikeModel;

// How a vehicle's effect hub is made: the drawable its effects follow and who owns it.
// The hub keeps a copy; effects that must see a later change point at that copy.
struct stCarEffectorParam {
    // Owner kinds: which effects a hub makes.
    enum emOwner {
        OWNER_PLAYER = 0,
        OWNER_RIVAL = 1,
        OWNER_RIVAL2 = 2,
        OWNER_TRAFFIC = 3,
        OWNER_GHOST = 4,
        OWNER_NONE = 5,
        OWNER_SCENE = 6,
    };

    // The bike model, or for a traffic car the one of its shared car model; borrowed.
    clBikeModel* model = nullptr;
    int32_t owner = OWNER_NONE;
    int32_t bikeType = 0;
    // The traffic car's model type 0..3; -1 for bikes.
    int32_t carType = -1;
    int32_t color = -1;
    // A linked battle's rider: treated like the player's bike.
    uint8_t human = 0;
};
