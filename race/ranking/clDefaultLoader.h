#pragma once

#include <string>
#include <utility>

#include "race/ranking/clRankingContainerBT.h"
#include "race/ranking/clRankingContainerTA.h"
#include "race/ranking/clRankingDataType.h"

template <class RECORD, class LOADER>
class clRankingManager;

class clDefaultLoaderTA;
class clDefaultLoaderBT;
using tRankingRecordTA = clRankingDataType<clRankingContainerTA>;
using tRankingRecordBT = clRankingDataType<clRankingContainerBT>;
using tRankingTableTA = clRankingManager<tRankingRecordTA, clDefaultLoaderTA>;
using tRankingTableBT = clRankingManager<tRankingRecordBT, clDefaultLoaderBT>;

// The default records of a course's time-attack ranking, read from the designers'
// sheet: the course's section (from the line holding "<<Highway>>" to the one holding
// "<<Highway-End>>", by the course's name) lists entries 1..20 by the columns headed
// "No", "Name", "Bike", "Transmission", "Time" (1'23"456) and "Boost".
class clDefaultLoaderTA {
public:
    clDefaultLoaderTA(std::string sheet, int course) : m_sheet(std::move(sheet)), m_course(course) {}

    // Inserts the sheet's entries in order, without files, until one does not place.
    // False when the sheet is missing or the course's section lacks an entry of 1..20
    // (the table keeps what was read).
    bool load(tRankingTableTA& table) const;
    // The record the course's files are reset to: the default record on the course,
    // with the bike of the course's rival.
    tRankingRecordTA makeDefault() const;

    const std::string& getSheet() const { return m_sheet; }
    int getCourse() const { return m_course; }

private:
    std::string m_sheet;
    int m_course;
};

// The default records of a battle ranking: twenty of the battle default (one win).
// The sheet is named but not read.
class clDefaultLoaderBT {
public:
    explicit clDefaultLoaderBT(std::string sheet) : m_sheet(std::move(sheet)) {}

    bool load(tRankingTableBT& table) const;
    tRankingRecordBT makeDefault() const { return tRankingRecordBT::makeDefault(); }
    const std::string& getSheet() const { return m_sheet; }

private:
    std::string m_sheet;
};

// A time in a sheet cell, minutes'seconds"thousandths, in milliseconds: each part the
// last run of digits of its text (a leading minus negates it), thousandths counted as
// written ("45" is 45 ms), the sum kept within what a record holds. False when the text
// lacks the apostrophe or the double quotation mark.
bool ParseSheetTime(const std::string& text, int& milliseconds);
