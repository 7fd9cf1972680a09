#pragma once

#include <memory>

#include "common/seq/clFiber.h"
#include "network/clBattleGathering.h"

class clBattle;
class clFiberManager;
class clSpriteAnime;

// The join-in: over the picture the game flow froze it plays the join-in animation
// with its voice and meanwhile agrees with the other linked cabinets, through the
// battle scenes, on who takes part (clBattleGathering). It ends with the cabinets ready
// for a battle (scene 9) or with the join-in called off (scene 24), which the flow reads
// afterwards. Without a battle state there is no one to join: called off once the
// animation has played.
class clSeqIncursionThread : public clFiber {
public:
    static constexpr int ANIME = 113;
    static constexpr int ENTRY_ANIME = 114;
    static constexpr int VOICE = 156;
    static constexpr int ENTRY_VOICE = 157;
    static constexpr int START_SOUND = 110;
    static constexpr int SCENE_SHOWN = 6;
    static constexpr int SCENE_GATHERING = clBattleGathering::SCENE_GATHERING;
    static constexpr int SCENE_FIXED = clBattleGathering::SCENE_FIXED;
    static constexpr int SCENE_READY = 9;
    static constexpr int SCENE_CALLED_OFF = clBattleGathering::SCENE_CALLED_OFF;
    static constexpr int SILENT_LIMIT_FRAMES = clBattleGathering::SILENT_LIMIT_FRAMES;
    static constexpr int GATHER_LIMIT_FRAMES = clBattleGathering::GATHER_LIMIT_FRAMES;
    // The blur and the burst the animation plays under.
    static constexpr float BLUR_FORCE = 1.01f;
    static constexpr int DRIFT_FORCE = 4;

    // The bounds in force, process-wide: a test shortens them for one cabinet (a
    // silent limit of 0 calls the join-in off at its next frame).
    using stLimits = clBattleGathering::stLimits;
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

    std::unique_ptr<stPimpl> m_pimpl;
};

// This cabinet enters a game (at a credit's start, or once a join-in began at a
// continue point). Null when no sequence slot is free.
clFiber* seqIncursionEntry(clFiberManager& manager);
// A join-in into the game this cabinet was playing. Null when no slot is free.
clFiber* seqIncursion(clFiberManager& manager);
