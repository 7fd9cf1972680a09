#pragma once

class clFiber;
class clFiberManager;

// One row of the race test menu: its label and the factory of the scene it starts, null
// for the setting rows and "exit". The "Play Demo" row's factory is the attract demo
// race, which the menu starts only for a single-race record.
struct stOrbistenRow {
    using tCreate = clFiber* (*)(clFiberManager&);

    const char* label;
    tCreate create;
};

constexpr int ORBISTEN_ROW_NUM = 29;
constexpr int ORBISTEN_SETTING_ROWS = 3;  // course, bike, normal or bonus
constexpr int ORBISTEN_ATTRACT_ROW = 10;
constexpr int ORBISTEN_PLAY_DEMO_ROW = 22;
constexpr int ORBISTEN_GOAL_DEMO_ROW = 23;

// The three setting rows, the race test scenes, the game screens and the recording tools
// by themselves, and "exit" last.
extern const stOrbistenRow OrbistenMenuData[ORBISTEN_ROW_NUM];
