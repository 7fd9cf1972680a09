#include "tests/support/race/DataTree.h"

#include "race/clEffCourseType.h"
#include "tests/support/audio/DataTree.h"
#include "tests/support/race/GroundGridWriter.h"
#include "tests/support/race/RankingWriter.h"

std::array<stTreeStart, 4> TreeCourseStarts(int course)
{
    const clEffCourseType c(course);
    return {{{c.getX(), c.getZ()},
             {c.getContinueX(), c.getContinueZ()},
             {c.getTimeAttackX(), c.getTimeAttackZ()},
             {c.getExpertX(), c.getExpertZ()}}};
}

void WriteRaceDataTree(const std::filesystem::path& root)
{
    WriteAudioDataTree(root);
    constexpr float r = TREE_START_REACH;
    for (int course = 0; course < nsCourseGrid::COURSE_NUM; ++course) {
        stGridFixture grid;
        for (const stTreeStart& p : TreeCourseStarts(course)) {
            AddQuad(grid, p.x - r, p.z - r, p.x + r, p.z + r, 0.0f, 0.0f, 0.0f, 0.0f);
        }
        WriteGroundGrid(root, course, grid);
        if (nsCourseGrid::WALL_FILE[course] != nullptr) {
            const stTreeStart p = TreeCourseStarts(course)[0];
            WriteWallList(root, course, UprightWall(p.x + r, p.z + r, p.x - r, p.z + r, 0.0f, 50.0f));
        }
    }
    WriteRankingSheets(root.string());
}
