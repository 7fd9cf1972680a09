#include "tests/support/race/PlayerCarFixtures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "race/clJump.h"
#include "race/clLap.h"
#include "race/clPlayerCar.h"
#include "race/setup/clCPUSetUp.h"
#include "race/setup/nsSetUp.h"
#include "tests/support/race/LineFileWriter.h"
#include "tests/support/race/SetUpScriptWriter.h"

namespace {

constexpr int HIGHWAY = 0;

struct stPlane2 {
    double x;
    double z;
};

stPlane2 Plus(stPlane2 a, stPlane2 b, double s = 1.0) { return {a.x + b.x * s, a.z + b.z * s}; }

// HIGHWAY's first jump line and its goal line, and the oval built through both.
constexpr stPlane2 JUMP_START = {-4322.583, -1402.44};
constexpr stPlane2 JUMP_END = {-4178.765, -1414.278};
// How far the first straight reaches beyond the jump line and the goal line, and the
// radius of the half circles.
constexpr double STRAIGHT_REACH = 600.0;
constexpr double TURN_RADIUS = 2000.0;
// Beyond the oval, flat ground reaches this far.
constexpr double GROUND_MARGIN = 600.0;

stPlane2 JumpMiddle() { return {(JUMP_START.x + JUMP_END.x) / 2.0, (JUMP_START.z + JUMP_END.z) / 2.0}; }

stPlane2 GoalMiddle()
{
    const float* goal = nsSetUp::goal_line_list[HIGHWAY];
    return {(double{goal[0]} + goal[2]) / 2.0, (double{goal[1]} + goal[3]) / 2.0};
}

// The oval's frame: `along` the first straight's direction, `right` to its right (the side
// the oval turns to), the straight's start and length.
struct stOval {
    stPlane2 along;
    stPlane2 right;
    stPlane2 start;
    double straight;
};

stOval Oval()
{
    const stPlane2 j = JumpMiddle();
    const stPlane2 g = GoalMiddle();
    const double dx = g.x - j.x;
    const double dz = g.z - j.z;
    const double length = std::hypot(dx, dz);
    const stPlane2 along = {dx / length, dz / length};
    return {along, {along.z, -along.x}, Plus(j, along, -STRAIGHT_REACH), length + 2.0 * STRAIGHT_REACH};
}

// The point `s` units along the oval from its start.
stPlane2 OvalAt(const stOval& o, double s)
{
    const double arc = std::numbers::pi * TURN_RADIUS;
    if (s < o.straight) {
        return Plus(o.start, o.along, s);
    }
    s -= o.straight;
    if (s < arc) {
        // Round the far end: from the straight's end to its mirror on the right.
        const stPlane2 centre = Plus(Plus(o.start, o.along, o.straight), o.right, TURN_RADIUS);
        const double a = s / TURN_RADIUS;
        return Plus(Plus(centre, o.right, -TURN_RADIUS * std::cos(a)), o.along, TURN_RADIUS * std::sin(a));
    }
    s -= arc;
    const stPlane2 back = Plus(Plus(o.start, o.along, o.straight), o.right, 2.0 * TURN_RADIUS);
    if (s < o.straight) {
        return Plus(back, o.along, -s);
    }
    s -= o.straight;
    const stPlane2 centre = Plus(o.start, o.right, TURN_RADIUS);
    const double a = s / TURN_RADIUS;
    return Plus(Plus(centre, o.right, TURN_RADIUS * std::cos(a)), o.along, -TURN_RADIUS * std::sin(a));
}

double Perimeter(const stOval& o) { return 2.0 * o.straight + 2.0 * std::numbers::pi * TURN_RADIUS; }

stVector3 Point(stPlane2 p, double y = 0.0)
{
    return {static_cast<float>(p.x), static_cast<float>(y), static_cast<float>(p.z)};
}

// A ground triangle from plan-view corners and heights.
stGridTriangle Triangle(stPlane2 a, double ya, stPlane2 b, double yb, stPlane2 c, double yc)
{
    return {{Point(a, ya), Point(b, yb), Point(c, yc)}, 0, 0};
}

stRidePose PoseOnStraight(double s)
{
    const stOval o = Oval();
    const stPlane2 p = Plus(o.start, o.along, s);
    const double heading = std::atan2(o.along.x, o.along.z) * 180.0 / std::numbers::pi;
    return {static_cast<float>(p.x), static_cast<float>(p.z), static_cast<float>(heading)};
}

}  // namespace

stGridFixture WalledRoadGrid()
{
    stGridFixture grid;
    AddQuad(grid, WALLED_ROAD_X0, WALLED_ROAD_Z0, WALLED_ROAD_X1, WALLED_ROAD_Z1, 0.0f, 0.0f, 0.0f, 0.0f);
    grid.walls.push_back({WALLED_ROAD_X0, WALLED_ROAD_Z0, WALLED_ROAD_X0, WALLED_ROAD_Z1});
    grid.walls.push_back({WALLED_ROAD_X1, WALLED_ROAD_Z0, WALLED_ROAD_X1, WALLED_ROAD_Z1});
    return grid;
}

