/*
 * Generates the Lua scripts and text files that supply traffic to the generator, along with a
 * computed layout of cars around each course's loop. Numbers go out as text and come back through
 * Lua getters, so the column order, the CAR field names and the speed formula each exist on both
 * the C++ and the Lua side and must change together. WriteTreeTraffic joins the parts: both
 * scripts' writers first, then the computed entries for every course.
 */
#include "tests/support/race/TrafficScriptWriter.h"

#include <cmath>
#include <iomanip>
#include <sstream>

#include "race/clGenerator.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/race/DataTree.h"

void WriteGenerateInfoScript(const std::filesystem::path& root)
{
    // The getters look up `entries` when called, so they follow the new table each
    // MakeGenerateData() assigns. A word that is not a number adds nothing to its line, and a line
    // that does not end up with exactly seven numbers is dropped. "0 10 1.5 2.5 1 3 2" read first
    // makes GetPoint(0) 10 and GetCarType(0) 3. An index past the last entry raises a Lua error.
    WriteDataFile(root.string(), "data/lua/cpu/generate_info.lua",
                  "local entries = {}\n"
                  "function MakeGenerateData(path)\n"
                  "  entries = {}\n"
                  "  local file = io.open(path, 'r')\n"
                  "  if file == nil then return end\n"
                  "  for text in file:lines() do\n"
                  "    local e = {}\n"
                  "    for word in string.gmatch(text, '%S+') do e[#e + 1] = tonumber(word) end\n"
                  "    if #e == 7 then entries[#entries + 1] = e end\n"
                  "  end\n"
                  "  file:close()\n"
                  "end\n"
                  "function GetLength() return #entries end\n"
                  "local function field(k) return function(j) return entries[j + 1][k] end end\n"
                  "GetLap = field(1)\nGetPoint = field(2)\nGetX = field(3)\nGetZ = field(4)\n"
                  "GetLineNum = field(5)\nGetCarType = field(6)\nGetCarColor = field(7)\n");
}

void WriteTrafficFile(const std::filesystem::path& root, const std::string& path,
                      const std::vector<stTrafficEntryFixture>& entries)
{
    std::ostringstream text;
    // Nine significant digits are enough for a float to survive the trip through text unchanged.
    text << std::setprecision(9);
    for (const stTrafficEntryFixture& e : entries) {
        // The order must match field(1) to field(7) in the script above.
        text << e.lap << ' ' << e.point << ' ' << e.x << ' ' << e.z << ' ' << e.line << ' ' << e.type << ' ' << e.color
             << '\n';
    }
    WriteDataFile(root.string(), path, text.str());
}

float FixtureTrafficSpeed(float base, int type, int course)
{
    // Repeats the sum in the Lua getMaxSpeed and getStartSpeed, so both must change together: base
    // 80, type 2, course 3 gives 103.
    return base + 10.0f * static_cast<float>(type) + static_cast<float>(course);
}

