/*
 * Reads a course's traffic table and the car records through Lua scripts, then turns rider
 * progress, or two frame counters on course 4, into requests for cars. `update` sets `m_request`
 * and moves `m_current`; `createOtherCar` turns that state back into an entry, finds its place on
 * the traffic line, tests it against the postures gathered in `m_matrix_list`, and renews the
 * slot. One flag holds the request, so it has to be served before the next `update` in rider mode,
 * or the earlier entry gets no car. The posture list has to be filled before serving and cleared
 * afterwards.
 */
#include "race/clGenerator.h"

#include <algorithm>
#include <cmath>

#include "common/draw/DebugDraw.h"
#include "common/lua/clLuaObject.h"
#include "common/system/RangeError.h"
#include "race/clLap.h"
#include "race/clOtherCar.h"
#include "race/clRaceLink.h"
#include "race/clWorkSpace.h"
#include "race/setup/clCPUSetUp.h"

namespace {

// Applied to the top and start speeds as they are loaded: 100 in the script becomes 4.6685. The
// acceleration is stored unscaled.
constexpr float KMH_TO_UNIT = 0.046685f;
// The two ranges are squares, compared with squared distances so that no root is needed.
constexpr float START_REACH2 = 202500.0f;  // 450 units
constexpr float TAKEN_RANGE2 = 6400.0f;    // 80 units
constexpr float TAKEN_SIDE = 10.0f;
constexpr int FACTORY = 4;
constexpr int SEAT_NUM = 4;

// Per course: the single-race file, then the other one.
const char* const FILES[5][2] = {
    {"data/cpu/syutokou_other_s.txt", "data/cpu/syutokou_other_b.txt"},
    {"data/cpu/yukimichi_other_s.txt", "data/cpu/yukimichi_other_b.txt"},
    {"data/cpu/honmachi_other_s.txt", "data/cpu/honmachi_other_b.txt"},
    {"data/cpu/wangan_other_s.txt", "data/cpu/wangan_other_b.txt"},
    {"data/cpu/koujyou_other_s.txt", "data/cpu/koujyou_other_b.txt"},
};

const std::vector<stCPULine> NO_LINES;
const stCenterLine NO_CENTER;

// A script function's number result for integer arguments; 0 when it does not run.
template <class... tArgs>
double Ask(clLuaObject& lua, const char* format, const char* function, tArgs... args)
{
    // A failed call returns before `finish`, which is reached only after a call that ran and whose
    // result has been read.
    if (!lua.call(format, function, args...)) {
        return 0.0;
    }
    const double value = lua.getResultNumber();
    lua.finish();
    return value;
}

int AskInt(clLuaObject& lua, const char* function, int j)
{
    return static_cast<int>(LuaNumberToInteger(Ask(lua, "%s%d", function, j)));
}

float AskFloat(clLuaObject& lua, const char* function, int j)
{
    return static_cast<float>(Ask(lua, "%s%d", function, j));
}

float PlanDist2(const stVector3& a, float x, float z)
{
    const float dx = a.x - x;
    const float dz = a.z - z;
    return dx * dx + dz * dz;
}

}  // namespace

clGenerator::clGenerator(int course, bool battle)
    : m_lines(clCPUSetUp::getInstance() != nullptr ? &clCPUSetUp::getInstance()->getCPULineData(false) : &NO_LINES),
      m_counter_mode(course == FACTORY),
      m_course(course >= 0 && course < COURSE_NUM ? course : FACTORY),
      m_center(clCPUSetUp::getInstance() != nullptr ? &clCPUSetUp::getInstance()->getLineData(false) : &NO_CENTER)
{
    // Needs `m_course` from the initialiser list, since the weights loaded here depend on the
    // course.
    loadOtherCarData_();
    const clWorkSpace* work = clWorkSpace::getInstance();
    // Without a work space the race counts as single, unless `battle` says otherwise.
    const bool single = !battle && (work == nullptr || work->getGameMode() == GAME_MODE_SINGLE);
    init(getFilePath(course, single));
    const clCPUSetUp* setUp = clCPUSetUp::getInstance();
    // Room for one posture per table entry, one more, and each enemy and traffic car: 12 entries,
    // 3 enemies and 8 cars give 24. The `max` calls keep a negative count from turning into a huge
    // `size_t`.
    const size_t vehicles = m_entry.size() + 1 +
                            (setUp != nullptr ? static_cast<size_t>(std::max(0, setUp->getEnemyMax())) +
                                                    static_cast<size_t>(std::max(0, setUp->getOtherCarMax()))
                                              : 0);
    m_matrix_list.reserve(vehicles);
    m_weight_list.reserve(vehicles);
    // The counters start at their limits, so the first `runCounters_` takes counter 0 to 601, past
    // 600, and requests entry 0 at once instead of after 600 frames.
    m_counter = AUTO_GENERATE_MAX;
}

