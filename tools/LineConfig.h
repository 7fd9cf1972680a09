#pragma once

// "data/lua/cpu/line_config.lua": the settings of the rival line maker and of the line
// replay, global numbers; a missing key, or a script that does not load, reads 0.
struct stLineConfig {
    static constexpr const char* SCRIPT = "data/lua/cpu/line_config.lua";

    // The least plan-view distance between two recorded points (units of 0.1 m).
    float lineLength = 0.0f;
    // Write the course's rival line file, not the scratch file.
    bool overWrite = false;
    // A trace finishes only where it closes on itself.
    bool endJudge = false;
    // The focused rival's first base-speed ratio, its growth a lap, and its index.
    float startRatio = 0.0f;
    float deltaRatio = 0.0f;
    int focusEnemy = 0;

    static stLineConfig read();
};
