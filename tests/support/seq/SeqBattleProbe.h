#pragma once

#include "common/math/clMatrix44f.h"
#include "common/math/stVector3.h"

class clCarEffector;
class clConsoleGoalResult;
class clEnemy;
class clFiber;
class clOtherCar;
class clPlayerBike;
class clSeqBattle;
class clShadow;

// Reaches into a battle race between two of its turns (its fiber suspended, main
// thread): where its seats' bikes and its rivals stand, which seat each rival fills,
// and the lap records the race's clock and ranks follow.
class clSeqBattleProbe {
public:
    // `race` is the fiber the race's factory gave.
    explicit clSeqBattleProbe(clFiber& race);

    bool present(int seat) const;
    stVector3 seatPosition(int seat) const;
    // Where the lap tracking entered the seat's bike: its grid place.
    stVector3 seatStart(int seat) const;
    int rivalCount() const;
    int rivalSeat(int rival) const;
    stVector3 rivalPosition(int rival) const;
    // Seat 0..3's lap runner; -1 for an empty seat. And rival r's.
    int seatRunner(int seat) const;
    int rivalRunner(int rival) const;
    // Puts seat 0..3's bike (present) past its last lap, as over the line: the race takes
    // its finish in its next frame.
    void putOverTheLine(int seat) const;
    // The catch-up steps a seat still owes in this frame (0 between frames).
    int seatDelay(int seat) const;
    float raceClock() const;
    // How many times the race's frames found a received record holding a number the
    // game cannot produce on the course.
    int refusedRecords() const;
    // The HUD's end of the race.
    const clConsoleGoalResult& goalResult() const;
    // Puts the own bike into a crash's wipe-out, in which it can be neither hit nor hit
    // anything.
    void startOwnWipeOut();
    // Whether seat 0..3's model is in a wipe-out.
    bool seatModelWiping(int seat) const;
    // Traffic car k's id, -1 while its slot holds no car.
    int trafficCount() const;
    int trafficId(int k) const;
    // The traffic hit seat 0..3's last applied record still reports (0xFFFF none).
    int pendingCarHit(int seat) const;
    // Whether the own bike took an impact that another seat's record reported, in the
    // last frame.
    bool ownImpacted() const;
    // The vehicles themselves, to be placed between two turns, and the race's hit step
    // over all of them run at once.
    clPlayerBike& seatBike(int seat) const;
    clEnemy& rival(int rival) const;
    clOtherCar& traffic(int k) const;
    void checkHitAll();
    // The casters of seat 0..3 (present), rival r and traffic slot k; and the display
    // scale of another seat's bike that its hub's tyre marks take.
    const clShadow& seatShadow(int seat) const;
    const clShadow& rivalShadow(int rival) const;
    const clShadow& trafficShadow(int k) const;
    float seatTireLineRate(int seat) const;
    // Seat 0..3's effect hub (present).
    const clCarEffector& seatEffector(int seat) const;
    // The road sector the race last found rival r and traffic slot k in (-1 none), and
    // how far rival r's model has turned its tyres.
    int rivalSector(int rival) const;
    int trafficSector(int k) const;
    float rivalTireScroll(int rival) const;
    // The own bike's drawn model matrix, and the fade into a head light's beam of the own
    // bike's hub and of rival r's.
    const nsSystem::nsMath::clMatrix44f& ownModelMatrix() const;
    float ownHeadLightRate() const;
    float rivalHeadLightRate(int rival) const;

private:
    clSeqBattle& m_race;
};
