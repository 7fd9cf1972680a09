#pragma once

#include <filesystem>
#include <string>
#include <vector>

// One stretch of a caution sheet: the points and the id cell's text.
struct stCautionRecord {
    int start;
    int end;
    std::string id;
};

// Where a caution sheet puts its parts. The marker column holds "<<START>>" and
// "<<END>>" (each left out when switched off, "<<END>>" written above "<<START>>" when
// `endFirst`); the header line, below the start line, has "start", "end" and "id" at
// their columns (a negative column leaves that header out); a "//" comment line and a
// stray line without a marker stand above everything, a comment line among the records.
struct stCautionLayout {
    int markerColumn = 0;
    int startColumn = 1;
    int endColumn = 2;
    int idColumn = 3;
    bool startMarker = true;
    bool endMarker = true;
    bool endFirst = false;
    // A line after "<<END>>" that looks like a record and must never be read.
    bool trailingRecord = true;
};

std::string CautionSheetText(const std::vector<stCautionRecord>& records, const stCautionLayout& layout = {});

// The sheet of course 0..4 at its path below `root`.
void WriteCautionSheet(const std::filesystem::path& root, int course, const std::vector<stCautionRecord>& records,
                       const stCautionLayout& layout = {});