void WriteOtherCarDataScripts(const std::filesystem::path& root, const stOtherCarFixture& car)
{
    std::ostringstream data;
    // CAR is a global because the getters that read it live in the other script. Both must be
    // loaded into one Lua state before a getter is called.
    data << std::setprecision(9) << "CAR = {\n  hit = {";
    for (const auto& corner : car.hitArea) {
        // Lua accepts the comma left after the last corner.
        data << '{' << corner[0] << ", " << corner[1] << "}, ";
    }
    data << "},\n  height = " << car.height << ", weight = " << car.weight << ", spdResist = " << car.spdResist
         << ",\n  engine = {" << car.engineResist[0] << ", " << car.engineResist[1] << ", " << car.engineResist[2]
         << "},\n  boost = {" << car.engineBoostResist[0] << ", " << car.engineBoostResist[1] << ", "
         << car.engineBoostResist[2] << "},\n  maxSpeed = " << car.maxSpeed << ", startSpeed = " << car.startSpeed
         << ", acceleration = " << car.acceleration << ", grip = " << car.grip << ", steerBrake = " << car.steerBrake
         << "\n}\n";
    WriteDataFile(root.string(), "data/lua/cpu/othercarData.lua", data.str());
    // Callers count from 0 and Lua tables from 1, hence the + 1: with the default box,
    // getHitAreaValue(t, 1, 0) reads CAR.hit[2][1], which is -8.
    WriteDataFile(root.string(), "data/lua/cpu/othercarData_base.lua",
                  "function getHitAreaValue(t, c, axis) return CAR.hit[c + 1][axis + 1] end\n"
                  "function getHeight(t) return CAR.height end\n"
                  "function getWeight(t) return CAR.weight end\n"
                  "function getSpdResist(t) return CAR.spdResist end\n"
                  "function getEngineResist(t, k) return CAR.engine[k + 1] end\n"
                  "function getEngineBoostResist(t, k) return CAR.boost[k + 1] end\n"
                  "function getMaxSpeed(t, c) return CAR.maxSpeed + 10 * t + c end\n"
                  "function getStartSpeed(t, c) return CAR.startSpeed + 10 * t + c end\n"
                  "function getAcceleration(t, c) return CAR.acceleration end\n"
                  "function getGrip(t, c) return CAR.grip end\n"
                  "function getSteerBrake(t, c) return CAR.steerBrake end\n");
}

std::vector<stTrafficEntryFixture> TreeTrafficEntries(int course, const std::array<float, 2>& offsets)
{
    const stTreeLoop loop = TreeLineLoop(course);
    std::vector<stTrafficEntryFixture> entries;
    int index = 0;
    // A car `ahead` centre points on from the goal line, midway between two points of its
    // traffic line, so that it starts between them.
    auto add = [&](int lap, int point, int ahead) {
        const int line = index % 2;
        const double along = 2.0 * M_PI * ahead / TREE_CENTER_POINTS;
        const double step = 2.0 * M_PI / TREE_SIDE_POINTS;
        // Rounds down to a whole side-line step and adds half: a distance of 6.3 steps becomes
        // 6.5, between points 6 and 7.
        const double angle = loop.startAngle + (std::floor(along / step) + 0.5) * step;
        const double radius = loop.radius + offsets[static_cast<std::size_t>(line)];
        entries.push_back({lap, point, static_cast<float>(loop.x + radius * std::cos(angle)),
                           static_cast<float>(loop.z + radius * std::sin(angle)), line, index % 4, index % 3});
        ++index;
    };
    // Entries at point 0 come at once, wherever the rider is: cars on the road from the
    // start even for a rider who leaves the loop.
    for (int k = 0; k < TREE_TRAFFIC_AT_START; ++k) {
        // Gives cars 20, 40 and 60 centre points past the goal line.
        add(0, 0, TREE_TRAFFIC_AHEAD * (k + 1));
    }
    for (int lap = 0; lap < 4; ++lap) {
        for (int point = TREE_TRAFFIC_FIRST; point < TREE_CENTER_POINTS; point += TREE_TRAFFIC_STEP) {
            // Points run 10, 25, 40 and so on, with cars at 30, 45, 60. Towards the end of a lap
            // the sum passes the full loop, and the sine and cosine carry the car on beyond the
            // goal line. Entries come out in rising lap and point order.
            add(lap, point, point + TREE_TRAFFIC_AHEAD);
        }
    }
    return entries;
}

void WriteTreeTraffic(const std::filesystem::path& root)
{
    WriteGenerateInfoScript(root);
    WriteOtherCarDataScripts(root);
    for (int course = 0; course < 5; ++course) {
        // Both variants of a course's file get the same entries, so ten files are written in all.
        for (bool single : {true, false}) {
            WriteTrafficFile(root, clGenerator::getFilePath(course, single),
                             TreeTrafficEntries(course, TREE_TRAFFIC_OFFSETS));
        }
    }
}
