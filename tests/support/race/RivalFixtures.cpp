/*
 * Builds tracks for rival tests out of plain geometry and writes them as the line, traffic and
 * script files that the race set-up reads. The line builders sample the ride oval or a straight
 * road, and the Write functions hand their results to the file writers under a root folder.
 * clRivalWorld ties these together: it writes its files first, then constructs the set-up, and
 * takes the centre line, the start point and the player's runner from that. The lap tracker is
 * reached through static calls on clLap, so the world creates it in its constructor and destroys
 * it in its destructor.
 */
#include "tests/support/race/RivalFixtures.h"

#include <algorithm>
#include <cmath>

#include "race/clGenerator.h"
#include "race/clLap.h"
#include "race/setup/clCPUSetUp.h"
#include "race/setup/nsSetUp.h"
#include "tests/support/race/LineFileWriter.h"
#include "tests/support/race/PlayerCarFixtures.h"
#include "tests/support/race/SetUpScriptWriter.h"

namespace {

constexpr int HIGHWAY = 0;
// Indexed by line number in the set, so the order must match the one in which RivalOvalLines fills
// its files. FixtureEnemyChara repeats the first five values to place characters on their lines;
// change both together.
constexpr float LINE_SIDE[RIVAL_LINE_NUM] = {-30.0f, -10.0f, 10.0f, 30.0f, 0.0f, -50.0f, 50.0f, 0.0f};
constexpr float START_LINE_SPEED = 120.0f;
constexpr float ROAD_LINE_SPEED = 180.0f;
constexpr float ROAD_LINE_SIDES[] = {-20.0f, 0.0f, 20.0f};
constexpr float ROAD_SPACING = 20.0f;
// Measured from the road's low end: -3400 + 400 puts the player's start at z -3000.
constexpr float ROAD_START = 400.0f;

// A posture facing the plan direction (dx, dz) at `at`; the side axis is the forward axis
// turned a right angle about the up axis, as a heading turns the identity.
clMatrix Facing(const stVector3& at, float dx, float dz)
{
    // The direction need not be of unit length, but dx and dz must not both be zero, because they
    // are divided by the length. Facing +x, (1, 0), gives m[0] = 0, m[2] = -1, m[8] = 1 and m[10]
    // = 0.
    const float length = std::sqrt(dx * dx + dz * dz);
    const float fx = dx / length;
    const float fz = dz / length;
    clMatrix m = clMatrix::identity();
    m.m[0] = fz;
    m.m[2] = -fx;
    m.m[8] = fx;
    m.m[10] = fz;
    m.m[12] = at.x;
    m.m[13] = at.y;
    m.m[14] = at.z;
    return m;
}

// Point i of the oval (wrapped), `side` units toward the inside.
stLineFilePoint OvalPoint(const std::vector<stVector3>& oval, int i, float side, float speed)
{
    // Adding n after the first remainder brings negative indices into range, which OvalLoop needs
    // when its lead-in starts before point 0: with 400 points, -1 becomes 399.
    const int n = static_cast<int>(oval.size());
    const stVector3& p = oval[static_cast<size_t>(((i % n) + n) % n)];
    const stVector3& before = oval[static_cast<size_t>(((i - 1) % n + n) % n)];
    const stVector3& after = oval[static_cast<size_t>(((i + 1) % n + n) % n)];
    // The direction of travel at a point is taken from its two neighbours, so the sideways offset
    // turns smoothly through the bends.
    const float tx = after.x - before.x;
    const float tz = after.z - before.z;
    const float length = std::sqrt(tx * tx + tz * tz);
    // To the right of travel, which is the inside of the oval.
    return {p.x + side * tz / length, p.z - side * tx / length, speed};
}

// Compares squared distances, which order the same as distances and need no root. A tie keeps the
// lower index, and an empty list gives 0, so callers must pass points before they index with the
// result.
int NearestPoint(const std::vector<stVector3>& points, float x, float z)
{
    int best = 0;
    float bestDistance = 0.0f;
    for (size_t i = 0; i < points.size(); ++i) {
        const float dx = points[i].x - x;
        const float dz = points[i].z - z;
        const float d = dx * dx + dz * dz;
        if (i == 0 || d < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = d;
        }
    }
    return best;
}

// A loop of the oval at `side`: the lead-in from the start line's side, a whole lap, and
// a last point between the first two points after the lead-in.
tLineFileLine OvalLoop(float side, float speed)
{
    const std::vector<stVector3> oval = RideOvalPoints(RIVAL_LOOP_POINTS);
    const stRidePose start = RideStartPose();
    // May be negative when the start lies near point 0; OvalPoint wraps it.
    const int first = NearestPoint(oval, start.x, start.z) - RIVAL_LEAD_IN;
    tLineFileLine line;
    for (int k = 0; k < RIVAL_LEAD_IN; ++k) {
        // The offset grows from 0 by a sixth of `side` a point: for side 30 it runs 0, 5, 10, 15,
        // 20, 25, and the lap then begins at the full 30.
        line.push_back(OvalPoint(oval, first + k, side * static_cast<float>(k) / RIVAL_LEAD_IN, speed));
    }
    for (int m = 0; m < RIVAL_LOOP_POINTS; ++m) {
        line.push_back(OvalPoint(oval, first + RIVAL_LEAD_IN + m, side, speed));
    }
    // With 6 lead-in points and 400 lap points, the closing point is number 406, midway between
    // points 6 and 7. The new point's values are worked out before push_back can move the storage
    // that a and b refer to.
    const stLineFilePoint& a = line[RIVAL_LEAD_IN];
    const stLineFilePoint& b = line[RIVAL_LEAD_IN + 1];
    line.push_back({(a.x + b.x) / 2.0f, (a.z + b.z) / 2.0f, speed});
    return line;
}

tLineFileLine StartLine()
{
    const stRidePose start = RideStartPose();
    // Degrees to radians. Heading 0 points along +z, hence sine for x and cosine for z.
    const float heading = start.heading * 0.017453292f;
    const float ax = std::sin(heading);
    const float az = std::cos(heading);
    return StraightLine(start.x - RIVAL_START_LINE_BACK * ax, start.z - RIVAL_START_LINE_BACK * az,
                        start.x + RIVAL_START_LINE_AHEAD * ax, start.z + RIVAL_START_LINE_AHEAD * az,
                        RIVAL_START_LINE_POINTS, START_LINE_SPEED);
}

// Centre-line points use the same file format as rival lines, with the speed value left at 0.
tLineFileLine CentreFileLine(const std::vector<stVector3>& points)
{
    tLineFileLine line;
    for (const stVector3& p : points) {
        line.push_back({p.x, p.z, 0.0f});
    }
    return line;
}

void WriteJumpRoadLines(const std::filesystem::path& root)
{
    std::vector<tLineFileLine> lines;
    for (float side : ROAD_LINE_SIDES) {
        const float x = JUMP_ROAD_MID_X + side;
        // The line runs from z -3380 to 580, one spacing inside each end of the road. 4000 / 20 -
        // 1 gives 199 points, whose 198 gaps of 20 units cover those 3960 units, so they lie level
        // with the centre-line points.
        lines.push_back(StraightLine(x, JUMP_ROAD_Z0 + ROAD_SPACING, x, JUMP_ROAD_Z1 - ROAD_SPACING,
                                     static_cast<int>((JUMP_ROAD_Z1 - JUMP_ROAD_Z0) / ROAD_SPACING) - 1,
                                     ROAD_LINE_SPEED));
    }
    WriteLineFile(root, HIGHWAY, nsSetUp::LINE_FILE_ENEMY, lines);
    WriteLineFile(root, HIGHWAY, nsSetUp::LINE_FILE_CENTER, {CentreFileLine(JumpRoadCentreLine())});
}

}  // namespace

