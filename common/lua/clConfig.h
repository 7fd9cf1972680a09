#pragma once

// The cabinet's static configuration, read once at start-up from data/lua/config.lua
// and read through accessors afterwards.
class clConfig {
public:
    static void init();

    static int getFrameSkipCount();
    static bool isEraseAttract2D();
    static bool isTexturePreLoad() { return true; }
    // "SCREEN_SHOT_RATE": the enlargement of screenshot frames; 1 = no enlarged buffer.
    static int getScreenShotRate();
};
