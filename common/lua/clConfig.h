#pragma once

// The cabinet's static configuration, read once at start-up from data/lua/config.lua
// and read through accessors afterwards.
class clConfig {
public:
    static void init();

    static int getFrameSkipCount();
    // "USE_SYSTEM": the cabinet's I/O board is used.
    static bool isUseSystem();
    static bool isEraseAttract2D();
    static bool isTexturePreLoad() { return true; }
};
