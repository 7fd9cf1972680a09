/*
 * Drives one rival rider: it sets the rider up from a character script and a bike record, places
 * it on the ground and steps it every frame. The constructors run construct_, choose m_bike_data,
 * size m_index_list and only then call init, which depends on all three. After that a locally run
 * rival goes through update(int, int), while one mirrored from a network record goes through the
 * update that takes a matrix and a _battleenemy, the counterpart of getNetworkData. Hits collect
 * in the state of m_hit_check between steps. The line set and centre line are borrowed through
 * pointers, not owned.
 */
#include "race/clEnemy.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/io/clTestModeManager.h"
#include "common/lua/clLuaObject.h"
#include "race/EnemyGeometry.h"
#include "race/clLap.h"
#include "race/clWorkSpace.h"
#include "race/coll/clGroundColl.h"
#include "race/setup/clCPUSetUp.h"

using namespace nsEnemyGeometry;

namespace {

// Initial speeds, units per frame: rival 0's 20 km/h and everybody else's 130.
constexpr float FIRST_START_SPEED = 0.9337f;
constexpr float START_SPEED = 6.069f;
// init copies this limit and the decay below into members. At 0.95 a step, a force of length 5
// takes about 166 steps to fall under EFORCE_ZERO and be cleared.
constexpr float EFORCE_LIMIT = 5.0f;
constexpr float EFORCE_DECAY = 0.95f;
constexpr float EFORCE_ZERO = 0.001f;
constexpr float DRIFT_RATE = 0.15f;
constexpr float LOOK = 135.0f;
constexpr float DRAW_LOOK = 270.0f;
constexpr float START_GROUND_LIMIT = 10.0f;
// The battle constructor's and the bike change's burning-turn decay and wall-hit loss.
constexpr float BATTLE_TIME_DOWN = 5.5f;
constexpr float BATTLE_HIT_DOWN = 20.0f;
// One past the last clEffBikeType index, so it can never be used as a bike; charaInit swaps it for
// the set-up's guest bike.
constexpr int GUEST_BIKE = 5;
// Squared distances, compared without a square root: 600 units for the slipstream and 2000 units
// for drawing.
constexpr float SLIPSTREAM_REACH_SQ = 360000.0f;
constexpr float DRAW_REACH_SQ = 4000000.0f;
// Slightly below zero, so a car must be more than about 96 degrees off the rival's running
// direction to count as behind it.
constexpr float RUNS_AHEAD_COS = -0.1f;

// Bike data for a rival without a set-up: one gear, no acceleration, no lean, the
// assumed hit area.
const stEnemyBikeData& NoBikeData()
{
    // Built on the first call and kept for the run, so m_bike_data may point at it for as long as
    // the rival lives.
    static const stEnemyBikeData data = [] {
        stEnemyBikeData d{};
        d.gearCount = 1;
        d.hitData = cchc::assumedData;
        return d;
    }();
    return data;
}

const std::vector<stCPULine>& NoLines()
{
    static const std::vector<stCPULine> none;
    return none;
}

const stCenterLine& NoCenterLine()
{
    static const stCenterLine none;
    return none;
}

const clWorkSpace* Work() { return clWorkSpace::getInstance(); }
// Having no work space counts as a single-loop value of zero, so the character's own bike gives
// way to the course's and rival 0 may start on the last line.
bool SingleLoopZero() { return Work() == nullptr || Work()->getSingleLoop() == 0; }
bool IsGoal() { return Work() != nullptr && Work()->isGoal(); }
bool IsStart() { return Work() != nullptr && Work()->isStart(); }
int PlayerBikeType() { return Work() != nullptr ? Work()->getBikeType().getIndex() : 0; }
int MaxLap() { return Work() != nullptr ? Work()->getMaxLap() : 3; }

// The operator's difficulty, or the factory one while no settings store exists.
int GameDifficulty()
{
    const clTestModeManager* settings = clTestModeManager::getInstance();
    return settings != nullptr ? settings->m_game_difficulty : clTestModeManager::DEFAULT_GAME_DIFFICULTY;
}

// The result of a character script function as a number; 0 when it does not run or
// answers no number.
template <class... tArg>
double Call(clLuaObject& lua, const char* format, const char* function, tArg... args)
{
    // The number has to be read before finish() ends the call. The first %s of the format is the
    // function name, and the remaining specifiers must match args in order.
    const double value = lua.call(format, function, args...) ? lua.getResultNumber() : 0.0;
    lua.finish();
    return value;
}

float CallFloat(clLuaObject& lua, const char* function) { return static_cast<float>(Call(lua, "%s", function)); }
int CallInt(clLuaObject& lua, const char* function)
{
    return static_cast<int>(LuaNumberToInteger(Call(lua, "%s", function)));
}

// The packed burning-turn fields of the battle record.
constexpr uint32_t POINT_MASK = 0x7FFu;
// Bits 0 to 10 hold the points, 11 to 21 the dash and 22 to 29 the fire wait. Bits 30 and 31
// belong to none of them.
constexpr int DASH_SHIFT = 11;
constexpr uint32_t DASH_MASK = 0x7FFu << DASH_SHIFT;
constexpr int FIRE_WAIT_SHIFT = 22;  // bits 6..13 of the upper half
constexpr uint32_t FIRE_WAIT_MASK = 0xFFu << FIRE_WAIT_SHIFT;
constexpr uint8_t LEVEL_MASK = 0x7u;

// Replaces one field and keeps all other bits. A dash of 3 becomes 3 << 11 = 0x1800; a value too
// large for its field loses its upper bits, so 2048 points are stored as 0.
uint32_t Pack(uint32_t word, uint32_t mask, int shift, int value)
{
    return (word & ~mask) | ((static_cast<uint32_t>(value) << shift) & mask);
}

// The field comes back unsigned: a fire wait packed as -1 is read as 255.
int Unpack(uint32_t word, uint32_t mask, int shift) { return static_cast<int>((word & mask) >> shift); }

}  // namespace

