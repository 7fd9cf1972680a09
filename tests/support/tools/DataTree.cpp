#include "tests/support/tools/DataTree.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "common/util/clCSVObject.h"
#include "race/CarData.h"
#include "tests/support/race/TrafficScriptWriter.h"
#include "tests/support/tools/DesignSheetWriter.h"

namespace {

const char* const COURSE_CODES[] = {"sy", "ym", "hm", "wg", "fc"};
const char* const KINDS[] = {"sedan", "truck", "mini", "taxi"};
// A gear's engine values in the order of the sheet's engine labels.
constexpr float stEngine1::*ENGINE_VALUES[] = {
    &stEngine1::max_rpm,        &stEngine1::change_value,  &stEngine1::open_accel,  &stEngine1::resist_force,
    &stEngine1::shift_up_rpm,   &stEngine1::at_down_speed, &stEngine1::at_up_speed, &stEngine1::rev_rpm,
    &stEngine1::rev_down_speed, &stEngine1::hbrake,        &stEngine1::hl_rpm,      &stEngine1::engine_brake,
    &stEngine1::max_rpm_battle, &stEngine1::rev_rpm_battle};

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.9g", value);
    return text;
}

// The cell text that the converter reads back nearest to `stored` through `read` (a
// value it divides or halves), the shortest of equals: the sheets' reading of a number
// cannot reach every float, so the tree's sheets leave the tables as built or a step
// of the last digit away.
std::string NearestCell(float stored, double sheetValue, const std::function<float(float)>& read)
{
    std::string best;
    double bestError = 0.0;
    for (int digits = 6; digits <= 12; ++digits) {
        char text[40];
        std::snprintf(text, sizeof(text), "%.*g", digits, sheetValue);
        const double error = std::fabs(static_cast<double>(read(CSVTextToFloat(text))) - stored);
        if (best.empty() || error < bestError) {
            best = text;
            bestError = error;
        }
    }
    return best;
}

std::string NearestCell(float stored)
{
    return NearestCell(stored, stored, [](float cell) { return cell; });
}

// Every course bike's own gears: a block per gear with as many points as the most of
// any bike, then each gear's engine values; a bike reads only its own gears and points.
void WriteBikeEngine(const std::filesystem::path& root)
{
    const std::vector<std::string> names = nsDesignSheetWriter::CourseBikeNames();
    nsDesignSheetWriter::tLines lines = {{"label"}};
    lines[0].insert(lines[0].end(), names.begin(), names.end());
    int gears = 0;
    for (const _st_car_status_* record : nsCarData::CarStatusCarDataList) {
        gears = std::max(gears, static_cast<int>(record->engine_num));
    }
    const auto gearLine = [&](const std::string& label, int gear,
                              const std::function<std::string(const stEngine1&)>& cell) {
        lines.push_back({label});
        for (const _st_car_status_* record : nsCarData::CarStatusCarDataList) {
            lines.back().push_back(gear < record->engine_num ? cell(record->engine_status[gear]) : "");
        }
    };
    for (int gear = 0; gear < gears; ++gear) {
        lines.push_back({"<<gear" + std::to_string(gear + 1) + "-start>>"});
        int points = 1;
        for (const _st_car_status_* record : nsCarData::CarStatusCarDataList) {
            if (gear < record->engine_num) {
                points = std::max(points, static_cast<int>(record->engine_status[gear].count));
            }
        }
        for (int k = 0; k < points; ++k) {
            const auto point = [k](const stEngine1& engine) { return k < engine.count ? engine.curve[k] : stCurve{}; };
            gearLine("key", gear, [&](const stEngine1& engine) { return NearestCell(point(engine).rpm); });
            gearLine("value", gear, [&](const stEngine1& engine) {
                const float speed = point(engine).speed;
                return NearestCell(speed, speed * 3.6, [](float cell) { return cell / 3.6f; });
            });
            gearLine("change_value", gear, [&](const stEngine1& engine) { return NearestCell(point(engine).force); });
        }
    }
    const std::vector<std::string> labels = nsDesignSheetWriter::EngineLabels();
    for (int gear = 0; gear < gears; ++gear) {
        lines.push_back({"<<engine" + std::to_string(gear + 1) + "-start>>"});
        for (std::size_t i = 0; i < labels.size(); ++i) {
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
    for (const char* key : {"position", "srptarget", "obslimit", "clashlimit", "aimlimit", "line", "startup_spd",
                            "startup_time", "bike_type"}) {
        cells.emplace_back(key, "1");
    }
    cells.emplace_back("movelist", "{1, 0, 0, 0, 0}");
    nsDesignSheetWriter::WriteRiderSheets(root, cells);
}

void WriteTraffic(const std::filesystem::path& root)
{
    const stOtherCarFixture car;
    for (int course = 0; course < 5; ++course) {
        nsDesignSheetWriter::tLines lines = {{"kind", "maxSpd", "startSpd", "acc", "grip", "steerBrake"}};
        for (int kind = 0; kind < 4; ++kind) {
            lines.push_back({KINDS[kind], Number(FixtureTrafficSpeed(car.maxSpeed, kind, course)),
                             Number(FixtureTrafficSpeed(car.startSpeed, kind, course)), Number(car.acceleration),
                             Number(car.grip), Number(car.steerBrake)});
        }
        nsDesignSheetWriter::WriteSheet(
            root, std::string("data/excel/cpu_othercar/othercar_") + COURSE_CODES[course] + ".csv", lines);
    }
    nsDesignSheetWriter::tLines hit = {{"kind", "size_x", "size_z", "height", "weight", "spdResist"}};
    for (const char* part : {"FRONT", "SIDE", "REAR"}) {
        hit[0].push_back(std::string("engineResist[HIT_PART_") + part + "]");
    }
    for (const char* part : {"FRONT", "SIDE", "REAR"}) {
        hit[0].push_back(std::string("engineBoostResist[HIT_PART_") + part + "]");
    }
    for (const char* kind : KINDS) {
        hit.push_back({kind, Number(2.0 * car.hitArea[0][0]), Number(2.0 * car.hitArea[0][1]), Number(car.height),
                       Number(car.weight), Number(car.spdResist)});
        for (float resist : car.engineResist) {
            hit.back().push_back(Number(resist));
        }
        for (float resist : car.engineBoostResist) {
            hit.back().push_back(Number(resist));
        }
    }
    nsDesignSheetWriter::WriteSheet(root, "data/excel/cpu_othercar/othercar_hit_data.csv", hit);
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
    nsDesignSheetWriter::MakeOutputFolders(root);
    WriteBikeStatus(root);
    WriteBikeEngine(root);
    WriteRiders(root);
    WriteTraffic(root);
}
