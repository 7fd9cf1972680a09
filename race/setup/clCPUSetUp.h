#pragma once

#include <array>
#include <string>
#include <vector>

#include "common/system/teSingleton.h"
#include "race/clEffCourseType.h"
#include "race/setup/stCPULine.h"
#include "race/setup/stEnemyBikeData.h"

class clLuaObject;

// The set-up of one race on one course: the course's lines (centre line, player demo
// line, revise lines, rival, traffic and goal demo lines) from the line files under
// "data/line/", the rival and traffic tuning from the scripts under "data/lua/cpu/" and
// "data/lua/env_sound.lua", the rival characters and the rival bike data. Each race-like
// sequence, goal scene and continue screen creates it when none exists and deletes it at
// its end; the rivals, traffic, lap tracking and cameras borrow its lines, which live as
// long as it does. Missing or damaged files leave their lines empty and missing scripts
// their values 0; nothing here fails the race.
//
// Settings that depend on the play (game mode, course of the bike data and traffic crash
// revise, rival speed level, guest) come from the work space; without one the play is a
// single race on the set-up's course at rival speed level 1.
class clCPUSetUp {
public:
    enum enModeID {
        MODE_NORMAL = 0,
        MODE_BONUS = 1,
        MODE_BATTLE = 2,
    };

    // The kinds of racing line: rival lines, traffic lines, the boss's demo line (kept
    // with the rival lines) and the goal demo lines.
    enum enCPULine {
        CPU_LINE_ENEMY = 0,
        CPU_LINE_OTHER = 1,
        CPU_LINE_BOSS_DEMO = 2,
        CPU_LINE_GOAL_DEMO = 3,
    };

    static constexpr int ENEMY_BIKE_DATA_NUM = 30;
    // Records from here on are the demo races'.
    static constexpr int DEMO_BIKE_DATA = 25;
    // A count kept for readers elsewhere; always 7.
    static constexpr int FIXED_COUNT = 7;

    static clCPUSetUp* getInstance() { return teSingleton<clCPUSetUp>::getInstance(); }

    // Builds everything for `course` (0..4; any other counts as 0). With `resetGuest` the
    // guest of a single race is drawn anew: one draw of the shared random generator, and
    // no guest (bike type 0) here and in the work space.
    clCPUSetUp(int course, enModeID mode, bool resetGuest);
    ~clCPUSetUp();
    clCPUSetUp(const clCPUSetUp&) = delete;
    clCPUSetUp& operator=(const clCPUSetUp&) = delete;

    // Reads the racing lines of a file into the set of their kind; rival and traffic
    // lines replace their set, the others are appended. Each point stands on the highest
    // ground at or below height 100 under it (-100000 without ground). A line runs on
    // from its last point at the point after the segment its last point lies on (within
    // 440 units), else from its start; the boss demo line always from its start. Lines
    // of fewer than two points are left out. A file that does not open changes nothing.
    void makeCPULine(const std::string& path, enCPULine kind);
    // Appends the lines of a file (only line `keep` when it is 0 or more) to `set`. Each
    // point stands on the lowest ground under it (0 without ground); traffic and boss
    // demo lines run on from point 22 on the first course and from the start elsewhere.
    void addCPULine(const std::string& path, enCPULine kind, std::vector<stCPULine>& set, int keep);
    // The centre line (false), which starts on the goal line, or the player demo line
    // (true) as read. A centre-line file's lines are joined into one; fewer than two
    // points in all leave the line empty. A file that does not open changes nothing.
    void makeCenterLine(const std::string& path, bool second);
    // Every line of the file becomes a revise line, in file order.
    void makeReviseLine(const std::string& path);
    // Reads the 30 rival bike data records from the rival bike scripts.
    void loadEnemyBikeData();
    // Frees one set: 0 the centre line (second: the player demo line), 1 the revise
    // lines, 2 the rival lines, 4 the traffic lines; other kinds nothing.
    void clearLine(int kind, bool second);

    const stCenterLine& getLineData(bool second) const { return second ? m_second_line : m_center_line; }
    int getReviseLineNum() const { return static_cast<int>(m_revise_line.size()); }
    // Revise line n; an empty line for n outside the list.
    const stCenterLine& getReviseLineData(int n) const;

    // The rival lines (true) or the traffic lines (false); both empty in time attack.
    const std::vector<stCPULine>& getCPULineData(bool rivals) const { return rivals ? m_enemy_line : m_other_line; }
    const std::vector<stCPULine>& getGoalDemoLine() const { return m_goal_demo_line; }
    // Where the evasive lines start within the rival lines: the number of lines before
    // them (0 in time attack).
    int getEvasiveIndex() const { return m_evasive_index; }

    // The boss rival's bike type on `course`; course 0's for one outside 0..4.
    static int getRivalType(int course);
    // The boss rival's bike type on this course.
    int getBikeType() const { return getRivalType(m_course); }
    // A heading (degrees) for this course: -100, 120, -89, 90, 180.
    float getDefaultDir() const;