// --- clVector2d -----------------------------------------------------------------------

float clEnemy::clVector2d::length() const { return std::sqrt(x * x + z * z); }

// Returns the length from before the division. A zero vector is left as it is and gives 0, which
// avoids dividing by zero.
float clEnemy::clVector2d::normalize()
{
    const float l = length();
    if (l > 0.0f) {
        x /= l;
        z /= l;
    }
    return l;
}

// --- construction ---------------------------------------------------------------------

clEnemy::clEnemy(int no, const clMatrix& start, clCPUSetUp* setup)
{
    // Must come first: it runs the character script, which sets the m_bike_type that the next line
    // looks up.
    construct_(no, setup);
    m_bike_data = m_setup != nullptr ? m_setup->getEnemyBikeData(m_bike_type, false) : nullptr;
    if (m_bike_data == nullptr && m_setup != nullptr) {
        // A character's bike type the set-up refuses rides the course's rival bike.
        m_bike_type = m_setup->getBikeType();
        m_bike_data = m_setup->getEnemyBikeData(m_bike_type, false);
    }
    // From here on m_bike_data is never null, which getHitData, getGear and init rely on when they
    // dereference it without a test.
    if (m_bike_data == nullptr) {
        m_bike_data = &NoBikeData();
    }
    burningTurnSettings_(false, m_bike_data->btTimeDown, m_bike_data->btHitDown);
    // Must be sized before init: isLine_ also checks against this list, so with an empty one every
    // line would count as missing.
    m_index_list.assign(static_cast<size_t>(lineNum_()), 1);
    init(&start, 0.0f, 0.0f, 0.0f, SingleLoopZero());
    if (IsGoal()) {
        m_start_line = m_line = 0;
    }
}

// Places the rival by coordinates, with the angle in radians. The bike data comes from the
// set-up's bike type rather than the character's, and the last-line start is not used.
clEnemy::clEnemy(int no, float x, float z, float angle, clCPUSetUp* setup)
{
    construct_(no, setup);
    m_bike_data = m_setup != nullptr ? m_setup->getEnemyBikeData(m_setup->getBikeType(), false) : nullptr;
    if (m_bike_data == nullptr) {
        m_bike_data = &NoBikeData();
    }
    burningTurnSettings_(true, BATTLE_TIME_DOWN, BATTLE_HIT_DOWN);
    m_index_list.assign(static_cast<size_t>(lineNum_()), 1);
    init(nullptr, x, z, angle, false);
    if (IsGoal()) {
        m_start_line = m_line = 0;
    }
}

clEnemy::~clEnemy() = default;

void clEnemy::construct_(int no, clCPUSetUp* setup)
{
    m_setup = setup != nullptr ? setup : clCPUSetUp::getInstance();
    m_line_set = m_setup != nullptr ? &m_setup->getCPULineData(true) : &NoLines();
    m_center_line = m_setup != nullptr ? &m_setup->getLineData(false) : &NoCenterLine();
    m_eforce_limit = -1.0f;
    m_eforce = {0.0f, 0.0f, 0.0f};
    m_eforce_decay = 0.0f;
    // With no lines, lineNum_() - 1 would be -1, and the cast would turn that into an enormous
    // reserve request.
    if (lineNum_() > 1) {
        m_avoid_points.reserve(static_cast<size_t>(lineNum_() - 1));
    }
    m_base_spd = 0.0f;
    m_start_line = 0;
    m_no = no;
    if (m_setup == nullptr) {
        return;
    }
    std::string path;
    m_setup->getCharaPath(no, path);
    charaInit(path.c_str());
}