clGenerator::~clGenerator() = default;

const char* clGenerator::getFilePath(int course, bool single)
{
    const int c = course >= 0 && course < 4 ? course : FACTORY;
    return FILES[c][single ? 0 : 1];
}

void clGenerator::init(const char* path)
{
    // The reset comes before the null test: a null path still drops a pending request and restarts
    // at entry 0, but keeps the table already loaded.
    m_current = 0;
    m_rotate = 0;
    m_follow_seat = 0;
    m_rank_index = 0;
    clearRequest_();
    if (path == nullptr) {
        return;
    }
    const clRaceLink* link = clRaceLink::getInstance();
    // A linked battle starts by following the lowest seat that is a field member; with none, seat
    // 0 stays.
    if (clRaceLink::battleExists()) {
        for (int seat = 0; seat < SEAT_NUM; ++seat) {
            if (link->isFieldMember(seat)) {
                m_follow_seat = seat;
                break;
            }
        }
    }
    clLuaObject lua;
    lua.load("data/lua/cpu/generate_info.lua");
    if (lua.call("%s%s", "MakeGenerateData", path)) {
        lua.finish();
    }
    // The length is clamped as a 64-bit number before it is narrowed, so a huge value ends at
    // `ENTRY_LIMIT` instead of overflowing `int`.
    const int64_t length = LuaNumberToInteger(Ask(lua, "%s", "GetLength"));
    // A negative length reads as an empty table.
    const int count = static_cast<int>(std::clamp<int64_t>(length, 0, ENTRY_LIMIT));
    m_entry.clear();
    m_entry.reserve(static_cast<size_t>(count));
    for (int j = 0; j < count; ++j) {
        // The values go into `stGenerateEntry` by position, so their order here must match the
        // order of its fields.
        m_entry.push_back({AskInt(lua, "GetLap", j), AskInt(lua, "GetPoint", j), AskFloat(lua, "GetX", j),
                           AskFloat(lua, "GetZ", j), AskInt(lua, "GetLineNum", j), AskInt(lua, "GetCarType", j),
                           AskInt(lua, "GetCarColor", j)});
    }
    // Opened in the same Lua state, after the table has been read. The two globals set the range
    // of `spotTaken_` and the gap at which the battle `update` changes riders.
    lua.addOpen("data/lua/cpu/cpu_config.lua");
    m_radius = lua.get<int>("OTHERCAR_GENERATE_RADIUS");
    m_transfer = lua.get<int>("GENERATE_TRANSTER_POINT");
}

