#pragma once

#include <memory>

#include "common/seq/clFiber.h"

class clBattle;
class clFiberManager;
class clSpriteAnime;

// The join-in: over the picture the game flow froze it plays the join-in animation
// with its voice and meanwhile agrees with the other linked cabinets, through the
// battle scenes, on who takes part. It ends with the cabinets ready for a battle (scene
// 9) or with the join-in called off (scene 24), which the flow reads afterwards.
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
// It gives up on its own only when the link stays silent for SILENT_LIMIT_FRAMES of its
// own frames, or when one gathering has not ended within GATHER_LIMIT_FRAMES of the
// server's (a gathering again after a member left has a bound of its own, so one
// member's time-out leaves the others time to agree); giving up shows on the link, so
// the others gather again without this cabinet. A join-in that gives up, or gathers
// again, keeps no member of the round before: the game flow, which counts the members
// afterwards, never takes a called-off join-in for a battle. Without a battle state
// there is no one to join: called off once the animation has played.
class clSeqIncursionThread : public clFiber {
public:
    static constexpr int ANIME = 113;
    static constexpr int ENTRY_ANIME = 114;
    static constexpr int VOICE = 156;
    static constexpr int ENTRY_VOICE = 157;
    static constexpr int START_SOUND = 110;
    static constexpr int SCENE_SHOWN = 6;
    static constexpr int SCENE_GATHERING = 7;
    static constexpr int SCENE_FIXED = 8;
    static constexpr int SCENE_READY = 9;
    static constexpr int SCENE_CALLED_OFF = 24;
    // Server records in a row with the same candidates that end the gathering.
    static constexpr int STABLE_RECORDS = 30;
    // Own frames in a row without a server record that call the join-in off.
    static constexpr int SILENT_LIMIT_FRAMES = 600;
    // The server's frames after which a gathering that has not ended calls the join-in
    // off: a minute.
    static constexpr int GATHER_LIMIT_FRAMES = 3600;
    // The blur and the burst the animation plays under.
    static constexpr float BLUR_FORCE = 1.01f;
    static constexpr int DRIFT_FORCE = 4;

    // The bounds in force, process-wide: a test shortens them for one cabinet (a
    // silent limit of 0 calls the join-in off at its next frame).
    struct stLimits {
        int gatherFrames = GATHER_LIMIT_FRAMES;
        int silentFrames = SILENT_LIMIT_FRAMES;
    };
    static void setLimits(const stLimits& limits);

    // The entry variant (this cabinet enters a game) or the join-in into its own game.
    explicit clSeqIncursionThread(bool entry);
    ~clSeqIncursionThread() override;

    void run(void* arg);
    void yield();
    void draw() override;

    // The snapshot's picture parameter, 0.5 rising to 1 while the animation plays.
    float getPicture() const;
    // The animation file played.
    int getAnime() const;

private:
    struct stPimpl;

    void playAnimation_();
    // False when the join-in is called off.
    bool agree_(clBattle& battle);
    // The seats that take part; the lowest of them as the entry seat.
    int candidates_(const clBattle& battle, int* entrySeat) const;
    // The candidates once they held still long enough; −1 when it gave up.
    int gather_(clBattle& battle, int* entrySeat);
    // Whether the members fixed hold (false: gather again); −1 when the link fell silent
    // or a member past its join-in goes on without this cabinet.
    int confirm_(clBattle& battle, int candidates);
    void callOff_(clBattle* battle);
    // After each frame of the agreement: whether a server record came, counting the
    // server's frames it stands for.
    bool hear_(const clBattle& battle);
    bool isSilent_() const;

    std::unique_ptr<stPimpl> m_pimpl;
};

// This cabinet enters a game (at a credit's start, or once a join-in began at a
// continue point). Null when no sequence slot is free.
clFiber* seqIncursionEntry(clFiberManager& manager);
// A join-in into the game this cabinet was playing. Null when no slot is free.
clFiber* seqIncursion(clFiberManager& manager);