// Reads the current m_bike_data, so it has to be called again after each change of bike. Only the
// flag and the last two values differ between callers.
void clEnemy::burningTurnSettings_(bool useFlag, float timeDown, float hitDown)
{
    const stEnemyBikeData& d = *m_bike_data;
    m_burning_turn.setLevel(d.btLvMax, d.btChargeMax);
    m_burning_turn.setBurningTurn(d.btMinAng, d.btLv1Ang, d.btLv2Ang, d.btLv3Ang, d.btGaugeDec, useFlag, timeDown,
                                  hitDown);
    m_burning_turn.setSpeed(d.btLv1Charge, d.btLv2Charge, d.btLv3Charge, d.btLv1Accel, d.btLv2Accel, d.btLv3Accel);
}

// A type the set-up refuses changes nothing, so m_bike_type and m_bike_data never fall out of step
// here.
void clEnemy::setBikeType(clEffBikeType type)
{
    const stEnemyBikeData* data = m_setup != nullptr ? m_setup->getEnemyBikeData(type, false) : nullptr;
    if (data == nullptr) {
        return;
    }
    m_bike_type = type;
    m_bike_data = data;
    burningTurnSettings_(false, BATTLE_TIME_DOWN, BATTLE_HIT_DOWN);
}

void clEnemy::changeBikeDataToDemo(bool demo)
{
    const stEnemyBikeData* data = m_setup != nullptr ? m_setup->getEnemyBikeData(m_bike_type, demo) : nullptr;
    if (data != nullptr) {
        m_bike_data = data;
    }
}

// With no set given, only the start line changes, and it takes effect at the next init; the last
// line is refused, so five lines allow 0 to 3. With a set, the rival moves to the line at once.
// The set is kept by pointer and must outlive its use here.
void clEnemy::setLine(const std::vector<stCPULine>* lines, int line)
{
    if (line < 0) {
        return;
    }
    if (lines == nullptr) {
        if (line < lineNum_() - 1) {
            m_start_line = line;
        }
        return;
    }
    m_line_set = lines;
    // Every line of the new set has its own point.
    m_index_list.assign(static_cast<size_t>(lineNum_()), 1);
    if (lineNum_() == 0) {
        return;
    }
    // Too high a number means the last line: 9 in a set of five becomes 4.
    m_start_line = std::min(line, lineNum_() - 1);
    m_line = m_start_line;
    m_change_line = -1;
    initDist();
}

void clEnemy::setMaxSpeed(float kmh) { m_target_spd = kmh * KMH_TO_UNIT; }

// Sets the current and the target speed together, so the rival has nothing to catch up;
// setMaxSpeed moves only the target.
void clEnemy::setSpeed(float kmh) { m_abs_spd = m_target_spd = kmh * KMH_TO_UNIT; }

// --- the character --------------------------------------------------------------------