void clGenerator::loadOtherCarData_()
{
    clLuaObject lua;
    lua.load("data/lua/cpu/othercarData.lua");
    lua.addOpen("data/lua/cpu/othercarData_base.lua");
    for (int i = 0; i < CAR_TYPE_NUM; ++i) {
        cchc::stHitData& hit = m_hit[i];
        for (int j = 0; j < 4; ++j) {
            // Values 0 and 1 of each corner become x and z; the corners lie flat at y 0.
            hit.corner[j] = {static_cast<float>(Ask(lua, "%s%d%d%d", "getHitAreaValue", i, j, 0)), 0.0f,
                             static_cast<float>(Ask(lua, "%s%d%d%d", "getHitAreaValue", i, j, 1))};
        }
        hit.height = AskFloat(lua, "getHeight", i);
        // Hit data is kept per type, not per course, so the tenfold weight of course 4 is worked
        // in at load: 1.5 becomes 15 there.
        hit.weight = AskFloat(lua, "getWeight", i) * (m_course == FACTORY ? 10.0f : 1.0f);
        hit.impact = AskFloat(lua, "getSpdResist", i);
        for (int k = 0; k < 3; ++k) {
            hit.engineResist[k] = static_cast<float>(Ask(lua, "%s%d%d", "getEngineResist", i, k));
            hit.engineBoostResist[k] = static_cast<float>(Ask(lua, "%s%d%d", "getEngineBoostResist", i, k));
        }
        for (int k = 0; k < COURSE_NUM; ++k) {
            stOtherCarData& d = m_data[i][k];
            d.maxSpeed = static_cast<float>(Ask(lua, "%s%d%d", "getMaxSpeed", i, k)) * KMH_TO_UNIT;
            d.startSpeed = static_cast<float>(Ask(lua, "%s%d%d", "getStartSpeed", i, k)) * KMH_TO_UNIT;
            d.acceleration = static_cast<float>(Ask(lua, "%s%d%d", "getAcceleration", i, k));
            d.grip = static_cast<float>(Ask(lua, "%s%d%d", "getGrip", i, k));
            d.steerBrake = static_cast<float>(Ask(lua, "%s%d%d", "getSteerBrake", i, k));
            // The five course records of a type share one hit record inside this object, so the
            // pointer is good only while the generator lives.
            d.hitData = &m_hit[i];
        }
    }
}

// Counts both timers each frame and requests entry 0 or 1 when its timer passes its limit. The
// timers go on counting while a request is pending: if both are due, entry 0 goes first, and entry
// 1 follows on the first call after that request has been cleared. After a reset to 0, timer 0 is
// due again on the 601st call.
void clGenerator::runCounters_()
{
    for (int i = 0; i < 2; ++i) {
        ++m_counter[static_cast<size_t>(i)];
        if (m_counter[static_cast<size_t>(i)] > AUTO_GENERATE_MAX[static_cast<size_t>(i)] && !m_request &&
            i < getEntryNum()) {
            m_counter[static_cast<size_t>(i)] = 0;
            m_current = i;
            m_request = true;
        }
    }
}

void clGenerator::update(int runner, int lapHint, bool loop)
{
    if (m_entry.empty()) {
        return;
    }
    if (m_counter_mode) {
        runCounters_();
        return;
    }
    const int count = getEntryNum();
    // Without `loop`, `m_current` reaches `count` after the last entry and stays there, so the
    // table runs through once.
    if (runner < 0 || !(loop || m_current < count) || m_current >= count) {
        return;
    }
    const clLap::_stlap* lap = clLap::getStLap(runner);
    if (lap == nullptr) {
        return;
    }
    const int L = lapHint == -1 ? lap->lap : lapHint;
    const int P = lap->point;
    const stGenerateEntry& e = m_entry[static_cast<size_t>(m_current)];
    // A point of 0 skips the position test altogether, the entry's lap included.
    if (e.point != 0) {
        // Only an exact match of lap and point raises the request. For an entry at lap 1, point
        // 40, a rider at point 39 waits, at 40 gets the car, and at 41 has missed it. The skip
        // below raises no request itself; the entry it picks is tested from the next call on.
        if (L < e.lap || (L == e.lap && e.point > P)) {
            return;
        }
        if (L > e.lap || e.point < P) {
            // The rider is past the entry: skip to the first entry still ahead of it.
            for (int k = m_current + 1; k < count; ++k) {
                const stGenerateEntry& next = m_entry[static_cast<size_t>(k)];
                if (next.point >= P || next.lap > L) {
                    m_current = k;
                    break;
                }
            }
            return;
        }
    }
    // Moved on before the car is made, so the entry to serve is the one before `m_current`, and a
    // request that is dropped is not tried again on the next frame.
    ++m_current;
    if (loop && m_current >= count) {
        m_current = 0;
    }
    m_request = true;
    m_renew = loop;
}

