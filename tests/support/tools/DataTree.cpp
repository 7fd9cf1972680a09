#include "tests/support/tools/DataTree.h"

#include <cstdio>
#include <fstream>
#include <string>

#include "race/CarData.h"
#include "tests/support/race/TrafficScriptWriter.h"
#include "tests/support/tools/DesignSheetWriter.h"

namespace {

const char* const COURSE_CODES[] = {"sy", "ym", "hm", "wg", "fc"};
const char* const KINDS[] = {"sedan", "truck", "mini", "taxi"};

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.9g", value);
    return text;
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
    WriteRiders(root);
    WriteTraffic(root);
}
