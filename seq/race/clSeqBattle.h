#pragma once

#include <cstdint>
#include <memory>

#include "common/seq/clFiber.h"

class clFiberManager;
struct clLight;

// The linked battle race: two to four cabinets, one player each, race one race on the
// work space's course; the seats without a player are filled by up to two CPU rivals.
// Each cabinet drives only its own bike and sends it in its data record; the group
// master drives the rivals and the traffic, keeps the race clock, sorts the ranks and
// ends the race for all, and sends that in its master record. Records come some frames
// late: every remote vehicle is placed from its record and stepped on once per frame of
// its age, so that it stands where its owner has it now.
//
// All cabinets start together: each waits at scene 16 until every other player of the
// race shows 16 or 18 (or a bounded wait has run out), then restarts the link's frame
// count. A cabinet that comes to the start after another has started without it (that
// one's wait ran out) counts on from that one's frame count instead, so that a record's
// age means the same on every cabinet, and joins that one's running clock; a racing bit
// left from the battle before is no start of this race. The race ends for
// everyone at the first player's finish or when the master's clock runs out.
// Without a linked battle state the race runs as a master alone, its records kept
// locally. The constructor, destructor and `draw` run on the main thread, the rest on
// the fiber's thread.
class clSeqBattle : public clFiber {
public:
    static constexpr int SEAT_NUM = 4;
    static constexpr int RIVAL_MAX = 2;
    // The largest age of a record that is caught up; an older (or wild) stamp costs
    // no more physics steps than this in a frame.
    static constexpr int DELAY_MAX = 60;
    // The longest a race runs, in frames (ten minutes): a started cabinet's frame count
    // beyond it is no race's and is not taken by one that comes late.
    static constexpr uint32_t RACE_FRAMES_MAX = 36000;
    // The battle scenes this race shows.
    enum emScene { SCENE_BUILD = 15, SCENE_WAIT = 16, SCENE_RACE = 18, SCENE_OVER = 19, SCENE_END = 20 };

    clSeqBattle();
    ~clSeqBattle() override;

    void run(void*);
    void draw() override;

    // The throttle of the own bike before the start, whatever its type.
    static float getDemoAccel() { return 0.9f; }
    // The age of a record stamped `stamp` at the own frame count `frame`, within
    // 0..DELAY_MAX.
    static int linkDelay(uint32_t frame, uint32_t stamp);

    // The race's private record, shared by its files.
    struct stPimpl;

private:
    void buildCourse_();
    void readGrid_();
    void buildSeats_();
    void buildSeat_(int seat, int slot);
    void buildView_();
    void buildTraffic_();
    void buildRivals_();
    void buildObstacles_();
    void prepareOwnRecord_();

    void runStart();
    void waitGroup_();
    void startCount_();
    void countDown_();
    void race();
    void raceOver_();
    bool mayTakeResults_(int frame);
    void goal_();
    void followFinish_();
    void lapChange_(int previousLap);
    void takeRank_();
    void result();
    void takeResults_(bool timeUp);
    void takeLateFinishTimes_();
    void yield();
    void cameraAjust();
    void updateObstacle();

    void updateNetwork();
    void updateTimer();
    void updateRank();
    void battleBuffClear(int seat, int buffer);
    void battleBuffAllClear(int seat);

    void updateBikes();
    void updateBoost_();
    void updatePlayer2_(int seat);
    void updateOwn_();
    void updateRemote_(int seat);
    void updateOutsider_(int seat);
    bool updatePlayer3_();
    void updateEnemy2_();
    bool updateEnemy3_();
    void timeRivalFinish_(int rival);
    int rivalTarget_(int rival) const;
    void updateOtherCar2_();
    bool updateOtherCar3_();
    void followCatchUp_();

    void clearHitReport_();
    void checkHit(int seat);
    void checkHitAll();
    void bikeAgainstOthers_(int seat);
    void hitRevisePlayer(int seat);
    void poseSeat_(int seat);
    void seatSlipStream_(int seat);
    void hitReviseEnemy();
    void rivalSurroundings_(int rival, bool view);
    void hitReviseOtherCar();
    void trafficSight_();

    // The other players, the rivals and the traffic, each lit from `light` (the other
    // vehicles' light) by the head-light beam it is in.
    void drawSeats_(const clLight& light);
    void drawEffects_(uint32_t mask);
    void drawOtherCar(const clLight& light);

    std::unique_ptr<stPimpl> m_pimpl;

    friend class clSeqBattleProbe;  // tests read the seats and script the link
};

// The battle race's factory, the game flow's battle step: the race fiber in a free
// slot, entered into the draw list; null when no slot is free.
clFiber* seqRaceBattle(clFiberManager& manager);