void clEnemy::charaInit(const char* path)
{
    if (path == nullptr) {
        return;
    }
    m_pos = {0.0f, 0.0f, 0.0f};
    clLuaObject lua;
    lua.load(CHARA_SCRIPT);
    // Goes before the getters below, which are not given the path themselves.
    Call(lua, "%s%s", "MakeCharaData", path);
    m_bike_type = static_cast<int>(LuaNumberToInteger(Call(lua, "%s", "getBikeType")));
    // Remembered now because m_bike_type is overwritten just below, while the choice of start line
    // still needs to know about the guest.
    const bool guest = m_bike_type == GUEST_BIKE;
    if (guest) {
        m_bike_type = m_setup != nullptr ? m_setup->getGuestBikeType() : 0;
    } else if (SingleLoopZero() && m_setup != nullptr) {
        m_bike_type = m_setup->getBikeType();
    }
    m_ofs_x = CallFloat(lua, "GetX");
    m_ofs_z = CallFloat(lua, "GetZ");
    for (int i = 0; i < MOVE_NUM; ++i) {
        m_move_list[static_cast<size_t>(i)] = static_cast<int>(LuaNumberToInteger(Call(lua, "%s%d", "GetMoveNum", i)));
    }
    m_srp_target = CallInt(lua, "GetSrpTarget");
    m_obs_limit = CallInt(lua, "GetObsLimit") * 60;
    m_aim_limit = CallInt(lua, "GetAimLimit") * 60;
    m_clash_limit = CallInt(lua, "GetClashLimit") * 60;
    const int lines = lineNum_();
    m_start_line = CallInt(lua, "GetLine");
    // Keeps characters off the last line, which init gives only to rival 0. With five lines, a
    // script answer of 4 becomes 3, and a guest always gets 3.
    if (guest || m_start_line >= lines - 1) {
        m_start_line = lines - 2;
    }
    // A negative line, or one left by a set of fewer than two lines, means the first.
    m_start_line = std::max(m_start_line, 0);
    // Demo play runs at level 1 whatever the operator has set.
    const int level = m_setup != nullptr && m_setup->isDemoPlay() ? 1 : GameDifficulty();
    const float revise = m_setup != nullptr ? m_setup->getSpdRevise() : 0.0f;
    // A factor on the speeds stored in the line points, not a speed itself. If the script call
    // fails it is 0, and so is the line speed that init works out.
    m_base_spd = static_cast<float>(Call(lua, "%s%d%d", "getBaseSpeed", level, PlayerBikeType())) * revise;
    m_startup_spd = static_cast<float>(Call(lua, "%s%d", "getStartUpSpeed", PlayerBikeType())) * KMH_TO_UNIT;
    m_startup_time = CallFloat(lua, "getStartUpTime");
    const int laps = std::max(MaxLap(), 0);
    // One row per lap plus a final one: three laps fill rows 0 to 2 from getRevSpeed and row 3
    // from getRevSpeedFinal. The extra row also means back() is valid with zero laps.
    m_rev_spd.assign(static_cast<size_t>(laps + 1), {});
    for (int lap = 0; lap < laps; ++lap) {
        for (int band = 0; band < RUBBER_BAND_NUM; ++band) {
            m_rev_spd[static_cast<size_t>(lap)][static_cast<size_t>(band)] =
                static_cast<float>(Call(lua, "%s%d%d", "getRevSpeed", lap, band));
        }
    }
    for (int band = 0; band < RUBBER_BAND_NUM; ++band) {
        m_rev_spd.back()[static_cast<size_t>(band)] = static_cast<float>(Call(lua, "%s%d", "getRevSpeedFinal", band));
    }
    for (int i = 0; i < RUBBER_DIST_NUM; ++i) {
        m_rubber_dist[static_cast<size_t>(i)] = static_cast<float>(Call(lua, "%s%d", "getRubberDistance", i));
    }
    m_rubber_step = 0.0f;
}

// --- start ----------------------------------------------------------------------------

