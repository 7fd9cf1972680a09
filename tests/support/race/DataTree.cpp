#include "tests/support/race/DataTree.h"

#include "tests/support/audio/DataTree.h"
#include "tests/support/race/GroundGridWriter.h"
#include "tests/support/race/RankingWriter.h"

void WriteRaceDataTree(const std::filesystem::path& root)
{
    WriteAudioDataTree(root);
    constexpr float r = TREE_START_REACH;
    for (int course = 0; course < nsCourseGrid::COURSE_NUM; ++course) {
        stGridFixture grid;
        for (const stTreeStart& p : TREE_COURSE_STARTS[course]) {
            AddQuad(grid, p.x - r, p.z - r, p.x + r, p.z + r, 0.0f, 0.0f, 0.0f, 0.0f);
        }
        WriteGroundGrid(root, course, grid);
        if (nsCourseGrid::WALL_FILE[course] != nullptr) {
            const stTreeStart& p = TREE_COURSE_STARTS[course][0];
            WriteWallList(root, course, UprightWall(p.x + r, p.z + r, p.x - r, p.z + r, 0.0f, 50.0f));
        }
    }
    WriteRankingSheets(root.string());
}