std::vector<stVector3> RideOvalPoints(int count)
{
    const stOval o = Oval();
    const double step = Perimeter(o) / count;
    std::vector<stVector3> points;
    for (int i = 0; i < count; ++i) {
        points.push_back(Point(OvalAt(o, step * i)));
    }
    return points;
}

namespace {

// The ramp over the first straight, rising to the jump line and falling after it.
void AddRamp(stGridFixture& grid, const stOval& o)
{
    // The ramp lies over the flat ground; the collision takes the higher surface.
    const stPlane2 j = JumpMiddle();
    const double half = 300.0;
    const stPlane2 rise = Plus(j, o.along, -RIDE_RAMP_RUN);
    const stPlane2 fall = Plus(j, o.along, RIDE_RAMP_RUN);
    const auto left = [&](stPlane2 p) { return Plus(p, o.right, -half); };
    const auto right = [&](stPlane2 p) { return Plus(p, o.right, half); };
    const double h = RIDE_RAMP_HEIGHT;
    grid.triangles.push_back(Triangle(left(rise), 0.0, right(rise), 0.0, right(j), h));
    grid.triangles.push_back(Triangle(left(rise), 0.0, right(j), h, left(j), h));
    grid.triangles.push_back(Triangle(left(j), h, right(j), h, right(fall), 0.0));
    grid.triangles.push_back(Triangle(left(j), h, right(fall), 0.0, left(fall), 0.0));
}

// A point `a` along the oval's first straight from its start and `r` to its right.
stPlane2 InOval(const stOval& o, double a, double r) { return Plus(Plus(o.start, o.along, a), o.right, r); }

// Flat ground over a rectangle of the oval's frame.
void AddOvalRect(stGridFixture& grid, const stOval& o, double a0, double a1, double r0, double r1)
{
    const stPlane2 p00 = InOval(o, a0, r0);
    const stPlane2 p10 = InOval(o, a1, r0);
    const stPlane2 p11 = InOval(o, a1, r1);
    const stPlane2 p01 = InOval(o, a0, r1);
    grid.triangles.push_back(Triangle(p00, 0.0, p10, 0.0, p11, 0.0));
    grid.triangles.push_back(Triangle(p00, 0.0, p11, 0.0, p01, 0.0));
}

// Where the wall stands along the first straight's direction; the ground ends there for
// a strip of WALL_GAP beyond it, as a wall only stops what would leave the ground.
double WallAlong(const stOval& o) { return o.straight - RIDE_WALL_RUN; }
constexpr double WALL_GAP = 100.0;

}  // namespace

stGridFixture RideGrid()
{
    const stOval o = Oval();
    double minX = 1e9;
    double minZ = 1e9;
    double maxX = -1e9;
    double maxZ = -1e9;
    for (const stVector3& p : RideOvalPoints()) {
        minX = std::min(minX, double{p.x});
        minZ = std::min(minZ, double{p.z});
        maxX = std::max(maxX, double{p.x});
        maxZ = std::max(maxZ, double{p.z});
    }
    stGridFixture grid;
    AddQuad(grid, static_cast<float>(minX - GROUND_MARGIN), static_cast<float>(minZ - GROUND_MARGIN),
            static_cast<float>(maxX + GROUND_MARGIN), static_cast<float>(maxZ + GROUND_MARGIN), 0.0f, 0.0f, 0.0f, 0.0f);
    AddRamp(grid, o);
    return grid;
}

stGridFixture RideWallGrid()
{
    const stOval o = Oval();
    const double a0 = -TURN_RADIUS - GROUND_MARGIN;
    const double a1 = o.straight + TURN_RADIUS + GROUND_MARGIN;
    const double r0 = -GROUND_MARGIN;
    const double r1 = 2.0 * TURN_RADIUS + GROUND_MARGIN;
    const double wallInner = 2.0 * TURN_RADIUS - RIDE_WALL_REACH;
    const double wall = WallAlong(o);
    stGridFixture grid;
    AddOvalRect(grid, o, a0, a1, r0, wallInner);
    AddOvalRect(grid, o, a0, wall - WALL_GAP, wallInner, r1);
    AddOvalRect(grid, o, wall, a1, wallInner, r1);
    AddRamp(grid, o);
    // Its normal, (-(z2 - z1), 0, x2 - x1), points along the bike's way round.
    const stPlane2 outer = InOval(o, wall, r1);
    const stPlane2 inner = InOval(o, wall, wallInner);
    grid.walls.push_back({static_cast<float>(outer.x), static_cast<float>(outer.z), static_cast<float>(inner.x),
                          static_cast<float>(inner.z)});
    return grid;
}

