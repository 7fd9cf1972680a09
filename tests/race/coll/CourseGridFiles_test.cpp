// The course grid and wall list files: the records the collision code reads come out of
// the bytes as written, and damaged files are refused without a read outside their bytes
// (every decode works on a buffer of exactly the file's size, so AddressSanitizer sees
// any stray read).
#include "race/clEffCourseType.h"
#include "race/coll/CourseGridFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "race/TutorialStart.h"
#include "race/coll/clGroundColl.h"
#include "tests/support/common/DdsWriter.h"
#include "tests/support/common/FreshProcess.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/DataTree.h"
#include "tests/support/race/GroundGridWriter.h"
#include "tests/support/race/ScopedGround.h"
#include "tests/support/race/TreeTrack.h"

namespace {

using nsCourseGrid::decodeGround;
using nsCourseGrid::decodeWall;
using tBytes = std::vector<uint8_t>;

// The first course's grid bounds.
constexpr float MIN_X = -4360.0845f;
constexpr float MIN_Z = -5293.7583f;
constexpr float MAX_X = 3069.7725f;
constexpr float MAX_Z = 6505.8936f;

// The first triangle of the first course's cell (24, 0) and the first wall there.
const stVector3 TELLING[3] = {
    {564.562f, -130.116f, -5120.15f}, {561.494f, -130.23f, -5129.67f}, {468.979f, -119.938f, -5089.43f}};

// Small triangles in the two far corners stretch the grid to the first course's bounds.
stGridFixture FirstCourseFixture()
{
    stGridFixture f;
    f.triangles.push_back({{{MIN_X, 0.0f, MIN_Z}, {MIN_X, 0.0f, MIN_Z + 50.0f}, {MIN_X + 50.0f, 0.0f, MIN_Z}}});
    // Measured from MIN_X and MIN_Z, this triangle covers x 4829 to 4925 and z 164 to 204. At 200
    // units a cell that is column 24 and rows 0 and 1, which is why the tests below look for it in
    // cell 24 of the first row.
    f.triangles.push_back({{TELLING[0], TELLING[1], TELLING[2]}});
    f.triangles.push_back({{{MAX_X, 5.0f, MAX_Z}, {MAX_X, 5.0f, MAX_Z - 50.0f}, {MAX_X - 50.0f, 5.0f, MAX_Z}}});
    f.walls.push_back({561.494f, -5129.67f, 465.911f, -5098.95f});
    return f;
}

// Copies the four bytes out instead of casting the pointer, so `at` needs no alignment. The value
// is read in the machine's own byte order, and nothing checks that at + 4 lies within the buffer;
// that is up to the caller.
uint32_t U32At(const tBytes& bytes, std::size_t at)
{
    uint32_t value;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

void PutU32(tBytes& bytes, std::size_t at, uint32_t value) { std::memcpy(bytes.data() + at, &value, 4); }

// A write to a volatile can't be dropped, which keeps the optimizer from removing the reads
// ReadAll sums up; those reads are what AddressSanitizer is meant to watch.
volatile double l_sink = 0.0;

// Reads every record the grid leads to, as the collision code may.
double ReadAll(const stGroundCollHeader& h)
{
    double sum = 0.0;
    // The null plane of the end record is what stops the walk, not a count. A real cell without
    // triangles still points at an empty array, so it is passed over with no turns of the inner
    // loop instead of ending the walk early.
    for (const stGroundColl* cell = h.cell; cell->plane != nullptr; ++cell) {
        for (int i = 0; i < cell->planeNum; ++i) {
            sum += cell->plane[i].vertex[2].z + cell->plane[i].d + cell->plane[i].attribute;
        }
        for (int i = 0; i < cell->wallNum; ++i) {
            sum += cell->wall[i].z2;
        }
    }
    return sum;
}

TEST(CourseGridFilesTest, TheFirstCoursesHeaderGivesItsCellsAndBounds)
{
    const tBytes bytes = BuildGroundGrid(FirstCourseFixture());
    const auto grid = decodeGround(bytes);
    ASSERT_NE(grid, nullptr);
    const stGroundCollHeader& h = *grid->getHeader();
    // The bounds span 7429.86 by 11799.65 units; divided by 200 that is 37.15 and 58.998, rounded
    // up to whole cells.
    EXPECT_EQ(h.cellsX, 38);
    EXPECT_EQ(h.cellsZ, 59);
    EXPECT_EQ(h.cellWidth, 200.0f);
    EXPECT_EQ(h.cellDepth, 200.0f);
    EXPECT_EQ(h.minX, MIN_X);
    EXPECT_EQ(h.minZ, MIN_Z);
    EXPECT_EQ(h.maxX, MAX_X);
    EXPECT_EQ(h.maxZ, MAX_Z);
    EXPECT_EQ(h.offsetX, -MIN_X);
    EXPECT_EQ(h.offsetZ, -MIN_Z);
}

TEST(CourseGridFilesTest, TheCellListEndsWithOneAllZeroRecord)
{
    const tBytes bytes = BuildGroundGrid(FirstCourseFixture());
    constexpr std::size_t cells = 38 * 59;
    const uint32_t cellAt = U32At(bytes, 40);
    ASSERT_GE(bytes.size(), cellAt + (cells + 1) * nsCourseGrid::CELL_SIZE);
    for (std::size_t i = 0; i < nsCourseGrid::CELL_SIZE; ++i) {
        EXPECT_EQ(bytes[cellAt + cells * nsCourseGrid::CELL_SIZE + i], 0) << i;
    }
    const auto grid = decodeGround(bytes);
    ASSERT_NE(grid, nullptr);
    const stGroundColl* cell = grid->getHeader()->cell;
    // Null marks the end record alone: the 2242 real cells, nearly all of them empty in this
    // fixture, still need non-null pointers, or a walk like ReadAll's would stop at the first
    // empty one.
    for (std::size_t i = 0; i < cells; ++i) {
        ASSERT_NE(cell[i].plane, nullptr) << i;
        ASSERT_NE(cell[i].wall, nullptr) << i;
    }
    EXPECT_EQ(cell[cells].plane, nullptr);
    EXPECT_EQ(cell[cells].planeNum, 0);
    EXPECT_EQ(cell[cells].wall, nullptr);
    EXPECT_EQ(cell[cells].wallNum, 0);
}

TEST(CourseGridFilesTest, ATriangleKeepsItsWindingAndGetsItsPlane)
{
    const auto grid = decodeGround(BuildGroundGrid(FirstCourseFixture()));
    ASSERT_NE(grid, nullptr);
    const stGroundColl& cell = grid->getHeader()->cell[24 + 0 * 38];
    ASSERT_EQ(cell.planeNum, 1);
    const stGroundCollPlane& p = cell.plane[0];
    EXPECT_EQ(p.minX, 468.979f);
    EXPECT_EQ(p.minZ, -5129.67f);
    EXPECT_EQ(p.maxX, 564.562f);
    EXPECT_EQ(p.maxZ, -5089.43f);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(p.vertex[k].x, TELLING[k].x) << k;
        EXPECT_NEAR(std::sqrt(p.edge[k].x * p.edge[k].x + p.edge[k].y * p.edge[k].y + p.edge[k].z * p.edge[k].z), 1.0,
                    1e-6)
            << k;
    }
    // The vertices above are rounded to three places, the plane to six: near, not equal.
    EXPECT_NEAR(p.a, 0.092535, 1e-4);
    EXPECT_NEAR(p.b, 0.994836, 1e-4);
    EXPECT_NEAR(p.c, -0.04169, 1e-4);
    // The wider tolerance follows from the rounding: z is about -5120 here, so an error of 1e-4 in
    // c alone moves d by about 0.5.
    EXPECT_NEAR(p.d, -136.258, 0.5);
    ASSERT_EQ(cell.wallNum, 1);
    const stGroundCollWall& w = cell.wall[0];
    EXPECT_EQ(w.minX, 465.911f);
    EXPECT_EQ(w.minZ, -5129.67f);
    EXPECT_EQ(w.maxX, 561.494f);
    EXPECT_EQ(w.maxZ, -5098.95f);
    EXPECT_EQ(w.x1, 561.494f);
    EXPECT_EQ(w.z2, -5098.95f);
}

TEST(CourseGridFilesTest, APointBeyondTheGridFindsNoCell)
{
    const auto grid = decodeGround(BuildGroundGrid(FirstCourseFixture()));
    ASSERT_NE(grid, nullptr);
    const stGroundCollHeader& h = *grid->getHeader();
    // These two land just outside: (7429.86 + 200) / 200 is 38.1 where the last column is 37, and
    // the z of the next line gives 59.998 where the last row is 58.
    EXPECT_EQ(FindGroundCell(h, MAX_X + 200.0f, 0.0f), nullptr);
    EXPECT_EQ(FindGroundCell(h, 0.0f, MAX_Z + 200.0f), nullptr);
    // Truncation toward zero puts a point less than a cell below the low edge in column 0, so this
    // one has to lie more than 200 below: -200.5 / 200 = -1.0025 gives column -1.
    EXPECT_EQ(FindGroundCell(h, MIN_X - 200.5f, 0.0f), nullptr);
    EXPECT_EQ(FindGroundCell(h, MAX_X, MAX_Z), &h.cell[37 + 58 * 38]);
    // Neither a NaN nor 1e30 has an int value, and converting one is undefined in C++, so these
    // answers rely on the range being tested before an index is made.
    EXPECT_EQ(FindGroundCell(h, std::nanf(""), 0.0f), nullptr);
    EXPECT_EQ(FindGroundCell(h, 1e30f, -1e30f), nullptr);
}

TEST(CourseGridFilesTest, APointLessThanACellBelowTheLowEdgeIsInColumnZeroButOnNoGround)
{
    const ScopedGround ground(FirstCourseFixture());
    const stGroundCollHeader& h = *ground.header();
    for (const stVector3& p :
         {stVector3{MIN_X - 100.0f, 0.0f, MIN_Z + 10.0f}, stVector3{MIN_X + 10.0f, 0.0f, MIN_Z - 100.0f}}) {
        EXPECT_EQ(FindGroundCell(h, p.x, p.z), &h.cell[0]) << p.x << "," << p.z;
        float height = 7.0f;
        // Finding a cell isn't finding ground: chkPoint still tests the point against the cell's
        // triangles, none of which reaches past the edge. On failure it leaves the height as it
        // was.
        EXPECT_FALSE(clGroundColl::chkPoint(&p, &height, nullptr, nullptr));
        EXPECT_EQ(height, 7.0f);
    }
    const stVector3 inside = {MIN_X + 10.0f, 0.0f, MIN_Z + 10.0f};
    float height = 7.0f;
    EXPECT_TRUE(clGroundColl::chkPoint(&inside, &height, nullptr, nullptr));
    EXPECT_EQ(height, 0.0f);
}

TEST(CourseGridFilesTest, ThePlaneHeightAtAVertexIsItsHeight)
{
    const ScopedGround ground(FirstCourseFixture());
    const stGroundCollPlane& p = ground.header()->cell[24].plane[0];
    for (const stVector3& v : p.vertex) {
        // The plane equation a*x + b*y + c*z + d = 0 solved for y; it needs b away from zero,
        // which a triangle this close to level has (b is about 0.995).
        EXPECT_NEAR(-(p.a * v.x + p.c * v.z + p.d) / p.b, v.y, 1e-4f) << v.x;
    }
    // The plane is flat between them: at the centroid, the vertices' mean height.
    const stVector3 centroid = {(TELLING[0].x + TELLING[1].x + TELLING[2].x) / 3, 0,
                                (TELLING[0].z + TELLING[1].z + TELLING[2].z) / 3};
    float height = 0.0f;
    ASSERT_TRUE(clGroundColl::chkPoint(&centroid, &height, nullptr, nullptr));
    EXPECT_NEAR(height, (TELLING[0].y + TELLING[1].y + TELLING[2].y) / 3, 1e-4f);
}

TEST(CourseGridFilesTest, AnEmptyCellPointsAtAnEmptyArray)
{
    const auto grid = decodeGround(BuildGroundGrid(FirstCourseFixture()));
    ASSERT_NE(grid, nullptr);
    const stGroundColl& empty = grid->getHeader()->cell[10 + 10 * 38];
    EXPECT_EQ(empty.planeNum, 0);
    EXPECT_EQ(empty.wallNum, 0);
    EXPECT_NE(empty.plane, nullptr);
    EXPECT_NE(empty.wall, nullptr);
}

TEST(CourseGridFilesTest, AGridMayPlaceItsRunsAnywhereOnOneRecordGrid)
{
    tBytes bytes = BuildGroundGrid(FlatGrid(0.0f, 0.0f, 100.0f, 100.0f, 3.0f));
    // One cell with two triangles: point both its runs at a copy of the triangles moved
    // to the end of the file, in front of the walls' copy.
    const uint32_t planeAt = U32At(bytes, 44);
    // A triangle record takes 112 bytes. The pair is copied out first because inserting a vector's
    // own range into itself is not allowed: growing it would invalidate the iterators.
    const tBytes triangles(bytes.begin() + planeAt, bytes.begin() + planeAt + 2 * 112);
    // The length before the insert is where the copy will start, so the offset has to be written
    // before the bytes are appended.
    PutU32(bytes, 44, static_cast<uint32_t>(bytes.size()));
    bytes.insert(bytes.end(), triangles.begin(), triangles.end());
    const auto grid = decodeGround(bytes);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->getHeader()->cell[0].planeNum, 2);
    EXPECT_EQ(grid->getHeader()->cell[0].plane[1].vertex[0].y, 3.0f);
}

