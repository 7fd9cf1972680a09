#pragma once

#include <string>

#include "common/seq/clFiber.h"

class clFiberManager;

// The test race set-up, sequence 3: a settings screen of nine rows written straight
// into the work space (mode, course, bike, transmission, ghost, timer, single loop and
// win counts), from which a real single race or a ghost-recording time attack runs as a
// child; the screen comes back when the race ends, with every setting kept. Button 5
// during the race ends it and leaves; "Exit" goes back to the top menu.
//
// The children's images come and go with their reference counts: the scene holds none
// and releases none, so an image the running program still holds stays loaded.
class clSeqTestRaceThread final : public clFiber {
public:
    using tRaceFactory = clFiber* (*)(clFiberManager&);
    static constexpr int ROW_NUM = 9;
    static constexpr int EXIT_ROW = ROW_NUM - 1;
    static constexpr int LOOP_MAX = 99;
    static constexpr int WIN_MAX = 99;

    clSeqTestRaceThread();
    // Clears the debug timer freeze; deletes the menu input when this scene made it.
    ~clSeqTestRaceThread() override;

    // The races started (the game's single race and test time attack unless set);
    // before the first turn.
    void setRaceFactories(tRaceFactory single, tRaceFactory timeAttack);
    int getRow() const { return m_row; }
    bool isSettingShown() const { return m_setting_shown; }
    clFiber* getChild() const { return m_child; }
    // The nine lines as the screen shows them, "Exit" last without a line end.
    std::string settingText() const;

    void run(void* manager);
    void draw() override;
    void yield() { clFiber::yield(); }

private:
    void runSetting_();
    void changeSetting_(int step);
    void runRace_();
    void waitThread_();
    void createThread_();

    tRaceFactory m_single;
    tRaceFactory m_time_attack;
    clFiberManager* m_manager = nullptr;
    clFiber* m_child = nullptr;
    bool m_exit_request = false;
    bool m_setting_shown = true;
    bool m_start_request = false;
    bool m_made_menu_input = false;
    int m_row = 0;
    int m_game_mode = 0;  // 0 single race, 1 time attack
};

// The entry of sequence 3: the scene's run argument is the fiber manager, which starts
// its race. Null when no slot is free.
clSeqTestRaceThread* seqTestRace(clFiberManager& manager);