std::vector<tLineFileLine> TrafficOvalLines(const tTrafficSides& sides)
{
    return {OvalLoop(sides[0], 100.0f), OvalLoop(sides[1], 100.0f)};
}

// `step` must be positive, since the inner loop advances by it; a step of n or more yields no
// entries. `goal + point + ahead` must not be negative, as the remainder here isn't corrected the
// way OvalPoint does it.
std::vector<stTrafficEntryFixture> OvalTrafficEntries(int step, int ahead, const tTrafficSides& sides)
{
    const std::vector<stVector3> oval = RideOvalPoints();
    const int n = static_cast<int>(oval.size());
    // The set-up's centre line starts where the oval crosses the goal line, 100 units
    // behind the ride's start.
    const stRidePose start = RideStartPose();
    const float heading = start.heading * 0.017453292f;
    const int goal = NearestPoint(oval, start.x - 100.0f * std::sin(heading), start.z - 100.0f * std::cos(heading));
    const std::vector<tLineFileLine> lines = TrafficOvalLines(sides);
    std::vector<stTrafficEntryFixture> entries;
    int index = 0;
    for (int lap = 0; lap < 4; ++lap) {
        for (int point = step; point < n; point += step) {
            const int line = index % 2;
            const stVector3& at = oval[static_cast<size_t>((goal + point + ahead) % n)];
            std::vector<stVector3> points;
            for (const stLineFilePoint& p : lines[static_cast<size_t>(line)]) {
                points.push_back({p.x, 0.0f, p.z});
            }
            // Within the lap, past the lead-in, so that both neighbours lie on the loop.
            const int k = std::max(NearestPoint(points, at.x, at.z), RIVAL_LEAD_IN + 1);
            const stVector3& a = points[static_cast<size_t>(k)];
            const stVector3& b = points[static_cast<size_t>(k + 1)];
            // `point` is the centre-line point stored with the entry, while the coordinates are
            // those of the car, which stands `ahead` points further on and has been moved sideways
            // onto its traffic line.
            entries.push_back({lap, point, (a.x + b.x) / 2.0f, (a.z + b.z) / 2.0f, line, index % 4, index % 3});
            ++index;
        }
    }
    return entries;
}