void clEnemy::init(const clMatrix* start, float x, float z, float angle, bool lastLine)
{
    // Only rival 0 can be put on the last line, index 4 of five; the others use m_start_line even
    // when lastLine is set.
    m_line = lastLine && m_no == 0 && lineNum_() > 0 ? lineNum_() - 1 : m_start_line;
    m_change_line = -1;
    m_change_line_cnt = 0;
    m_state = 0;
    m_boost_target = m_target_spd = m_boost = 0.0f;
    m_roll = m_roll_speed = m_roll_target = 0.0f;
    m_steer = m_handle = m_wall_side = m_gap_front = m_gap_rear = 0.0f;
    m_jump_cnt = 0;
    m_jump_vy = m_jump_h = m_jump_base = m_jump_ofs = 0.0f;
    m_jump_data = nullptr;
    m_rubber_factor = 1.0f;
    m_drift_rate = DRIFT_RATE;
    m_look = LOOK;
    m_draw_look = DRAW_LOOK;
    m_rubber_band = -1;
    m_abs_spd = m_no == 0 && !IsGoal() ? FIRST_START_SPEED : START_SPEED;
    m_jump = m_jump_first = m_add_spd = m_hit_moved = m_crash = m_wipe = m_unseen = m_wall_hit = false;
    m_line_arrived = true;

    // The character's own offset is turned with the start matrix, so it shifts the rival relative
    // to the grid's heading. The coordinate start below ignores the offset.
    if (start != nullptr) {
        const stVector3 offset = {m_ofs_x, 0.0f, m_ofs_z};
        start->calcVector(&m_pos, &offset);
        m_posture = *start;
    } else {
        m_pos = {x, 0.0f, z};
        m_posture = clMatrix::identity();
        const float s = std::sin(angle);
        const float c = std::cos(angle);
        // Axis 0 points sideways and axis 2 forwards. An angle of 0 faces +z, and a quarter turn
        // of PI/2 faces +x.
        SetAxis(m_posture, 0, {c, 0.0f, -s});
        SetAxis(m_posture, 2, {s, 0.0f, c});
    }
    float height = m_pos.y;
    stVector3 normal = {0.0f, 1.0f, 0.0f};
    // On a hit the rival is set down on the ground. On a miss it keeps its height, and the normal
    // is set upright again in case the check wrote to it.
    if (clGroundColl::chkPointHeightDifference(&m_pos, START_GROUND_LIMIT, &height, &normal, nullptr)) {
        m_pos.y = height;
    } else {
        normal = {0.0f, 1.0f, 0.0f};
    }
    m_ground_normal = normal;
    // Has to follow the height correction, as the no-roll posture and the old position are copied
    // from the result.
    SetTranslation(m_posture, m_pos);
    m_noroll_posture = m_posture;
    m_old_pos = m_pos;
    m_eforce_limit = EFORCE_LIMIT;
    m_eforce_decay = EFORCE_DECAY;
    m_eforce = {0.0f, 0.0f, 0.0f};
    m_spd_vec = {m_posture.m[8], 0.0f, m_posture.m[10]};

    // Looks through the whole centre line for the nearest point in plan. The first point seeds the
    // search, and of equally near points the earliest wins.
    int nearest = 0;
    float best = 0.0f;
    for (int i = 0; i < centerNum_(); ++i) {
        const float d = PlanDistSq(center_(i), m_pos);
        if (i == 0 || d < best) {
            best = d;
            nearest = i;
        }
    }
    m_center_index = nearest;
    centerLook_(nearest);

    m_avoid_num = 0;
    m_near_car.fill(nullptr);
    initDist();
    const stCPULine* line = line_(m_line);
    const int index = isLine_(m_line) ? m_index_list[static_cast<size_t>(m_line)] : 0;
    // Point speed in km/h, turned into units per frame and scaled by the character's factor; 0
    // when the line is missing or has no usable points.
    m_line_spd = line != nullptr ? line->point[static_cast<size_t>(index)].speed * KMH_TO_UNIT * m_base_spd : 0.0f;
    m_hit_check.setMatrix(&m_posture);
    m_hit_check.setHitData(&m_bike_data->hitData);
}

// --- the step -------------------------------------------------------------------------

void clEnemy::update(int myRunner, int playerRunner)
{
    // Besides having nothing to follow, an empty centre line would make wrapCenter_ divide by
    // zero.
    if (lineNum_() == 0 || centerNum_() == 0) {
        return;
    }
    if (!isEntry()) {
        updateDist();
        return;
    }
    // The outside push fades before it is used for this step, and the small remainder is cut to
    // exactly zero so that it does not linger.
    m_eforce = nsVector::Scale(m_eforce, m_eforce_decay);
    if (nsVector::Length(m_eforce) < EFORCE_ZERO) {
        m_eforce = {0.0f, 0.0f, 0.0f};
    }
    updateDist();
    updatePosition(myRunner, playerRunner);
    setDirection();
    slipstreamUpkeep_();
    // Nearby cars and avoid points count for one step only and must be registered again before the
    // next. Until then canDraw answers false, because slot 0 is empty.
    m_avoid_num = 0;
    m_near_car.fill(nullptr);
}

void clEnemy::slipstreamUpkeep_()
{
    // Turns the hold count into a steady flag and one-step edges. With holdCount 2, the first call
    // sets inStream and onEdge, the second clears onEdge, and the third clears inStream and sets
    // offEdge.
    srps::clSripStream::stState& s = m_sripstream.getState();
    s.level = 0;
    s.accelTarget = 0.0f;
    s.factorTarget = 1.0f;
    s.onEdge = 0;
    s.offEdge = 0;
    if (s.holdCount > 0) {
        s.holdCount -= 1;
        if (s.inStream == 0) {
            s.inStream = 1;
            s.onEdge = 1;
        }
    } else if (s.inStream != 0) {
        s.inStream = 0;
        s.offEdge = 1;
    }
}

