#pragma once

#include <memory>

#include "common/math/stVector3.h"
#include "common/seq/clFiber.h"

class clEnemy;
class clFiberManager;
struct clLight;
struct stConsoleUpdateParam;
struct stPlayTaking;
struct stRecordedPlay;

// The single race: the player against the CPU rivals of the rival set-up on the work
// space's course, from the start to the result. The game flow creates it through
// `seqRaceSingle` and waits until the fiber ends; what the flow needs afterwards (goal
// or time-up, rank, lap and goal times, the cleared course, the join-in switch) is left
// in the work space and the bookkeeping counters. With the work space's single-loop
// count above 0 the same race is the single loop: the expert start, the short standing
// start, every rival racing, no guest and no course mark.
//
// The constructor and destructor run on the main thread and own every GL resource of
// the race; `run` runs on the fiber's thread; `draw` on the main thread between two
// turns. The scene singletons that are missing (bike sounds, rival set-up) are created
// here and deleted at the end; scene services that are not part of the program yet are
// skipped while absent.
class clSeqRaceSingleThread : public clFiber {
public:
    // The start tables, by the rival set-up's bike type (0..4) and by follower.
    static constexpr int DemoAction[5] = {1, 3, 3, 3, 3};
    static constexpr int ProbFrame[5] = {80, 100, 100, 100, 100};
    static constexpr int followerPermitTime[6] = {60, 80, 100, 120, 140, 160};
    static constexpr float edgeTime[3] = {37.5f, 75.0f, 112.5f};
    // The lap table holds the player and at most this many rivals.
    static constexpr int RIVAL_MAX = 8;

    clSeqRaceSingleThread();
    ~clSeqRaceSingleThread() override;

    void run(void*);
    void draw() override;

    // The throttle of the automatic start by the player's bike type: 0.9 for types 0, 3
    // and 4, 0.55 for type 1, 0.2 for type 2.
    float getDemoAccel() const;
    static float getDemoAccel(int bikeType);
    // The bonus start's easing rate at frame `t`, 0..1.
    static float getBonusRate(float t);

protected:
    struct stPimpl;
    // The race driven by a recorded play instead of the controls (the attract's demo
    // race): the play's keys feed the player's bike and choose the view, the frames before
    // its shown window are computed without being drawn. Or, with `taking`, the race of
    // the controls recorded as such a play (the developers' play demo recorder).
    explicit clSeqRaceSingleThread(std::unique_ptr<stRecordedPlay> play,
                                   std::unique_ptr<stPlayTaking> taking = nullptr);
    // The race of a developers' scene started from a menu: no guest rival, laps counted
    // to 99 whatever the configuration, and the files of the menu kept.
    struct stDeveloperRace {};
    explicit clSeqRaceSingleThread(stDeveloperRace);

    // The rolling start's lead rival by the numbers of the start that drives it.
    struct stLeadPlan {
        float holdKmh;           // until it runs ahead of the player
        float behindKmh;         // below the player's speed until its sprint
        int moveFrame;           // the frame it may move from
        const int* sprintFrame;  // frames from its timing to the sprint, by the set-up's bike type (5)
        int poseDelay;           // frames from the sprint to its burning-turn pose
    };
    // The lead rival's state in the rolling start.
    struct stLead {
        int release = 0;
        int sprint = 0;
        float ahead = 0.0f;  // the frame it first ran ahead
        float top = 0.0f;    // the frame of its sprint; 0 before
        bool released = false;
        bool timed = false;
    };
    // `timeNow` lets the lead take its rider action and time its sprint.
    void leadControl_(clEnemy& lead, float t, stLead& state, const stLeadPlan& plan, bool timeNow);
    void startHandOver_(bool rolling);
    void runStartBonus();
    void race();
    void result();
    void yield();
    void updatePlayer(float steer, float accel, float brake, bool toggle, bool b, bool c);
    void updateEnemy();
    void updateOtherCar(bool run);
    void hitRevisePlayer();
    void hitReviseEnemy();
    void hitReviseOtherCar();
    void checkHitAll();
    void updateObstacle();
    // A race frame after the player's step: the rivals and the traffic cars step, every
    // contact is tested, each vehicle takes its hits, then the obstacles step.
    void stepTraffic();
    // The view matrix of the racing picture (the player's bike camera here), between the
    // race camera's view and frustum; answers the eye the rivals are scaled for.
    virtual stVector3 setChaseView();
    stPimpl& pimpl() { return *m_pimpl; }
    const stPimpl& pimpl() const { return *m_pimpl; }

private:
    static const stLeadPlan LEAD;

    clSeqRaceSingleThread(std::unique_ptr<stRecordedPlay> play, std::unique_ptr<stPlayTaking> taking,
                          bool developer);

    void buildPlayer_();
    void buildRivals_();
    void buildTraffic_();
    void startEngines_();
    void cacheTunes_();
    int resultVoice_(bool timeUp) const;

    void runStart();
    void resultFrame_(bool timeUp, float throttle, float brake);

    bool takingLeaves_();
    bool recordedWindowOver_();
    bool fastForward_();
    stConsoleUpdateParam hudInput_() const;
    bool cameraAjust();
    void controls_();
    void lapChange_(int previousLap);
    void guestJoin_(int lap, bool& done, float& fadeFrames);
    void restWarning_(int& frames);
    void goal_();

    void reviseEffects_();
    void updateCutIn_();
    void playerTraffic_();
    void rivalTraffic_(clEnemy& rival);
    void trafficTraffic_();

    // The rivals and the traffic, each lit from `light` (the other vehicles' light) by
    // the head-light beam it is in.
    void drawRivals_(const clLight& light);
    void drawEffects_(uint32_t mask);
    void drawOtherCar(const clLight& light);
    bool drawOtherCarModel(int slot, const clLight& light);

    std::unique_ptr<stPimpl> m_pimpl;

    friend class clSeqRaceSingleProbe;  // tests place the vehicles and run one step
};

// The single race's factory, a child step of the game flow: the race fiber in a free
// slot, entered into the draw list. Null when no slot is free; the work space then holds
// a fresh race (no goal, no time-up, rank 0), so that nothing of an earlier race is read
// as this one's.
clFiber* seqRaceSingle(clFiberManager& manager);
