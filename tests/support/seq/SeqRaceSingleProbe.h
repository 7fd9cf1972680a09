#pragma once

class clBikeModel;
class clCarEffector;
class clCutIn;
class clEnemy;
class clFiber;
class clObstacle;
class clOtherCar;
class clPlayerBike;
class clRaceCamera;
class clRaceConsole;
class clSeqRaceSingleThread;
struct stConsoleUpdateParam;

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
    clBikeModel& rivalModel(int i);
    clCarEffector& rivalEffector(int i);
    clCarEffector& playerEffector();
    // The lap runners of the player and of rival i.
    int runner() const;
    int rivalRunner(int i) const;
    // Rival i's engine voice in the bike sounds.
    int rivalVoice(int i) const;
    // The camera record in use: 0 the chase view, 1 the rider's seat, 2 the far view.
    int view() const;
    // The race camera the race draws through, rebuilt on each change of view.
    const clRaceCamera& camera() const;
    clRaceConsole& hud();
    clCutIn& cutIn();
    // The result's lost music waits for the HUD's result to finish before it fades.
    bool lostMusicFadeArmed() const;
    // The race's own fader over the picture (1 clear, 0 covered).
    float ownFade() const;
    // A recorded play's frames consumed and whether its window shows yet.
    int recordedFrame() const;
    bool recordedShown() const;

    // What the race's next turn would hand the HUD.
    stConsoleUpdateParam hudInput() const;
    void checkHitAll();
    // One step of the rolling start's lead control on rival 0, not yet released, at the
    // start's frame `t`; true when the step released it.
    bool releaseLead(float t);
    void hitRevisePlayer();
    void hitReviseEnemy();
    // One step of a recorded play's view switch to `view`.
    void followView(int view);
    // The race's own view step of a race frame.
    void cameraAjust();

private:
    clSeqRaceSingleThread& m_race;
};
