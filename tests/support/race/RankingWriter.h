#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Writers of the ranking files, each at the very path the program reads below `root`:
// the record files of the mirrored save area ("save0/ranking/...", "save1/ranking/...")
// and the time-attack defaults sheets ("data/excel/ranking/rank_ta.csv",
// "data/excel/ranking/rank_ta_month.csv"). The record bytes are packed here on their
// own, field by field, so that tests hold the program's codec against a second one.

constexpr int RANKING_COURSES = 5;
constexpr int RANKING_RECORDS = 20;
constexpr int RANKING_DEFAULT_TIME = 5999999;

// One record as its file holds it; the kind's own fields are course, time and burning
// turns (time attack) or wins (battle).
struct stRankingFixture {
    std::array<uint32_t, 5> name{0xFF36, 0xFF21, 0xFF32, 0xFF2C, 0xFF2F};  // "ＶＡＲＬＯ"
    int bike = 0;
    int transmission = 0;
    int id = 0;
    int course = 0;
    int time = RANKING_DEFAULT_TIME;
    int burningDash = 0;
    int win = 1;
};

// The 21 bytes of a time-attack record file and the 18 of a battle one, check sum
// included.
std::string RankingBytesTA(const stRankingFixture& record);
std::string RankingBytesBT(const stRankingFixture& record);
// `bytes` with byte `index` changed, the check sum left as it was.
std::string ChangeRankingByte(std::string bytes, size_t index);

// Save names: "ranking/ta/2-3.rank", "ranking/ta_month/2-3.rank", "ranking/bt/3.rank",
// "ranking/bt_month/3.rank".
std::string RankingNameTA(bool monthly, int course, int id);
std::string RankingNameBT(bool monthly, int id);

// Writes `bytes` as the save `name`: into both copies, or into one (0 or 1) only.
void WriteRankingFile(const std::string& root, const std::string& name, const std::string& bytes, int copy = -1);
// Writes a record under the name its fields give.
void WriteRankingRecordTA(const std::string& root, bool monthly, const stRankingFixture& record);
void WriteRankingRecordBT(const std::string& root, bool monthly, const stRankingFixture& record);
// The record a time-attack file holds (the copy the program reads first); false when
// neither copy is a whole, valid container of 21 bytes.
bool ReadRankingRecordTA(const std::string& root, const std::string& name, stRankingFixture& record);

// One entry line of a defaults sheet, as the designers type it: number, name
// (Shift-JIS), bike ("NAKED"..."MOTARD"), "AT" or "MT", time (1'23"456) and boost.
struct stRankingSheetRow {
    std::string no;
    std::string name;
    std::string bike;
    std::string transmission;
    std::string time;
    std::string boost;
};
using tRankingSheet = std::array<std::vector<stRankingSheetRow>, RANKING_COURSES>;

// A sheet's text: a title line, then per course its "<<Highway>>"-style line, the
// header line and its rows, and its "<<Highway-End>>" line.
std::string RankingSheetText(const tRankingSheet& sheet);
// The synthetic defaults: twenty entries per course, numbered 1..20 and getting slower
// (the monthly sheet's five seconds slower still).
tRankingSheet DefaultRankingSheet(bool monthly);
// The record the synthetic defaults give entry `n` (1..20) of a course.
stRankingFixture DefaultRankingEntry(bool monthly, int course, int n);
// Writes both defaults sheets with the synthetic defaults.
void WriteRankingSheets(const std::string& root);
std::string RankingSheetPath(bool monthly);