// Takes the state from the record and the place from the matrix, then runs the avoiding or normal
// movement on top. The two unnamed numbers are unused.
void clEnemy::update(const clMatrix* m, const _battleenemy* rec, int, int)
{
    if (lineNum_() == 0 || centerNum_() == 0 || m == nullptr || rec == nullptr) {
        return;
    }
    m_abs_spd = rec->speed;
    m_boost = rec->addSpeed;
    m_steer = rec->steer;
    m_eforce = {rec->force[0], rec->force[1], rec->force[2]};
    m_eforce_decay = rec->forceDecay;
    m_draw_direct3d = {rec->farTarget[0], rec->farTarget[1], rec->farTarget[2]};
    m_spd_vec = {rec->speedVector[0], rec->speedVector[1], rec->speedVector[2]};
    m_wall_side = rec->wallSide;
    m_roll_speed = rec->leanRate;
    m_roll = rec->lean;
    m_change_line_cnt = rec->changeLineCount;
    // Line bytes outside the set would index past it: they are ignored.
    if (isLine_(rec->line)) {
        m_line = rec->line;
    }
    // Here -1 is a valid value, the same one init stores when no line change is under way.
    if (rec->changeLine == -1 || isLine_(rec->changeLine)) {
        m_change_line = rec->changeLine;
    }
    for (int axis = 0; axis < 3; ++axis) {
        SetAxis(m_noroll_posture, axis, {rec->axes[3 * axis], rec->axes[3 * axis + 1], rec->axes[3 * axis + 2]});
    }
    SetTranslation(m_noroll_posture, Translation(*m));
    // The old position must be saved before the matrix overwrites m_pos.
    m_old_pos = m_pos;
    m_pos = Translation(*m);
    m_posture = *m;

    m_sripstream.checkSripStream();
    // Works on a copy of the current data, so fields the record does not carry keep their local
    // values when it is put back.
    brn::btData bt = m_burning_turn.getBtData();
    if (rec->burningJudge <= brn::BURNING_JUDGE_PENALTY) {
        bt.judge = static_cast<brn::enBurningJudge>(rec->burningJudge);
    }
    bt.point = Unpack(rec->burningWord, POINT_MASK, 0);
    bt.dash = static_cast<float>(Unpack(rec->burningWord, DASH_MASK, DASH_SHIFT));
    bt.fireWait = Unpack(rec->burningWord, FIRE_WAIT_MASK, FIRE_WAIT_SHIFT);
    bt.dashWait = rec->burningDashWait;
    // Three bits can hold 0 to 7; a value above the last level state is dropped and the current
    // state stays.
    const int level = rec->burningLevelBits & LEVEL_MASK;
    if (level <= brn::BURNING_LEVEL_OVER) {
        bt.levelState = static_cast<brn::enBurningLevelState>(level);
    }
    m_burning_turn.setBtData(bt);
    m_burning_turn.setBurningTurnState(leanRatio_(), 1.0f, 0.0f, m_abs_spd * UNIT_TO_KMH, m_jump);
    // The boost counts only once the race has started; the push is added afterwards and is not
    // scaled by speed.
    const float speed = IsStart() ? m_abs_spd + m_boost : m_abs_spd;
    m_velocity = nsVector::Add(nsVector::Scale(m_spd_vec, speed), m_eforce);
    slipstreamUpkeep_();
    m_near_car.fill(nullptr);
    cchc::clCar_HitCheck::stState& hit = m_hit_check.getState();
    hit.impactFlag = false;
    hit.impact = {0.0f, 0.0f, 0.0f};
    if (rec->state == 1) {
        chkAvoid();
        m_state = 1;
    } else {
        moveNormal();
        m_state = 0;
        returnToStartLine_();
    }
    m_avoid_num = 0;
}

// Writes the fields that the record-taking update reads back. The narrow casts need a line number
// that fits in a signed byte.
void clEnemy::getNetworkData(_battleenemy* rec) const
{
    rec->speed = m_abs_spd;
    rec->addSpeed = m_boost;
    rec->steer = m_steer;
    // Relies on stVector3 being three floats in a row, in the order x, y, z.
    std::memcpy(rec->speedVector, &m_spd_vec, sizeof(rec->speedVector));
    std::memcpy(rec->force, &m_eforce, sizeof(rec->force));
    rec->forceDecay = m_eforce_decay;
    std::memcpy(rec->farTarget, &m_draw_direct3d, sizeof(rec->farTarget));
    for (int axis = 0; axis < 3; ++axis) {
        for (int k = 0; k < 3; ++k) {
            rec->axes[3 * axis + k] = m_noroll_posture.m[4 * axis + k];
        }
    }
    rec->wallSide = m_wall_side;
    rec->leanRate = m_roll_speed;
    rec->lean = m_roll;
    rec->state = static_cast<uint8_t>(m_state);
    rec->changeLineCount = static_cast<uint16_t>(m_change_line_cnt);
    rec->line = static_cast<int8_t>(m_line);
    rec->changeLine = static_cast<int8_t>(m_change_line);
    const brn::btData& bt = m_burning_turn.getBtData();
    rec->burningJudge = static_cast<uint8_t>(bt.judge);
    // Starts from the word already in the record, so its two spare bits survive; the record must
    // therefore be initialised before this call.
    uint32_t word = rec->burningWord;
    word = Pack(word, POINT_MASK, 0, bt.point);
    // The fraction is dropped: a dash of 12.7 is sent as 12.
    word = Pack(word, DASH_MASK, DASH_SHIFT, static_cast<int>(bt.dash));
    word = Pack(word, FIRE_WAIT_MASK, FIRE_WAIT_SHIFT, bt.fireWait);
    rec->burningWord = word;
    rec->burningDashWait = static_cast<uint8_t>(bt.dashWait);
    rec->burningLevelBits = static_cast<uint8_t>((rec->burningLevelBits & ~LEVEL_MASK) |
                                                 (static_cast<uint8_t>(bt.levelState) & LEVEL_MASK));
}