// Field positions in a one-cell grid: header fields, the cell's four fields, the end cell.
constexpr std::size_t CELLS_X = 0, CELL_WIDTH = 8, CELL_LIST = 40, CELL = 44, END_CELL = 60;

TEST(CourseGridFilesTest, DamagedGridsAreRefused)
{
    stGridFixture fixture = FlatGrid(0.0f, 0.0f, 100.0f, 100.0f, 0.0f);
    fixture.walls.push_back({0.0f, 0.0f, 100.0f, 100.0f});
    const tBytes good = BuildGroundGrid(fixture);
    ASSERT_NE(decodeGround(good), nullptr);
    struct Case {
        const char* what;
        std::size_t at;
        uint32_t value;
    };
    // The values aim at separate checks. 0xFFFFFFFF is -1 as a signed count, and 0x7FC00000 is a
    // float NaN, which a plain test for zero or less lets through. A cell list at 0xFFFFFFF0 needs
    // two 16-byte records, whose end wraps to 0x10 in 32 bits and would look in range. An offset
    // of size - 112 leaves room for one triangle where the cell has two.
    const Case cases[] = {
        {"no cells along x", CELLS_X, 0},
        {"negative cells along z", CELLS_X + 4, 0xFFFFFFFFu},
        {"cells beyond the bytes", CELLS_X, 100},
        {"cells overflowing", CELLS_X, 0x7FFFFFFFu},
        {"zero cell width", CELL_WIDTH, 0},
        {"not-a-number cell depth", CELL_WIDTH + 4, 0x7FC00000u},
        {"cell list beyond the bytes", CELL_LIST, static_cast<uint32_t>(good.size())},
        {"cell list at the highest offset", CELL_LIST, 0xFFFFFFF0u},
        {"triangles beyond the bytes", CELL, static_cast<uint32_t>(good.size() - 112)},
        {"triangle offset past the end", CELL, 0xFFFFFFFFu},
        {"negative triangle count", CELL + 4, 0xFFFFFFFFu},
        {"too many triangles", CELL + 4, 1000},
        {"walls beyond the bytes", CELL + 8, static_cast<uint32_t>(good.size() - 16)},
        {"negative wall count", CELL + 12, 0x80000000u},
        {"end cell not zero", END_CELL + 4, 1},
    };
    for (const Case& c : cases) {
        tBytes bytes = good;
        PutU32(bytes, c.at, c.value);
        EXPECT_EQ(decodeGround(bytes), nullptr) << c.what;
    }
    // Two runs of one pool off each other's record grid.
    stGridFixture two = FlatGrid(0.0f, 0.0f, 300.0f, 100.0f, 0.0f);
    // At 300 wide the grid has two cells, and the second cell's record starts 16 bytes after CELL.
    tBytes bytes = BuildGroundGrid(two);
    ASSERT_NE(decodeGround(bytes), nullptr);
    // Triangles are read as elements of one array, so the offsets of two runs must differ by a
    // multiple of 112; a shift of 4 breaks that.
    PutU32(bytes, CELL + 16, U32At(bytes, CELL + 16) + 4);
    EXPECT_EQ(decodeGround(bytes), nullptr) << "runs off the record grid";
}

