#include "tests/support/tools/DesignSheetWriter.h"

#include <fstream>

namespace nsDesignSheetWriter {

namespace {

const char* const COURSES[] = {"highway", "yukiyama", "honmachi", "wangan", "factory"};
const char* const BIKES[] = {"nk", "ss", "bs", "am", "sm"};
const char* const COURSE_CODES[] = {"sy", "ym", "hm", "wg", "fc"};

std::string CellText(const std::string& cell)
{
    if (cell.find_first_of(",\"\n") == std::string::npos) {
        return cell;
    }
    std::string quoted = "\"";
    for (char c : cell) {
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return quoted + "\"";
}

// An object-lines sheet: a header of `label` and the value names, then a line per object
// with every value's cell.
tLines ObjectLinesSheet(const char* label, const tLabelCells& values, const std::vector<std::string>& objects)
{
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

std::vector<std::string> CourseBikeNames()
{
    std::vector<std::string> names;
    for (const char* course : COURSES) {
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
        lines.back().resize(lines[1].size(), cell);
    }
    WriteSheet(root, "data/excel/bike_status/bike_status.csv", lines);
}

std::vector<std::string> EngineLabels()
{
    return {"max_rpm",       "change_value", "open_accel",     "resist_force",   "shift_up_rpm",
            "at_down_speed", "at_up_speed",  "rev_rpm",        "rev_down_speed", "hbrake",
            "hl_rpm",        "engine_brake", "max_rpm_battle", "rev_rpm_battle"};
}

void WriteBikeEngineSheet(const std::filesystem::path& root, const tLabelCells& labelCells,
                          const std::vector<std::string>& names)
{
    tLines lines = {{"// player bike engine"}, {"label"}};
    for (const std::string& name : names) {
        lines[1].push_back(name);
    }
    const auto labelled = [&](const std::string& label) {
        std::string cell = "0";
        for (const auto& entry : labelCells) {
            if (entry.first == label) {
                cell = entry.second;
            }
        }
        lines.push_back({label});
        lines.back().resize(lines[1].size(), cell);
    };
    constexpr int GEARS = 6;
    constexpr int POINTS = 15;
    for (int gear = 1; gear <= GEARS; ++gear) {
        lines.push_back({"<<gear" + std::to_string(gear) + "-start>>"});
        for (int point = 0; point < POINTS; ++point) {
            for (const char* label : {"key", "value", "change_value"}) {
                labelled(label);
            }
        }
    }
    for (int gear = 1; gear <= GEARS; ++gear) {
        lines.push_back({"<<engine" + std::to_string(gear) + "-start>>"});
        for (const std::string& label : EngineLabels()) {
            labelled(label);
        }
    }
    WriteSheet(root, "data/excel/bike_status/bike_engine_status.csv", lines);
}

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
    WriteSheet(root, "data/excel/cpu_othercar/othercar_hit_data.csv", ObjectLinesSheet("kind", hit, kinds));
}

tLabelCells OtherCarDriving()
{
    return {{"maxSpd", "120"}, {"startSpd", "100"}, {"acc", "0.5"}, {"grip", "1"}, {"steerBrake", "0.25"}};
}

tLabelCells OtherCarHit()
{
    tLabelCells cells = {{"size_x", "4"}, {"size_z", "1.7"}, {"height", "1.5"}, {"weight", "10"}, {"spdResist", "1"}};
    for (const char* part : {"FRONT", "SIDE", "REAR"}) {
        cells.emplace_back(std::string("engineResist[HIT_PART_") + part + "]", "1");
        cells.emplace_back(std::string("engineBoostResist[HIT_PART_") + part + "]", "1");
    }
    return cells;
}

void WriteRivalSheets(const std::filesystem::path& root, const tLabelCells& handling, const tLabelCells& hit,
                      const std::vector<std::string>& bikes)
{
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
        fields += key + " = " + value + ", ";
    }
    std::string text = "enemyBikeBaseData = {\n";
    for (int bike = 0; bike < 5; ++bike) {
        text += "  { " + fields + "demo = { " + fields + "} },\n";
    }
    std::filesystem::create_directories(root / "data/lua/cpu");
    std::ofstream(root / RIVAL_SCRIPT, std::ios::binary) << text << "}\n";
}

std::string PersonPath(const std::string& name) { return "data/cpu/enemy/" + name + ".txt"; }

void MakeOutputFolders(const std::filesystem::path& root)
{
    std::filesystem::create_directories(root / "data/cpu/enemy");
    std::filesystem::create_directories(root / "data/lua/cpu");
    for (const char* course : COURSES) {
        std::filesystem::create_directories(root / "planner/bike" / course);
    }
}

std::string BikeEnginePath(const std::string& course, const std::string& bike)
{
    return "planner/bike/" + course + "/bike" + course + "_" + bike + "_engine.dat";
}

std::string BikeParamPath(const std::string& course, const std::string& bike)
{
    return "planner/bike/" + course + "/bike" + course + "_" + bike + "_param.dat";
}

}  // namespace nsDesignSheetWriter
