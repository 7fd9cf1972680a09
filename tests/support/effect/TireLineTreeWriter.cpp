/*
 * Writes the texture and the script that the tyre marks and head lights read, with the file names
 * taken from their managers so that writer and reader agree.
 */
#include "tests/support/effect/TireLineTreeWriter.h"

#include <string>

#include "effect/clCarHeadLightManager.h"
#include "effect/clTireLineDrawManager.h"
#include "tests/support/common/DdsWriter.h"
#include "tests/support/common/SaveDataWriter.h"

namespace {

constexpr int TEXTURE_SIZE = 32;

}  // namespace

void WriteTireLineTexture(const std::filesystem::path& root)
{
    WriteSpriteDds(root.string(), std::string("data/texture/") + clTireLineDrawManager::TextureName,
                   stPicture(TEXTURE_SIZE, TEXTURE_SIZE, TIRE_LINE_TEXTURE_COLOR));
}

void WriteCarEffectorScript(const std::filesystem::path& root, float headLightRate)
{
    // std::to_string gives six decimals, so a rate of 0.5 is written as 0.500000 and anything
    // finer is rounded; the Lua function ignores its course.
    WriteDataFile(root.string(), clCarHeadLightManager::SCRIPT,
                  "function GetHeadLightRate(course) return " + std::to_string(headLightRate) +
                      " end\n"
                      "TIRE_LINE_LIST_MAX = " +
                      std::to_string(TIRE_LINE_TREE_MAX) + "\n");
}
