/*
 * Builds the line sets and tuning values of a race in the constructor, then answers lookups from
 * them. A line file is parsed into points, the points of racing lines are dropped onto the ground,
 * a loop point is chosen and the directions follow from it, in that order, before the line joins
 * its set. Rival, evasive and boss demo lines share one vector, so the order of the reads decides
 * their indices. Scripts supply the numbers, and the work space supplies the course, game mode and
 * speed level of the play.
 */
#include "race/setup/clCPUSetUp.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "common/lua/LuaCall.h"
#include "common/lua/clLuaObject.h"
#include "common/system/RangeError.h"
#include "common/util/nsRand.h"
#include "race/clWorkSpace.h"
#include "race/coll/clGroundColl.h"
#include "race/hit/calcIntersection.h"
#include "race/setup/LineFile.h"
#include "race/setup/nsSetUp.h"

namespace {

// Pi / 180, the factor from degrees to radians.
constexpr double DEGREE = 0.017453292519943295;
// Degrees, in course order. getDefaultDir indexes this without a check, which holds because the
// constructor passes its course through CourseIndex.
constexpr float DEFAULT_DIR[clEffCourseType::NUM] = {-100.0f, 120.0f, -89.0f, 90.0f, 180.0f};

// HighestGround puts this into the height before it searches, so a search that leaves the height
// alone gives this value back.
constexpr float NO_GROUND = -100000.0f;
// A line's last point within this distance (squared) of a segment's end, beside the
// segment, continues after that segment.
constexpr float LOOP_REACH_SQUARED = 193600.0f;
// The speed of every point on the traffic, boss demo and goal demo lines that makeCPULine reads;
// rival lines take the file's speeds.
constexpr float OTHER_SPEED = 260.0f;
// The same for lines other than rival ones that addCPULine reads.
constexpr float ADDED_SPEED = 200.0f;
// Where traffic and boss demo lines added to a set run on, on the first course.
constexpr int ADDED_LOOP_COURSE_0 = 22;

// Keeps a course usable as an index into the per-course tables, which are read without further
// checks: 4 stays 4, while -1 and 5 both become 0.
int CourseIndex(int course) { return course >= 0 && course < clEffCourseType::NUM ? course : 0; }

// What the set-up reads of the play, as a new work space holds it while there is none.
emGameModeID WorkSpaceGameMode()
{
    const clWorkSpace* ws = clWorkSpace::getInstance();
    return ws != nullptr ? ws->getGameMode() : GAME_MODE_SINGLE;
}

int WorkSpaceSpeedLevel()
{
    // The level is handed to the script's getSpdRevise as its argument, so a change of default
    // here changes the rival speed factor.
    const clWorkSpace* ws = clWorkSpace::getInstance();
    return ws != nullptr ? ws->getEnemySpdIndex() : 1;
}

// The script's angle in degrees, as radians.
float CallRadian(clLuaObject& lua, const char* function, int i, double scale = 1.0)
{
    // Multiplied as double and narrowed to float once at the end; 180 degrees at scale 1 gives
    // about 3.14159.
    return static_cast<float>(CallNumber(lua, function, i) * DEGREE * scale);
}

// Asks the script once per value, with the record number i as the first argument. The function
// names are a contract with the bike data scripts: a name changed there must change here too.
stEnemyBikeData ReadEnemyBikeData(clLuaObject& lua, int i)
{
    stEnemyBikeData data{};
    data.turn = CallRadian(lua, "GetTurn", i);
    data.accel = CallFloat(lua, "getAccel", i);
    // The same script angle feeds two fields: rollLimit is a fixed share of it, rollMax the whole.
    data.rollLimit = CallRadian(lua, "getRollMax", i, stEnemyBikeData::ROLL_LIMIT_SHARE);
    data.rollMax = CallRadian(lua, "getRollMax", i);
    data.btLvMax = CallInt(lua, "getBtLvMax", i);
    data.btChargeMax = CallInt(lua, "getBtChargeMax", i);
    data.btMinAng = CallFloat(lua, "getBtMinAng", i);
    data.btLv1Ang = CallFloat(lua, "getBtLv1Ang", i);
    data.btLv2Ang = CallFloat(lua, "getBtLv2Ang", i);
    data.btLv3Ang = CallFloat(lua, "getBtLv3Ang", i);
    data.btGaugeDec = CallInt(lua, "getBtGaugeDec", i);
    data.btLv1Charge = CallInt(lua, "getBtLv1Charge", i);
    data.btLv2Charge = CallInt(lua, "getBtLv2Charge", i);
    data.btLv3Charge = CallInt(lua, "getBtLv3Charge", i);
    data.btLv1Accel = CallFloat(lua, "getBtLv1Accel", i);
    data.btLv2Accel = CallFloat(lua, "getBtLv2Accel", i);
    data.btLv3Accel = CallFloat(lua, "getBtLv3Accel", i);
    data.btTimeDown = CallFloat(lua, "getBtTimeDown", i);
    data.btHitDown = CallFloat(lua, "getBtHitDown", i);
    data.wipeSpdCar = CallFloat(lua, "getWipeSpdCar", i);
    data.wipeSpdBike = CallFloat(lua, "getWipeSpdBike", i);
    data.wipeCatenaLimit = CallInt(lua, "getWipeCatenaLimit", i);
    data.wipeCatenaSpd = CallFloat(lua, "getWipeCatenaSpd", i);
    data.wipeCatenaMax = CallInt(lua, "getWipeCatenaMax", i);
    data.yawScale = CallFloat(lua, "getYawScale", i);
    data.yOffs = CallFloat(lua, "getYOffs", i);
    data.handleBrake = CallFloat(lua, "getHandleBrake", i);
    data.gearCount = CallInt(lua, "getGear", i);
    cchc::stHitData& hit = data.hitData;
    // The four corners lie in the plane y = 0: the script's column 0 is x and column 1 is z. The
    // vertical extent is kept apart, in hit.height.
    for (int corner = 0; corner < 4; ++corner) {
        hit.corner[corner] = {CallFloat(lua, "getHitAreaValue", i, corner, 0), 0.0f,
                              CallFloat(lua, "getHitAreaValue", i, corner, 1)};
    }
    hit.height = CallFloat(lua, "getHeight", i);
    hit.weight = CallFloat(lua, "getWeight", i);
    hit.impact = CallFloat(lua, "getSpdResist", i);
    for (int k = 0; k < 3; ++k) {
        hit.engineResist[k] = CallFloat(lua, "getEngineResist", i, k);
    }
    for (int k = 0; k < 3; ++k) {
        hit.engineBoostResist[k] = CallFloat(lua, "getEngineBoostResist", i, k);
    }
    return data;
}

// The highest ground at or below height 100 under (x, z).
float HighestGround(float x, float z)
{
    const stVector3 at = {x, 0.0f, z};
    float height = NO_GROUND;
    clGroundColl::chkPointHeightDifference(&at, 100.0f, &height, nullptr, nullptr);
    return height;
}

// The lowest ground under (x, z), 0 without any: the search starts from the point's own
// height, which it sets to -100000 before it reads it.
float LowestGround(float x, float z)
{
    stVector3 at = {x, 0.0f, z};
    // After a failed search at.y no longer holds 0, so the call's result has to decide which
    // height is returned.
    return clGroundColl::chkPointHeightDifference(&at, 10.0f, &at.y, nullptr, nullptr) ? at.y : 0.0f;
}

// The points of a file line standing on the ground, `num` of them counted; each keeps
// the file's speed, or `speed` when the file has none.
stCPULine PlaceLine(const tLineFileLine& file, int num, std::optional<float> speed, float (*ground)(float, float))
{
    // Every point of the file is stored even when num is one less, so SearchLoop can still find
    // the uncounted end through point.back(). Directions stay zero until SetDirections runs.
    stCPULine line;
    line.num = num;
    for (const stLineFilePoint& point : file) {
        line.point.push_back(
            {{point.x, ground(point.x, point.z), point.z}, {0.0f, 0.0f, 0.0f}, speed.value_or(point.speed)});
    }
    return line;
}

// The point after the first counted segment that the line's last point lies beside
// and near the end of; 0 when there is none or that point is not counted.
int SearchLoop(const stCPULine& line)
{
    const stVector3& last = line.point.back().pos;
    // Segments are tried from the start and the first match wins. When all points are counted, the
    // final segment ends at the last point itself and matches at distance 0, which gives 0, the
    // line's start.
    for (int c = 1; c < line.num; ++c) {
        const stVector3& from = line.point[c - 1].pos;
        const stVector3& to = line.point[c].pos;
        const float stepX = to.x - from.x;
        const float stepZ = to.z - from.z;
        const float pastX = last.x - to.x;
        const float pastZ = last.z - to.z;
        // The point must be within reach of the segment's end, not past that end and not before
        // the segment's start. For a segment from (0, 0) to (300, 0) and a last point at (200,
        // 50), the squared distance is 12500, the second product -30000 and the third 60000, so it
        // matches.
        if (pastX * pastX + pastZ * pastZ <= LOOP_REACH_SQUARED && pastX * stepX + pastZ * stepZ <= 0.0f &&
            stepX * (last.x - from.x) + stepZ * (last.z - from.z) >= 0.0f) {
            // With 50 counted points, a match at c = 10 gives 11, and one at c = 49 gives 0
            // because point 50 is not counted.
            return c + 1 < line.num ? c + 1 : 0;
        }
    }
    return 0;
}

// A unit vector in the ground plane, with height ignored. Two points with the same x and z give a
// zero vector instead of a division by zero.
stVector3 PlanDirection(const stVector3& from, const stVector3& to)
{
    const float x = to.x - from.x;
    const float z = to.z - from.z;
    const float length = std::sqrt(x * x + z * z);
    return length > 0.0f ? stVector3{x / length, 0.0f, z / length} : stVector3{0.0f, 0.0f, 0.0f};
}

// Each point heads for the next; the last one for the loop point.
void SetDirections(stCPULine& line)
{
    // The stored size is used, not line.num, so an uncounted last point gets a direction too.
    // line.loop must be set before this runs: with five points and loop 2, point 4 heads for point
    // 2.
    const size_t num = line.point.size();
    for (size_t i = 0; i < num; ++i) {
        const size_t next = i + 1 < num ? i + 1 : static_cast<size_t>(line.loop);
        line.point[i].dir = PlanDirection(line.point[i].pos, line.point[next].pos);
    }
}

// The plain points of the file's lines, in order, all joined (y 0).
stCenterLine JoinedLine(const std::vector<tLineFileLine>& lines)
{
    // Nothing marks where one file line ends, so its last point and the next line's first point
    // form an ordinary segment.
    stCenterLine joined;
    for (const tLineFileLine& line : lines) {
        for (const stLineFilePoint& point : line) {
            joined.point.push_back({point.x, 0.0f, point.z});
        }
    }
    return joined;
}

// The line turned to start where it crosses the course's goal line: that crossing, then
// the points from the crossing segment's end round to its start. Unchanged when no
// segment crosses (the last one closes the loop back to point 0).
stCenterLine StartOnGoalLine(const stCenterLine& line, int course)
{
    const float* goal = nsSetUp::goal_line_list[course];
    const stVector3 goalStart = {goal[0], 0.0f, goal[1]};
    const stVector3 goalEnd = {goal[2], 0.0f, goal[3]};
    const int num = line.getNum();
    for (int i = 0; i < num; ++i) {
        const stVector3& from = line.point[i];
        const stVector3& to = line.point[(i + 1) % num];
        // The first crossing found from point 0 on is used; later ones are not looked at.
        if (!isSegmentCross(&from, &to, &goalStart, &goalEnd)) {
            continue;
        }
        stCenterLine turned;
        // A slot for calcIntersection to write the crossing into.
        turned.point.push_back({0.0f, 0.0f, 0.0f});
        calcIntersection(&from, &to, &goalStart, &goalEnd, &turned.point.front());
        // The walk ends on point i itself, so the result has one point more than the input. With 4
        // points and a crossing on segment 1 to 2, the order is crossing, 2, 3, 0, 1.
        for (int k = 1; k <= num; ++k) {
            turned.point.push_back(line.point[(i + k) % num]);
        }
        return turned;
    }
    return line;
}

}  // namespace

