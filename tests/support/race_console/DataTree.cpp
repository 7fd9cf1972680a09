#include "tests/support/race_console/DataTree.h"

#include <vector>

#include "tests/support/common/AnmWriter.h"
#include "tests/support/race/DataTree.h"

namespace {

struct stHudAnimation {
    int file;
    std::vector<int> replaced;
};

// The meter and overlay animations of the five bike classes.
const std::vector<stHudAnimation>& HudAnimations()
{
    static const std::vector<stHudAnimation> animations = {
        {40, {1167, 1168, 1169, 1170, 1529}},
        {42, {}},
        {45, {1178, 1179, 1180, 1177, 1532}},
        {46, {}},
        {38, {1442, 1443, 1444, 1441, 1525}},
        {39, {}},
        {35, {1154, 1155, 1156, 1157, 1521}},
        {37, {}},
        {43, {806, 807, 808, 735, 1164, 736, 737, 738, 739}},
        {44, {}},
    };
    return animations;
}

}  // namespace

void WriteRaceConsoleAnimations(const std::filesystem::path& root)
{
    for (const stHudAnimation& animation : HudAnimations()) {
        WriteAnmFile(root.string(), animation.file,
                     BuildAnm(NumberedFrames(HUD_FIXTURE_FRAMES, 2, animation.replaced)));
    }
}

void WriteRaceConsoleDataTree(const std::filesystem::path& root)
{
    WriteRaceDataTree(root);
    WriteRaceConsoleAnimations(root);
}
