#pragma once

class clBikeModel;
class clEnemy;
class clFiber;
class clObstacle;
class clOtherCar;
class clPlayerBike;
class clSeqRaceSingleThread;

// Reaches into a single race between two of its turns (its fiber suspended, main
// thread): its vehicles, to be placed, and its contact and revise steps, run once.
class clSeqRaceSingleProbe {
public:
    // `race` is the fiber the race's factory gave.
    explicit clSeqRaceSingleProbe(clFiber& race);

    clPlayerBike& player();
    clBikeModel& playerModel();
    int rivalCount() const;
    clEnemy& rival(int i);
    int trafficCount() const;
    clOtherCar& traffic(int k);
    int obstacleCount() const;
    clObstacle& obstacle(int i);

    void checkHitAll();
    void hitRevisePlayer();
    void hitReviseEnemy();

private:
    clSeqRaceSingleThread& m_race;
};
