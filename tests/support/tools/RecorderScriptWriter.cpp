/*
 * Writes the small Lua scripts that the recording tools read, each as text handed to WriteDataFile
 * under the given root. WriteRecorderScripts supplies fixed values to the other two writers.
 */
#include "tests/support/tools/RecorderScriptWriter.h"

#include <sstream>
#include <string>

#include "tests/support/common/SaveDataWriter.h"
#include "tools/GhostRecordFiles.h"

void WriteTitleScripts(const std::filesystem::path& root, const std::array<int, 5>& startFrames)
{
    WriteDataFile(root.string(), nsGhostRecordFiles::START_FRAME_SCRIPT, nsGhostRecordFiles::startFrameText(startFrames));
    // Lua tables count from 1, so course 0 reads startFrame[1] and course 4 startFrame[5].
    WriteDataFile(root.string(), nsGhostRecordFiles::TITLE_SCRIPT,
                  "function getFrameData(course) return startFrame[course + 1] end\n");
}

void WriteLineConfig(const std::filesystem::path& root, const stLineConfig& config)
{
    std::ostringstream text;
    // Default stream formatting keeps six significant digits, so 100.0f is written as 100 and
    // 0.05f as 0.05.
    text << "LINE_LENGTH = " << config.lineLength << "\nOUTPUT_OVER_WRITE = " << (config.overWrite ? 1 : 0)
         << "\nTRACE_END_JUDGE = " << (config.endJudge ? 1 : 0) << "\nSTART_RATIO = " << config.startRatio
         << "\nDELTA_RATIO = " << config.deltaRatio << "\nFOCUS_ENEMY = " << config.focusEnemy << "\n";
    WriteDataFile(root.string(), "data/lua/cpu/line_config.lua", text.str());
}

void WriteRecorderScripts(const std::filesystem::path& root)
{
    WriteTitleScripts(root, {60, 120, 180, 240, 300});
    // Fields not set here keep the defaults of stLineConfig.
    stLineConfig config;
    config.lineLength = 100.0f;
    config.startRatio = 1.0f;
    config.deltaRatio = 0.05f;
    WriteLineConfig(root, config);
}
