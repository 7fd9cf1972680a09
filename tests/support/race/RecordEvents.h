#pragma once

#include "race/BattlePlayer.h"

// What a race went through, as the linked battle's records tell it, so that a test of those
// records can tell that its race made them in every state that matters.
struct stRecordEvents {
    int lineChanges = 0;         // line changes the rivals began
    int changeLineCountMax = 0;  // the highest line-change count a record carried
    int avoidFrames = 0;         // a rival's records avoiding a vehicle
    int rivalBoosts = 0;         // burning-turn boosts the rivals fired
    int riderBoosts = 0;         // burning-turn boosts the rider fired
    int gearChanges = 0;
    int hitFrames = 0;  // the rider's records of a frame with a hit
    int lapMax = 0;     // the highest lap a rider's record carried
};

// Counts the events in the records of one race as they come, a record of each rival and
// one of the rider a frame.
class clRecordEvents {
public:
    static constexpr int RIVAL_NUM = 8;

    // Rival `rival`'s record of a frame.
    void noteRival(int rival, const _battleenemy& record);
    // The rider's record of a frame, its lap and whether it hit something then.
    void noteRider(const _battleplayer& player, int lap, bool hit);

    const stRecordEvents& events() const { return m_events; }

private:
    struct stRivalSeen {
        int changeLine = -1;
        int level = 0;
    };
    stRecordEvents m_events;
    stRivalSeen m_rivals[RIVAL_NUM];
    int m_gear = -1;
};
