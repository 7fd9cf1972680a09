/*
 * Pins the car status tables to their expected numbers and to the rules that hold across records.
 * The first course record is compared value by value, through clCarStatusBuilder for numbered
 * words and directly for hit data and gear curves. The other tests walk all four tables, comparing
 * each record with that first one or checking limits inside the record. The last test covers the
 * builder itself, whose word numbers and gear rows must land in the matching struct fields.
 * Failure messages name the table and index, because one loop serves many records.
 */
#include "race/CarData.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/race/CarStatusBuilder.h"

namespace {

using nsCarData::CarStatusCarDataList;
using nsCarData::CarStatusCarDataListDemo;
using nsCarData::CarStatusCarDataListTimeAttack;
using nsCarData::CarStatusCarDataListTutorial;

// Every record of the four tables, with the table's name and the index.
struct stRecordRef {
    const char* table;
    int index;
    // Points at the table's own record; nothing is copied or owned here.
    const _st_car_status_* record;
};

// Gives 25 course records and 5 from each of the other three tables, 40 in all. The three short
// tables are interleaved, so the index restarts per table and only means something together with
// the table name.
std::vector<stRecordRef> AllRecords()
{
    std::vector<stRecordRef> all;
    for (int i = 0; i < 25; ++i) {
        all.push_back({"course", i, CarStatusCarDataList[i]});
    }
    for (int i = 0; i < 5; ++i) {
        all.push_back({"demo", i, CarStatusCarDataListDemo[i]});
        all.push_back({"tutorial", i, CarStatusCarDataListTutorial[i]});
        all.push_back({"time attack", i, CarStatusCarDataListTimeAttack[i]});
    }
    return all;
}

// Words 0..121 of the naked bike on HIGHWAY; the int words are marked.
constexpr int INT_WORDS[] = {23, 46, 47, 52, 53, 54, 55, 80, 82, 84, 110, 118};
// A double holds any int32 exactly, so one array can serve both kinds of word; the test casts each
// entry to the type of its word before comparing. A new int word must also be added to INT_WORDS,
// or it will be read as a float.
constexpr double NAKED_HIGHWAY[122] =
    {
        1,    0.8,   0,      1,    1,          1,    1,    1500, 300,   300,
        0.8,  0.016, 1,      1,    1,          15,   1,    0.7,  45,    0.45,  // 0-19
        1,    1,     2,      1,    0.00111111, 12,   0.01, 22,   0.012, 2e-05,
        0.1,  0.003, 0.0026, 0,    210,        290,  // 20-35
        0,    0.31,  0.5,    4.5,  0.02,       1,    0.02, 1,    1,     1,
        2,    820,   0.15,   0.5,  0.7,        1.1,  5,    500,  800,  // 36-54
        0,    302,   320,    0,    12,         10,   42,   0.93, 0.97,  0,
        0.25, 0.52,  1,      0.85, 0.3,        0,    1,  // 55-71
        250,  50,    260,    30,   200,        220,  170,  250,  60,    999,
        60,   999,   60,     1,    1,          1,    0.7,  60,   12000,  // 72-90
        10,   0.01,  0.026,  380,  380,        0.3,  200,  0.15, 1,     0.01,
        0.06, 0.3,   200,    0.15, 0.01,       0.06,  // 91-106
        0.35, 0.1,   1000,   2,    290,        1,    0,    1.05, 0,     0.25,
        0.85, 2,     42,     3.14, 3.14,  // 107-121
};

bool IsIntWord(int word)
{
    for (int w : INT_WORDS) {
        if (w == word) {
            return true;
        }
    }
    return false;
}

}  // namespace