void clGenerator::update(const int* runners, const bool* present)
{
    if (m_counter_mode) {
        runCounters_();
        return;
    }
    if (runners == nullptr || present == nullptr) {
        return;
    }
    // Collects the present seats in rank order without holes: riders at ranks 0 and 2 become
    // places 0 and 1. A seat without a lap record is left out, and of two seats with the same rank
    // the lower one is taken.
    int n = 0;
    for (int r = 0; r < SEAT_NUM; ++r) {
        for (int k = 0; k < SEAT_NUM; ++k) {
            const clLap::_stlap* lap = present[k] ? clLap::getStLap(runners[k]) : nullptr;
            if (lap != nullptr && lap->rank == r) {
                m_rank_list[static_cast<size_t>(n++)] = {k, runners[k]};
                break;
            }
        }
    }
    const auto pointOf = [this](int b) {
        const clLap::_stlap* lap = clLap::getStLap(m_rank_list[static_cast<size_t>(b)][1]);
        return lap != nullptr ? lap->point : 0;
    };
    int b = 0;
    int lapHint = -1;
    if (n >= 2) {
        bool found = false;
        // Tries the leader first, then from the last rider forwards: with four riders 0, 3, 2, 1.
        // The first gap over `m_transfer` wins and the others are not compared. The leader's gap
        // is measured round the lap to the last rider: leader at 300, last at 100, 1000 points
        // give -200 + 1000 = 800. If no gap is large enough, the leader is followed.
        for (int i = 0; i < n && !found; ++i) {
            const int candidate = i == 0 ? 0 : n - i;
            const int front = candidate == 0 ? n - 1 : candidate - 1;
            int gap = pointOf(front) - pointOf(candidate);
            if (gap < 0) {
                gap += clLap::getCenterMax();
            }
            if (gap > m_transfer) {
                b = candidate;
                found = true;
            }
        }
        const int P = pointOf(b);
        // Compares rank places, not seats, so a swap of riders that leaves `b` the same keeps the
        // position in the table. When `b` changes, the table is searched again from the new
        // rider's point, on the leader's lap or the one after: leader on lap 2 at 300, new rider
        // at 250, gives lap 3 from point 250. The lap hint holds for this call only; later calls
        // use the rider's own lap.
        if (b != m_rank_index) {
            m_rank_index = b;
            const clLap::_stlap* leader = clLap::getStLap(m_rank_list[0][1]);
            const int a = (leader != nullptr ? leader->lap : 0) + (P < pointOf(0) ? 1 : 0);
            lapHint = a;
            for (int k = 0; k < getEntryNum(); ++k) {
                const stGenerateEntry& e = m_entry[static_cast<size_t>(k)];
                if (e.lap > a || (e.lap == a && e.point >= P)) {
                    m_current = k;
                    break;
                }
            }
        }
    }
    if (n == 0) {
        return;
    }
    const int previous = m_follow_seat;
    m_follow_seat = m_rank_list[static_cast<size_t>(b)][0];
    update(runners[m_follow_seat], lapHint, true);
    const clRaceLink* link = clRaceLink::getInstance();
    // Undone only after `update` has used the new seat: a rider who is no field member can still
    // trigger a car, but `getFollowSeat` keeps the earlier seat.
    if (clRaceLink::battleExists() && !link->isFieldMember(m_follow_seat)) {
        m_follow_seat = previous;
    }
}

int clGenerator::startPoint_(const stCPULine& line, float x, float z)
{
    const int count = std::min(line.num, static_cast<int>(line.point.size()));
    for (int n = 1; n < count; ++n) {
        const stVector3& p = line.point[static_cast<size_t>(n)].pos;
        const stVector3& q = line.point[static_cast<size_t>(n - 1)].pos;
        const float sx = x - p.x;
        const float sz = z - p.z;
        const float dx = p.x - q.x;
        const float dz = p.z - q.z;
        // The spot must lie behind point n and ahead of point n - 1, measured along the segment.
        // With points at z 0 and 100 and a spot at (5, 40), the products are -6000 and 4000, and
        // the squared distance 3625 is in reach, so n is returned. Both comparisons are strict: on
        // a straight, a spot exactly level with a point matches neither neighbouring segment.
        if (PlanDist2(p, x, z) <= START_REACH2 && sx * dx + sz * dz < 0.0f && dx * (x - q.x) + dz * (z - q.z) > 0.0f) {
            return n;
        }
    }
    return 0;
}

