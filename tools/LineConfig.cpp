/*
 * Runs the settings script in a fresh Lua state and copies its globals into a struct, turning
 * number switches into booleans; a failed load returns the struct's defaults.
 */
#include "tools/LineConfig.h"

#include "common/lua/clLuaObject.h"

stLineConfig stLineConfig::read()
{
    clLuaObject lua;
    lua.load(SCRIPT);
    stLineConfig config;
    if (lua.isFailed()) {
        return config;
    }
    config.lineLength = lua.get<float>("LINE_LENGTH");
    config.overWrite = lua.get<int>("OUTPUT_OVER_WRITE") != 0;
    config.endJudge = lua.get<int>("TRACE_END_JUDGE") != 0;
    config.startRatio = lua.get<float>("START_RATIO");
    config.deltaRatio = lua.get<float>("DELTA_RATIO");
    config.focusEnemy = lua.get<int>("FOCUS_ENEMY");
    return config;
}
