/*
 * Writes the design sheets and scripts that the converter tools read, filled from the values the
 * game is built with and from the test fixtures. The steps gather their rows as text and hand them
 * to nsDesignSheetWriter, which puts them under the root. Numbers become text through Number, a
 * plain decimal form, or through NearestCell, which tries candidates against the game's own CSV
 * reader. The rival and traffic steps also append Lua getters to base scripts, so that the game
 * reads the converted tables once they exist. WriteToolsDataTree runs the steps, output folders
 * first.
 */
#include "tests/support/tools/DataTree.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "common/util/clCSVObject.h"
#include "race/CarData.h"
#include "race/PlayerCarTuning.h"
#include "race/clBikeChaseCamera.h"
#include "race/clBikeModel.h"
#include "race/clBurningTurn.h"
#include "race/clJump.h"
#include "tests/support/race/SetUpScriptWriter.h"
#include "tests/support/race/TrafficScriptWriter.h"
#include "tests/support/tools/DesignSheetWriter.h"
#include "tests/support/tools/RecorderScriptWriter.h"
#include "tools/MakeStatus.h"

namespace {

// Used in the traffic sheets' file names. The index is the course number, as in COURSES, so hm and
// honmachi at index 2 are the same course.
const char* const COURSE_CODES[] = {"sy", "ym", "hm", "wg", "fc"};
// The index is the kind number given to FixtureTrafficSpeed, and the Lua getters find a kind by
// its position, so both traffic sheets list the kinds in this order.
const char* const KINDS[] = {"sedan", "truck", "mini", "taxi"};
// Prefixes of the make-status keys, indexed by the course number that ch_list and clJump::getJump
// take.
const char* const COURSES[] = {"highway", "yukiyama", "honmachi", "wangan", "factory"};
// A gear's engine values in the order of the sheet's engine labels.
constexpr float stEngine1::*ENGINE_VALUES[] = {
    &stEngine1::max_rpm,        &stEngine1::change_value,  &stEngine1::open_accel,  &stEngine1::resist_force,
    &stEngine1::shift_up_rpm,   &stEngine1::at_down_speed, &stEngine1::at_up_speed, &stEngine1::rev_rpm,
    &stEngine1::rev_down_speed, &stEngine1::hbrake,        &stEngine1::hl_rpm,      &stEngine1::engine_brake,
    &stEngine1::max_rpm_battle, &stEngine1::rev_rpm_battle};

std::string Number(double value)
{
    char text[32];
    // Nine significant digits are enough to tell any two floats apart, provided that the reader
    // parses them exactly; NearestCell serves the cells where its rounding matters.
    std::snprintf(text, sizeof(text), "%.9g", value);
    return text;
}

// The cell text that the converter reads back nearest to `stored` through `read` (a
// value it divides or halves), the shortest of equals: the sheets' reading of a number
// cannot reach every float, so the tree's sheets leave the tables as built or a step
// of the last digit away.
std::string NearestCell(float stored, double sheetValue, const std::function<float(float)>& read)
{
    // `sheetValue` is the number the sheet should show, and `read` is what the converter does with
    // the parsed cell. A stored speed of 10 is tried as 36 with a read that divides by 3.6, and
    // the error is measured against the stored 10.
    std::string best;
    double bestError = 0.0;
    // More digits do not promise a closer result, because the text still has to pass through
    // CSVTextToFloat. So all seven lengths from 6 to 12 digits are tried and measured.
    for (int digits = 6; digits <= 12; ++digits) {
        char text[40];
        std::snprintf(text, sizeof(text), "%.*g", digits, sheetValue);
        const double error = std::fabs(static_cast<double>(read(CSVTextToFloat(text))) - stored);
        // The first candidate is taken whatever its error. After that only a strictly smaller
        // error replaces it, which is what keeps the shorter text on a tie: once 6 digits read
        // back exactly, no later length can win.
        if (best.empty() || error < bestError) {
            best = text;
            bestError = error;
        }
    }
    return best;
}

std::string NearestCell(float stored)
{
    // For a cell the converter stores as parsed, where the sheet's number and the stored one are
    // the same.
    return NearestCell(stored, stored, [](float cell) { return cell; });
}

// Every course bike's own gears: a block per gear with as many points as the most of
// any bike, then each gear's engine values; a bike reads only its own gears and points.
void WriteBikeEngine(const std::filesystem::path& root)
{
    // The column heads come from this list and the cells below them from CarStatusCarDataList, so
    // the two have to hold the bikes in the same order.
    const std::vector<std::string> names = nsDesignSheetWriter::CourseBikeNames();
    nsDesignSheetWriter::tLines lines = {{"label"}};
    lines[0].insert(lines[0].end(), names.begin(), names.end());
    int gears = 0;
    // The bike with the most gears decides the number of blocks: gearboxes of 5 and 6 gears give
    // six blocks.
    for (const _st_car_status_* record : nsCarData::CarStatusCarDataList) {
        gears = std::max(gears, static_cast<int>(record->engine_num));
    }
    // Appends one row: the label, then a cell for each bike. A bike without this gear gets an
    // empty cell, which keeps the bikes after it in their own columns, and `cell` is not called
    // for it, so no gear past its engine_num is read.
    const auto gearLine = [&](const std::string& label, int gear,
                              const std::function<std::string(const stEngine1&)>& cell) {
        lines.push_back({label});
        for (const _st_car_status_* record : nsCarData::CarStatusCarDataList) {
            lines.back().push_back(gear < record->engine_num ? cell(record->engine_status[gear]) : "");
        }
    };
    for (int gear = 0; gear < gears; ++gear) {
        // Gears count from 0 in the tables and from 1 in the sheet's block names.
        lines.push_back({"<<gear" + std::to_string(gear + 1) + "-start>>"});
        // Starting from 1 gives a block at least one point even if every curve in it is empty.
        int points = 1;
        for (const _st_car_status_* record : nsCarData::CarStatusCarDataList) {
            if (gear < record->engine_num) {
                points = std::max(points, static_cast<int>(record->engine_status[gear].count));
            }
        }
        for (int k = 0; k < points; ++k) {
            // A bike with a shorter curve gets a default point here instead of a read past its
            // count. With curves of 4 and 6 points the block has six, and the first bike's last
            // two are such fillers.
            const auto point = [k](const stEngine1& engine) { return k < engine.count ? engine.curve[k] : stCurve{}; };
            gearLine("key", gear, [&](const stEngine1& engine) { return NearestCell(point(engine).rpm); });
            // The converter divides this cell by 3.6, so the sheet carries the multiplied value: a
            // stored 50 is written as 180.
            gearLine("value", gear, [&](const stEngine1& engine) {
                const float speed = point(engine).speed;
                return NearestCell(speed, speed * 3.6, [](float cell) { return cell / 3.6f; });
            });
            // The point's force goes under the label change_value. It is a different value from
            // the gear's own change_value member, which is written with the engine values below.
            gearLine("change_value", gear, [&](const stEngine1& engine) { return NearestCell(point(engine).force); });
        }
    }
    const std::vector<std::string> labels = nsDesignSheetWriter::EngineLabels();
    // A second run over the gears: the engine blocks follow after all the curve blocks, with the
    // same numbering and the same empty cells for missing gears.
    for (int gear = 0; gear < gears; ++gear) {
        lines.push_back({"<<engine" + std::to_string(gear + 1) + "-start>>"});
        // Labels and ENGINE_VALUES are matched by position alone. A new label needs its member at
        // the same index, and a list longer than the 14 members would read past the array.
        for (std::size_t i = 0; i < labels.size(); ++i) {
            // The converter halves this one value, so the sheet has to hold its double: a stored
            // 0.3 is written as 0.6.
            const bool halved = ENGINE_VALUES[i] == &stEngine1::resist_force;
            gearLine(labels[i], gear, [i, halved](const stEngine1& engine) {
                const float stored = engine.*ENGINE_VALUES[i];
                return halved ? NearestCell(stored, 2.0 * stored, [](float cell) { return cell * 0.5f; })
                              : NearestCell(stored);
            });
        }
    }
    nsDesignSheetWriter::WriteSheet(root, "data/excel/bike_status/bike_engine_status.csv", lines);
}

void WriteBikeStatus(const std::filesystem::path& root)
{
    // One heading row and one value row. Both grow by a cell in each turn of the loop, which keeps
    // each angle under its bike's name.
    nsDesignSheetWriter::tLines lines = {{"label"}, {"handle_angle"}};
    const std::vector<std::string> names = nsDesignSheetWriter::CourseBikeNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        lines[0].push_back(names[i]);
        lines[1].push_back(Number(nsCarData::CarStatusCarDataList[i]->handle_angle));
    }
    nsDesignSheetWriter::WriteSheet(root, "data/excel/bike_status/bike_status.csv", lines);
}