// --- registration and hits ------------------------------------------------------------

void clEnemy::setSripStreamTrans(float x, float z)
{
    // The square root is taken only for cars nearer than the reach; at exactly 600 units the car
    // is already ignored.
    const float dx = x - m_pos.x;
    const float dz = z - m_pos.z;
    const float squared = dx * dx + dz * dz;
    if (squared >= SLIPSTREAM_REACH_SQ) {
        return;
    }
    // Degrees from the forward axis: 0 faces +z and 90 faces +x.
    float heading = std::atan2(m_posture.m[8], m_posture.m[10]) * 57.29578f;
    if (heading > 180.0f) {
        heading -= 360.0f;
    } else if (heading < -180.0f) {
        heading += 360.0f;
    }
    m_sripstream.set_Range(m_center_index, std::sqrt(squared), heading, m_pos.x, m_pos.z, x, z);
}

void clEnemy::setOtherCarData(const clMatrix* m, float speedKmh, clVector3d vel, const cchc::stHitData* hit, int hitId)
{
    if (!isEntry()) {
        return;
    }
    m_hit_check.set_CheckEnemyMat(m, m_abs_spd * UNIT_TO_KMH, ToVector3d(m_velocity), speedKmh, vel, hit, hitId, false,
                                  false);
}

const cchc::stHitData* clEnemy::getHitData() const { return &m_bike_data->hitData; }

void clEnemy::getCrashedRevise(stVector3* out)
{
    // A reference, so that clearing it below empties the stored push. Each push is handed out
    // once, and a second call gives zero.
    stVector3& push = m_hit_check.getState().pushOther;
    *out = push;
    push = {0.0f, 0.0f, 0.0f};
}

void clEnemy::getHitAddForce(stVector3* out)
{
    // Read once and then cleared, as in getCrashedRevise.
    stVector3& force = m_hit_check.getState().forceOther;
    *out = force;
    force = {0.0f, 0.0f, 0.0f};
}

void clEnemy::setClashedRevise(stVector3* v)
{
    cchc::clCar_HitCheck::stState& s = m_hit_check.getState();
    // Several pushes in one step add up in plan and the height part is ignored, but the effect
    // direction is that of the latest push alone.
    s.revise.x += v->x;
    s.revise.z += v->z;
    const stVector3 unit = nsVector::Unit(*v);
    s.effectX = unit.x;
    s.effectZ = unit.z;
    s.impactFlag = true;
}

void clEnemy::setClashedPower(stVector3* f, const cchc::stHitData* hit)
{
    cchc::clCar_HitCheck::stState& s = m_hit_check.getState();
    s.impact.x += f->x;
    s.impact.z += f->z;
    if (hit != nullptr) {
        const stVector3 travel = nsVector::HorizontalUnit(m_velocity);
        // How much of the summed impact lies along the direction of travel. Travelling along (0,
        // 1) with an impact of (3, -2) gives -2, an impact against the motion.
        const float d = travel.x * s.impact.x + travel.z * s.impact.z;
        s.engineResist = cchc::clCar_HitCheck::speedFactor(d, hit->engineResist);
    }
    s.impactFlag = true;
}

void clEnemy::setWipe(bool on)
{
    // Acts only on the change from on to off: the rival comes back upright and with its burning
    // turn reset. Repeated calls with the same value do nothing more.
    if (m_wipe && !on) {
        m_roll = 0.0f;
        m_burning_turn.setWallHit_StateInit();
    }
    m_wipe = on;
}

// --- read-outs ------------------------------------------------------------------------

float clEnemy::getMaxSpeed() const { return (IsStart() ? m_target_spd : m_abs_spd) * UNIT_TO_KMH; }

