#include "tests/support/race/DataTree.h"

#include <vector>

#include "race/coll/CourseGridFiles.h"
#include "tests/support/audio/DataTree.h"
#include "tests/support/race/GroundGridWriter.h"

namespace {

struct stStartPoint {
    float x, z;
};

// Each course's race, continue, time-attack and expert start points (x, z).
constexpr stStartPoint COURSE_STARTS[nsCourseGrid::COURSE_NUM][4] = {
    {{-1448.8081f, 4552.8213f}, {-2041.0f, 3433.0f}, {-1448.8081f, 4552.8213f}, {-1448.8081f, 4552.8213f}},
    {{-7290.0f, 5220.0f}, {-5189.0f, 2672.7f}, {-7290.0f, 5220.0f}, {-7290.0f, 5220.0f}},
    {{1048.0f, -14.0f}, {1556.0f, 0.0f}, {1048.0f, -14.0f}, {1048.0f, -14.0f}},
    {{3743.0f, 4005.0f}, {7204.0f, 3047.0f}, {3743.0f, 4005.0f}, {3743.0f, 4005.0f}},
    {{-7363.0f, -1256.0f}, {-6295.0f, -4296.0f}, {-7363.0f, -2386.0f}, {-7363.0f, -1256.0f}},
};
// Half the side of the flat square around each start point.
constexpr float START_REACH = 400.0f;

}  // namespace

void WriteRaceDataTree(const std::filesystem::path& root)
{
    WriteAudioDataTree(root);
    for (int course = 0; course < nsCourseGrid::COURSE_NUM; ++course) {
        stGridFixture grid;
        for (const stStartPoint& p : COURSE_STARTS[course]) {
            AddQuad(grid, p.x - START_REACH, p.z - START_REACH, p.x + START_REACH, p.z + START_REACH, 0.0f, 0.0f, 0.0f,
                    0.0f);
        }
        WriteGroundGrid(root, course, grid);
        if (nsCourseGrid::WALL_FILE[course] != nullptr) {
            const stStartPoint& p = COURSE_STARTS[course][0];
            WriteWallList(
                root, course,
                UprightWall(p.x + START_REACH, p.z + START_REACH, p.x - START_REACH, p.z + START_REACH, 0.0f, 50.0f));
        }
    }
}
