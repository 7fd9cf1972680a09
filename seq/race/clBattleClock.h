#pragma once

// The race clock of a linked battle and the times that follow it. The group master keeps
// the clock: every new lap of the leading player puts it back by the course's added rest
// time, and the first finish sets it so that 15 s are left. The other cabinets take it
// from each new master record and run it on by themselves between records, so that
// every cabinet starts, runs out and ends with the master. A cabinet that comes late
// joins the running clock, and a master that has not started yet sets no clock back.
class clBattleClock {
public:
    static constexpr float FRAME_SECONDS = 0.016666668f;
    static constexpr float START_CLOCK = -2.5f;
    static constexpr float FINISH_REST = 15.0f;

    // What one frame's step needs to know of the group and the course.
    struct stFrame {
        bool master = false;
        int highestLap = 0;        // the highest lap of the present members; 0 none
        bool memberGoal = false;   // some present member has finished
        // The race-over bit of the newest master record held: on a cabinet that took the
        // master's role over from one that ended the race, its own.
        bool raceOver = false;
        bool lapping = false;      // this cabinet's player is past the start line
        bool newMaster = false;    // a new master record came this frame
        float masterClock = 0.0f;  // the master seat's clock in its current record
        // The master seat has started this race: only then is its clock the race's
        // (before, it is the start clock of a master still coming, or the clock of the
        // battle before).
        bool masterStarted = false;
        bool started = false;      // the work space's race has started
        float addRest = 0.0f;
        float startRest = 0.0f;
    };

    // One frame; true when some member has finished (the winner bit then goes).
    bool step(const stFrame& frame);

    float getClock() const { return m_clock; }
    // The time left of the start rest time.
    float getRest(float startRest) const { return startRest - m_clock; }
    float getLapBase() const { return m_lap_base; }
    float getSinceStart() const { return m_since_start; }
    int getMemberLap() const { return m_member_lap; }
    bool isFinishSeen() const { return m_finish_seen; }
    // A finish seen otherwise (the lap tracking saw a player of the group finish).
    void setFinishSeen() { m_finish_seen = true; }
    // A cabinet that comes to a race already running takes its clock `clock` in place
    // of the clock it would have started with.
    void join(float clock) { m_clock = clock; }

private:
    void stepMaster_(const stFrame& frame, bool finished);
    void stepMember_(const stFrame& frame, bool finished);

    float m_clock = START_CLOCK;
    float m_lap_base = 0.0f;
    float m_since_start = 0.0f;
    int m_master_lap = 1;
    int m_member_lap = 1;
    bool m_finish_seen = false;
};