clCPUSetUp::clCPUSetUp(int course, enModeID mode, bool resetGuest) : m_course(CourseIndex(course)), m_mode(mode)
{
    // Done before any line is read, because readRaceLines_ picks a line by the guest's bike type.
    if (resetGuest) {
        resetGuest_();
    }
    makeCenterLine(linePath_(nsSetUp::LINE_FILE_CENTER), false);
    makeCenterLine(linePath_(nsSetUp::LINE_FILE_DEMO_PLAYER), true);
    makeReviseLine(linePath_(nsSetUp::LINE_FILE_REVISE));
    makeCPULine(linePath_(nsSetUp::LINE_FILE_GOAL_DEMO), CPU_LINE_GOAL_DEMO);

    // One script object is passed through the config, character and sound readers, and the latter
    // two open their own script on it. loadEnemyBikeData works on a separate object.
    clLuaObject lua;
    lua.load("data/lua/cpu/cpu_config.lua");
    lua.addOpen("data/lua/cpu/cpu_config_f.lua");
    readConfig_(lua);
    const emGameModeID gameMode = WorkSpaceGameMode();
    // In other game modes the rival and traffic sets and the character list stay empty and the
    // evasive index stays 0.
    if (gameMode == GAME_MODE_SINGLE || gameMode == GAME_MODE_BATTLE) {
        readRaceLines_();
        readCharaPath_(lua);
    }
    loadEnemyBikeData();
    readEnvSound_(lua);
}