TEST(CourseGridFilesTest, EveryTruncationOfAGridIsRefused)
{
    stGridFixture fixture = RampGrid(0.0f, 0.0f, 300.0f, 300.0f, 0.0f, 30.0f);
    fixture.walls.push_back({0.0f, 0.0f, 300.0f, 300.0f});
    const tBytes good = BuildGroundGrid(fixture);
    // Starts with the empty file and ends one byte short, so the file's last byte has to be
    // accounted for too.
    for (std::size_t size = 0; size < good.size(); ++size) {
        const tBytes cut(good.begin(), good.begin() + static_cast<long>(size));
        ASSERT_EQ(decodeGround(cut), nullptr) << size;
    }
}

TEST(CourseGridFilesTest, RandomlyDamagedGridsAreRefusedOrReadWithinTheirBytes)
{
    stGridFixture fixture = TwoDeckGrid(0.0f, 0.0f, 500.0f, 300.0f, 0.0f, 50.0f);
    fixture.walls.push_back({0.0f, 0.0f, 500.0f, 300.0f});
    const tBytes good = BuildGroundGrid(fixture);
    // The standard fixes mt19937's output for a seed, so a failing round comes back on every run.
    std::mt19937 random(5489u);
    int decoded = 0;
    for (int round = 0; round < 3000; ++round) {
        tBytes bytes = good;
        const int changes = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < changes; ++i) {
            bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
        }
        if (const auto grid = decodeGround(bytes)) {
            // Being decoded isn't enough: under AddressSanitizer the walk shows whether the counts
            // and offsets that were accepted lead to records within the buffer.
            l_sink = l_sink + ReadAll(*grid->getHeader());
            ++decoded;
        }
    }
    // Without a file that gets through, ReadAll would never run and the test would pass without
    // checking the reads.
    EXPECT_GT(decoded, 0);
}

