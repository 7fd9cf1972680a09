#pragma once

class clFiber;
class clFiberManager;

// One row of the screen and viewer menu: its label and how it starts its screen, with
// the fiber manager alone or with the row's int argument. A row with neither is "exit".
// Each entry returns the screen it started, null when no slot was free.
struct stDelganoRow {
    using tCreate = clFiber* (*)(clFiberManager&);
    using tCreateWith = clFiber* (*)(clFiberManager&, int);

    const char* label;
    tCreate create;
    tCreateWith createWith;
    int argument;
};

constexpr int DELGANO_ROW_NUM = 30;

// The six developer scenes, the game's own screens by themselves, and "exit" last.
extern const stDelganoRow MenuData[DELGANO_ROW_NUM];
