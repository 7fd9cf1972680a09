#pragma once

#include <memory>
#include <vector>

#include "race/clGenerator.h"
#include "race/clOtherCar.h"
#include "race/obs/clObstacle.h"
#include "race/obs/clObstacleManager.h"
#include "tests/support/race/RivalField.h"

// The traffic and the road obstacles of a single race, stepped in the race's order
// around the player and the rivals (RivalField):
//   1. after the rivals' update, `update`: every vehicle's posture to the generator, the
//      generator following the player, each slot created or stepped, cars that left
//      play erased, and the player's relation (pass-by sound, out-of-range rule);
//   2. after the rivals' hit tests, `checkHits`: the player against each traffic car
//      unless it already hit something, each rival not yet hit against the traffic cars,
//      each traffic car against the others, stopping at each one's first hit, the hit's
//      share handed to the car struck;
//   3. after the rivals' hit movement, `revise`: each car in play not behind the player
//      moves by its hits; the rivals are told where the cars are;
//   4. then `stepObstacles`: every obstacle steps and each enabled one is tested against
//      the player (a fifth of its velocity, with sounds), every rival and every car in
//      play.
// The obstacle manager is the race's when one exists, else the field makes one (and
// deletes it at its end); one obstacle per map entry.
class clTrafficField {
public:
    // Traffic vehicle ids start at clOtherCar::ID_BASE; the player's is 0.
    clTrafficField(int course, int slots);
    ~clTrafficField();
    clTrafficField(const clTrafficField&) = delete;
    clTrafficField& operator=(const clTrafficField&) = delete;

    void update(int playerRunner, const stFieldPlayer& player, const clRivalField* rivals);
    void checkHits(const stFieldPlayer& player, clRivalField* rivals);
    void revise(clRivalField* rivals);
    void stepObstacles(const stFieldPlayer& player, int playerPoint, const clRivalField* rivals);
    // The drawing step's sight test of every slot, from the player's look-at.
    void checkSight(const clVector3d& eye, const clVector3d& lookAt, float fov);

    clGenerator& generator() { return *m_generator; }
    int size() const { return static_cast<int>(m_cars.size()); }
    clOtherCar& car(int i) { return *m_cars[static_cast<size_t>(i)]; }
    const clOtherCar& car(int i) const { return *m_cars[static_cast<size_t>(i)]; }
    int obstacleCount() const { return static_cast<int>(m_obstacles.size()); }
    clObstacle& obstacle(int i) { return *m_obstacles[static_cast<size_t>(i)]; }
    const clObstacle& obstacle(int i) const { return *m_obstacles[static_cast<size_t>(i)]; }

private:
    std::unique_ptr<clGenerator> m_generator;
    std::vector<std::unique_ptr<clOtherCar>> m_cars;
    std::unique_ptr<clObstacleManager> m_own_manager;
    std::vector<std::unique_ptr<clObstacle>> m_obstacles;
};

// A traffic car's velocity as the hit tests hand it.
clVector3d TrafficVelocity(const clOtherCar& car);

// A runner entered at the ride's start, past the goal line, put where a race's start
// leaves its riders (who start behind the line and cross it): on lap 1 at its own point,
// so that the laps, which the traffic tables are keyed by, count as in a race.
void CountFromGoalLine(int runner);