TEST(CourseGridFilesTest, AWallListGivesItsPlanesAndTheZeroPlaneAfterThem)
{
    const std::vector<clPlaneHitManager::stPlane> planes = UprightWall(0.0f, 0.0f, 100.0f, 0.0f, 0.0f, 50.0f);
    const auto list = decodeWall(BuildWallList(planes));
    ASSERT_NE(list, nullptr);
    const clPlaneHitManager::stPlaneHeader& h = *list->getHeader();
    ASSERT_EQ(h.num, 2);
    EXPECT_EQ(h.plane[1].vertex[1].y, 50.0f);
    EXPECT_EQ(h.plane[1].vertexNum, 3);
    // plane[2] is one past the count: the end plane, whose coordinates are zero but whose vertex
    // count is 3.
    EXPECT_EQ(h.plane[2].vertexNum, 3);
    EXPECT_EQ(h.plane[2].vertex[0].x, 0.0f);
    const auto none = decodeWall(BuildWallList({}));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->getHeader()->num, 0);
}

TEST(CourseGridFilesTest, DamagedWallListsAreRefused)
{
    const tBytes good = BuildWallList(UprightWall(0.0f, 0.0f, 100.0f, 0.0f, 0.0f, 50.0f));
    ASSERT_NE(decodeWall(good), nullptr);
    // The file begins with the planes' offset and the count, 8 bytes, then come 52-byte planes:
    // four vertices of 12 bytes and the vertex count at 48. With two planes the end plane starts
    // at 112.
    constexpr std::size_t COUNT = 4, FIRST_VERTICES = 8 + 48, END_PLANE = 8 + 2 * 52;
    struct Case {
        const char* what;
        std::size_t at;
        uint32_t value;
    };
    // A count of 3 would take in the end plane and leave no end plane behind it. Five vertices
    // don't fit a plane's four places, and 0x3F800000 is 1.0f, put into the end plane's second
    // vertex.
    const Case cases[] = {
        {"planes beyond the bytes", 0, static_cast<uint32_t>(good.size())},
        {"plane offset past the end", 0, 0xFFFFFFFFu},
        {"negative count", COUNT, 0xFFFFFFFFu},
        {"count beyond the bytes", COUNT, 3},
        {"huge count", COUNT, 0x7FFFFFFFu},
        {"no vertices", FIRST_VERTICES, 0},
        {"five vertices", FIRST_VERTICES, 5},
        {"end plane not zero", END_PLANE + 12, 0x3F800000u},
        {"end plane of four vertices", END_PLANE + 48, 4},
    };
    for (const Case& c : cases) {
        tBytes bytes = good;
        PutU32(bytes, c.at, c.value);
        EXPECT_EQ(decodeWall(bytes), nullptr) << c.what;
    }
    for (std::size_t size = 0; size < good.size(); ++size) {
        EXPECT_EQ(decodeWall(tBytes(good.begin(), good.begin() + static_cast<long>(size))), nullptr) << size;
    }
}