stVector3 RideWallMiddle()
{
    const stOval o = Oval();
    return Point(InOval(o, WallAlong(o), 2.0 * TURN_RADIUS));
}

stRidePose RideStartPose() { return PoseOnStraight(Oval().straight - STRAIGHT_REACH + 100.0); }

stRidePose RideJumpApproach(float before) { return PoseOnStraight(STRAIGHT_REACH - before); }

stVector3 RideJumpMiddle() { return Point(JumpMiddle(), RIDE_RAMP_HEIGHT); }

clPlayerCarScene::clPlayerCarScene(const stGridFixture& grid) : m_gaps(m_dir.path().string()), m_ground(grid)
{
    m_work.setCourse(HIGHWAY);
}

std::unique_ptr<clPlayerCar> MakePlayerCar(float x, float z, float heading, int bike)
{
    const auto b = static_cast<std::size_t>(bike);
    return std::make_unique<clPlayerCar>(0, nsCarData::CarStatusCarDataList[b], nsCarData::CarStatusCarDataListDemo[b],
                                         nsCarData::CarStatusCarDataListTutorial[b],
                                         nsCarData::CarStatusCarDataListTimeAttack[b], x, z, heading, bike);
}

std::unique_ptr<clPlayerCar> MakePlayerCar(const _st_car_status_* record, float x, float z, float heading, int bike)
{
    return std::make_unique<clPlayerCar>(0, record, record, record, record, x, z, heading, bike);
}

void WriteCentreLineFiles(const std::filesystem::path& root, const std::vector<stVector3>& points)
{
    WriteSetUpScripts(root);
    tLineFileLine line;
    for (const stVector3& p : points) {
        line.push_back({p.x, p.z, 0.0f});
    }
    WriteLineFile(root, HIGHWAY, nsSetUp::LINE_FILE_CENTER, {line});
}

std::unique_ptr<clCPUSetUp> MakeCentreLineSetUp(const std::filesystem::path& root, const std::vector<stVector3>& points)
{
    WriteCentreLineFiles(root, points);
    return std::make_unique<clCPUSetUp>(HIGHWAY, clCPUSetUp::MODE_NORMAL, false);
}

std::vector<stVector3> StraightCentreLine(float x, float z0, float spacing, int count)
{
    std::vector<stVector3> points;
    for (int i = 0; i < count; ++i) {
        points.push_back({x, 0.0f, z0 + spacing * static_cast<float>(i)});
    }
    return points;
}

clRideWorld::clRideWorld(const std::filesystem::path& root) : m_gaps(root.string()), m_ground(RideGrid())
{
    m_work.setCourse(HIGHWAY);
    m_set_up = MakeCentreLineSetUp(root, RideOvalPoints());
    clLap::create(HIGHWAY, 3, false);
    const stRidePose start = RideStartPose();
    m_runner = clLap::entry(0, start.x, 0.0f, start.z, false, clLap::OWNER_PLAYER, false);
}

clRideWorld::~clRideWorld() { clLap::destroy(); }

const std::vector<stVector3>& clRideWorld::centreLine() const { return m_set_up->getLineData(false).point; }

void clRideWorld::track(const clMatrix& matrix) const
{
    clLap::setPos(m_runner, &matrix);
    clLap::update(4, -2);
}

uint64_t FrameDigest(const clPlayerCar& body, uint64_t digest)
{
    const clPlayerCar::stMotion& mo = body.getMotion();
    for (const clMatrix* m : {&mo.matrix, &mo.drawMatrix}) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(m->m);
        for (std::size_t i = 0; i < sizeof(m->m); ++i) {
            digest = (digest ^ bytes[i]) * 1099511628211ull;
        }
    }
    return digest;
}

namespace {

// How many centre-line points ahead the ride's driver aims, how sharply it steers at the
// aim (per degree off it), and from how many degrees off it lifts the throttle.
constexpr int AIM_AHEAD = 10;
constexpr float STEER_GAIN = 0.15f;
constexpr float LIFT_ANGLE = 12.0f;

}  // namespace

stRideInput RideControl(const clPlayerCar& body, const std::vector<stVector3>& line)
{
    const clPlayerCar::stMotion& mo = body.getMotion();
    const int count = static_cast<int>(line.size());
    if (count == 0) {
        return {0.0f, 1.0f, 0.0f};
    }
    const stVector3& aim = line[static_cast<std::size_t>((mo.linePoint + AIM_AHEAD) % count)];
    const float want = std::atan2(aim.x - mo.position.x, aim.z - mo.position.z) * 57.29578f;
    float off = want - mo.heading;
    while (off > 180.0f) {
        off -= 360.0f;
    }
    while (off < -180.0f) {
        off += 360.0f;
    }
    // A positive steer turns the heading down.
    const float steer = std::clamp(-off * STEER_GAIN, -1.0f, 1.0f);
    const float accel = std::fabs(off) > LIFT_ANGLE ? 0.5f : 1.0f;
    return {steer, accel, 0.0f};
}