clCPUSetUp::~clCPUSetUp() = default;

void clCPUSetUp::resetGuest_()
{
    // The draw decides nothing, but it advances the shared sequence, which every later
    // draw of the race depends on.
    nsRand::Generate(0, 3);
    m_guest = false;
    m_guest_bike_type = 0;
    // The guest is held both here and in the work space, so both are changed together, as in
    // planGuest.
    if (clWorkSpace* ws = clWorkSpace::getInstance()) {
        ws->setGuestIncursion(false);
        ws->setGuestType(0);
    }
}

void clCPUSetUp::planGuest(int bike)
{
    m_guest = true;
    m_guest_bike_type = bike;
    if (clWorkSpace* ws = clWorkSpace::getInstance()) {
        ws->setGuestIncursion(true);
        ws->setGuestType(bike);
    }
}

int clCPUSetUp::playCourse_() const
{
    // Looked up at each call, so the answer follows the work space. m_course stays fixed after
    // construction and picks the line files.
    const clWorkSpace* ws = clWorkSpace::getInstance();
    return ws != nullptr ? CourseIndex(ws->getCourse().getIndex()) : m_course;
}

std::string clCPUSetUp::linePath_(int slot) const
{
    return std::string(nsSetUp::LINE_FOLDER) + nsSetUp::lineFilePath[m_course][slot];
}