// The loader keeps what it read for the run, so these look at a process as it starts.
TEST(CourseGridFilesTest, ACoursesFilesAreReadOnceAndKept)
{
    // The loader's paths are relative, so the files must lie in the working directory before the
    // fresh process asks for them.
    const TempWorkDir work;
    WriteGroundGrid(work.path(), 3, FlatGrid(0.0f, 0.0f, 100.0f, 100.0f, 2.0f));
    WriteWallList(work.path(), 3, UprightWall(0.0f, 0.0f, 100.0f, 0.0f, 0.0f, 50.0f));
    ExpectAtProcessStart([] {
        stGroundCollHeader* grid = nsCourseGrid::getGround(3);
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->cell[0].plane[0].vertex[0].y, 2.0f);
        // With the file gone a second read would fail, so getting the same pointer shows that it
        // came from memory.
        std::filesystem::remove(nsCourseGrid::GROUND_FILE[3]);
        EXPECT_EQ(nsCourseGrid::getGround(3), grid);
        clPlaneHitManager::stPlaneHeader* walls = nsCourseGrid::getWall(3);
        ASSERT_NE(walls, nullptr);
        EXPECT_EQ(walls->num, 2);
        EXPECT_EQ(nsCourseGrid::getWall(3), walls);
    });
}