TEST(CarDataTest, TheNakedBikeOnHighwayHoldsTheSheetValues)
{
    const clCarStatusBuilder naked(*CarStatusCarDataList[0]);
    for (int w = 0; w < 122; ++w) {
        if (IsIntWord(w)) {
            EXPECT_EQ(naked.getWordInt(w), static_cast<int32_t>(NAKED_HIGHWAY[w])) << "word " << w;
        } else {
            EXPECT_FLOAT_EQ(naked.getWord(w), static_cast<float>(NAKED_HIGHWAY[w])) << "word " << w;
        }
    }
    // The corners run round a rectangle, so neighbours in the array share a side: x spans 1.76 and
    // z runs from -5 to 9.5, which puts the origin off centre along z.
    const cchc::stHitData& hit = CarStatusCarDataList[0]->hitData;
    const float corners[4][2] = {{0.88f, 9.5f}, {-0.88f, 9.5f}, {-0.88f, -5.0f}, {0.88f, -5.0f}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(hit.corner[k].x, corners[k][0]) << k;
        EXPECT_FLOAT_EQ(hit.corner[k].z, corners[k][1]) << k;
    }
    EXPECT_FLOAT_EQ(hit.height, 10.0f);
    EXPECT_FLOAT_EQ(hit.weight, 16.0f);
    EXPECT_FLOAT_EQ(hit.impact, 0.5f);
    EXPECT_FLOAT_EQ(hit.engineResist[0], 0.0002f);
    EXPECT_FLOAT_EQ(hit.engineResist[1], 0.98f);
    EXPECT_FLOAT_EQ(hit.engineResist[2], 0.0015f);
    EXPECT_FLOAT_EQ(naked.getWord(167), 10.0f);
    EXPECT_FLOAT_EQ(naked.getWord(170), -10.0f);
}

// Compares 34 of the first 37 words in all 40 records with the first course record; words 10, 16
// and 17 are left out and may differ. Every word is read through getWordInt, whatever its kind, so
// there is no float tolerance.
TEST(CarDataTest, TheHandlingWordsAreTheSameInEveryRecord)
{
    const clCarStatusBuilder naked(*CarStatusCarDataList[0]);
    for (const stRecordRef& r : AllRecords()) {
        const clCarStatusBuilder other(*r.record);
        for (int w = 0; w <= 36; ++w) {
            if (w == 10 || w == 16 || w == 17) {
                continue;
            }
            EXPECT_EQ(other.getWordInt(w), naked.getWordInt(w)) << r.table << ' ' << r.index << " word " << w;
        }
    }
}

TEST(CarDataTest, EveryTableHasItsGearCountsTyresAndVersion)
{
    struct stCase {
        const char* name;
        const _st_car_status_* const* records;
        int count;
        // Indexed by record number modulo 5, since the gear counts repeat every five records:
        // course record 12 uses entry 2 and must have 2 gears.
        int gears[5];
        float tyreZ;
    };
    const stCase cases[] = {
        {"course", CarStatusCarDataList.data(), 25, {6, 6, 2, 4, 5}, 8.6f},
        {"demo", CarStatusCarDataListDemo.data(), 5, {6, 6, 1, 4, 5}, 21.2f},
        {"tutorial", CarStatusCarDataListTutorial.data(), 5, {6, 6, 1, 4, 5}, 21.2f},
        {"time attack", CarStatusCarDataListTimeAttack.data(), 5, {1, 1, 1, 1, 5}, 21.2f},
    };
    for (const stCase& c : cases) {
        for (int i = 0; i < c.count; ++i) {
            const _st_car_status_& r = *c.records[i];
            EXPECT_EQ(r.engine_num, c.gears[i % 5]) << c.name << ' ' << i;
            EXPECT_EQ(r.data_version, nsCarData::DATA_VERSION) << c.name << ' ' << i;
            // Tyres 0 and 1 lie at positive z and 2 and 3 at negative z, while x alternates in
            // sign, so tyre 3 of a course record is expected at (-3.21, -8.6).
            const float zs[4] = {c.tyreZ, c.tyreZ, -c.tyreZ, -c.tyreZ};
            for (int t = 0; t < 4; ++t) {
                EXPECT_FLOAT_EQ(r.tire_pos[t].x, t % 2 == 0 ? 3.21f : -3.21f) << c.name << ' ' << i << " tyre " << t;
                EXPECT_FLOAT_EQ(r.tire_pos[t].z, zs[t]) << c.name << ' ' << i << " tyre " << t;
                EXPECT_FLOAT_EQ(r.tire_pos2[t].z, r.tire_pos[t].z) << c.name << ' ' << i << " tyre " << t;
            }
        }
    }
}