void clCPUSetUp::readRaceLines_()
{
    if (m_mode == MODE_BONUS) {
        makeCPULine(linePath_(nsSetUp::LINE_FILE_BONUS_ENEMY), CPU_LINE_ENEMY);
    } else {
        makeCPULine(linePath_(nsSetUp::LINE_FILE_ENEMY), CPU_LINE_ENEMY);
        addCPULine(linePath_(nsSetUp::LINE_FILE_BONUS_ENEMY), CPU_LINE_ENEMY, m_enemy_line, m_guest_bike_type);
    }
    // Must be taken after the rival lines and before the evasive ones. With five rival lines and
    // one appended line the index is 6.
    m_evasive_index = static_cast<int>(m_enemy_line.size());
    addCPULine(linePath_(nsSetUp::LINE_FILE_EVASIVE), CPU_LINE_ENEMY, m_enemy_line, -1);
    makeCPULine(linePath_(nsSetUp::LINE_FILE_OTHER), CPU_LINE_OTHER);
    // These lines land in m_enemy_line behind the evasive ones. Reading them before the rival
    // lines would lose them, since a read of rival lines clears that set.
    makeCPULine(linePath_(nsSetUp::LINE_FILE_DEMO_BOSS), CPU_LINE_BOSS_DEMO);
}