void WriteRiders(const std::filesystem::path& root)
{
    nsDesignSheetWriter::tLabelCells cells;
    // All these fields get the same 1, so their values cannot tell one field from another in a
    // converted result.
    for (const char* key : {"position", "srptarget", "obslimit", "clashlimit", "aimlimit", "line", "startup_spd",
                            "startup_time", "bike_type"}) {
        cells.emplace_back(key, "1");
    }
    // The list is a single cell, braces and commas included, and its five numbers must not be
    // split into columns.
    cells.emplace_back("movelist", "{1, 0, 0, 0, 0}");
    nsDesignSheetWriter::WriteRiderSheets(root, cells);
}

// The rivals' bikes as the tree's rival fixture has them (stRivalBikeFixture): the sheets
// and the previous script hold its values, and the rival getters
// ("enemyBikeData_base.lua") learn to read the converter's tables when the script
// defines them: record i from entry i + 1 and bike kind i mod 5, the demo race's
// records (25 and on) from the kind's demo group.
void WriteRivals(const std::filesystem::path& root)
{
    // A default fixture supplies the numbers below, so changing a default in stRivalBikeFixture
    // changes the sheets and the previous script with it.
    const stRivalBikeFixture bike;
    // The hit box goes out as sizes, not corners. The width is twice corner 0's x, which takes the
    // box to be even about its centre line, while front and rear are given apart: a corner 0 of
    // (10, 25) and a corner 2 at -30 along the second axis give size_x 20, size_front 25 and
    // size_rear 30. The resist arrays hold front, side and rear at indexes 0, 1 and 2.
    nsDesignSheetWriter::WriteRivalSheets(root,
                                          {{"turn", Number(bike.turn)},
                                           {"acc", Number(bike.accel)},
                                           {"rollMax", Number(bike.rollMax)},
                                           {"wipeSpdBike", Number(bike.wipeSpdBike)},
                                           {"wipeSpdCar", Number(bike.wipeSpdCar)},
                                           {"wipeCatenaLimit", Number(bike.wipeCatenaLimit)},
                                           {"wipeCatenaSpeed", Number(bike.wipeCatenaSpd)},
                                           {"wipeCatenaMax", Number(bike.wipeCatenaMax)},
                                           {"handleBrake", Number(bike.handleBrake)}},
                                          {{"size_x", Number(bike.hitArea[0][0] * 2.0)},
                                           {"size_front", Number(bike.hitArea[0][1])},
                                           {"size_rear", Number(-bike.hitArea[2][1])},
                                           {"height", Number(bike.height)},
                                           {"weight", Number(bike.weight)},
                                           {"spdResist", Number(bike.spdResist)},
                                           {"engineResist[HIT_PART_FRONT]", Number(bike.engineResist[0])},
                                           {"engineResist[HIT_PART_SIDE]", Number(bike.engineResist[1])},
                                           {"engineResist[HIT_PART_REAR]", Number(bike.engineResist[2])},
                                           {"engineBoostResist[HIT_PART_FRONT]", Number(bike.engineBoostResist[0])},
                                           {"engineBoostResist[HIT_PART_SIDE]", Number(bike.engineBoostResist[1])},
                                           {"engineBoostResist[HIT_PART_REAR]", Number(bike.engineBoostResist[2])}});
    // These values come from the previous script, not from a sheet. The keys are the ones the
    // getters appended below look up, and some differ from the fixture's names: btDec holds
    // btGaugeDec, and btLv1Ch holds btLvCharge[0], with level 1 at index 0.
    nsDesignSheetWriter::WritePreviousRivalScript(root, {{"yawScale", Number(bike.yawScale)},
                                                         {"yOffs", Number(bike.yOffs)},
                                                         {"gear", Number(bike.gear)},
                                                         {"btLvMax", Number(bike.btLvMax)},
                                                         {"btChargeMax", Number(bike.btChargeMax)},
                                                         {"btMinAng", Number(bike.btMinAng)},
                                                         {"btLv1Ang", Number(bike.btLvAng[0])},
                                                         {"btLv2Ang", Number(bike.btLvAng[1])},
                                                         {"btLv3Ang", Number(bike.btLvAng[2])},
                                                         {"btDec", Number(bike.btGaugeDec)},
                                                         {"btLv1Ch", Number(bike.btLvCharge[0])},
                                                         {"btLv2Ch", Number(bike.btLvCharge[1])},
                                                         {"btLv3Ch", Number(bike.btLvCharge[2])},
                                                         {"btLv1Acc", Number(bike.btLvAccel[0])},
                                                         {"btLv2Acc", Number(bike.btLvAccel[1])},
                                                         {"btLv3Acc", Number(bike.btLvAccel[2])},
                                                         {"btTimeDown", Number(bike.btTimeDown)},
                                                         {"btHitDown", Number(bike.btHitDown)}});
    // Appended so that the definitions come after the base getters, because in Lua a later
    // function of the same name replaces the earlier one. The condition is tested as the script
    // loads; without the converted tables the base getters stay in force. Record 27 takes its
    // driving values from enemyBikeData[28] and its kind from entry 27 % 5 + 1 = 3, whose demo
    // group gives the bt values. Corner, axis and part indexes arrive counted from 0 and are
    // raised by one for Lua.
    std::ofstream(root / "data/lua/cpu/enemyBikeData_base.lua", std::ios::app)
        << "if enemyBikeData and enemyBikeBaseData[1].hitData then\n"
           "  local function drive(i) return enemyBikeData[i + 1] end\n"
           "  local function base(i) return enemyBikeBaseData[i % 5 + 1] end\n"
           "  local function bt(i) if i >= 25 then return base(i).demo end return base(i) end\n"
           "  local function hit(i) return base(i).hitData end\n"
           "  function GetTurn(i) return drive(i).turn end\n"
           "  function getAccel(i) return drive(i).acc end\n"
           "  function getRollMax(i) return drive(i).rollMax end\n"
           "  function getWipeSpdBike(i) return drive(i).wipeSpdBike end\n"
           "  function getWipeSpdCar(i) return drive(i).wipeSpdCar end\n"
           "  function getWipeCatenaLimit(i) return drive(i).wipeCatenaLimit end\n"
           "  function getWipeCatenaSpd(i) return drive(i).wipeCatenaSpeed end\n"
           "  function getWipeCatenaMax(i) return drive(i).wipeCatenaMax end\n"
           "  function getHandleBrake(i) return drive(i).handleBrake end\n"
           "  function getYawScale(i) return base(i).yawScale end\n"
           "  function getYOffs(i) return base(i).yOffs end\n"
           "  function getGear(i) return base(i).gear end\n"
           "  function getBtLvMax(i) return bt(i).btLvMax end\n"
           "  function getBtChargeMax(i) return bt(i).btChargeMax end\n"
           "  function getBtMinAng(i) return bt(i).btMinAng end\n"
           "  function getBtLv1Ang(i) return bt(i).btLv1Ang end\n"
           "  function getBtLv2Ang(i) return bt(i).btLv2Ang end\n"
           "  function getBtLv3Ang(i) return bt(i).btLv3Ang end\n"
           "  function getBtGaugeDec(i) return bt(i).btDec end\n"
           "  function getBtLv1Charge(i) return bt(i).btLv1Ch end\n"
           "  function getBtLv2Charge(i) return bt(i).btLv2Ch end\n"
           "  function getBtLv3Charge(i) return bt(i).btLv3Ch end\n"
           "  function getBtLv1Accel(i) return bt(i).btLv1Acc end\n"
           "  function getBtLv2Accel(i) return bt(i).btLv2Acc end\n"
           "  function getBtLv3Accel(i) return bt(i).btLv3Acc end\n"
           "  function getBtTimeDown(i) return bt(i).btTimeDown end\n"
           "  function getBtHitDown(i) return bt(i).btHitDown end\n"
           "  function getHitAreaValue(i, c, axis) return hit(i).area[c + 1][axis + 1] end\n"
           "  function getHeight(i) return hit(i).height end\n"
           "  function getWeight(i) return hit(i).weight end\n"
           "  function getSpdResist(i) return hit(i).spdResist end\n"
           "  function getEngineResist(i, k) return hit(i).engineResist[k + 1] end\n"
           "  function getEngineBoostResist(i, k) return hit(i).engineBoostResist[k + 1] end\n"
           "end\n";
}