TEST(CourseGridFilesTest, AMissingOrDamagedFileIsReportedOnceAndGivesNull)
{
    const TempWorkDir work;
    WriteGroundGrid(work.path(), 1, FlatGrid(0.0f, 0.0f, 100.0f, 100.0f, 2.0f));
    WriteFixtureFile(work.path().string(), nsCourseGrid::WALL_FILE[4], {1, 2, 3});
    ExpectAtProcessStart([] {
        testing::internal::CaptureStdout();
        // Failure is kept as well: the second call gives null again without another message.
        EXPECT_EQ(nsCourseGrid::getGround(0), nullptr);
        EXPECT_EQ(nsCourseGrid::getGround(0), nullptr);
        EXPECT_EQ(nsCourseGrid::getWall(4), nullptr);
        EXPECT_EQ(nsCourseGrid::getWall(4), nullptr);
        // These courses have no wall list file, so null is their normal answer and nothing is
        // printed.
        for (int course = 0; course < 3; ++course) {
            EXPECT_EQ(nsCourseGrid::getWall(course), nullptr) << course;
        }
        EXPECT_EQ(nsCourseGrid::getGround(-1), nullptr);
        EXPECT_EQ(nsCourseGrid::getGround(5), nullptr);
        EXPECT_NE(nsCourseGrid::getGround(1), nullptr);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, std::string("collision file is missing or damaged - data/coll/cgrd_michi.bin\n") +
                           "collision file is missing or damaged - data/coll/cgrdw_factory_data.bin\n");
    });
}

bool OnGround(float x, float z)
{
    // The point floats 20 above the road, since chkPoint looks at x and z and reports the ground's
    // height. The exact compare with 0 holds because the synthetic roads lie flat at that height.
    const stVector3 point = {x, 20.0f, z};
    float height = 1.0f;
    return clGroundColl::chkPoint(&point, &height, nullptr, nullptr) && height == 0.0f;
}