// What the engine and the burning turn rely on in every record: curves of 7 to 15 points
// rising in rpm and speed, gears that shift up in order and never beyond the last one,
// a recovery gear within the table and the levels beyond bt_level empty.
TEST(CarDataTest, EveryRecordIsConsistent)
{
    for (const stRecordRef& r : AllRecords()) {
        const _st_car_status_& s = *r.record;
        // An assertion, because the gear loop below reads through this pointer; a null ends the
        // whole test, leaving later records unchecked.
        ASSERT_NE(s.engine_status, nullptr) << r.table << ' ' << r.index;
        // Gear numbers count from 0, so a record with 6 gears allows 0 to 5.
        EXPECT_LT(s.easter_gear, s.engine_num) << r.table << ' ' << r.index;
        EXPECT_LT(s.easter_gear_battle, s.engine_num) << r.table << ' ' << r.index;
        EXPECT_GE(s.bt_level, 1) << r.table << ' ' << r.index;
        EXPECT_LE(s.bt_level, 3) << r.table << ' ' << r.index;
        const int32_t tpoints[3] = {s.tpoint_1, s.tpoint_2, s.tpoint_3};
        for (int level = 1; level <= 3; ++level) {
            // Levels count from 1 and the array from 0. With a bt_level of 2, tpoint_1 and
            // tpoint_2 may not exceed bt_max and tpoint_3 must be 0.
            if (level > s.bt_level) {
                EXPECT_EQ(tpoints[level - 1], 0) << r.table << ' ' << r.index << " level " << level;
            } else {
                EXPECT_LE(tpoints[level - 1], s.bt_max) << r.table << ' ' << r.index << " level " << level;
            }
        }
        for (int g = 0; g < s.engine_num; ++g) {
            const stEngine1& row = s.engine_status[g];
            EXPECT_GE(row.count, 7) << r.table << ' ' << r.index << " gear " << g;
            EXPECT_LE(row.count, 15) << r.table << ' ' << r.index << " gear " << g;
            // Starts at 1 so that each point has a predecessor. The rise must be strict: two equal
            // neighbours would leave a curve segment of zero width. Force is not checked, as it
            // may fall along the curve.
            for (int p = 1; p < row.count; ++p) {
                EXPECT_GT(row.curve[p].rpm, row.curve[p - 1].rpm) << r.table << ' ' << r.index << " gear " << g;
                EXPECT_GT(row.curve[p].speed, row.curve[p - 1].speed) << r.table << ' ' << r.index << " gear " << g;
            }
            EXPECT_GT(row.rev_rpm, row.max_rpm) << r.table << ' ' << r.index << " gear " << g;
            EXPECT_LT(row.at_down_speed, row.at_up_speed) << r.table << ' ' << r.index << " gear " << g;
        }
        EXPECT_EQ(s.engine_status[0].at_down_speed, 0.0f) << r.table << ' ' << r.index;
        EXPECT_FLOAT_EQ(s.engine_status[s.engine_num - 1].at_up_speed, 999.9f) << r.table << ' ' << r.index;
    }
}

