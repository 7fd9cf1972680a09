#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "network/clBattleGathering.h"
#include "network/clBattleWaits.h"

class clBattle;

// One cabinet's screens of a linked battle reduced to what they ask of and tell the
// battle state, a frame at a time, for the schedule explorer: its play until its player
// asks to join, the join-in (the game's own agreement, clBattleGathering), the selects,
// the line-up's waits and the master's course vote, the tips, the battle race's build,
// start wait, race and result, and the continue; the game flow calls its battle off
// whenever the battle reads as called off (from the join-in's end to the continue), and
// it goes back to its play after. At its play and each screen of its battle the game
// flow asks whether another cabinet's join-in reaches it (clBattleWaits::seesJoinIn,
// with the flow's join-in switch as that screen has it): then it leaves its play or its
// battle for that join-in. Durations and moments come from its plan; where the
// game's screens wait, it asks the battle state the questions they ask (clBattleWaits)
// and acts on the answers alone, as they do.
// On the battle's master its rider ends the race at its finish frame with the plan's
// ranks; a member's race ends when the master's end comes, or when its own lap tracking
// sees a finish.
class ScriptedBattleCabinet {
public:
    struct stPlan {
        // Frames of its play before its player asks to join, and of the join-in's
        // animation before it gathers.
        int playFrames = 1;
        int showFrames = 1;
        // Whether its play takes another's join-in: a player racing on it, where a
        // cabinet sitting out shows the attract loop, closed to join-ins, until its player
        // asks to join.
        bool playOpenToJoinIns = true;
        // Each select's frames (bike, transmission, course), and the course it votes.
        int selectFrames[3] = {1, 1, 1};
        int courseVote = 0;
        // The line-up's two pauses, the frames it shows the slots, and the tips.
        int pauseFrames = 1;
        int showSlotsFrames = 1;
        int tipsFrames = 1;
        // Race frames after which, as master, its rider crosses the line; after which its
        // lap tracking sees another rider finish; the race's time-up.
        int finishFrame = 60;
        int seeFinishFrame = 80;
        int timeUpFrame = 400;
        // The ranks of seats 0..3 its race gives, as master (two bits a seat).
        uint8_t ranks = 0;
        // The result's frames once taken, and the continue's.
        int resultFrames = 1;
        int continueFrames = 1;
        // The frame of its script at which its player leaves the battle (−1: never).
        int leaveFrame = -1;
        clBattleGathering::stLimits limits;
    };
    enum emOutcome {
        // No battle: its join-in called off, or fewer than two members.
        NO_BATTLE,
        CALLED_OFF,
        // It left its battle on its own.
        LEFT,
        RACED,
        // It left its battle for another cabinet's join-in, before it took its results.
        JOINED_IN,
    };
    // Where it starts: at its play, or at a join-in it took as it left its last battle.
    enum emStart {
        AT_PLAY,
        AT_JOIN_IN,
    };
    // How its battle ended: the battle's number, the seats its race was built with, the
    // ranks it took and its own, whether it took them and credited its player a win;
    // whether its line-up went on with the master's course, and whether it built and
    // started a race; as its battle's master, whether it ended the race, with which ranks
    // and at which frame of its script.
    struct stEnd {
        emOutcome outcome = NO_BATTLE;
        int number = 0;
        int raceSeats = 0;
        uint8_t ranks = 0;
        int rank = -1;
        bool taken = false;
        bool won = false;
        bool courseTaken = false;
        bool built = false;
        bool started = false;
        bool endedAsMaster = false;
        uint8_t masterRanks = 0;
        int raceEndedAt = -1;
        // The frame of its script each came at.
        int settledAt = -1;
        // It settled taking another cabinet's join-in: its next script starts at it.
        bool toJoinIn = false;
    };

    ScriptedBattleCabinet(clBattle& battle, const stPlan& plan, emStart start = AT_PLAY);
    ~ScriptedBattleCabinet();

    // One frame of its screens, after the battle state's update.
    void frame();
    // Back at its play after its battle, or after a join-in that gave none, or on its way
    // to another cabinet's join-in (JOINED_IN).
    bool isSettled() const;
    // Between its join-in's end and its settling: at the battle's selects, line-up,
    // race, result or continue.
    bool isInBattle() const;
    bool isRacing() const { return m_phase == RACING; }
    // At one of the battle's waits: the line-up's arrivals or course, the race's start,
    // or its result before it took it.
    bool isWaiting() const;
    const stEnd& end() const { return m_end; }
    // Where it is: its screen, the frames it has shown it, its scene.
    std::string describe() const;
    static std::string describe(const stEnd& end);

private:
    enum emPhase {
        PLAYING,
        SHOWING,
        GATHERING,
        SELECTING,
        LINE_UP_ARRIVALS,
        LINE_UP_PAUSE,
        LINE_UP_COURSE,
        LINE_UP_SLOTS,
        TIPS,
        START_WAIT,
        RACING,
        RESULT,
        CONTINUE,
        SETTLED,
    };

    void enter_(emPhase phase, int scene);
    void showJoinIn_();
    // The game flow's join-in check for the screen shown: true when it left for a join-in.
    bool takesJoinIn_();
    bool isOpenToJoinIns_() const;
    void step_();
    void afterJoin_();
    void stepLineUp_();
    void buildRace_();
    void stepStartWait_();
    void stepRace_();
    void endRace_();
    void stepResult_();
    // The game flow ends the battle: cancels the entry and clears it.
    void settle_(emOutcome outcome);
    bool isWatched_() const;

    clBattle& m_battle;
    clBattleWaits m_waits;
    stPlan m_plan;
    std::unique_ptr<clBattleGathering> m_gathering;
    emPhase m_phase = PLAYING;
    int m_phaseFrames = 0;
    int m_frames = 0;
    int m_select = 0;
    bool m_secondPause = false;
    bool m_goal = false;
    bool m_taken = false;
    bool m_left = false;
    stEnd m_end;
};