bool clGenerator::spotTaken_(const stCPULine& line, int n, float x, float z) const
{
    const int c = std::min(line.num, static_cast<int>(line.point.size()));
    // An empty line counts as free; it would also make the `% c` below divide by zero.
    if (c <= 0) {
        return false;
    }
    // The window reaches `m_radius` points either side of the spot's segment: n 50 and radius 3 on
    // a line of 200 points test the segments starting at 47 to 51.
    int s = n - m_radius;
    if (s < 0) {
        s += c;
    }
    int t = n - 1 + m_radius;
    if (t < 0) {
        t += c;
    } else if (t >= c) {
        t -= c;
    }
    for (int i = s; i < t; ++i) {
        const stVector3& a = line.point[static_cast<size_t>(i % c)].pos;
        const stVector3& b = line.point[static_cast<size_t>((i + 1) % c)].pos;
        const float ex = b.x - a.x;
        const float ez = b.z - a.z;
        const float l2 = ex * ex + ez * ez;
        const float l = std::sqrt(l2);
        // Two equal neighbouring points have no direction; zero is used instead of dividing by
        // zero.
        const float ux = l > 0.0f ? ex / l : 0.0f;
        const float uz = l > 0.0f ? ez / l : 0.0f;
        for (const clMatrix& m : m_matrix_list) {
            const float vx = m.m[12] - a.x;
            const float vz = m.m[14] - a.z;
            const float dx = m.m[12] - x;
            const float dz = m.m[14] - z;
            // The cross product is the vehicle's sideways distance from the segment's line, at
            // most 10 units either way. The vehicle must also be under 80 units from the spot: 79
            // gives 6241 and can block, exactly 80 gives 6400 and does not. Height plays no part.
            if (vx * ux + vz * uz <= l2 && std::fabs(vx * uz - vz * ux) <= TAKEN_SIDE &&
                dx * dx + dz * dz < TAKEN_RANGE2) {
                return true;
            }
        }
    }
    return false;
}

// Entries are checked before they index anything: a type outside 0..3 or a line outside
// the set is refused like a line beyond the set.
bool clGenerator::renew_(clOtherCar* slot, int entry, int point, bool flag)
{
    // Indexes without tests of its own: both callers have already checked the entry, line and
    // type.
    const stGenerateEntry& e = m_entry[static_cast<size_t>(entry)];
    // Otherwise the car's id is its entry number. Counter mode serves the same two entries again
    // and again, so it hands out rotating ids: with three traffic cars 0, 1, 2, 0.
    const int id = m_counter_mode ? m_rotate : entry;
    if (m_counter_mode) {
        const clCPUSetUp* setUp = clCPUSetUp::getInstance();
        const int slots = setUp != nullptr ? setUp->getOtherCarMax() : 0;
        m_rotate = slots > 0 ? (m_rotate + 1) % slots : 0;
    }
    slot->renew(e.x, e.z, e.line, point, e.type, id, e.color, &m_data[e.type][m_course], flag);
    return true;
}

bool clGenerator::createOtherCar(clOtherCar* slot)
{
    if (m_entry.empty() || !m_request || slot == nullptr) {
        return false;
    }
    const int count = getEntryNum();
    // In rider mode `update` has already stepped on, so the entry is one back: after entry 9 of 10
    // in a loop `m_current` is 0, which maps to 9 again. Counter mode leaves `m_current` on the
    // entry itself.
    const int entry = m_counter_mode ? m_current : (m_current == 0 ? count - 1 : m_current - 1);
    const stGenerateEntry& e = m_entry[static_cast<size_t>(entry)];
    const bool flag = m_renew;
    if (e.line < 0 || e.line >= static_cast<int>(m_lines->size()) || e.type < 0 || e.type >= CAR_TYPE_NUM) {
        // A refused entry has to clear the request too: in counter mode a flag left standing would
        // keep `runCounters_` from raising another.
        clearRequest_();
        return false;
    }
    const stCPULine& line = (*m_lines)[static_cast<size_t>(e.line)];
    const int n = startPoint_(line, e.x, e.z);
    if (spotTaken_(line, n, e.x, e.z)) {
        clearRequest_();
        return false;
    }
    renew_(slot, entry, n, flag);
    clearRequest_();
    return true;
}

