#pragma once

#include <filesystem>
#include <map>
#include <memory>

#include "race/clLap.h"

class clCPUSetUp;
class clPlayerBike;
class clRoundCourse;
class clWorkSpace;

// Runners placed by hand for the HUD's tests, through the lap tracker's records: the
// lap tracker on a round course's centre line (the set-up's scripts written below
// `root`, the working folder), the player's bike registered with the work space as its
// active runner 0, and other runners entered by owner id wherever a test puts them.
class clRunnerField {
public:
    clRunnerField(const std::filesystem::path& root, clWorkSpace& work);
    ~clRunnerField();
    clRunnerField(const clRunnerField&) = delete;
    clRunnerField& operator=(const clRunnerField&) = delete;

    // A fresh player's bike at (x, z) facing `heading` degrees (0 faces +z), registered
    // with the work space; its runner 0 stands there too.
    clPlayerBike& setPlayer(float x, float z, float heading);
    // Enters runner `owner` on first use and moves it to (x, y, z); its record.
    clLap::_stlap& place(int owner, float x, float y, float z);
    // Takes the runner out of the tracker.
    void remove(int owner);
    const clCPUSetUp& setUp() const { return *m_set_up; }

private:
    clWorkSpace& m_work;
    std::unique_ptr<clRoundCourse> m_round;
    std::unique_ptr<clCPUSetUp> m_set_up;
    std::unique_ptr<clPlayerBike> m_player;
    std::map<int, int> m_slots;
};
