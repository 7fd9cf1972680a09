#pragma once

#include <array>
#include <string>
#include <vector>

#include "common/math/clMatrix.h"
#include "race/hit/stHitData.h"
#include "race/setup/stCPULine.h"
#include "race/stOtherCarData.h"

class clLuaObject;
class clOtherCar;

// One generation entry of a course's traffic: on lap `lap`, when the followed rider
// reaches centre-line point `point` (0: at once), a car of `type` (0..3) in colour
// `color` appears at (x, z) on traffic line `line`.
struct stGenerateEntry {
    int lap;
    int point;
    float x;
    float z;
    int line;
    int type;
    int color;
};

// Decides where and when traffic cars appear on one course. It follows one rider along
// the centre line: when the rider reaches the point of the next entry it raises a
// request, and the race hands it a free slot to renew at the entry's place unless
// another vehicle already stands there. On course 4 two frame counters raise the
// requests instead. Every race with traffic makes one and deletes it at its end.
//
// Each updating frame a race adds every vehicle's posture (`addMatrixList`), calls
// `update(player runner, -1, false)`, then for each traffic slot in order: a free slot
// (type -1) gets `createOtherCar(slot)`, and on success the car's first `update(true)`,
// its posture added, and `update(...)` again (so a second entry at the same point fills
// a later slot in the same frame); an occupied slot gets `update(true)`. Last it clears
// the lists (`clearMatrixList`). A linked battle race uses the four-seat `update`.
class clGenerator {
public:
    static constexpr int CAR_TYPE_NUM = 4;
    static constexpr int COURSE_NUM = 5;
    static constexpr std::array<int, 2> AUTO_GENERATE_MAX = {600, 900};
    // More entries than this in a traffic table are not read.
    static constexpr int ENTRY_LIMIT = 100000;

    // Loads the car data of the four types and the course's traffic table: the single-race
    // file in a single race without `battle`, otherwise the other file.
    clGenerator(int course, bool battle);
    ~clGenerator();
    clGenerator(const clGenerator&) = delete;
    clGenerator& operator=(const clGenerator&) = delete;

    // The traffic file of a course (0..3; any other value is course 4's).
    static const char* getFilePath(int course, bool single);

    // Reads a traffic table through "data/lua/cpu/generate_info.lua", starting over at
    // entry 0; null reads nothing.
    void init(const char* path);

    // Follows `runner` (a clLap slot) on lap `lapHint` (-1: the runner's own); with
    // `loop` the table starts over past its end.
    void update(int runner, int lapHint, bool loop);
    // The linked battle's update: follows the rider of the four seats whose gap to the
    // rider in front is widest past the transfer distance.
    void update(const int* runners, const bool* present);
    // Serves a pending request into the free slot; false when nothing is pending or the
    // spot is taken (the request is then dropped).
    bool createOtherCar(clOtherCar* slot);
    // Renew slots straight from entries 0..count-1, or one slot from one entry, without
    // the free-spot test. For the developers' scenes.
    void createOtherCarGroup(clOtherCar** slots, int count);
    bool createOtherCar(clOtherCar* slot, int entry);

    void addMatrixList(const clMatrix& posture, float weight);
    void clearMatrixList();

    // The record of an entry's type on the course; type 0 on course 0 for an empty table,
    // and reported for an entry out of range.
    const stOtherCarData* getCarData(int entry) const;
    const cchc::stHitData* getHitData(int type) const;
    // The entry's fields; 0 with an empty table, and the type -1 out of range.
    int getPoint(int entry) const;
    int getLineNum(int entry) const;
    int getCarType(int entry) const;
    int getColor(int entry) const;
    int getEntryNum() const { return static_cast<int>(m_entry.size()); }
    int getCurrent() const { return m_current; }
    bool isRequest() const { return m_request; }
    int getFollowSeat() const { return m_follow_seat; }
    int getGenerateRadius() const { return m_radius; }
    int getTransferPoint() const { return m_transfer; }

    // Developers' drawing of the entries of a lap as vertical lines (main thread).
    void drawGeneratePoint(int lap) const;

private:
    void loadOtherCarData_();
    void runCounters_();
    const stGenerateEntry* entry_(int entry) const;
    // The first point of the line (from 1) between whose predecessor and itself (x, z)
    // lies, within 450 units; 0 when none.
    static int startPoint_(const stCPULine& line, float x, float z);
    bool spotTaken_(const stCPULine& line, int n, float x, float z) const;
    bool renew_(clOtherCar* slot, int entry, int point, bool flag);
    void clearRequest_();

    const std::vector<stCPULine>* m_lines;
    bool m_request = false;
    bool m_counter_mode = false;
    bool m_renew = false;
    std::array<int, 2> m_counter = {0, 0};
    int m_current = 0;
    int m_transfer = 0;
    int m_rank_index = 0;
    int m_radius = 0;
    int m_follow_seat = 0;
    int m_rotate = 0;
    int m_course = 0;
    std::vector<clMatrix> m_matrix_list;
    std::vector<float> m_weight_list;
    std::vector<stGenerateEntry> m_entry;
    const stCenterLine* m_center;
    stOtherCarData m_data[CAR_TYPE_NUM][COURSE_NUM] = {};
    cchc::stHitData m_hit[CAR_TYPE_NUM] = {};
    // The battle follow's rank list: (seat, runner) in rank order.
    std::array<std::array<int, 2>, 4> m_rank_list = {};
};
