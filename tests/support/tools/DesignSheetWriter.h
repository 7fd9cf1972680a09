#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The designers' CSV sheets the design-sheet converter reads, at the paths it reads them
// under `root`, and the folders it writes into (it makes none of its own).
namespace nsDesignSheetWriter {

using tLines = std::vector<std::vector<std::string>>;
using tLabelCells = std::vector<std::pair<std::string, std::string>>;

// The cells with the cell of `name` replaced, where they hold one.
tLabelCells Replaced(tLabelCells cells, const std::string& name, const std::string& cell);

// The 25 course-bike names of the bike sheets ("nk_highway" ... "sm_factory").
std::vector<std::string> CourseBikeNames();

// One sheet as CSV text: cells joined by commas, every line ending in a newline; a cell
// holding a comma, a quote or a line break is quoted.
std::string SheetText(const tLines& lines);
void WriteSheet(const std::filesystem::path& root, const std::string& relative, const tLines& lines);

// data/excel/bike_status/bike_status.csv: a comment line, the line of the 25 names after
// a label column (or the names given), then one line per label giving its cell to every
// name.
void WriteBikeStatusSheet(const std::filesystem::path& root, const tLabelCells& labelCells,
                          const std::vector<std::string>& names = CourseBikeNames());

// data/excel/bike_status/bike_engine_status.csv: the line of the 25 names (or the names
// given) after a label column, then for each of six gears its marker "<<gear%d-start>>"
// with 15 points, each a "key", a "value" and a "change_value" line, and for each gear
// its marker "<<engine%d-start>>" with one line per engine label. Every cell of a label
// is the cell given for it ("0" when none is), but that every curve starts at 0 rpm and
// 0 km/h, and that a cell given for a curve label and point, as "value#3" for the fourth
// point's value, is that point's in every curve.
void WriteBikeEngineSheet(const std::filesystem::path& root, const tLabelCells& labelCells,
                          const std::vector<std::string>& names = CourseBikeNames());
// The engine labels of a gear, as the sheet names them.
std::vector<std::string> EngineLabels();

// The path of the player bike engine file of a course and bike code.
std::string BikeEnginePath(const std::string& course, const std::string& bike);

// The CPU rider sheets data/excel/cpu_course/<set>enemy_<course>.csv of the three rider
// sets (8, 5 and 2 riders) and five courses: a header line of "name" and the keys, then
// a line per rider "chara1" ... with the keys' cells.
void WriteRiderSheets(const std::filesystem::path& root, const tLabelCells& keyCells);
tLines RiderSheet(int riders, const tLabelCells& keyCells);

// The traffic-car sheets: the five driving sheets data/excel/cpu_othercar/othercar_<course>.csv
// and othercar_hit_data.csv, one line per car kind named, every value the cell given.
void WriteOtherCarSheets(const std::filesystem::path& root, const tLabelCells& driving, const tLabelCells& hit,
                         const std::vector<std::string>& kinds = {"sedan", "truck", "mini", "taxi"});
// Every value the traffic sheets need: driving cells 120, a 4 by 1.7 car, other cells 1.
tLabelCells OtherCarDriving();
tLabelCells OtherCarHit();

// The CPU rival bike sheets: data/excel/cpu_bike/<code>enemy_<code>.csv for the codes sy,
// ym, hm, wg, fc and demo, a line per bike kind named with the handling cells given, and
// enemy_hit_data.csv, a line per bike kind with the hit cells given.
void WriteRivalSheets(const std::filesystem::path& root, const tLabelCells& handling, const tLabelCells& hit,
                      const std::vector<std::string>& bikes = {"naked", "motard", "scooter", "sports", "american"});
// Handling cells and hit cells of a rival bike with every name the sheets need.
tLabelCells RivalHandling();
tLabelCells RivalHit();
// The rival sheets' paths.
std::string RivalSheetPath(const std::string& code);
constexpr const char* RIVAL_HIT_SHEET = "data/excel/cpu_bike/enemy_hit_data.csv";
constexpr const char* RIVAL_SCRIPT = "data/lua/cpu/enemyBikeData.lua";

// A previous data/lua/cpu/enemyBikeData.lua whose `enemyBikeBaseData` holds five bike
// kinds, each with the values given (Lua expressions), and the same in its demo group.
void WritePreviousRivalScript(const std::filesystem::path& root, const tLabelCells& values);
// The names of the values carried over from the previous script, each given 1.
tLabelCells RivalCarried();

// One jump of the make-status sheet's jump section: its number ("No.k"), its position
// cells X1, Z1, X2, Z2 and its parameter cells hold, gravity, down_hold, down_speed,
// down_max.
struct stJumpCells {
    int number;
    std::vector<std::string> position;
    std::vector<std::string> params;
};

// data/excel/bike_status/bike_status_make.csv: every name the make-status writers look
// up, each value the cell given for its name ("1" when none is): the header keys at the
// "def_param" column, the wheelie keys at each bike's column, the "brake.dat" section
// (names "handle_brake_nk" ... with "accel_on"/"accel_off" cells given as
// "<name>.accel_on"), the "correct.dat" section (course lines, then "handle", "old",
// "next", "boot", "power", "max", given as "<course>.<field>") and the "jump.dat"
// section with each course's jumps.
void WriteMakeStatusSheet(const std::filesystem::path& root, const tLabelCells& values,
                          const std::vector<std::vector<stJumpCells>>& courseJumps);
// The nine files the make-status writers write.
std::vector<std::string> MakeStatusPaths();
// The names of the header keys, in the files' order.
std::vector<std::string> MakeStatusDefineKeys();

// The converter's output folders: planner/ and planner/bike/<course>/ for the five courses,
// data/cpu/enemy/ and data/lua/cpu/.
void MakeOutputFolders(const std::filesystem::path& root);

// Every file of the folders the converter writes into under `root` (its outputs and the
// scripts beside them), by path from `root`, with its bytes; links into the program's
// data are left out, as the converter never writes through them.
using tFiles = std::map<std::string, std::string>;
tFiles OutputFolderFiles(const std::filesystem::path& root);

// The path of a rider's person file, as "sy_chara1" names it.
std::string PersonPath(const std::string& name);

// The path of the player bike file of a course and bike code.
std::string BikeParamPath(const std::string& course, const std::string& bike);

}  // namespace nsDesignSheetWriter
