#pragma once

class clFiber;
class clFiberManager;

// The children of the game flow, one per screen or scene it runs between credits and in
// a credit. The flow creates a child only through its entry here.
enum emFlowChild {
    CHILD_NETWORK_CHECK,
    CHILD_MAKER_LOGO,
    CHILD_LOGO,
    CHILD_ATTRACT,
    CHILD_TITLE,
    CHILD_TUTORIAL,
    CHILD_SYNC_TITLE,
    CHILD_PLAY_DEMO_SINGLE,
    CHILD_ATTRACT_RANKING,
    CHILD_CREDIT_TITLE,
    CHILD_BATTLE_INFORMATION,
    CHILD_INCURSION_SELECT,
    CHILD_INCURSION_ENTRY,
    CHILD_INCURSION,
    CHILD_MODE_SELECT,
    CHILD_BIKE_SELECT,
    CHILD_TRANSMISSION_SELECT,
    CHILD_COURSE_SELECT,
    CHILD_GHOST_SELECT,
    CHILD_TIPS,
    CHILD_RACE_SINGLE,
    CHILD_RACE_TIME_ATTACK,
    CHILD_RACE_BATTLE,
    CHILD_GOAL_DEMO_SINGLE,
    CHILD_GOAL_DEMO_INTRUDE,
    CHILD_ENDING,
    CHILD_STAFF_ROLL,
    CHILD_CONTINUE,
    CHILD_CONTINUE_TIME_ATTACK,
    CHILD_CONTINUE_BATTLE,
    CHILD_CONTINUE_TIME_UP,
    CHILD_NAME_ENTRY_TA,
    CHILD_RANKING_TA,
    CHILD_DISP_BATTLE_PLAYER,
    CHILD_GAME_OVER,
    CHILD_WARNING,
    CHILD_NUM,
};

// How a child is made: its factory's name (what the flow prints and the diagnostics
// show) and its factory, taking the fiber manager and, for the screens that take one,
// an int argument. Null when no slot is free.
struct stFlowChild {
    using tCreate = clFiber* (*)(clFiberManager&);
    using tCreateWith = clFiber* (*)(clFiberManager&, int);

    const char* name;
    tCreate create;
    tCreateWith createWith;
};

struct stFlowChildTable {
    stFlowChild child[CHILD_NUM];
};

// The game's table (FlowChildren.cpp): every child's own screen.
extern const stFlowChildTable FlowChildren;
