#pragma once

#include <memory>

#include "seq/util/clChoiceScreenThread.h"

class clFiberManager;

// The join-in (incursion) select at the start of a play on a linked cabinet: join the
// linked battle (choice 0) or play alone (choice 1). Joining a battle that is on makes
// this cabinet a battle player at once (game mode 1, scene 5, entry requested) and the
// screen ends without a fade-out; joining when none is on waits for the linked cabinets
// to start one and gives up when they do not; playing alone, or giving up, leaves this
// cabinet with one player outside the battle. Without a link only the choice is
// recorded.
class clSeqIncursionSelectThread : public clChoiceScreenThread {
public:
    static constexpr int MAIN_TUNE = 11;
    static constexpr int PROMPT_VOICE_NO_BATTLE = 152;
    static constexpr int PROMPT_VOICE_BATTLE = 153;
    static constexpr int JOIN_FRAMES = 20;
    static constexpr int ENTRY_SCENE = 5;
    static constexpr int WAIT_SCENES[3] = {5, 6, 9};
    // The wait gives up once the battle players and the cabinets in the entry scenes
    // have agreed for this many frames ...
    static constexpr int AGREEING_FRAMES = 120;
    // ... and in any case after this many, the link's own entry time of 15 seconds,
    // should they never agree.
    static constexpr int WAIT_LIMIT_FRAMES = 900;

    clSeqIncursionSelectThread();
    ~clSeqIncursionSelectThread() override;

    // The choice: the pattern's, with the prompt voice also at a START before the 30th
    // frame; records whether the player joins.
    int waitSelect() override;
    // Waits until a battle of two or more players starts (join) or gives up; returns at
    // once without a link.
    void waitBattle();

    // Whether the screen ends with a fade-out, and whether it began with no battle on.
    bool isFadeAtEnd() const;
    bool isNoBattle() const;

private:
    void startMusic_() override;
    int decisionFrames_(int choice) const override;
    bool settle_(int choice) override;
    void giveUp_();

    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};

// Null when no sequence slot is free.
clSeqIncursionSelectThread* seqIncursionSelect(clFiberManager& manager);