// A share of the bike's full lean, not an angle: a roll of 20 with a rollMax of 40 gives 0.5. The
// zero test also covers the substitute bike data, whose rollMax is 0.
float clEnemy::getTiltRad() const
{
    if (!IsStart() || IsGoal() || m_bike_data->rollMax == 0.0f) {
        return 0.0f;
    }
    return m_roll / m_bike_data->rollMax;
}

// Splits the line speed into equal bands. With five gears and a line speed of 10, a speed of 3 is
// below 4 and gives 2, while 9 passes every band and gives 4. Only a negative speed, or a bike
// with a single gear, gives 0.
int clEnemy::getGear() const
{
    const int gears = m_bike_data->gearCount;
    if (gears <= 0) {
        return gears - 1;
    }
    if (m_abs_spd < 0.0f) {
        return 0;
    }
    for (int i = 1; i < gears; ++i) {
        if (m_abs_spd < static_cast<float>(i) * m_line_spd / static_cast<float>(gears)) {
            return i;
        }
    }
    return gears - 1;
}

bool clEnemy::isEntry() const { return m_setup != nullptr && m_setup->checkEnemyMovable(m_no); }

bool clEnemy::canDraw() const
{
    // Slot 0 holds the player's matrix; without it the distance is unknown and the rival is not
    // drawn.
    const clMatrix* player = m_near_car[0];
    return isEntry() && player != nullptr && PlanDistSq(Translation(*player), m_pos) < DRAW_REACH_SQ;
}

bool clEnemy::runsAhead(const clMatrix& m) const
{
    // Compares the direction to the rival's own aim point with the direction to the other car; a
    // clearly negative cosine means the other car lies behind.
    const stVector3 d = PlanUnit(m_pos, m_direct3d);
    const stVector3 e = PlanUnit(m_pos, Translation(m));
    return PlanDot(d, e) < RUNS_AHEAD_COS;
}

bool clEnemy::doesTakeDistance(const clMatrix& m, float dist) const
{
    return PlanDistSq(m_pos, Translation(m)) > dist * dist;
}

// The squared distance in plan, so compare it with a squared limit.
float clEnemy::getPowerOfDistance(const clMatrix& m) const { return PlanDistSq(m_pos, Translation(m)); }

float clEnemy::getPowerOfDistance(const clVector3d& v) const { return PlanDistSq(m_pos, ToVector(v)); }

// The smaller angle between two headings in radians. For 3 and -3 the difference is 6, which
// becomes about 0.283. Only one full turn is taken out, so both headings should lie within -PI to
// PI.
float calcAngle(float a, float b)
{
    constexpr float PI = 3.14159265f;
    const float d = a - b;
    if (d > PI) {
        return std::fabs(2.0f * PI - d);
    }
    if (d < -PI) {
        return std::fabs(-2.0f * PI - d);
    }
    return std::fabs(d);
}

// --- lines ----------------------------------------------------------------------------

int clEnemy::lineNum_() const { return static_cast<int>(m_line_set->size()); }

// Checks the index list as well as the set, because callers use the same number to index both.
bool clEnemy::isLine_(int line) const
{
    return line >= 0 && line < lineNum_() && static_cast<size_t>(line) < m_index_list.size();
}

const stCPULine* clEnemy::line_(int line) const
{
    // Null also for a line whose point count is zero or larger than its stored points, so a
    // non-null result has at least one point to read.
    if (!isLine_(line)) {
        return nullptr;
    }
    const stCPULine& l = (*m_line_set)[static_cast<size_t>(line)];
    return l.num > 0 && static_cast<size_t>(l.num) <= l.point.size() ? &l : nullptr;
}

// Makes no range check: with an empty set, -1 matches.
bool clEnemy::isLastLine_(int line) const { return line == lineNum_() - 1; }

// Lines from the evasive index upwards are not ordinary, and without a set-up none is.
bool clEnemy::isOrdinaryLine_(int line) const
{
    return m_setup != nullptr && line >= 0 && line < m_setup->getEvasiveIndex();
}

int clEnemy::centerNum_() const { return m_center_line->getNum(); }

// Accepts an index beyond either end, so neighbours can be asked for across the closing point of
// the loop.
const stVector3& clEnemy::center_(int i) const { return m_center_line->point[static_cast<size_t>(wrapCenter_(i))]; }

int clEnemy::wrapCenter_(int i) const
{
    const int n = centerNum_();
    // The remainder keeps the sign of i, hence the correction below: with 10 points, 12 gives 2,
    // while -1 gives -1 and then 9.
    const int r = i % n;
    return r < 0 ? r + n : r;
}