void clCPUSetUp::readConfig_(clLuaObject& lua)
{
    m_enemy_max = m_mode == MODE_BONUS ? 5 : lua.get<int>("ENEMY_MAX");
    m_other_car_max = lua.get<int>("OTHERCAR_MAX");
    // Read once here; a later change of the work space's speed level does not alter the stored
    // factor.
    m_spd_revise = CallFloat(lua, "getSpdRevise", WorkSpaceSpeedLevel());
    m_other_car_extra_force_limit = lua.get<float>("OTHER_CAR_EXTRA_FORCE_LIMIT");
    m_other_car_extra_force_resist = lua.get<float>("OTHER_CAR_EXTRA_FORCE_RESIST");
    m_other_car_run_area = lua.get<int>("OTHER_CAR_RUN_AREA");
    m_rubber_distance[0] = lua.get<float>("C_BIKE_RUBBER_DISTANCE1");
    // Stored with its sign turned: a script value of 50 is kept as -50.
    m_rubber_distance[1] = -lua.get<float>("C_BIKE_RUBBER_DISTANCE2");
    // The script is asked for the set-up's own course, but the value goes into the slot of the
    // play's course, which is where getCrashRevise looks. The other slots keep 0.005.
    m_other_car_crash_revise[playCourse_()] = CallFloat(lua, "getOtherCarCrashRevise", m_course);
    m_other_car_bumped_revise = lua.get<float>("OTHER_CAR_BUMPED_REVISE");
    // A script value of 0.001 is kept as 0.005.
    m_enemy_crash_revise = lua.get<float>("ENEMY_CRASH_REVISE") * 5.0f;
}

void clCPUSetUp::readCharaPath_(clLuaObject& lua)
{
    // The path table has rows for CHARA_MODE_NUM modes; a mode outside them uses the normal row.
    const int mode = m_mode >= 0 && m_mode < nsSetUp::CHARA_MODE_NUM ? m_mode : MODE_NORMAL;
    const std::string table = std::string(nsSetUp::CHARA_FOLDER) + nsSetUp::charaTablePath[mode][m_course];
    lua.addOpen("data/lua/cpu/enemy_charatable.lua");
    // The script reads the chosen table first, and the count and names asked for below come after
    // that.
    lua.call("%s%s", "ReadCharaPass", table.c_str());
    lua.finish();
    const int num = CallInt(lua, "GetCharaNum");
    for (int i = 0; i < num; ++i) {
        const char* name = lua.call("%s%d", "GetCharaPass", i) ? lua.getResultText() : nullptr;
        // A name the script does not give still adds an entry, the bare folder, so list positions
        // keep matching the script's numbers. The text is copied before finish is called.
        m_chara_path.push_back(std::string(nsSetUp::CHARA_FOLDER) + (name != nullptr ? name : ""));
        lua.finish();
    }
}

void clCPUSetUp::readEnvSound_(clLuaObject& lua)
{
    lua.addOpen("data/lua/env_sound.lua");
    m_obs_effect_speed = lua.get<float>("OBS_EFFECT_SPEED");
    m_obs_effect_range = lua.get<float>("OBS_EFFECT_RANGE");
    m_car_effect_offset = lua.get<float>("CAR_EFFECT_OFFSET");
}

