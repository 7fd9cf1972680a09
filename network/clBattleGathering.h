#pragma once

#include <cstdint>

class clBattle;

// The join-in's agreement with the other linked cabinets, through the battle scenes, on
// who takes part in a battle: this cabinet gathers (scene 7, asking to join) until the
// candidates held still, fixes its line-up with them (`clBattle::setEntry`, scene 8),
// and confirms it until no member still gathers. It ends agreed, or called off (scene
// 24, no entry, no member kept).
//
// The agreement moves only in frames with a fresh record from the server cabinet, never
// in its own frames: a cabinet that runs slow hears the same records later and reaches
// the same decision as the others. The gathering ends once the candidates held still
// over STABLE_RECORDS of the records this cabinet heard. Its bound is counted on the
// server's own frame counter, which each server record carries, so that it is the same
// time on every cabinet: one slower than the server takes at most one record a frame
// (the record is one slot) and skips the rest, yet counts the server's frames they
// stood for. A counter that goes back, or leaps by more than SILENT_LIMIT_FRAMES
// (another server took over, or the server started its count over), counts one frame.
// It gives up on its own only when the link stays silent for the silent limit of its
// own frames, or when one gathering has not ended within the gather limit of the
// server's (a gathering again after a member left has a bound of its own, so one
// member's time-out leaves the others time to agree); giving up shows on the link, so
// the others gather again without this cabinet. A confirmation that finds a member gone
// (it called off, is past the join-in without an entry, the link lost it, or it fixed
// its members in another line-up) gathers again without it, keeping no member of the
// round before; one that finds a member past its join-in going on without this cabinet
// calls the join-in off.
//
// A join-in screen drives it: `begin` once, then `step` once after each of its frames,
// which the battle state's update takes between them.
class clBattleGathering {
public:
    enum emState {
        GATHERING,
        CONFIRMING,
        AGREED,
        CALLED_OFF,
    };
    static constexpr int SCENE_GATHERING = 7;
    static constexpr int SCENE_FIXED = 8;
    static constexpr int SCENE_CALLED_OFF = 24;
    // Server records in a row with the same candidates that end the gathering.
    static constexpr int STABLE_RECORDS = 30;
    // Own frames in a row without a server record that call the join-in off.
    static constexpr int SILENT_LIMIT_FRAMES = 600;
    // The server's frames after which a gathering that has not ended calls the join-in
    // off: a minute.
    static constexpr int GATHER_LIMIT_FRAMES = 3600;

    struct stLimits {
        int gatherFrames = GATHER_LIMIT_FRAMES;
        int silentFrames = SILENT_LIMIT_FRAMES;
    };

    // `limits` outlives the agreement.
    clBattleGathering(clBattle& battle, const stLimits& limits);

    // This cabinet starts gathering.
    void begin();
    // The agreement's step after a frame.
    emState step();
    emState getState() const { return m_state; }

private:
    // A gathering (again): the players it starts from, its own bound.
    void startGathering_();
    // What the gathering reads before a frame: the seats gathering and fixed, the
    // candidates.
    void readGathering_();
    void afterGatheringFrame_();
    // The line-up fixed with the candidates; its first check.
    void fix_();
    // What the confirmation reads before a frame; it may gather again or call off at once.
    void readConfirming_();
    void afterConfirmingFrame_();
    // The seats that take part; the lowest of them as the entry seat.
    int candidates_(int* entrySeat) const;
    bool hasLeft_(int seat) const;
    bool goesOnWithout_(int seat) const;
    void callOff_();
    // After each frame: whether a server record came, counting the server's frames it
    // stands for.
    bool hear_();
    bool isSilent_() const;

    clBattle& m_battle;
    // The bounds in force, read as each frame ends: a test may change them meanwhile.
    const stLimits& m_limits;
    emState m_state = GATHERING;
    // The gathering: the players it started from, the candidates and seats read before
    // the frame, the records the candidates held still over.
    int m_players = 0;
    int m_candidates = 0;
    int m_entrySeat = 0;
    int m_gathering = 0;
    int m_fixed = 0;
    int m_stableRecords = 0;
    bool m_stable = false;
    // The confirmation: whether a member still gathered before the frame.
    bool m_memberGathering = false;
    // The server's frames since this gathering began, the counter of the last server
    // record heard (none yet when `m_heard` is false), own frames without one.
    int m_gatherFrames = 0;
    bool m_heard = false;
    uint32_t m_serverFrame = 0;
    int m_silentFrames = 0;
};
