#pragma once

#include <filesystem>
#include <memory>

#include "race/clLap.h"
#include "race/setup/clCPUSetUp.h"
#include "tests/support/race/RoundCourse.h"

// The lap tracker on a round course of course 0 with `runners` runners entered (slot 0
// the player's bike, the others rivals); the test then writes their records as the
// tracker's update would.
class LapRecords {
public:
    LapRecords(const std::filesystem::path& root, int runners) : m_course(0, 200)
    {
        m_set_up = MakeRoundCourseSetUp(root, 0, m_course);
        clLap::create(0, 3, false);
        for (int slot = 0; slot < runners; ++slot) {
            const stVector3 p = m_course.at(0.01 * slot);
            clLap::entry(slot, p.x, p.y, p.z, false, slot == 0 ? clLap::OWNER_PLAYER : clLap::OWNER_ENEMY, false);
        }
    }
    ~LapRecords() { clLap::destroy(); }
    LapRecords(const LapRecords&) = delete;
    LapRecords& operator=(const LapRecords&) = delete;

    void set(int slot, int lap, int point, int rank, float x = 0.0f, float z = 0.0f)
    {
        clLap::_stlap& record = *clLap::getStLap(slot);
        record.lap = lap;
        record.point = point;
        record.rank = rank;
        record.pos = {x, 0.0f, z};
    }
    void place(int slot, float x, float z) { clLap::getStLap(slot)->pos = {x, 0.0f, z}; }

private:
    clRoundCourse m_course;
    std::unique_ptr<clCPUSetUp> m_set_up;
};
