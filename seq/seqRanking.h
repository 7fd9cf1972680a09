#pragma once

#include <memory>

#include "common/seq/clFiber.h"

class clFiberManager;
class clRankBarList;
class clTitle;
class clMenu3DModel;
class clCPUSetUp;
class clSpriteManager;

// The ranking screen: a course's ranking as a list of twenty bars rolling down over a
// flight along the course, stopping with the player's record (or the top) in view.
// After a placed time attack it shows the monthly ranking and, when the run also placed
// for all time, the all-time ranking; in the attract loop one ranking without input.
// Each page stays for the screen's time once stopped; decide skips the roll, then the
// page. It writes nothing.
//
// What it makes for its flight (the race set-up whose centre line the camera follows,
// the effect manager, the screen effect) it deletes at its end; what existed before it
// stays.
class clSeqRankingThread : public clFiber {
public:
    static constexpr int MUSIC = 5;
    static constexpr int SPRITES = 512;
    static constexpr float DARKENED = 0.5f;
    static constexpr int INFORMATION_LAYOUT = 3;
    static constexpr int PANEL_DELAY = 30;
    // The voices of the first and of a later page: time attack, battle.
    static constexpr int TimeAttackVoice[2] = {158, 160};
    static constexpr int BattleVoice[2] = {159, 161};

    clSeqRankingThread();
    ~clSeqRankingThread() override;

    void run(void* arg);
    void yield();
    void draw() override;

    int getPageCount() const;
    const clRankBarList& getPage(int page) const;
    // The page on screen (its index), or −1 before the first.
    int getCurrentPage() const;
    const clTitle& getTitle() const;
    const clMenu3DModel& getModel() const;
    bool madeSetUp() const;
    // The screen's own sprite list, which holds what the last drawing entered: the bars.
    const clSpriteManager& getSpriteList() const;

private:
    void runMain_();
    // One page from its start to its end.
    void runPage_(int page);

    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};

// Null when no sequence slot is free. `value`: the ranking type (0 all-time, 1
// monthly); in the interactive screens 0 shows the monthly page, then the all-time one.
clSeqRankingThread* seqRankingTA(clFiberManager& manager, int value);
clSeqRankingThread* seqRankingBT(clFiberManager& manager, int value);
clSeqRankingThread* seqAttractRanking(clFiberManager& manager, int value);
