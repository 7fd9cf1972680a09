#include "race/clLap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "common/system/teSingleton.h"
#include "race/clWorkSpace.h"
#include "race/setup/clCPUSetUp.h"
#include "race/setup/nsSetUp.h"

namespace {

// The point of each course's centre line past which a runner on its final lap has
// passed the final corner; course 5 has a goal line but no such point.
constexpr std::array<int, clEffCourseType::NUM> final_corner_point = {163, 146, 120, 186, 115};

// Which stir motion follows each overtake, by the runner's stir count.
constexpr std::array<int, 20> STIR_MOTION_TABLE = {0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0, 1, 1, 0, 1, 0};

// From this point of a lap on, points 0..9 are held past the point count.
constexpr int LAP_START_POINT = 51;
constexpr int HELD_POINT_MAX = 9;
// A runner whose every point of the window is passed is searched for on ahead up to this
// share of the line.
constexpr int SEARCH_AHEAD_SHARE = 4;
constexpr int LOOK_TIME = 240;
constexpr int OVERTAKE_WAIT = 10;
constexpr float STIR_DISTANCE2 = 2500.0f;
constexpr float LOOK_NEAR = 75.0f;
constexpr float LOOK_FAR = 80.0f;
constexpr int RESERVED_POINTS = 512;

struct stLapTable {
    int course = -1;
    std::vector<stVector3> center;  // the set-up's centre line, point 0 on the goal line
    std::vector<float> distance;    // from point i - 1 to point i (point 0: from the last)
    std::vector<float> length;      // from point i to i + 1 (the last: to point 0), then 0
    float lineLength = 0.0f;
    std::array<float, 4> goalLine{};  // x1, z1, x2, z2
    int finalLap = 0;
    std::array<clLap::_stlap, clLap::ENTRY_MAX> entries{};
    int entryNum = 0;
    bool debug = false;
};

stLapTable l_table;

bool IsCreated() { return l_table.course >= 0; }

int PointCount() { return static_cast<int>(l_table.center.size()); }

// An index brought into 0..count - 1.
int Wrap(int point)
{
    const int count = PointCount();
    return (point % count + count) % count;
}

float DistanceXZ(const stVector3& a, const stVector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

bool InUse(const clLap::_stlap& lap) { return lap.owner != -1; }

bool IsRacing(const clLap::_stlap& lap) { return InUse(lap) && !lap.goal && lap.state >= clLap::LAP_STATE_RACE; }

clLap::_stlap* Slot(int slot)
{
    if (!IsCreated() || slot < 0 || slot >= clLap::ENTRY_MAX) {
        return nullptr;
    }
    return &l_table.entries[static_cast<std::size_t>(slot)];
}

// How far the runner still has to go along the segment into its point + k, or -1 when
// it has passed that point (its position projects beyond it).
float RemainingTo(const clLap::_stlap& lap, int k)
{
    const stVector3& q = l_table.center[static_cast<std::size_t>(Wrap(lap.point + k))];
    const stVector3& p = l_table.center[static_cast<std::size_t>(Wrap(lap.point + k - 1))];
    const float ax = lap.pos.x - q.x;
    const float az = lap.pos.z - q.z;
    const float bx = p.x - q.x;
    const float bz = p.z - q.z;
    const float v = std::sqrt(ax * ax + az * az);
    const float w = std::sqrt(bx * bx + bz * bz);
    if (w == 0.0f) {
        return -1.0f;
    }
    if (v == 0.0f) {
        return 0.0f;
    }
    const float cosine = (ax * bx + az * bz) / (v * w);
    return cosine >= 0.0f ? cosine * v : -1.0f;
}

// Moves the runner's point to the first of its point + start .. + window - 1 that it
// has not passed, or, past them all, to the first on ahead within a quarter of the line:
// a runner that came further than the window must not leave its point behind, where the
// point would stay (every point after it passed) until the runner came round to lie
// behind it, and then walk back through the lap. From point 51 of a lap on, points 0..9
// are held past the count.
void SearchPoint(clLap::_stlap& lap, int start, int window)
{
    const int end = std::max(window, PointCount() / SEARCH_AHEAD_SHARE);
    for (int k = start; k < end; ++k) {
        const float remaining = RemainingTo(lap, k);
        if (remaining < 0.0f) {
            continue;
        }
        lap.point = Wrap(lap.point + k);
        lap.length = remaining;
        if (!lap.lapStart && lap.point < LAP_START_POINT) {
            return;
        }
        lap.lapStart = true;
        if (lap.point <= HELD_POINT_MAX) {
            lap.point += PointCount();
        }
        return;
    }
}

// The runner's point starts a lap along the line: a point held past the count comes
// below it, and points 0..9 are held again only once the runner has reached point 51.
void RestartLine(clLap::_stlap& lap)
{
    lap.lapStart = false;
    lap.lapArm = false;
    if (lap.point >= PointCount()) {
        lap.point -= PointCount();
    }
}

bool IsReported(const clLap::_stlap& lap) { return lap.reportedLap >= 0; }

// The lap the runner's point lies on: a reported runner's copy rides on its road lap.
int RoadLap(const clLap::_stlap& lap) { return IsReported(lap) ? lap.roadLap : lap.lap; }

// How far the runner is along the line since its lap 0 began, in points: a point held
// past the count lies on the next lap. Ranks and distances go by it.
int RoadPoint(const clLap::_stlap& lap) { return RoadLap(lap) * PointCount() + lap.point; }

// A reported runner's copy moves along the line the shorter way round from where it was
// (`from`, its point before this update, held or not; the search moves a point by a
// quarter of the line at most): past point 0 its road lap turns, forward or back, and
// its point is held at no update's end. Points 0..9 are held again only once it has come
// to point 51 of the road lap it rides on.
void FollowRoad(clLap::_stlap& lap, int from)
{
    const int count = PointCount();
    const int step = Wrap(lap.point - from + count / 2) - count / 2;
    const int road = lap.roadLap * count + from + step;
    const int roadLap = (road - Wrap(road)) / count;
    if (roadLap != lap.roadLap) {
        lap.lapStart = roadLap < lap.roadLap;
        lap.roadLap = roadLap;
    }
    lap.point = Wrap(road);
}

// A reported lap is taken at once, whether the copy has come over the line here yet or
// not. The road lap stays the lap, one more while the copy is in the first half of the
// line (it came over before the report), or one less in the second half (the report came
// first): any other is a pass missed or counted twice here, and the lap stands for it.
void FollowReport(clLap::_stlap& lap)
{
    lap.lap = std::max(lap.lap, lap.reportedLap);
    const bool firstHalf = lap.point < PointCount() / 2;
    const int ahead = lap.roadLap - lap.lap;
    if (ahead != 0 && !(ahead == 1 && firstHalf) && !(ahead == -1 && !firstHalf)) {
        lap.roadLap = lap.lap;
    }
}

// The runner's point, its lap (by the goal line, or as reported) and the arming.
void Advance(clLap::_stlap& lap, int window, int start)
{
    const int from = lap.point;
    SearchPoint(lap, start, window);
    if (IsReported(lap)) {
        FollowRoad(lap, from);
        FollowReport(lap);
    } else if (lap.lapArm && clLap::checkGoalLine(lap.pos.x, lap.pos.z, lap.prevPos.x, lap.prevPos.z)) {
        ++lap.lap;
        RestartLine(lap);
    }
    const int count = PointCount();
    if (count / 3 <= lap.point && lap.point <= 2 * count / 3) {
        lap.lapArm = true;
    }
    lap.prevRank = lap.rank;
}

bool IsFinishing(const clLap::_stlap& lap) { return lap.lap > l_table.finalLap; }

// Whether a runs ahead of b: finishing this update when b is not (a reported runner
// wherever its copy is, so that the finished keep their ranks in the order they
// finished), further along the line, or nearer the same point.
bool RunsAhead(const clLap::_stlap& a, const clLap::_stlap& b)
{
    if (IsFinishing(a) != IsFinishing(b)) {
        return IsFinishing(a);
    }
    if (RoadPoint(a) != RoadPoint(b)) {
        return RoadPoint(a) > RoadPoint(b);
    }
    return a.length < b.length;
}

// Finished runners keep their ranks; the racing ones are ranked behind them. The walk
// over the slots decides between runners that run level.
void Rank()
{
    std::array<bool, clLap::ENTRY_MAX> marked{};
    int next = 0;
    int left = 0;
    for (std::size_t s = 0; s < marked.size(); ++s) {
        clLap::_stlap& lap = l_table.entries[s];
        if (!InUse(lap)) {
            continue;
        }
        if (lap.goal) {
            ++next;
        } else if (lap.state >= clLap::LAP_STATE_RACE) {
            marked[s] = true;
            lap.rank = -1;
            ++left;
        }
    }
    l_table.entryNum = left;
    while (left > 0) {
        for (std::size_t s = 0; s < marked.size(); ++s) {
            if (!marked[s]) {
                continue;
            }
            std::size_t best = s;
            for (std::size_t t = 0; t < marked.size(); ++t) {
                if (marked[t] && RunsAhead(l_table.entries[t], l_table.entries[best])) {
                    best = t;
                }
            }
            l_table.entries[best].rank = next++;
            marked[best] = false;
            --left;
        }
    }
}

bool HasFinalCorner() { return l_table.course < clEffCourseType::NUM; }

// Clears this frame's cues and marks finishes; gives the number of runners still racing.
int Finish()
{
    int racing = 0;
    for (clLap::_stlap& lap : l_table.entries) {
        if (!IsRacing(lap)) {
            continue;
        }
        lap.action = -1;
        if (lap.lookTimer > 0) {
            --lap.lookTimer;
        }
        if (IsFinishing(lap)) {
            lap.goal = true;
        }
        if (RoadLap(lap) == l_table.finalLap && HasFinalCorner() &&
            lap.point >= final_corner_point[static_cast<std::size_t>(l_table.course)]) {
            lap.finalCorner = true;
        }
        ++racing;
    }
    return racing;
}

int SlotOf(const clLap::_stlap& lap) { return static_cast<int>(&lap - l_table.entries.data()); }

clLap::_stlap* Ranked(int rank)
{
    for (clLap::_stlap& lap : l_table.entries) {
        if (InUse(lap) && lap.rank == rank) {
            return &lap;
        }
    }
    return nullptr;
}

// The centre line's direction at the runner's point, in x and z.
stVector3 LineDirection(const clLap::_stlap& lap)
{
    const stVector3& from = l_table.center[static_cast<std::size_t>(Wrap(lap.point))];
    const stVector3& to = l_table.center[static_cast<std::size_t>(Wrap(lap.point + 1))];
    return {to.x - from.x, 0.0f, to.z - from.z};
}

// Whether `pos` lies ahead of the runner along the centre line.
bool AheadAlongLine(const stVector3& pos, const clLap::_stlap& lap)
{
    const stVector3 dir = LineDirection(lap);
    return (pos.x - lap.pos.x) * dir.x + (pos.z - lap.pos.z) * dir.z > 0.0f;
}

bool MovedUp(const clLap::_stlap& lap) { return lap.rank < lap.prevRank; }

// Once the runner is 50 units clear of the one it overtook, and ahead of it along the
// line, it stirs.
void Stir(clLap::_stlap& runner)
{
    const clLap::_stlap& other = l_table.entries[static_cast<std::size_t>(runner.overtaken)];
    const float dx = runner.pos.x - other.pos.x;
    const float dy = runner.pos.y - other.pos.y;
    const float dz = runner.pos.z - other.pos.z;
    if (dx * dx + dy * dy + dz * dz < STIR_DISTANCE2) {
        return;
    }
    if (AheadAlongLine(runner.pos, other)) {
        runner.action = clLap::checkStir(runner.stirCount, &runner.matrix, &other.matrix);
        runner.stirCount = (runner.stirCount + 1) % static_cast<int>(STIR_MOTION_TABLE.size());
    }
    runner.overtaken = -1;
}

// During the race, the rider of each runner that has the player's bike just behind it
// (or is the player's bike) looks back, or, having overtaken, stirs.
void RaceCues(int racing)
{
    for (int r = 1; r < racing; ++r) {
        clLap::_stlap* runner = Ranked(r - 1);
        if (runner == nullptr || !runner->actionEnable) {
            continue;
        }
        if (const clLap::_stlap* next = Ranked(r)) {
            if (runner->overtakeCount > 0) {
                --runner->overtakeCount;
            } else if (runner->kind == clLap::OWNER_PLAYER || next->kind == clLap::OWNER_PLAYER) {
                if (MovedUp(*runner)) {
                    runner->overtaken = SlotOf(*next);
                } else {
                    runner->action = clLap::checkLook(&runner->matrix, &next->matrix);
                    if (runner->action != -1) {
                        runner->lookTimer = LOOK_TIME;
                    }
                }
            }
        }
        if (runner->overtaken >= 0) {
            Stir(*runner);
        }
    }
}

// Before the start, a demo rival that passes the player's bike looks to the side it
// passed on.
void DemoCues(int racing)
{
    for (int r = 1; r < racing; ++r) {
        clLap::_stlap* runner = Ranked(r - 1);
        if (runner == nullptr || runner->kind != clLap::OWNER_ENEMY_SUB || !runner->actionEnable) {
            continue;
        }
        if (MovedUp(*runner)) {
            for (const clLap::_stlap& other : l_table.entries) {
                if (InUse(other) && other.rank >= r - 1) {
                    if (other.kind == clLap::OWNER_PLAYER) {
                        runner->overtaken = SlotOf(other);
                    }
                    break;
                }
            }
        }
        if (runner->overtaken < 0) {
            continue;
        }
        const clLap::_stlap& other = l_table.entries[static_cast<std::size_t>(runner->overtaken)];
        if (AheadAlongLine(runner->pos, other)) {
            const stVector3 dir = LineDirection(other);
            const float cross = dir.x * (runner->pos.z - other.pos.z) - dir.z * (runner->pos.x - other.pos.x);
            runner->action = cross < 0.0f ? 1 : 0;
            runner->overtaken = -1;
        }
    }
}

void Cues(int racing)
{
    const clWorkSpace* work = clWorkSpace::getInstance();
    if (work == nullptr) {
        return;
    }
    if (!work->isStart()) {
        DemoCues(racing);
    } else if (!work->isGoal()) {
        RaceCues(racing);
    }
}

// The x-z offset from self's position to other's.
stVector3 Offset(const clMatrix& self, const clMatrix& other)
{
    return {other.m[12] - self.m[12], 0.0f, other.m[14] - self.m[14]};
}

bool OnNegativeSide(const clMatrix& self, const stVector3& offset)
{
    return offset.x * self.m[0] + offset.z * self.m[2] < 0.0f;
}

}  // namespace

void clLap::initialize()
{
    l_table.length.reserve(RESERVED_POINTS);
    nsLifecycle::note('+', "clLap");
}

bool clLap::create(int course, int finalLap, bool debug)
{
    if (IsCreated() || course < 0 || course > nsSetUp::GOAL_LINE_NUM - 1) {
        return false;
    }
    const clCPUSetUp* setUp = clCPUSetUp::getInstance();
    if (setUp == nullptr) {
        return false;
    }
    const stCenterLine& line = setUp->getLineData(false);
    if (line.point.empty()) {
        return false;
    }
    l_table.center = line.point;
    const std::size_t count = l_table.center.size();
    l_table.distance.resize(count);
    l_table.length.assign(count + 1, 0.0f);
    l_table.lineLength = 0.0f;
    for (std::size_t i = 0; i < count; ++i) {
        const stVector3& here = l_table.center[i];
        l_table.distance[i] = DistanceXZ(l_table.center[(i + count - 1) % count], here);
        l_table.length[i] = DistanceXZ(here, l_table.center[(i + 1) % count]);
        l_table.lineLength += l_table.length[i];
    }
    std::copy_n(nsSetUp::goal_line_list[course], l_table.goalLine.size(), l_table.goalLine.begin());
    l_table.finalLap = finalLap;
    for (_stlap& lap : l_table.entries) {
        lap.owner = -1;
    }
    l_table.entryNum = 0;
    l_table.debug = debug;
    l_table.course = course;
    return true;
}

void clLap::destroy()
{
    l_table.center.clear();
    l_table.distance = {};
    l_table.course = -1;
}

int clLap::entry(int owner, float x, float y, float z, bool action, enOwnerID kind, bool waiting)
{
    if (!IsCreated() || owner == -1) {
        return -1;
    }
    for (_stlap& lap : l_table.entries) {
        if (InUse(lap)) {
            continue;
        }
        lap = _stlap{};
        lap.owner = owner;
        lap.rank = ENTRY_MAX;
        lap.prevRank = ENTRY_MAX;
        lap.overtakeCount = OVERTAKE_WAIT;
        lap.overtaken = -1;
        lap.action = -1;
        lap.actionEnable = action;
        lap.lapStart = true;
        lap.lapArm = true;
        lap.reportedLap = -1;
        lap.kind = kind;
        lap.state = waiting ? LAP_STATE_WAIT : LAP_STATE_RACE;
        lap.pos = lap.prevPos = {x, y, z};
        lap.matrix = clMatrix::identity();
        SearchPoint(lap, 0, PointCount());
        return SlotOf(lap);
    }
    return -1;
}

void clLap::del(int slot)
{
    if (_stlap* lap = Slot(slot)) {
        lap->owner = -1;
    }
}

clLap::_stlap* clLap::getStLap(int slot) { return Slot(slot); }

clLap::_stlap* clLap::searchStLap(int owner)
{
    if (!IsCreated() || owner == -1) {
        return nullptr;
    }
    for (_stlap& lap : l_table.entries) {
        if (lap.owner == owner) {
            return &lap;
        }
    }
    return nullptr;
}

void clLap::setState(int slot, enLapState state)
{
    if (_stlap* lap = Slot(slot)) {
        lap->state = state;
    }
}

void clLap::setReportedLap(int slot, int lap)
{
    if (_stlap* runner = Slot(slot)) {
        if (!IsReported(*runner)) {
            runner->roadLap = runner->lap;
        }
        runner->reportedLap = std::max({runner->reportedLap, lap, 0});
    }
}

void clLap::setPos(int slot, const clMatrix* matrix)
{
    if (matrix == nullptr) {
        return;
    }
    if (_stlap* lap = Slot(slot)) {
        lap->prevPos = lap->pos;
        lap->pos = matrix->getTranslation();
        lap->matrix = *matrix;
    }
}

void clLap::setPos(int slot, float x, float y, float z)
{
    if (_stlap* lap = Slot(slot)) {
        lap->prevPos = lap->pos;
        lap->pos = {x, y, z};
    }
}

void clLap::update(int window, int start)
{
    if (!IsCreated()) {
        return;
    }
    l_table.entryNum = 0;
    for (_stlap& lap : l_table.entries) {
        if (InUse(lap) && !lap.goal) {
            Advance(lap, window, start);
        }
    }
    Rank();
    Cues(Finish());
}

int clLap::getPoint(int slot)
{
    const _stlap* lap = Slot(slot);
    return lap != nullptr ? Wrap(lap->point) : 0;
}

int clLap::getRoadLap(int slot)
{
    const _stlap* lap = Slot(slot);
    return lap != nullptr ? RoadLap(*lap) : 0;
}

float clLap::getRunDistance(int slot)
{
    const _stlap* lap = Slot(slot);
    if (lap == nullptr) {
        return 0.0f;
    }
    // A point held past the count lies on the next lap.
    float run = static_cast<float>(RoadLap(*lap)) * l_table.lineLength;
    for (int i = 0; i < lap->point; ++i) {
        run += l_table.length[static_cast<std::size_t>(Wrap(i))];
    }
    if (lap->length > 0.0f) {
        run -= lap->length;
    }
    return run;
}

float clLap::getLineLength(int a, int b)
{
    const _stlap* from = Slot(a);
    const _stlap* to = Slot(b);
    if (from == nullptr || to == nullptr) {
        return 0.0f;
    }
    if (RoadPoint(*to) < RoadPoint(*from)) {
        return -getLineLength(b, a);
    }
    float length = 0.0f;
    const int end = from->point + RoadPoint(*to) - RoadPoint(*from);
    for (int i = from->point; i < end; ++i) {
        length += l_table.length[static_cast<std::size_t>(Wrap(i))];
    }
    if (from->length > 0.0f) {
        length += from->length;
    }
    if (to->length > 0.0f) {
        length -= to->length;
    }
    return length;
}

float clLap::calcDistance(int a, int b)
{
    if (!IsCreated() || a < 0 || b < 0 || a >= l_table.entryNum || b >= l_table.entryNum) {
        return 0.0f;
    }
    const _stlap& first = l_table.entries[static_cast<std::size_t>(a)];
    const _stlap& second = l_table.entries[static_cast<std::size_t>(b)];
    const bool firstAhead = first.rank < second.rank;
    const _stlap& ahead = firstAhead ? first : second;
    const _stlap& behind = firstAhead ? second : first;
    float distance = 0.0f;
    const int end = behind.point + RoadPoint(ahead) - RoadPoint(behind);
    for (int i = behind.point + 1; i <= end; ++i) {
        distance += l_table.distance[static_cast<std::size_t>(Wrap(i))];
    }
    distance += behind.length - ahead.length;
    return firstAhead ? distance : -distance;
}

int clLap::getOffset(const _stlap* lap, int n) { return IsCreated() && lap != nullptr ? Wrap(lap->point + n) : 0; }

bool clLap::checkGoal(int slot)
{
    const _stlap* lap = Slot(slot);
    return lap != nullptr && lap->goal;
}

bool clLap::checkGoal()
{
    if (!IsCreated()) {
        return false;
    }
    for (const _stlap& lap : l_table.entries) {
        if (InUse(lap) && lap.goal) {
            return true;
        }
    }
    return false;
}

bool clLap::checkGoalAll()
{
    if (!IsCreated()) {
        return false;
    }
    for (const _stlap& lap : l_table.entries) {
        if (InUse(lap) && !lap.goal) {
            return false;
        }
    }
    return true;
}

int clLap::getTopLap()
{
    const _stlap* top = IsCreated() ? Ranked(0) : nullptr;
    return top != nullptr ? top->lap : 0;
}

int clLap::getFinalLap() { return IsCreated() ? l_table.finalLap : 0; }

int clLap::getEntryNum() { return IsCreated() ? l_table.entryNum : 0; }

int clLap::getCenterMax() { return IsCreated() ? PointCount() : 0; }

bool clLap::isDebug() { return l_table.debug; }

bool clLap::checkLineCross(float x1, float z1, float x2, float z2, float x3, float z3, float x4, float z4)
{
    const float ax = x2 - x1;
    const float az = z2 - z1;
    const float bx = x4 - x3;
    const float bz = z4 - z3;
    if ((ax == 0.0f && az == 0.0f) || (bx == 0.0f && bz == 0.0f)) {
        return false;
    }
    float det = ax * bz - az * bx;
    if (det == 0.0f) {
        return false;
    }
    const float cx = x3 - x1;
    const float cz = z3 - z1;
    // Where along each segment they meet, scaled by the determinant: both within 0..det.
    float t = cx * bz - cz * bx;
    float u = cx * az - cz * ax;
    if (det < 0.0f) {
        det = -det;
        t = -t;
        u = -u;
    }
    return t >= 0.0f && t <= det && u >= 0.0f && u <= det;
}

bool clLap::checkGoalLine(float x, float z, float px, float pz)
{
    const std::array<float, 4>& goal = l_table.goalLine;
    return IsCreated() && checkLineCross(goal[0], goal[1], goal[2], goal[3], x, z, px, pz);
}

int clLap::checkLook(const clMatrix* self, const clMatrix* other)
{
    if (self == nullptr || other == nullptr) {
        return -1;
    }
    const stVector3 offset = Offset(*self, *other);
    const float distance = std::sqrt(offset.x * offset.x + offset.z * offset.z);
    if (distance < LOOK_NEAR || distance > LOOK_FAR) {
        return -1;
    }
    if (offset.x * self->m[8] + offset.z * self->m[10] > 0.0f) {
        return -1;
    }
    return OnNegativeSide(*self, offset) ? 1 : 0;
}

int clLap::checkStir(int count, const clMatrix* self, const clMatrix* other)
{
    if (self == nullptr || other == nullptr) {
        return -1;
    }
    const int side = OnNegativeSide(*self, Offset(*self, *other)) ? 1 : 0;
    const bool inTable = count >= 0 && count < static_cast<int>(STIR_MOTION_TABLE.size());
    const int motion = STIR_MOTION_TABLE[static_cast<std::size_t>(inTable ? count : 0)];
    return side + (motion == 1 ? 4 : 2);
}