void WriteOvalTraffic(const std::filesystem::path& root, int step, int ahead, const stOtherCarFixture& car,
                      const tTrafficSides& sides)
{
    WriteLineFile(root, HIGHWAY, nsSetUp::LINE_FILE_OTHER, TrafficOvalLines(sides));
    WriteGenerateInfoScript(root);
    WriteOtherCarDataScripts(root, car);
    // The single and the other traffic file receive the same entries, so a test sees the same cars
    // whichever one is read.
    for (bool single : {true, false}) {
        WriteTrafficFile(root, clGenerator::getFilePath(HIGHWAY, single), OvalTrafficEntries(step, ahead, sides));
    }
}

float RivalLineSide(int line) { return line >= 0 && line < RIVAL_LINE_NUM ? LINE_SIDE[line] : 0.0f; }

float RivalLineSpeed(int line) { return line == RIVAL_START_LINE ? START_LINE_SPEED : 190.0f + 2.0f * line; }

stRivalLineFiles RivalOvalLines()
{
    stRivalLineFiles files;
    for (int k = 0; k < 4; ++k) {
        files.rival.push_back(OvalLoop(LINE_SIDE[k], RivalLineSpeed(k)));
    }
    files.bonus.push_back(OvalLoop(LINE_SIDE[4], RivalLineSpeed(4)));
    for (int k = RIVAL_EVASIVE_INDEX; k < RIVAL_START_LINE; ++k) {
        files.evasive.push_back(OvalLoop(LINE_SIDE[k], RivalLineSpeed(k)));
    }
    files.evasive.push_back(StartLine());
    return files;
}

void WriteRivalOvalLines(const std::filesystem::path& root)
{
    const stRivalLineFiles files = RivalOvalLines();
    WriteLineFile(root, HIGHWAY, nsSetUp::LINE_FILE_ENEMY, files.rival);
    WriteLineFile(root, HIGHWAY, nsSetUp::LINE_FILE_BONUS_ENEMY, files.bonus);
    WriteLineFile(root, HIGHWAY, nsSetUp::LINE_FILE_EVASIVE, files.evasive);
}

stGridFixture JumpRoadGrid()
{
    stGridFixture grid;
    AddQuad(grid, JUMP_ROAD_X0, JUMP_ROAD_Z0, JUMP_ROAD_X1, JUMP_ROAD_Z1, 0.0f, 0.0f, 0.0f, 0.0f);
    // A wall's normal lies along (-(z2 - z1), 0, x2 - x1): both face away from the road.
    grid.walls.push_back({JUMP_ROAD_X0, JUMP_ROAD_Z0, JUMP_ROAD_X0, JUMP_ROAD_Z1});
    // The ends are given in the opposite z order to the first wall. That flips the sign of -(z2 -
    // z1) to +4000, so this normal points to +x where the first one points to -x.
    grid.walls.push_back({JUMP_ROAD_X1, JUMP_ROAD_Z1, JUMP_ROAD_X1, JUMP_ROAD_Z0});
    return grid;
}

std::vector<stVector3> JumpRoadCentreLine()
{
    return StraightCentreLine(JUMP_ROAD_MID_X, JUMP_ROAD_Z0 + ROAD_SPACING, ROAD_SPACING,
                              static_cast<int>((JUMP_ROAD_Z1 - JUMP_ROAD_Z0) / ROAD_SPACING) - 1);
}

