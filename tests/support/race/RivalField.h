#pragma once

#include <memory>
#include <vector>

#include "common/math/clMatrix.h"
#include "common/math/clVector3d.h"
#include "race/clEnemy.h"

class clCPUSetUp;
class clPlayerBike;

// The player as the rivals see it in a frame: its posture, the direction it moves in and
// its speed; and the bike itself when there is one to hit.
struct stFieldPlayer {
    clMatrix matrix;
    clVector3d velocity;
    float speedKmh;
    clPlayerBike* bike = nullptr;
};

// The rivals of a single race, made from the player's start posture and stepped in the
// race's order: after the player's update, `update` steps every rival; after all
// updates, `checkHits` runs the vehicle hit tests that involve rivals (the player against
// each entered rival, stopping at its first contact, then each rival not already hit
// against the other entered rivals) and hands each contact's share over; after the
// player's own hit movement, `revise` runs each rival's hit movement (with the demo
// posture before the start), sets its lap position and registers the player and the
// other rivals with it for the next frame, with their slipstream tests. The race updates
// the lap tracker once all runners have moved.
class clRivalField {
public:
    // `count` rivals, all movable, each entered in the lap tracker (owner index + 1, the
    // race's runner) where it stands, taking the tracker's rider-action cues.
    clRivalField(clCPUSetUp& setUp, const clMatrix& start, int count);
    ~clRivalField();
    clRivalField(const clRivalField&) = delete;
    clRivalField& operator=(const clRivalField&) = delete;

    int size() const { return static_cast<int>(m_rivals.size()); }
    clEnemy& rival(int i) { return *m_rivals[static_cast<size_t>(i)]; }
    const clEnemy& rival(int i) const { return *m_rivals[static_cast<size_t>(i)]; }
    int runner(int i) const { return m_runners[static_cast<size_t>(i)]; }

    void update(int playerRunner);
    void checkHits(const stFieldPlayer& player);
    void revise(const stFieldPlayer& player);

private:
    std::vector<std::unique_ptr<clEnemy>> m_rivals;
    std::vector<int> m_runners;
};
