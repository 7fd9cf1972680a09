/*
 * Fills one folder for a tool scene by calling the shared writers in turn, the general data trees
 * first and the scripts particular to the scene after them.
 */
#include "tests/support/tools/ToolSceneFolder.h"

#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/race/SetUpScriptWriter.h"
#include "tests/support/race_console/DataTree.h"
#include "tests/support/seq/ScreenHarness.h"
#include "tests/support/tools/RecorderScriptWriter.h"

void PrepareToolSceneFolder(const std::filesystem::path& root, int rivals)
{
    WriteRaceConsoleDataTree(root);
    PrepareScreenFolder(root);
    WriteDataFile(root.string(), "data/lua/cpu/ghost_config.lua", "DUMP_TYPE = 0\n");
    stCpuConfigFixture config;
    // The other settings stay at the fixture's defaults.
    config.enemyMax = rivals;
    WriteCpuConfigScripts(root, config);
    WriteRecorderScripts(root);
}
