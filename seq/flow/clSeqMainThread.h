#pragma once

#include "common/seq/clFiber.h"
#include "seq/flow/FlowChildren.h"

class clFiberManager;
class clTestModeManager;

// The game: one long-lived sequence that runs the cabinet's screens as a chain of child
// sequences, one at a time. It repeats credit cycles (the attract loop until a credit
// is taken, then the play of that credit) and ends only by asking the sequence
// controller for the test mode (TEST), the I/O board error screen (a new board error) or
// the end of the program. It names each child and the main thread creates it while
// drawing; the flow then waits for the child frame by frame, watching the TEST switch,
// the board, the coins and the link, and the wait's result tells it why the child ended.
class clSeqMainThread : public clFiber {
public:
    // Results of a wait and of the flow's steps.
    enum emResult {
        RESULT_END = 0,   // the child ended by itself (or none could be made)
        RESULT_TEST = 1,  // the TEST switch
        RESULT_JOIN = 2,  // a linked cabinet wants to join, or a game to join was found
        RESULT_JOIN_STARTED = 3,
        RESULT_CALLED_OFF = 4,   // the linked battle was called off
        RESULT_CREDIT = 5,       // a credit was taken in the attract loop
        RESULT_COIN = 6,         // a coin without a complete credit, in the attract loop
        RESULT_BOARD_ERROR = 7,  // a new I/O board error
        RESULT_BAD_MODE = 8,     // the mode step met a mode it does not play
    };
    // The battle scene a cabinet reports once its battle is called off.
    static constexpr int SCENE_CALLED_OFF = 24;
    static constexpr int IMAGE_SCENE_NUM = 67;
    static constexpr int KEPT_SCENE_NUM = 8;
    static const int NotDeleteImageSceneID[KEPT_SCENE_NUM];
    static constexpr int RANKING_ROW_NUM = 10;
    static const int RankingList[RANKING_ROW_NUM][2];
    static constexpr float CREDIT_PEDAL = 0.8f;

    // Builds the flow on the main thread: credit display on, menu input, the operator's
    // settings, the kept image scenes loaded.
    clSeqMainThread();
    ~clSeqMainThread() override;

    // Picks the children from `children` (the game's table unless a test gives its own).
    void setChildren(const stFlowChildTable& children) { m_children = &children; }
    // The manager the flow's children are made in (given to `run`).
    void setManager(clFiberManager* manager) { m_manager = manager; }
    // Names the next child; the main thread creates it while the flow waits.
    void createThread(stFlowChild::tCreate factory, const char* name);
    void createThread(stFlowChild::tCreateWith factory, int argument, const char* name);
    // The attract loop's coin handling (results 5 and 6) and whether a coin short of a
    // credit leaves the child running.
    void setAttractCoinHandling(bool on) { m_attract_coin = on; }
    void setCoinKeepsChild(bool on) { m_coin_keeps_child = on; }

    void run(void* manager);
    // The main-thread step: serves the flow's requests and creates a pending child.
    void draw() override;

    int waitThread();
    bool waitThreadCheckCoin(bool needStart);
    void runProc();
    void setupIncursion();
    void initSeq();
    int runBoot();
    int runLoop();
    int runTitle();
    int runSingleMode(bool skipModeSelect);
    int runSingle();
    int runTimeAttack();
    int runBattle();
    int runPlayEnd();
    int runIncursionSelect();
    int runIncursion();

    // The name of the current (or last) child.
    const char* getChildName() const { return m_name; }
    int getPassIndex() const { return m_pass_index; }
    void setPassIndex(int index) { m_pass_index = index; }

protected:
    // Whether the cabinet plays linked, and whether a linked battle is being played, from
    // its selects to the end of its race's result (a called-off battle then ends the wait
    // with 4, at whatever screen); what the link's start-up and the battle steps set.
    void setLinked(bool on) { m_linked = on; }
    void setBattleWatch(bool on) { m_battle_watch = on; }

private:
    // Names a child and waits for it.
    int child_(emFlowChild child);
    int childWith_(emFlowChild child, int argument);
    // Asks the main thread to convert, or to free converted, cached files; one yield.
    void startLink_(const clTestModeManager& settings);
    void requestConvert_();
    void requestFreeConverted_();
    // The race-texture release hook after every race; one yield.
    void releaseRaceTextures_();
    int attractPass_();
    int demoPart_(int course, int rankingType);
    int creditTitle_();
    int battleInformation_();
    int coinKeepingChild_(emFlowChild child);
    void startCredit_();
    int playLoop_();
    int joinEntry_(emFlowChild child);
    bool modeBack_();
    int bikeAndTransmission_();
    int courseSelect_();
    int afterSingleRace_(bool guestBefore);
    int timeAttackRanking_();
    // Opens (when join-ins are allowed) or closes the current play to join-ins.
    static void setIncursionFlag_(bool on);
    static void freeCache_();
    // A new board error (7) or the TEST switch (1), for the flow's waits without a
    // child; 0 when neither.
    static int cabinetCause_();

    clFiberManager* m_manager = nullptr;
    clFiber* m_child = nullptr;
    const stFlowChildTable* m_children = &FlowChildren;
    bool m_battle_watch = false;
    bool m_snapshot_request = false;
    bool m_bike_chosen = false;
    bool m_ghost_chosen = false;
    bool m_attract_coin = false;
    bool m_coin_keeps_child = false;
    int m_pass_index = 0;
    bool m_linked = false;
    bool m_first_attract = true;
    bool m_free_images = true;
    stFlowChild::tCreate m_create = nullptr;
    stFlowChild::tCreateWith m_create_with = nullptr;
    int m_argument = 0;
    void (*m_task)() = nullptr;
    int m_convert_request = 0;
    int m_free_convert_request = 0;
    char m_name[256] = {};
};

// The entry of the game (sequence id 4): the flow in a free slot, with the game's table
// of children; null when no slot is free.
clSeqMainThread* seqMain(clFiberManager& manager);
// The race test menu's "Ending Test": the game's flow started exactly as `seqMain` does.
clFiber* seqEndingTest(clFiberManager& manager);
// The same with another table of children.
clSeqMainThread* seqMainWith(clFiberManager& manager, const stFlowChildTable& children);

// The frames of the current wait (0 when the current child is created), the name of the
// flow's current or last child ("unknown" without a flow), and whether the current
// child has ended or was killed.
unsigned int GetSeqMainSeqCount();
const char* GetSeqMainSeqName();
bool IsSeqMainChange();
