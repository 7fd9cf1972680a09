#pragma once

#include <memory>
#include <vector>

#include "common/system/teSingleton.h"
#include "common/util/clDate.h"
#include "race/clEffCourseType.h"
#include "race/ranking/clDefaultLoader.h"

// The cabinet's twelve rankings of at most twenty records: time attack for each of the
// five courses (fastest first) and battle (most wins first), each once for all time and
// once for the current month. Every placed record lives in a small file of its own
// under "ranking/" in the mirrored save area, written the moment it places, so a power
// cut costs at most the record being written; "ranking/base.dat" keeps the date of the
// last month check. A damaged record file costs that record alone: it is dropped (and
// its copy deleted) at the next start and the table keeps its defaults.
//
// Created on first use (the sequence controller makes it at start-up, after the GL
// lights) and deleted with the controller; destruction writes nothing. Not locked: the
// game uses it from one sequence at a time, and while the ranking-clearing worker runs
// nothing else may.
class clRankingDataManager {
public:
    static constexpr int RANKING_SIZE = 20;
    static constexpr int VERSION = 102;
    static constexpr const char* BASE_FILE = "ranking/base.dat";

    enum emTypeID {
        TYPE_ALL_TIME = 0,
        TYPE_MONTHLY = 1,
    };

    // The singleton, created (with the whole load below) when there is none.
    static clRankingDataManager* getInstance();
    static clRankingDataManager* create();
    static void destroy();

    // Reads "ranking/base.dat" and every stored record, fills the defaults, writes a
    // default file for each missing time-attack id and writes the base file back.
    clRankingDataManager();
    ~clRankingDataManager();
    clRankingDataManager(const clRankingDataManager&) = delete;
    clRankingDataManager& operator=(const clRankingDataManager&) = delete;

    // The record at place `index` (0 best; a negative index the best); the default
    // record of the kind when the table holds no such place.
    tRankingRecordTA getDataTA(const clEffCourseType& course, int index, emTypeID type) const;
    tRankingRecordBT getDataBT(int index, emTypeID type) const;
    // The best record's time (milliseconds) and wins, as getDataTA/getDataBT(…, 0, …).
    int getRecordTA(const clEffCourseType& course, emTypeID type) const;
    int getRecordBT(emTypeID type) const;
    // The place 0..19 a result would take, -1 when it would not place (a result equal
    // to a stored one ranks behind it).
    int getRankingTA(const clEffCourseType& course, float seconds, emTypeID type) const;
    int getRankingBT(int wins, emTypeID type) const;
    // Inserts a result (a time-attack one into its course's table), giving it a file
    // id and writing its file; the place 0..19, or 20 when it did not place.
    int insertTA(const tRankingRecordTA& record, emTypeID type);
    int insertBT(const tRankingRecordBT& record, emTypeID type);
    std::vector<tRankingRecordTA> getTA(const clEffCourseType& course, int count, int start, emTypeID type) const;
    std::vector<tRankingRecordBT> getBT(int count, int start, emTypeID type) const;
    // Writes or deletes a record's file.
    bool save(const tRankingRecordTA& record, emTypeID type) const;
    bool save(const tRankingRecordBT& record, emTypeID type) const;
    bool remove(const tRankingRecordTA& record, emTypeID type) const;
    bool remove(const tRankingRecordBT& record, emTypeID type) const;

    // The month check, before each time-attack play and in the title loop: when the
    // game date's month differs from the stored one, every monthly record file is
    // deleted, the monthly tables go back to their defaults and the course ghosts to
    // theirs. Then the game date is stored and the base file written.
    void checkMonthRanking();
    // True when "ranking/base.dat" reads, runs and holds VERSION 102.
    static bool checkBoot();
    // Writes default records (the course, its rival's bike) under ids 0..19 of both
    // time-attack folders of the course; the tables are not touched (for use while no
    // manager exists); true when every file was written.
    static bool clearDataTA(const clEffCourseType& course);
    static void clearData();
    // The same for a course's files, then both its tables back to their defaults; true
    // when every file was written.
    bool clearCourseTA(const clEffCourseType& course);
    // clearCourseTA for every course, then the base file.
    void clear();
    // Writes "ranking/base.dat"; true when both copies were written.
    bool saveManager() const;

    // The date of the last month check.
    const clDate& getDate() const;

private:
    struct stPimpl;
    void readBase_();
    void loadDefaults_();
    void loadRecords_();
    void writeMissingFiles_();
    void resetMonthly_();

    std::unique_ptr<stPimpl> m_pimpl;
    teSingletonRegistration<clRankingDataManager> m_registration{this};
};