// `number` is the line's place in its file, not in the set, so skipped short lines still count.
int clCPUSetUp::enemyLineNum_(int number, int pointNum) const
{
    // On these lines the last point repeats the first.
    const bool repeated = (m_course == 1 && (number == 0 || number == 2)) ||
                          (m_course == 2 && (number == 0 || (m_mode == MODE_BONUS && number == 2)));
    // A line of 100 points whose end repeats its start counts 99; the repeated point stays stored
    // but uncounted.
    return repeated ? pointNum - 1 : pointNum;
}

void clCPUSetUp::makeCPULine(const std::string& path, enCPULine kind)
{
    const bool enemy = kind == CPU_LINE_ENEMY;
    const std::optional<std::vector<tLineFileLine>> lines = ReadLineFile(path, enemy);
    if (!lines) {
        return;
    }
    // Boss demo lines fall through to the rival set.
    std::vector<stCPULine>& set = kind == CPU_LINE_OTHER       ? m_other_line
                                  : kind == CPU_LINE_GOAL_DEMO ? m_goal_demo_line
                                                               : m_enemy_line;
    // Clearing waits until the file has been read, so a failed read keeps the old set. Goal demo
    // and boss demo lines are appended, and reading the same file twice would double them.
    if (enemy || kind == CPU_LINE_OTHER) {
        set.clear();
    }
    for (size_t number = 0; number < lines->size(); ++number) {
        const tLineFileLine& file = (*lines)[number];
        const int pointNum = static_cast<int>(file.size());
        // One segment needs two points. This also keeps the count from enemyLineNum_ at 1 or more.
        if (pointNum < 2) {
            continue;
        }
        stCPULine line = PlaceLine(file, enemy ? enemyLineNum_(static_cast<int>(number), pointNum) : pointNum,
                                   enemy ? std::nullopt : std::optional(OTHER_SPEED), HighestGround);
        // The loop point comes before the directions, because the last point's direction aims at
        // it.
        line.loop = kind == CPU_LINE_BOSS_DEMO ? 0 : SearchLoop(line);
        SetDirections(line);
        set.push_back(std::move(line));
    }
}

// Differs from makeCPULine in that it never clears the set, stands points on the lowest ground and
// can pick a single line of the file.
void clCPUSetUp::addCPULine(const std::string& path, enCPULine kind, std::vector<stCPULine>& set, int keep)
{
    const bool enemy = kind == CPU_LINE_ENEMY;
    const std::optional<std::vector<tLineFileLine>> lines = ReadLineFile(path, enemy);
    if (!lines) {
        return;
    }
    for (size_t number = 0; number < lines->size(); ++number) {
        const tLineFileLine& file = (*lines)[number];
        const int pointNum = static_cast<int>(file.size());
        // `keep` is compared with the line's number in the file; -1 lets all lines through, and a
        // number past the file's end adds none.
        if ((keep >= 0 && static_cast<size_t>(keep) != number) || pointNum < 2) {
            continue;
        }
        stCPULine line = PlaceLine(file, m_course == 1 && keep == 0 ? pointNum - 1 : pointNum,
                                   enemy ? std::nullopt : std::optional(ADDED_SPEED), LowestGround);
        if (kind == CPU_LINE_OTHER || kind == CPU_LINE_BOSS_DEMO) {
            // A fixed loop point past the line's end would send runners off it.
            const int loop = m_course == 0 ? ADDED_LOOP_COURSE_0 : 0;
            // Point 22 exists from 23 counted points on; a shorter line runs on from its start.
            line.loop = loop < line.num ? loop : 0;
        } else {
            line.loop = SearchLoop(line);
        }
        SetDirections(line);
        set.push_back(std::move(line));
    }
}

void clCPUSetUp::makeCenterLine(const std::string& path, bool second)
{
    const std::optional<std::vector<tLineFileLine>> lines = ReadLineFile(path, false);
    if (!lines) {
        return;
    }
    stCenterLine& slot = second ? m_second_line : m_center_line;
    // The old line is replaced before the length check, so a file that opens but holds fewer than
    // two points leaves the slot empty.
    slot = JoinedLine(*lines);
    if (slot.getNum() < 2) {
        slot = {};
    } else if (!second) {
        // The player demo line skips this step and keeps the file's first point as its start.
        slot = StartOnGoalLine(slot, m_course);
    }
}

