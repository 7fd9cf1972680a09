/*
 * Builds CSV design sheets, one Lua script and a set of output folders under a caller-given root,
 * and reads the files in those folders back. Cell lists of name and text pairs are laid out as
 * lines of cells, turned into text by SheetText and saved by WriteSheet. Two layouts recur: one
 * line per object with a column per value, and one line per label with a column per bike. Nearly
 * all values are repeated across the objects or bikes of a sheet, so a caller changes a value
 * everywhere by editing one pair. MakeOutputFolders has to run before OutputFolderFiles unless the
 * folders already exist.
 */
#include "tests/support/tools/DesignSheetWriter.h"

#include <fstream>

#include "tests/support/tools/FileText.h"

namespace nsDesignSheetWriter {

namespace {

// The order matters: WriteMakeStatusSheet pairs its courseJumps argument with this list by index,
// so courseJumps[0] lands under "highway". That loop also counts to a fixed 5, which has to match
// the length here.
const char* const COURSES[] = {"highway", "yukiyama", "honmachi", "wangan", "factory"};
const char* const BIKES[] = {"nk", "ss", "bs", "am", "sm"};
// Used in sheet file names, while COURSES supplies bike names, section lines and planner folders.
const char* const COURSE_CODES[] = {"sy", "ym", "hm", "wg", "fc"};

std::string CellText(const std::string& cell)
{
    // A comma, quote or newline would otherwise be read as the end of a cell or as quoting. Other
    // cells go out bare, including empty ones.
    if (cell.find_first_of(",\"\n") == std::string::npos) {
        return cell;
    }
    std::string quoted = "\"";
    for (char c : cell) {
        // Inner quotes are doubled, so the cell a"b,c becomes "a""b,c" in the file.
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return quoted + "\"";
}

// An object-lines sheet: a header of `label` and the value names, then a line per object
// with every value's cell.
tLines ObjectLinesSheet(const char* label, const tLabelCells& values, const std::vector<std::string>& objects)
{
    // The label sits in column 0 of the header, above the object names, so value i is in column i
    // + 1 on each line.
    tLines lines = {{label}};
    for (const auto& entry : values) {
        lines[0].push_back(entry.first);
    }
    for (const std::string& object : objects) {
        lines.push_back({object});
        for (const auto& entry : values) {
            lines.back().push_back(entry.second);
        }
    }
    return lines;
}

}  // namespace

// Works on its own copy, so the caller's list stays as it was. Each entry with the name gets the
// new cell and the order is kept; a name that isn't present is not added.
tLabelCells Replaced(tLabelCells cells, const std::string& name, const std::string& cell)
{
    for (auto& entry : cells) {
        entry.second = entry.first == name ? cell : entry.second;
    }
    return cells;
}

std::vector<std::string> CourseBikeNames()
{
    std::vector<std::string> names;
    for (const char* course : COURSES) {
        // The bike runs fastest: nk_highway, ss_highway, and so on through sm_highway before
        // nk_yukiyama, 25 names in all.
        for (const char* bike : BIKES) {
            names.push_back(std::string(bike) + "_" + course);
        }
    }
    return names;
}

std::string SheetText(const tLines& lines)
{
    std::string text;
    for (const std::vector<std::string>& line : lines) {
        for (std::size_t i = 0; i < line.size(); ++i) {
            // The separator goes before every cell but the first, so a line has no trailing comma,
            // and a line without cells becomes a blank line.
            text += (i == 0 ? "" : ",") + CellText(line[i]);
        }
        text += "\n";
    }
    return text;
}

void WriteSheet(const std::filesystem::path& root, const std::string& relative, const tLines& lines)
{
    const std::filesystem::path path = root / relative;
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps "\n" as a single byte on platforms that would translate it. The stream is
    // a temporary, so the file is flushed and closed by the end of this statement and can be read
    // as soon as the call returns. An existing sheet is replaced.
    std::ofstream(path, std::ios::binary) << SheetText(lines);
}

void WriteBikeStatusSheet(const std::filesystem::path& root, const tLabelCells& labelCells,
                          const std::vector<std::string>& names)
{
    tLines lines = {{"// player bike status"}, {"label"}};
    for (const std::string& name : names) {
        lines[1].push_back(name);
    }
    for (const auto& [label, cell] : labelCells) {
        lines.push_back({label});
        // The line already holds its label, and resize fills only the added places, so the label
        // stays in column 0 and each bike column gets the same cell. With 25 names the line grows
        // from 1 cell to 26.
        lines.back().resize(lines[1].size(), cell);
    }
    WriteSheet(root, "data/excel/bike_status/bike_status.csv", lines);
}

// "change_value" is also the name of a gear point line, so a single cell given under that name to
// WriteBikeEngineSheet reaches both the gear and the engine sections.
std::vector<std::string> EngineLabels()
{
    return {"max_rpm",       "change_value", "open_accel",     "resist_force",   "shift_up_rpm",
            "at_down_speed", "at_up_speed",  "rev_rpm",        "rev_down_speed", "hbrake",
            "hl_rpm",        "engine_brake", "max_rpm_battle", "rev_rpm_battle"};
}

// Writes six gear sections of 15 points with three lines each, then six engine sections. All gears
// and all bikes share the same cells; a label can vary by point but not by gear.
void WriteBikeEngineSheet(const std::filesystem::path& root, const tLabelCells& labelCells,
                          const std::vector<std::string>& names)
{
    tLines lines = {{"// player bike engine"}, {"label"}};
    for (const std::string& name : names) {
        lines[1].push_back(name);
    }
    // The last cell given for a name, `cell` when none is.
    const auto given = [&](const std::string& name, std::string cell) {
        for (const auto& entry : labelCells) {
            if (entry.first == name) {
                cell = entry.second;
            }
        }
        return cell;
    };
    const auto put = [&](const std::string& label, const std::string& cell) {
        lines.push_back({label});
        lines.back().resize(lines[1].size(), cell);
    };
    constexpr int GEARS = 6;
    constexpr int POINTS = 15;
    for (int gear = 1; gear <= GEARS; ++gear) {
        lines.push_back({"<<gear" + std::to_string(gear) + "-start>>"});
        for (int point = 0; point < POINTS; ++point) {
            for (const std::string label : {"key", "value", "change_value"}) {
                // Point 0 starts at key 0 and value 0 even when the caller gives a general "key"
                // or "value"; its change_value follows the general cell like the other points.
                const bool start = point == 0 && label != "change_value";
                // The most specific name wins. With "key" given as 100, points 1 to 14 get 100 and
                // point 0 gets 0; adding "key#0" as 5 turns point 0 into 5 in all six gears.
                put(label, given(label + "#" + std::to_string(point), start ? "0" : given(label, "0")));
            }
        }
    }
    for (int gear = 1; gear <= GEARS; ++gear) {
        lines.push_back({"<<engine" + std::to_string(gear) + "-start>>"});
        for (const std::string& label : EngineLabels()) {
            put(label, given(label, "0"));
        }
    }
    WriteSheet(root, "data/excel/bike_status/bike_engine_status.csv", lines);
}

// Riders are numbered from 1 and share the same key cells. A count of zero leaves just the title
// and the header line.
tLines RiderSheet(int riders, const tLabelCells& keyCells)
{
    tLines lines = {{"// cpu riders"}, {"name"}};
    for (const auto& entry : keyCells) {
        lines[1].push_back(entry.first);
    }
    for (int rider = 1; rider <= riders; ++rider) {
        lines.push_back({"chara" + std::to_string(rider)});
        for (const auto& entry : keyCells) {
            lines.back().push_back(entry.second);
        }
    }
    return lines;
}

void WriteRiderSheets(const std::filesystem::path& root, const tLabelCells& keyCells)
{
    // Pairs a file name prefix with its rider count. The empty prefix gives names such as
    // enemy_sy.csv with chara1 to chara8, while bonus_enemy_sy.csv stops at chara5.
    const std::pair<const char*, int> sets[] = {{"", 8}, {"bonus_", 5}, {"battle_", 2}};
    for (const auto& [prefix, riders] : sets) {
        for (const char* course : COURSE_CODES) {
            WriteSheet(root, std::string("data/excel/cpu_course/") + prefix + "enemy_" + course + ".csv",
                       RiderSheet(riders, keyCells));
        }
    }
}

void WriteOtherCarSheets(const std::filesystem::path& root, const tLabelCells& driving, const tLabelCells& hit,
                         const std::vector<std::string>& kinds)
{
    for (const char* course : COURSE_CODES) {
        WriteSheet(root, std::string("data/excel/cpu_othercar/othercar_") + course + ".csv",
                   ObjectLinesSheet("kind", driving, kinds));
    }
    // There is one hit sheet for all courses, unlike the driving sheets, so it is written once
    // outside the loop.
    WriteSheet(root, "data/excel/cpu_othercar/othercar_hit_data.csv", ObjectLinesSheet("kind", hit, kinds));
}

tLabelCells OtherCarDriving()
{
    return {{"maxSpd", "120"}, {"startSpd", "100"}, {"acc", "0.5"}, {"grip", "1"}, {"steerBrake", "0.25"}};
}

tLabelCells OtherCarHit()
{
    tLabelCells cells = {{"size_x", "4"}, {"size_z", "1.7"}, {"height", "1.5"}, {"weight", "10"}, {"spdResist", "1"}};
    // Each part adds its two columns side by side, whereas RivalHit puts all engineResist columns
    // before the engineBoostResist ones.
    for (const char* part : {"FRONT", "SIDE", "REAR"}) {
        cells.emplace_back(std::string("engineResist[HIT_PART_") + part + "]", "1");
        cells.emplace_back(std::string("engineBoostResist[HIT_PART_") + part + "]", "1");
    }
    return cells;
}

void WriteRivalSheets(const std::filesystem::path& root, const tLabelCells& handling, const tLabelCells& hit,
                      const std::vector<std::string>& bikes)
{
    // COURSE_CODES can't be used here because the rival sheets have "demo" as a sixth code.
    for (const char* code : {"sy", "ym", "hm", "wg", "fc", "demo"}) {
        WriteSheet(root, RivalSheetPath(code), ObjectLinesSheet("bike", handling, bikes));
    }
    WriteSheet(root, RIVAL_HIT_SHEET, ObjectLinesSheet("bike", hit, bikes));
}

std::string RivalSheetPath(const std::string& code) { return "data/excel/cpu_bike/" + code + "enemy_" + code + ".csv"; }

tLabelCells RivalHandling()
{
    tLabelCells cells;
    for (const char* name : {"turn", "acc", "rollMax", "wipeSpdBike", "wipeSpdCar", "wipeCatenaLimit",
                             "wipeCatenaSpeed", "wipeCatenaMax", "handleBrake"}) {
        cells.emplace_back(name, "1");
    }
    return cells;
}

tLabelCells RivalHit()
{
    tLabelCells cells = {{"size_x", "4"},  {"size_front", "12"}, {"size_rear", "7"},
                         {"height", "10"}, {"weight", "4"},      {"spdResist", "1"}};
    for (const char* part : {"FRONT", "SIDE", "REAR"}) {
        cells.emplace_back(std::string("engineResist[HIT_PART_") + part + "]", "0.02");
    }
    for (const char* part : {"FRONT", "SIDE", "REAR"}) {
        cells.emplace_back(std::string("engineBoostResist[HIT_PART_") + part + "]", "0.01");
    }
    return cells;
}

tLabelCells RivalCarried()
{
    tLabelCells cells;
    for (const char* name :
         {"yawScale", "yOffs", "gear", "btLvMax", "btChargeMax", "btMinAng", "btLv1Ang", "btLv2Ang", "btLv3Ang",
          "btDec", "btLv1Ch", "btLv2Ch", "btLv3Ch", "btLv1Acc", "btLv2Acc", "btLv3Acc", "btTimeDown", "btHitDown"}) {
        cells.emplace_back(name, "1");
    }
    return cells;
}

void WritePreviousRivalScript(const std::filesystem::path& root, const tLabelCells& values)
{
    std::string fields;
    for (const auto& [key, value] : values) {
        // Values go into the Lua source unquoted, so each has to be a valid Lua expression; a text
        // value must bring its own quotes. The comma after the last field is legal in a Lua table.
        fields += key + " = " + value + ", ";
    }
    std::string text = "enemyBikeBaseData = {\n";
    for (int bike = 0; bike < 5; ++bike) {
        // Each of the five entries holds the fields twice, directly and again in a nested demo
        // table. For turn = 1 the line reads { turn = 1, demo = { turn = 1, } }.
        text += "  { " + fields + "demo = { " + fields + "} },\n";
    }
    // An output stream creates a file but not missing folders.
    std::filesystem::create_directories(root / "data/lua/cpu");
    std::ofstream(root / RIVAL_SCRIPT, std::ios::binary) << text << "}\n";
}

std::vector<std::string> MakeStatusDefineKeys()
{
    return {"DEF_BT_FIRE_WAIT",
            "DEF_BT_DASH_WAIT",
            "DEF_BT_START_ACCEL",
            "DEF_BT_START_SPEED",
            "DEF_BT_STOP_SPEED",
            "DEF_BT_POINT_MAX",
            "DEF_CORRECT_WALLHIT_ACTIVE",
            "DEF_CORRECT_WALLHIT_LENGTH",
            "DEF_CORRECT_WALLHIT_CANCEL",
            "DEF_CORRECT_WALLHIT_HANDLE",
            "DEF_CORRECT_WALLHIT_HANDLE_NEAR",
            "DEF_CORRECT_WALLHIT_HANDLE_MAX",
            "DEF_CORRECT_WALLHIT_CENTER_POWER",
            "DEF_CORRECT_WALLHIT_CENTER_MAX",
            "DEF_CORRECT_WALLHIT_NEAR_POWER",
            "DEF_CORRECT_WALLHIT_NEAR_MAX",
            "DEF_CORRECT_CPULL_ACTIVE",
            "DEF_CORRECT_CPULL_SPEED",
            "DEF_CORRECT_CPULL_POWER",
            "DEF_DRIFT_SC_HANDLE_ACTIVE",
            "DEF_DRIFT_ANGLE_SPEED",
            "DEF_DRIFT_WAIT_ADD",
            "DEF_DRIFT_WAIT_MAX",
            "DEF_JUMP_SPEED",
            "DEF_JUMP_CAMERA_LENGTH",
            "DEF_JUMP_CLENG",
            "DEF_JUMP_CLENG_UP",
            "DEF_JUMP_CLENG_DOWN",
            "DEF_JUMP_CAMERA_SHAPED",
            "DEF_JUMP_CSHA",
            "DEF_JUMP_CSHA_UP",
            "DEF_JUMP_UP_SPEED",
            "DEF_JUMP_UP_SPEED_MIN",
            "DEF_JUMP_UP_SPEED_DELETE",
            "DEF_WHEELIE_ANGLE_J",
            "DEF_WHEELIE_DOWN_SPEED_MIN_J",
            "DEF_WHEELIE_DOWN_SPEED_DELETE_J",
            "DEF_JUMP_HANDLE",
            "DEF_WIPE_ALPHA",
            "DEF_WIPE_FLASH_TIME",
            "DEF_WIPE_WIPE_TIME",
            "DEF_WIPE_MUTEKI_TIME"};
}

std::vector<std::string> MakeStatusPaths()
{
    return {"planner/brake.dat",     "planner/correct.dat", "planner/jump.dat",
            "planner/burningturn.h", "planner/correct.h",   "planner/drift.h",
            "planner/jump.h",        "planner/wheelie.dat", "planner/wipe.h"};
}

void WriteMakeStatusSheet(const std::filesystem::path& root, const tLabelCells& values,
                          const std::vector<std::vector<stJumpCells>>& courseJumps)
{
    // The first match wins here, unlike the lookup in WriteBikeEngineSheet where the last one
    // does. A name that isn't given yields "1", so a misspelt name goes unnoticed.
    const auto value = [&](const std::string& name) {
        for (const auto& entry : values) {
            if (entry.first == name) {
                return entry.second;
            }
        }
        return std::string("1");
    };
    const char* const bikes[] = {"naked", "sports", "scooter", "american", "motard"};
    tLines lines = {{"// make status"}, {"name", "def_param"}};
    lines[1].insert(lines[1].end(), std::begin(bikes), std::end(bikes));
    for (const std::string& key : MakeStatusDefineKeys()) {
        lines.push_back({key, value(key)});
    }
    for (const char* key :
         {"wheelie-up_speed", "wheelie-up_speed_min", "wheelie-up_speed_delete", "wheelie-angle", "wheelie-max",
          "wheelie-down_speed", "wheelie-down_speed_min", "wheelie-down_speed_delete"}) {
        // The empty cell fills the def_param column, which keeps the following values under their
        // bike names.
        lines.push_back({key, ""});
        for (const char* bike : bikes) {
            lines.back().push_back(value(std::string(bike) + "." + key));
        }
    }
    lines.push_back({"brake.dat", "accel_on", "accel_off"});
    for (const char* bike : BIKES) {
        const std::string name = std::string("handle_brake_") + bike;
        lines.push_back({name, value(name + ".accel_on"), value(name + ".accel_off")});
    }
    lines.push_back({"correct.dat", "param"});
    for (const char* course : COURSES) {
        lines.push_back({course});
        for (const char* field : {"handle", "old", "next", "boot", "power", "max"}) {
            lines.push_back({field, value(std::string(course) + "." + field)});
        }
    }
    lines.push_back({"jump.dat", "X1", "Z1", "X2", "Z2"});
    for (std::size_t course = 0; course < 5; ++course) {
        lines.push_back({COURSES[course]});
        // Courses past the end of courseJumps get only their name line, and entries beyond the
        // fifth are ignored. The conditional yields a temporary vector that the range loop keeps
        // alive, so the jump reference stays valid throughout the body.
        for (const stJumpCells& jump : course < courseJumps.size() ? courseJumps[course] : std::vector<stJumpCells>{}) {
            lines.push_back({"No." + std::to_string(jump.number)});
            lines.push_back({"pos"});
            lines.back().insert(lines.back().end(), jump.position.begin(), jump.position.end());
            const char* const params[] = {"hold", "gravity", "down_hold", "down_speed", "down_max"};
            for (std::size_t i = 0; i < 5; ++i) {
                // All five parameter lines are written even when a jump has fewer values; the
                // missing ones get an empty cell, and values past the fifth are dropped.
                lines.push_back({params[i], i < jump.params.size() ? jump.params[i] : ""});
            }
        }
    }
    WriteSheet(root, "data/excel/bike_status/bike_status_make.csv", lines);
}

std::string PersonPath(const std::string& name) { return "data/cpu/enemy/" + name + ".txt"; }

// Folders that already exist are left alone with their contents, so repeated calls do no harm.
void MakeOutputFolders(const std::filesystem::path& root)
{
    std::filesystem::create_directories(root / "data/cpu/enemy");
    std::filesystem::create_directories(root / "data/lua/cpu");
    std::filesystem::create_directories(root / "planner");
    for (const char* course : COURSES) {
        std::filesystem::create_directories(root / "planner/bike" / course);
    }
}

// Takes a snapshot of file contents keyed by path relative to root, so that trees under different
// roots can be compared directly.
tFiles OutputFolderFiles(const std::filesystem::path& root)
{
    tFiles files;
    for (const char* folder : {"planner", "data/cpu/enemy", "data/lua/cpu"}) {
        // The iterator throws when the folder is missing. It descends into subfolders, so the
        // course folders under planner/bike are covered by "planner".
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            // is_regular_file follows links, so the separate symlink test is what keeps linked
            // files out of the result.
            if (!entry.is_symlink() && entry.is_regular_file()) {
                files[entry.path().lexically_relative(root).string()] = FileText(entry.path().string());
            }
        }
    }
    return files;
}

// The course appears in both the folder and the file name: "highway" and "nk" give
// planner/bike/highway/bikehighway_nk_engine.dat. MakeOutputFolders creates the folder for each
// name in COURSES.
std::string BikeEnginePath(const std::string& course, const std::string& bike)
{
    return "planner/bike/" + course + "/bike" + course + "_" + bike + "_engine.dat";
}

std::string BikeParamPath(const std::string& course, const std::string& bike)
{
    return "planner/bike/" + course + "/bike" + course + "_" + bike + "_param.dat";
}

}  // namespace nsDesignSheetWriter