clRivalWorld::clRivalWorld(const std::filesystem::path& root, enTrack track)
    : m_gaps(root.string()), m_ground(track == TRACK_OVAL ? RideGrid() : JumpRoadGrid())
{
    // The gap files, the work space and the ground are already in place, being members initialised
    // before this body.
    m_work.setCourse(HIGHWAY);
    WriteSetUpScripts(root);
    // Has to follow WriteSetUpScripts, which writes the same two bike data files with its numbered
    // test values; the later write is the one that stays.
    WriteRivalBikeDataScripts(root);
    if (track == TRACK_OVAL) {
        WriteRivalOvalLines(root);
        WriteLineFile(root, HIGHWAY, nsSetUp::LINE_FILE_OTHER, TrafficOvalLines());
        WriteLineFile(root, HIGHWAY, nsSetUp::LINE_FILE_CENTER, {CentreFileLine(RideOvalPoints())});
        const stRidePose pose = RideStartPose();
        const float heading = pose.heading * 0.017453292f;
        m_start = Facing({pose.x, 0.0f, pose.z}, std::sin(heading), std::cos(heading));
    } else {
        WriteJumpRoadLines(root);
        m_start = Facing({JUMP_ROAD_MID_X, 0.0f, JUMP_ROAD_Z0 + ROAD_START}, 0.0f, 1.0f);
    }
    // Constructed once the scripts and line files are written, because it reads them. The start
    // point below is then searched on the set-up's own centre line, whose numbering may differ
    // from that of the points written to the file.
    m_set_up = std::make_unique<clCPUSetUp>(HIGHWAY, clCPUSetUp::MODE_NORMAL, false);
    const stVector3 at = m_start.getTranslation();
    m_start_point = NearestPoint(centreLine(), at.x, at.z);
    clLap::create(HIGHWAY, 3, false);
    m_player_runner = clLap::entry(0, at.x, at.y, at.z, false, clLap::OWNER_PLAYER, false);
}

// The destructor body runs before the members are destroyed, so the tracker goes while the set-up
// and its centre line still exist.
clRivalWorld::~clRivalWorld() { clLap::destroy(); }

// The reference points into the set-up's data and ends with this world.
const std::vector<stVector3>& clRivalWorld::centreLine() const { return m_set_up->getLineData(false).point; }

clMatrix clRivalWorld::alongTrack(float distance) const
{
    const std::vector<stVector3>& line = centreLine();
    const int n = static_cast<int>(line.size());
    stVector3 at = m_start.getTranslation();
    // The start's forward axis serves until a step with length is taken, so a distance of zero or
    // less returns the start posture.
    float dx = m_start.m[8];
    float dz = m_start.m[10];
    // Begins one past the nearest point, as the nearest itself may lie slightly behind the start
    // and would turn the first step backwards.
    int next = (m_start_point + 1) % n;
    float left = distance;
    // Walks from point to point, using up `left`. On the jump road with points 20 apart, 50 units
    // take two whole steps to z -2960, then 10 of the next 20, ending at -2950. The guard bounds
    // the walk to 100 rounds, so points that all coincide can't keep it going.
    for (int guard = 0; guard < 100 * n && left > 0.0f; ++guard) {
        const stVector3& p = line[static_cast<size_t>(next)];
        const float sx = p.x - at.x;
        const float sz = p.z - at.z;
        const float step = std::sqrt(sx * sx + sz * sz);
        // Coinciding points have no direction, so the last one is kept; Facing would otherwise
        // divide by zero.
        if (step > 0.0f) {
            dx = sx;
            dz = sz;
        }
        // `left` is above zero here, so a step that reaches it is too, and the division by `step`
        // is defined.
        if (step >= left) {
            at = {at.x + sx * left / step, 0.0f, at.z + sz * left / step};
            break;
        }
        left -= step;
        at = p;
        next = (next + 1) % n;
    }
    return Facing(at, dx, dz);
}

void clRivalWorld::movePlayer(const clMatrix& matrix) const { clLap::setPos(m_player_runner, &matrix); }

void clRivalWorld::updateLaps() { clLap::update(4, -2); }

std::string RivalCharaPath(int rival)
{
    // Asks for rival + 1 names so that the last one carries the index `rival`: rival 2 gets the
    // name ending in _2.lua. `rival` must be 0 or more, since back() needs a list that isn't
    // empty.
    return std::string(nsSetUp::CHARA_FOLDER) + FixtureCharaNames(0, HIGHWAY, rival + 1).back();
}