void clCPUSetUp::makeReviseLine(const std::string& path)
{
    const std::optional<std::vector<tLineFileLine>> lines = ReadLineFile(path, false);
    if (!lines) {
        return;
    }
    m_revise_line.clear();
    for (const tLineFileLine& line : *lines) {
        // Lines are kept even when short or empty, so revise line n is line n of the file.
        m_revise_line.push_back(JoinedLine({line}));
    }
}

// The records are overwritten in place in a fixed array, so pointers from getEnemyBikeData stay
// valid over a second load and then show the new values.
void clCPUSetUp::loadEnemyBikeData()
{
    clLuaObject lua;
    lua.load("data/lua/cpu/enemyBikeData.lua");
    lua.addOpen("data/lua/cpu/enemyBikeData_base.lua");
    for (int i = 0; i < ENEMY_BIKE_DATA_NUM; ++i) {
        m_enemy_bike_data[i] = ReadEnemyBikeData(lua, i);
    }
}

// References handed out by the getters see the cleared set; references to single lines or points
// within it become invalid.
void clCPUSetUp::clearLine(int kind, bool second)
{
    switch (kind) {
    case 0:
        (second ? m_second_line : m_center_line) = {};
        break;
    case 1:
        m_revise_line.clear();
        break;
    case 2:
        m_enemy_line.clear();
        break;
    case 4:
        m_other_line.clear();
        break;
    default:
        break;
    }
}

const stCenterLine& clCPUSetUp::getReviseLineData(int n) const
{
    // Static, so the returned reference stays valid after the call.
    static const stCenterLine empty;
    return n >= 0 && n < getReviseLineNum() ? m_revise_line[n] : empty;
}

// getEnemyBikeData searches this same list, so a type returned here is found there.
int clCPUSetUp::getRivalType(int course) { return nsSetUp::BIKE_TYPE_LIST[CourseIndex(course)]; }

float clCPUSetUp::getDefaultDir() const { return DEFAULT_DIR[m_course]; }

float clCPUSetUp::getRubberDistance(int i) const { return i == 0 || i == 1 ? m_rubber_distance[i] : 0.0f; }

float clCPUSetUp::getCrashRevise(bool rival) const
{
    // The slot is chosen by the play's course at the time of the call.
    return rival ? m_enemy_crash_revise : m_other_car_crash_revise[playCourse_()];
}

void clCPUSetUp::getCharaPath(int n, std::string& out) const
{
    // The early return for an empty list is needed because the clamp below requires an upper bound
    // of at least 1.
    const int num = getCharaNum();
    if (num == 0) {
        out.clear();
        return;
    }
    // With 8 characters and at most 5 rivals, last is 4: n = 6 gives entry 4 and n = -1 gives
    // entry 0. A rival count of 0 still allows entry 0.
    const int last = std::clamp(m_enemy_max, 1, num) - 1;
    out = m_chara_path[std::clamp(n, 0, last)];
}

const stEnemyBikeData* clCPUSetUp::getEnemyBikeData(int bike, bool demo) const
{
    // The position of the type in the list, not the type's own number, selects the column.
    const int* slot = std::find(std::begin(nsSetUp::BIKE_TYPE_LIST), std::end(nsSetUp::BIKE_TYPE_LIST), bike);
    if (slot == std::end(nsSetUp::BIKE_TYPE_LIST)) {
        error("bikeID error", "getEnemyBikeData", bike);
        return nullptr;
    }
    const int column = static_cast<int>(slot - std::begin(nsSetUp::BIKE_TYPE_LIST));
    // Records lie in blocks of five, one block per course, with the demo block behind them. Column
    // 3 on course 2 is record 2 * 5 + 3 = 13, and in a demo race 25 + 3 = 28.
    const int base = demo ? DEMO_BIKE_DATA : playCourse_() * clEffCourseType::NUM;
    return &m_enemy_bike_data[base + column];
}
