#pragma once

#include <memory>

#include "common/seq/clFiber.h"

struct _battlemenudata;
class clFiberManager;
class clSpriteAnime;

// The versus line-up before a linked battle race, shown on every cabinet of the battle:
// it waits until all seats of this cabinet's battle have reached it (a member on a later
// screen of the battle, its tips or its race, has: a cabinet that comes to its line-up
// seconds after the others never sees them on theirs), lets the battle's master decide
// the course from the votes and fix the battle's seats, takes from the master the course,
// the laps, the rubber band and the seats, records the four slots' bikes (an empty slot,
// or one whose player left, gets the course's rival bike) into the work space, calls the
// course and shows the slots.
//
// Neither wait has a bound of this cabinet's own: the selects before it end each on
// its own timer, so a member may come a minute after another, and a master loading its
// course on a slow machine decides late. Each wait ends on the master's word
// (clBattle): a member that leaves the battle is dropped from its seats and waited for
// no longer, one the link loses calls the battle off, and a master that goes leaves the
// decision to the next. A battle called off (clBattle::isCalledOff) ends the screen at
// any frame until its end, with nothing more written; the game flow calls the battle
// off. Without a battle state START ends each wait (or LONE_WAIT_FRAMES), and the race
// is course 0 over three laps without the rubber band, every slot's bike left as it was.
class clSeqDispBattlePlayerThread : public clFiber {
public:
    enum emSlotState {
        SLOT_SHOWN = 1,
        SLOT_WAITING = 2,
    };
    static constexpr int SCENE = 14;
    static constexpr int PANEL_ANIME = 119;
    static constexpr int ONE_WIN_PANEL_ANIME = 120;
    static constexpr int PLAYER_PART = 1433;
    static constexpr int NAME_PART = 691;
    static constexpr int PAUSE_FRAMES = 90;
    static constexpr int LONE_WAIT_FRAMES = 600;
    static constexpr int CourseCall[5] = {179, 182, 181, 180, 183};
    static constexpr int NO_RUBBER_CALL = 234;
    static constexpr int CPU_COLOUR = 3;

    clSeqDispBattlePlayerThread();
    ~clSeqDispBattlePlayerThread() override;

    void run(void* arg);
    void yield();
    void draw() override;

    int getSlotState(int seat) const;
    const clSpriteAnime& getPanel(int seat) const;
    int getPanelAnime(int seat) const;
    // The stage's `clLinkStage::emState`.
    int getStageState() const;

private:
    struct stSlot;
    struct stPimpl;

    // Frames until the battle state's answer (clBattleWaits, asked once a frame) goes on:
    // true; or calls the battle off: false.
    template <class tAsk>
    bool waitFor_(tAsk ask);
    // Frames until `shown` holds, or the battle's race is already over (a cabinet whose
    // main loop stood still through the others' race): true; or until the battle is
    // called off: false. Without a battle state until `shown` holds.
    template <class tShown>
    bool showFor_(tShown shown);
    // `frames` frames, as showFor_.
    bool pause_(int frames);
    // Frames until START, at most LONE_WAIT_FRAMES.
    void waitStart_();
    bool waitMembers_();
    bool waitCourse_();
    void takeResults_();
    void callCourse_(int course, bool rubber);
    void showCpuSlots_(int course);
    void showSlot_(stSlot& slot, const _battlemenudata& record);
    void fadeOut_();

    std::unique_ptr<stPimpl> m_pimpl;
};

// Null when no sequence slot is free.
clFiber* seqDispBattlePlayer(clFiberManager& manager);