// The make-status sheet with the values the game was built with: the DEF_ values it has,
// the brake drag, the centre-line help, the wheelie and every course's jumps (the keys
// the game has no value for read 0).
void WriteMakeStatus(const std::filesystem::path& root)
{
    // Each key is tied to the address of the game's variable, so the sheet gets what the variable
    // holds at the time of the call. A test that changed one beforehand gets the changed value.
    const std::pair<const char*, float*> floats[] = {
        {"DEF_BT_START_SPEED", &DEF_BT_START_SPEED},
        {"DEF_BT_STOP_SPEED", &DEF_BT_STOP_SPEED},
        {"DEF_CORRECT_WALLHIT_LENGTH", &DEF_CORRECT_WALLHIT_LENGTH},
        {"DEF_CORRECT_WALLHIT_CANCEL", &DEF_CORRECT_WALLHIT_CANCEL},
        {"DEF_CORRECT_WALLHIT_HANDLE_NEAR", &DEF_CORRECT_WALLHIT_HANDLE_NEAR},
        {"DEF_CORRECT_WALLHIT_NEAR_POWER", &DEF_CORRECT_WALLHIT_NEAR_POWER},
        {"DEF_CORRECT_WALLHIT_NEAR_MAX", &DEF_CORRECT_WALLHIT_NEAR_MAX},
        {"DEF_CORRECT_CPULL_SPEED", &DEF_CORRECT_CPULL_SPEED},
        {"DEF_CORRECT_CPULL_POWER", &DEF_CORRECT_CPULL_POWER},
        {"DEF_JUMP_SPEED", &DEF_JUMP_SPEED},
        {"DEF_JUMP_CLENG", &DEF_JUMP_CLENG},
        {"DEF_JUMP_CLENG_UP", &DEF_JUMP_CLENG_UP},
        {"DEF_JUMP_CLENG_DOWN", &DEF_JUMP_CLENG_DOWN},
        {"DEF_JUMP_CSHA", &DEF_JUMP_CSHA},
        {"DEF_JUMP_CSHA_UP", &DEF_JUMP_CSHA_UP},
        {"DEF_JUMP_UP_SPEED", &DEF_JUMP_UP_SPEED},
        {"DEF_JUMP_UP_SPEED_MIN", &DEF_JUMP_UP_SPEED_MIN},
        {"DEF_JUMP_UP_SPEED_DELETE", &DEF_JUMP_UP_SPEED_DELETE},
        {"DEF_JUMP_HANDLE", &DEF_JUMP_HANDLE},
        {"DEF_WIPE_ALPHA", &DEF_WIPE_ALPHA}};
    // Kept apart from the floats because whole numbers print exactly and need no search for the
    // nearest text.
    const std::pair<const char*, int*> ints[] = {{"DEF_BT_FIRE_WAIT", &DEF_BT_FIRE_WAIT},
                                                 {"DEF_BT_DASH_WAIT", &DEF_BT_DASH_WAIT},
                                                 {"DEF_BT_POINT_MAX", &DEF_BT_POINT_MAX},
                                                 {"DEF_CORRECT_WALLHIT_ACTIVE", &DEF_CORRECT_WALLHIT_ACTIVE},
                                                 {"DEF_CORRECT_CPULL_ACTIVE", &DEF_CORRECT_CPULL_ACTIVE},
                                                 {"DEF_DRIFT_SC_HANDLE_ACTIVE", &DEF_DRIFT_SC_HANDLE_ACTIVE},
                                                 {"DEF_JUMP_CAMERA_LENGTH", &DEF_JUMP_CAMERA_LENGTH},
                                                 {"DEF_JUMP_CAMERA_SHAPED", &DEF_JUMP_CAMERA_SHAPED},
                                                 {"DEF_WIPE_FLASH_TIME", &DEF_WIPE_FLASH_TIME},
                                                 {"DEF_WIPE_WIPE_TIME", &DEF_WIPE_WIPE_TIME},
                                                 {"DEF_WIPE_MUTEKI_TIME", &DEF_WIPE_MUTEKI_TIME}};
    // The sheet writer takes a name's first cell: the built values, then 0 for the rest.
    nsDesignSheetWriter::tLabelCells values;
    for (const auto& [key, value] : floats) {
        values.emplace_back(key, NearestCell(*value));
    }
    for (const auto& [key, value] : ints) {
        values.emplace_back(key, std::to_string(*value));
    }
    // The keys may include names already added above, and the first cell of a name counts, so
    // DEF_JUMP_SPEED keeps its built value despite a later 0. Run before the two loops above, this
    // would turn those values into 0.
    for (const std::string& key : nsDesignSheetWriter::MakeStatusDefineKeys()) {
        values.emplace_back(key, "0");
    }
    // Two spellings of the same five kinds, in the order of wheelie_data and handle_brake. Index 2
    // gives keys that begin with scooter. for the wheelie and handle_brake_bs. for the brake drag,
    // so the four lists have to be kept in step.
    const char* const bikes[] = {"naked", "sports", "scooter", "american", "motard"};
    const char* const codes[] = {"nk", "ss", "bs", "am", "sm"};
    for (std::size_t b = 0; b < 5; ++b) {
        // Names and member pointers come from the converter's own list, so a field added there
        // gets its cell without a change here.
        for (const auto& [key, field] : nsMakeStatus::WHEELIE_KEYS) {
            values.emplace_back(std::string(bikes[b]) + "." + key, NearestCell(wheelie_data[b].*field));
        }
        const std::string brake = std::string("handle_brake_") + codes[b];
        values.emplace_back(brake + ".accel_on", NearestCell(handle_brake[b].accel_on));
        values.emplace_back(brake + ".accel_off", NearestCell(handle_brake[b].accel_off));
    }
    std::vector<std::vector<nsDesignSheetWriter::stJumpCells>> jumps;
    for (int course = 0; course < 5; ++course) {
        // Taken by course number, as COURSES is, so the help values of course 1 go out under
        // yukiyama.
        const stCenterHandle& help = ch_list[static_cast<std::size_t>(course)];
        const std::string name = COURSES[course];
        values.insert(values.end(), {{name + ".handle", NearestCell(help.handle)},
                                     {name + ".old", std::to_string(help.old)},
                                     {name + ".next", std::to_string(help.next)},
                                     {name + ".boot", NearestCell(help.boot)},
                                     {name + ".power", NearestCell(help.power)},
                                     {name + ".max", NearestCell(help.max)}});
        // Added before any jump is looked up, so a course without jumps still has its empty list
        // and the position in `jumps` remains the course number.
        jumps.emplace_back();
        stLineSegment line{};
        stJumpParam param{};
        // getJump fills both records and its false answer ends the loop, so the number of jumps
        // need not be known here.
        for (int i = 0; clJump::getJump(course, i, &line, &param); ++i) {
            // The sheet numbers jumps from 1. The cells carry no names at this point, so the order
            // counts: the line's two ends, then frames, height, rise, fall and limit.
            jumps.back().push_back(
                {i + 1,
                 {NearestCell(line.x1), NearestCell(line.z1), NearestCell(line.x2), NearestCell(line.z2)},
                 {std::to_string(param.riseFrames), NearestCell(param.height), NearestCell(param.riseAdd),
                  NearestCell(param.fallAdd), NearestCell(param.limit)}});
        }
    }
    nsDesignSheetWriter::WriteMakeStatusSheet(root, values, jumps);
}