TEST(CourseGridFilesTest, TheSyntheticTreesRoadIsGroundUnderItsStartsAndEveryStepOffItMeetsAWall)
{
    const TempWorkDir work;
    WriteRaceDataTree(work.path());
    ExpectAtProcessStart([] {
        for (int course = 0; course < nsCourseGrid::COURSE_NUM; ++course) {
            // Through the course table, as the races install them.
            const clEffCourseType table(course);
            // The ground goes in first: createWall below collects the marked triangles of the
            // installed grid.
            clGroundColl::setGround(table.getGrd(), nullptr);
            clPlaneHitManager::stPlaneHeader* walls = table.getWall();
            ASSERT_EQ(walls != nullptr, nsCourseGrid::WALL_FILE[course] != nullptr) << course;
            if (walls != nullptr) {
                // createWall adds to the manager's planes and gives -1 when there is no manager,
                // so create has to come before it.
                clPlaneHitManager::create(*walls, 128);
                clGroundColl::createWall();
            }
            const std::array<stTreeStart, 4> starts = TreeCourseStarts(course);
            for (int raced : {0, 2, 3}) {
                EXPECT_TRUE(OnGround(starts[raced].x, starts[raced].z)) << course << " start " << raced;
            }
            if (course == TUTORIAL_START.course) {
                // The attract loop's tutorial sets its bike down there and rides on ahead.
                const double heading = TUTORIAL_START.direction * std::numbers::pi / 180.0;
                // Degrees count from +z toward +x, hence sine for x and cosine for z: a direction
                // of 90 would ride along +x.
                for (double ahead : {0.0, TREE_TUTORIAL_ROAD / 2.0}) {
                    EXPECT_TRUE(OnGround(static_cast<float>(TUTORIAL_START.x + ahead * std::sin(heading)),
                                         static_cast<float>(TUTORIAL_START.z + ahead * std::cos(heading))))
                        << "the tutorial's road " << ahead << " ahead of its start";
                }
            }
            const std::vector<stRoadSide> sides = TreeRoadSides(course);
            for (std::size_t i = 0; i < sides.size(); ++i) {
                // A step across the side's middle, from the road out, short beside a short
                // side (the road's edge turns sharply where the ring meets the lead-in):
                // it runs into the wall there.
                const auto& [a, b] = sides[i];
                const float length = std::hypot(b.x - a.x, b.z - a.z);
                const float half = std::min(2.0f, length / 8.0f);
                // The side turned a quarter: for a to b along +x this gives (0, half), so the road
                // has to lie on that hand of every side, or the two ground checks below fail.
                const float rx = -(b.z - a.z) / length * half;
                const float rz = (b.x - a.x) / length * half;
                const float mx = (a.x + b.x) / 2.0f;
                const float mz = (a.z + b.z) / 2.0f;
                const stVector3 from = {mx + rx, 0.0f, mz + rz};
                const stVector3 to = {mx - rx, 0.0f, mz - rz};
                ASSERT_TRUE(OnGround(from.x, from.z)) << course << " side " << i;
                // The step has to end off the ground, because chk2Point doesn't report a grid wall
                // to a step that ends on it.
                ASSERT_FALSE(OnGround(to.x, to.z)) << course << " side " << i;
                stVector3 hit{};
                stVector3 normal{};
                ASSERT_TRUE(clGroundColl::chk2Point(&from, &to, &hit, &normal)) << course << " side " << i;
                // At most the step's first half back from the wall, whose normal points off
                // the road.
                EXPECT_LE(std::hypot(hit.x - mx, hit.z - mz), 2.01f) << course << " side " << i;
                EXPECT_LT(normal.x * rx + normal.z * rz, 0.0f) << course << " side " << i;
            }
            const int planes = static_cast<int>(2 * sides.size());
            EXPECT_EQ(walls != nullptr ? walls->num : 0, walls != nullptr ? planes : 0) << course;
            if (walls != nullptr) {
                // The manager is a single shared one, so this course's planes have to go before
                // the next course creates its own.
                clPlaneHitManager::destroy();
            }
        }
        clGroundColl::setGround(nullptr, nullptr);
    });
}

}  // namespace
