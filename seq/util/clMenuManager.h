#pragma once

#include <memory>

#include "common/system/teSingleton.h"
#include "race/clWorkSpace.h"

class clMenuAllBattleInfo;

// The overlay above the selection screens for one play in one game mode. The game flow
// makes it, resets it for each mode's loop, starts and ends it; the frame loop updates
// it every frame and draws it after the sequences (through the menu service). The
// single race and the time attack show nothing; a linked battle shows the four linked
// cabinets' panels with each cabinet's bike and course, over every screen's sprites
// unless the course select asks for the normal list.
//
// State: 0 idle, 1 start requested, 2 running, 3 end requested. A start runs on the
// next update, an end on the next update, after which the overlay updates once more and
// then draws nothing. Its calls come from the main thread (update, draw) and from the
// sequences while they hold the turn, never at the same time.
class clMenuManager {
public:
    enum emState { STATE_IDLE = 0, STATE_START = 1, STATE_RUNNING = 2, STATE_END = 3 };

    static clMenuManager* getInstance() { return teSingleton<clMenuManager>::getInstance(); }
    // Makes the overlay for `mode` unless one exists; the one that exists either way.
    static clMenuManager* create(emGameModeID mode);
    // Deletes the overlay `create` made.
    static void destroy();

    // Idle, with the implementation of `mode`: 0 single race, 1 battle, 2 time attack;
    // any other mode has none, and the overlay then updates and draws nothing.
    explicit clMenuManager(emGameModeID mode);
    ~clMenuManager();
    clMenuManager(const clMenuManager&) = delete;
    clMenuManager& operator=(const clMenuManager&) = delete;

    // Idle again, with a fresh implementation of `mode`.
    void reset(emGameModeID mode);
    void update();
    // Enters the overlay's sprites unless idle.
    void draw();
    // Start (unless starting or running) and end (unless ending or idle) requests.
    void startMenu();
    void endMenu();
    // The battle panels over every screen's sprites (front list) or among them.
    void changePriorityFront();
    void changePriorityNormal();

    int getState() const;
    bool hasImplementation() const;
    // The battle panels; null in the other modes.
    const clMenuAllBattleInfo* getBattleInfo() const;

private:
    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
    teSingletonRegistration<clMenuManager> m_registration{this};
};