void WriteTraffic(const std::filesystem::path& root)
{
    // A default fixture again, so the sheets and the code that uses the same defaults carry the
    // same numbers.
    const stOtherCarFixture car;
    for (int course = 0; course < 5; ++course) {
        // One sheet for each course, and the cells pushed below have to follow this order of
        // headings.
        nsDesignSheetWriter::tLines lines = {{"kind", "maxSpd", "startSpd", "acc", "grip", "steerBrake"}};
        for (int kind = 0; kind < 4; ++kind) {
            // Only the two speeds depend on kind and course; acceleration, grip and steering brake
            // are the same in all twenty rows.
            lines.push_back({KINDS[kind], Number(FixtureTrafficSpeed(car.maxSpeed, kind, course)),
                             Number(FixtureTrafficSpeed(car.startSpeed, kind, course)), Number(car.acceleration),
                             Number(car.grip), Number(car.steerBrake)});
        }
        nsDesignSheetWriter::WriteSheet(
            root, std::string("data/excel/cpu_othercar/othercar_") + COURSE_CODES[course] + ".csv", lines);
    }
    // The hit data does not depend on the course, so a single sheet serves all five.
    nsDesignSheetWriter::tLines hit = {{"kind", "size_x", "size_z", "height", "weight", "spdResist"}};
    // Two loops, because the three plain resist headings have to stand together before the three
    // boost ones, which is the order in which the rows below add their values. With the six fixed
    // columns this makes twelve.
    for (const char* part : {"FRONT", "SIDE", "REAR"}) {
        hit[0].push_back(std::string("engineResist[HIT_PART_") + part + "]");
    }
    for (const char* part : {"FRONT", "SIDE", "REAR"}) {
        hit[0].push_back(std::string("engineBoostResist[HIT_PART_") + part + "]");
    }
    for (const char* kind : KINDS) {
        // Both sizes are twice the first corner's coordinates, which takes the box to be centred
        // on the car: a corner of (90, 220) gives 180 by 440. The rivals' sheet has separate front
        // and rear sizes instead.
        hit.push_back({kind, Number(2.0 * car.hitArea[0][0]), Number(2.0 * car.hitArea[0][1]), Number(car.height),
                       Number(car.weight), Number(car.spdResist)});
        // Index 0 lands under FRONT, 1 under SIDE and 2 under REAR, for the boost values below as
        // well.
        for (float resist : car.engineResist) {
            hit.back().push_back(Number(resist));
        }
        for (float resist : car.engineBoostResist) {
            hit.back().push_back(Number(resist));
        }
    }
    nsDesignSheetWriter::WriteSheet(root, "data/excel/cpu_othercar/othercar_hit_data.csv", hit);
    // Appended for the same reason as the rivals' getters: the later definitions win, and only if
    // the script has CarData by then. Driving values depend on kind and course, so getMaxSpeed(2,
    // 4) reads CarData[3][5].maxSpd, while hit values depend on the kind alone. The `c` of
    // getHitAreaValue is a corner of the box, not a course as in the driving getters.
    std::ofstream(root / "data/lua/cpu/othercarData_base.lua", std::ios::app)
        << "if CarData then\n"
           "  local function hit(t) return hitData[t + 1] end\n"
           "  local function drive(t, c) return CarData[t + 1][c + 1] end\n"
           "  function getHitAreaValue(t, c, axis) return hit(t).area[c + 1][axis + 1] end\n"
           "  function getHeight(t) return hit(t).height end\n"
           "  function getWeight(t) return hit(t).weight end\n"
           "  function getSpdResist(t) return hit(t).spdResist end\n"
           "  function getEngineResist(t, k) return hit(t).engineResist[k + 1] end\n"
           "  function getEngineBoostResist(t, k) return hit(t).engineBoostResist[k + 1] end\n"
           "  function getMaxSpeed(t, c) return drive(t, c).maxSpd end\n"
           "  function getStartSpeed(t, c) return drive(t, c).startSpd end\n"
           "  function getAcceleration(t, c) return drive(t, c).acc end\n"
           "  function getGrip(t, c) return drive(t, c).grip end\n"
           "  function getSteerBrake(t, c) return drive(t, c).steerBrake end\n"
           "end\n";
}

}  // namespace

void WriteToolsDataTree(const std::filesystem::path& root)
{
    // An ofstream does not create missing directories, so the folders have to be there before a
    // step opens a file.
    nsDesignSheetWriter::MakeOutputFolders(root);
    WriteBikeStatus(root);
    WriteBikeEngine(root);
    WriteRiders(root);
    // This step and WriteTraffic add to the end of base scripts. A writer that replaces those
    // scripts has to run before this function, or the getters are lost.
    WriteRivals(root);
    WriteMakeStatus(root);
    WriteTraffic(root);
    WriteRecorderScripts(root);
}
