#pragma once

#include <cstdint>

class clBikeModel;

// What a vehicle's effects are built for: the drawable they follow and who owns it.
// The effect hub keeps a copy; effects that must see a later change read the hub's copy,
// the others copy the fields when they are built.
struct stCarEffectorParam {
    // The bike model, or a traffic car's model drawn through its bike model; not owned.
    clBikeModel* model = nullptr;
    // 0 player; 1 and 2 rival; 3 traffic car; 4 time-attack ghost; 5 no effects;
    // 6 scene bike of the attract and ending scenes.
    std::int32_t owner = 0;
    // 0 naked, 1 super sports, 2 big scooter, 3 american, 4 motard; 0 for traffic cars.
    std::int32_t bike_type = 0;
    // The traffic car's model type 0-3; -1 for a bike.
    std::int32_t car_type = -1;
    // The bike colour; -1 where the owner has none.
    std::int32_t color = -1;
    // 1 for the bikes of a linked battle's players, which are treated like the player's.
    std::uint8_t human = 0;
};