TEST(CarDataTest, TheNakedBikeOnHighwayHasTheSheetEngine)
{
    const stEngine1* table = CarStatusCarDataList[0]->engine_status;
    // Compares addresses: the record must refer to this very table, not to one with equal
    // contents.
    ASSERT_EQ(table, nsCarData::nk_highway_engine_status.data());
    const stCurve first[14] = {{0, 0, 45},           {1000, 3.111f, 55},  {2000, 6.25f, 65},    {3000, 9.361f, 65},
                               {4000, 12.472f, 75},  {5000, 15.583f, 90}, {6000, 18.722f, 80},  {7000, 21.833f, 75},
                               {8000, 24.944f, 70},  {9000, 28.056f, 45}, {10000, 31.194f, 35}, {11000, 34.333f, 25},
                               {12000, 37.389f, 15}, {13000, 39.861f, 10}};
    // Guards the loop below, which reads exactly 14 points.
    ASSERT_EQ(table[0].count, 14);
    for (int p = 0; p < 14; ++p) {
        EXPECT_EQ(table[0].curve[p].rpm, first[p].rpm) << p;
        EXPECT_EQ(table[0].curve[p].speed, first[p].speed) << p;
        EXPECT_EQ(table[0].curve[p].force, first[p].force) << p;
    }
    struct stRow {
        float max_rpm, shift_up_rpm, at_down_speed, at_up_speed;
    };
    // Neighbouring gears overlap: gear 0 shifts up at 110 but gear 1 shifts down at 70, so a speed
    // of 90 calls for no shift in either gear. The other pairs overlap by 38 to 42.
    const stRow rows[6] = {{12000, 2500, 0, 110},   {11500, 2200, 70, 150},  {11000, 2000, 112, 195},
                           {10500, 1900, 155, 230}, {10000, 1500, 190, 270}, {9700, 1300, 228, 999.9f}};
    for (int g = 0; g < 6; ++g) {
        EXPECT_EQ(table[g].max_rpm, rows[g].max_rpm) << g;
        EXPECT_EQ(table[g].shift_up_rpm, rows[g].shift_up_rpm) << g;
        EXPECT_EQ(table[g].at_down_speed, rows[g].at_down_speed) << g;
        EXPECT_EQ(table[g].at_up_speed, rows[g].at_up_speed) << g;
    }
    EXPECT_FLOAT_EQ(table[0].rev_down_speed, 0.55f);
    EXPECT_FLOAT_EQ(table[5].rev_down_speed, 0.3f);
    EXPECT_FLOAT_EQ(table[0].hl_rpm, 9000.0f);
    EXPECT_FLOAT_EQ(table[5].hl_rpm, 3800.0f);
    EXPECT_FLOAT_EQ(table[0].engine_brake, 0.0025f);
    EXPECT_FLOAT_EQ(table[5].engine_brake, 0.008f);
}

TEST(CarDataTest, TheBuilderSetsAnyWordAndGearRow)
{
    clCarStatusBuilder b;
    // Words 37, 46 and 175 are handle_angle, bt_level and data_version. The four-point curve is
    // shorter than the 7 points required of real records, so the builder can make tables that the
    // consistency test would reject.
    b.word(37, 0.5f).wordInt(46, 3).wordInt(175, 7).gears(2).curve(1, {{0, 0, 1}, {1, 1, 1}, {2, 2, 1}, {3, 3, 1}});
    b.gear(1).max_rpm = 4000.0f;
    const _st_car_status_* r = b.get();
    EXPECT_EQ(r->handle_angle, 0.5f);
    EXPECT_EQ(r->bt_level, 3);
    EXPECT_EQ(r->data_version, 7);
    EXPECT_EQ(r->engine_num, 2);
    EXPECT_EQ(r->engine_status[1].max_rpm, 4000.0f);
    EXPECT_EQ(r->engine_status[1].count, 4);
    // Gear 0 was not given a curve and keeps its default of 14 points.
    EXPECT_EQ(r->engine_status[0].count, 14);
    // The builder's gear table is separate from the shared one, so changing max_rpm above does not
    // alter the record other tests read.
    EXPECT_NE(r->engine_status, CarStatusCarDataList[0]->engine_status);
}