// Pairs slot i with entry i and stops at the end of the shorter list; a pair that is refused does
// not stop the rest.
void clGenerator::createOtherCarGroup(clOtherCar** slots, int count)
{
    for (int i = 0; i < count && i < getEntryNum(); ++i) {
        createOtherCar(slots[i], i);
    }
}

// Leaves a pending request and `m_current` alone, though in counter mode `renew_` still advances
// the rotating id.
bool clGenerator::createOtherCar(clOtherCar* slot, int entry)
{
    const stGenerateEntry* e = entry_(entry);
    if (e == nullptr || slot == nullptr || e->line < 0 || e->line >= static_cast<int>(m_lines->size()) || e->type < 0 ||
        e->type >= CAR_TYPE_NUM) {
        return false;
    }
    return renew_(slot, entry, startPoint_((*m_lines)[static_cast<size_t>(e->line)], e->x, e->z), false);
}

void clGenerator::clearRequest_()
{
    m_request = false;
    m_renew = false;
}

void clGenerator::addMatrixList(const clMatrix& posture, float weight)
{
    m_matrix_list.push_back(posture);
    m_weight_list.push_back(weight);
}

// Postures left from an earlier frame would go on blocking spots the vehicles have left. Clearing
// keeps the capacity reserved in the constructor.
void clGenerator::clearMatrixList()
{
    m_matrix_list.clear();
    m_weight_list.clear();
}

const stGenerateEntry* clGenerator::entry_(int entry) const
{
    return entry >= 0 && entry < getEntryNum() ? &m_entry[static_cast<size_t>(entry)] : nullptr;
}

const stOtherCarData* clGenerator::getCarData(int entry) const
{
    if (m_entry.empty()) {
        return &m_data[0][0];
    }
    const stGenerateEntry* e = entry_(entry);
    if (e == nullptr) {
        error<int>("set id errror", "getCarData", entry);
        return &m_data[0][0];
    }
    // A type outside 0..3 falls back to type 0 on this course, so the index stays inside `m_data`.
    return &m_data[e->type >= 0 && e->type < CAR_TYPE_NUM ? e->type : 0][m_course];
}

const cchc::stHitData* clGenerator::getHitData(int type) const
{
    return type >= 0 && type < CAR_TYPE_NUM ? &m_hit[type] : nullptr;
}

int clGenerator::getPoint(int entry) const
{
    const stGenerateEntry* e = entry_(entry);
    return e != nullptr ? e->point : 0;
}

int clGenerator::getLineNum(int entry) const
{
    const stGenerateEntry* e = entry_(entry);
    return e != nullptr ? e->line : 0;
}

int clGenerator::getCarType(int entry) const
{
    if (m_entry.empty()) {
        return 0;
    }
    const stGenerateEntry* e = entry_(entry);
    return e != nullptr ? e->type : -1;
}

int clGenerator::getColor(int entry) const
{
    const stGenerateEntry* e = entry_(entry);
    return e != nullptr ? e->color : 0;
}

void clGenerator::drawGeneratePoint(int lap) const
{
    static const float COLOURS[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
    int shown = 0;
    for (const stGenerateEntry& e : m_entry) {
        if (e.lap != lap) {
            continue;
        }
        // Colours go by entries drawn, not by table position, so the fourth line of the lap is red
        // again.
        const float* c = COLOURS[shown++ % 3];
        DrawLine(e.x, -1000.0f, e.z, e.x, 1000.0f, e.z, c[0], c[1], c[2], 1.0f);
    }
}