    // Rival n may move while n is at most the movable index (-1 at first: none). The
    // race sequences raise it as rivals join.
    void setEnemyMovable(int index) { m_enemy_movable = index; }
    int getEnemyMovable() const { return m_enemy_movable; }
    bool checkEnemyMovable(int i) const { return i <= m_enemy_movable; }
    // The demo plays mark their set-up; the rivals then ask for speed level 1.
    void setDemoPlay(bool demo) { m_demo_play = demo; }
    bool isDemoPlay() const { return m_demo_play; }

    // "C_BIKE_RUBBER_DISTANCE1" for 0, the negated "C_BIKE_RUBBER_DISTANCE2" for 1, 0
    // for any other index.
    float getRubberDistance(int i) const;
    float getBumpedRevise() const { return m_other_car_bumped_revise; }
    // The rival crash revise, or the traffic crash revise of the work space's course.
    float getCrashRevise(bool rival) const;
    // The character file of rival n (the list's last one past its end, its first one
    // below 0, never past the rival count); an empty text when the list is empty.
    void getCharaPath(int n, std::string& out) const;
    int getCharaNum() const { return static_cast<int>(m_chara_path.size()); }
    // The bike data of bike type 0..4 on the work space's course, or of the demo races;
    // another type is reported ("bikeID error") and gives null.
    const stEnemyBikeData* getEnemyBikeData(int bike, bool demo) const;

    int getCourse() const { return m_course; }
    enModeID getMode() const { return m_mode; }
    int getEnemyMax() const { return m_enemy_max; }
    int getOtherCarMax() const { return m_other_car_max; }
    int getOtherCarRunArea() const { return m_other_car_run_area; }
    float getObsEffectSpeed() const { return m_obs_effect_speed; }
    float getObsEffectRange() const { return m_obs_effect_range; }
    float getCarEffectOffset() const { return m_car_effect_offset; }
    float getOtherCarExtraForceLimit() const { return m_other_car_extra_force_limit; }
    float getOtherCarExtraForceResist() const { return m_other_car_extra_force_resist; }
    // The rival speed factor of the work space's rival speed level.
    float getSpdRevise() const { return m_spd_revise; }
    int getGuestBikeType() const { return m_guest_bike_type; }
    bool isGuest() const { return m_guest; }
    // Plans a guest of bike type `bike` (0..4) for the coming race, here and in the work
    // space; the set-up's own draw never plans one.
    void planGuest(int bike);
    int getFixedCount() const { return FIXED_COUNT; }

    // Developer drawings, main thread only. drawCPULine draws each line of a set 10
    // units above its points, lines a and b wide and line b yellow, or with `normals`
    // the ground's normal under each point.
    void drawCPULine(bool rivals, bool normals, int a, int b) const;
    void drawGoalDemoLine() const;
    void drawCenterLine() const;
    void drawReviseLine() const;
    void drawGoalLine(float y) const;
    void drawCube(const stVector3& at) const;

private:
    void resetGuest_();
    void readRaceLines_();
    // The point count runners use of line `number` of a file of rival lines.
    int enemyLineNum_(int number, int pointNum) const;
    void readConfig_(clLuaObject& lua);
    void readCharaPath_(clLuaObject& lua);
    void readEnvSound_(clLuaObject& lua);
    // The work space's course (0 for one outside 0..4), or this one without a work space.
    int playCourse_() const;
    std::string linePath_(int slot) const;

    teSingletonRegistration<clCPUSetUp> m_registration{this};
    int m_course;
    enModeID m_mode;
    stCenterLine m_center_line;
    stCenterLine m_second_line;
    std::vector<stCenterLine> m_revise_line;
    std::vector<stCPULine> m_other_line;
    std::vector<stCPULine> m_enemy_line;
    std::vector<stCPULine> m_goal_demo_line;
    int m_enemy_max = 0;
    int m_other_car_max = 0;
    int m_other_car_run_area = 0;
    float m_obs_effect_speed = 0.0f;
    float m_obs_effect_range = 0.0f;
    float m_car_effect_offset = 0.0f;
    std::array<float, clEffCourseType::NUM> m_other_car_crash_revise{0.005f, 0.005f, 0.005f, 0.005f, 0.005f};
    float m_other_car_bumped_revise = 4.0f;
    float m_enemy_crash_revise = 0.005f;
    float m_other_car_extra_force_limit = 0.0f;
    float m_other_car_extra_force_resist = 0.0f;
    std::vector<std::string> m_chara_path;
    int m_enemy_movable = -1;
    int m_evasive_index = 0;
    bool m_demo_play = false;
    std::array<stEnemyBikeData, ENEMY_BIKE_DATA_NUM> m_enemy_bike_data{};
    float m_spd_revise = 0.0f;
    int m_guest_bike_type = 0;
    bool m_guest = false;
    std::array<float, 2> m_rubber_distance{};
};
