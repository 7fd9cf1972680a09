/*
 * Turns the CPU rider sheets into one script file per rider. l_Reset pairs every rider set with
 * every course, ResetSheet opens the pair's sheet and writes its riders' files, and PersonText
 * builds each text. Bad sheet data stops the program with the earlier files already written, while
 * a failed write is logged and the run goes on.
 */
#include "tools/EnemyPerson.h"

#include <filesystem>
#include <string>

#include "common/file/WholeFile.h"
#include "common/system/clLog.h"
#include "common/util/clCSVObject.h"
#include "tools/SeqTestUtil.h"

namespace nsEnemyPerson {

namespace {

constexpr const char* SHEET_FOLDER = "data/excel/cpu_course/";
constexpr const char* PERSON_FOLDER = "data/cpu/enemy/";

struct stRiderSet {
    const char* prefix;
    int riders;
};

// Over the five courses, 8, 5 and 2 riders make 75 files in a full run.
constexpr stRiderSet RIDER_SETS[] = {{"", 8}, {"bonus_", 5}, {"battle_", 2}};
constexpr const char* COURSE_CODES[] = {"sy", "ym", "hm", "wg", "fc"};

// An empty cell stays an empty assignment, as the riders' script has always met it.
bool IsRiderValue(const std::string& cell) { return cell.empty() || nsSeqTestUtil::IsNumberListText(cell); }

std::string PersonText(const clCSVObject& sheet, const std::string& sheetPath, const std::string& rider)
{
    const int line = sheet.getColumnNo(rider, 0, 0, 0, 0);
    if (line < 0) {
        nsSeqTestUtil::Stop("nothing column : ", rider);
    }
    std::string text;
    for (const char* key : RIDER_KEYS) {
        const int column = sheet.getRowNo(key, 0, 0, 0, 0);
        // A key the sheet lacks gets no line in the file; the check must come before the cast to
        // unsigned below.
        if (column < 0) {
            continue;
        }
        const std::string& cell = sheet.getCell(static_cast<unsigned>(column), static_cast<unsigned>(line));
        text += std::string(key) + " = " +
                nsSeqTestUtil::ScriptCell(cell, IsRiderValue, sheetPath + " " + rider + " " + key) + ";\n";
    }
    return text;
}

void ResetSheet(const stRiderSet& set, const char* course)
{
    const std::string sheetPath = std::string(SHEET_FOLDER) + set.prefix + "enemy_" + course + ".csv";
    const clCSVObject sheet(sheetPath.c_str());
    // Checked ahead of the folder, so a missing sheet stops the run even where nothing could be
    // written.
    if (!sheet.isOpen()) {
        nsSeqTestUtil::Stop("can't open : ", sheetPath);
    }
    // Without the riders' folder no file can be made, and no rider is looked for.
    if (!std::filesystem::is_directory(PERSON_FOLDER)) {
        return;
    }
    for (int number = 1; number <= set.riders; ++number) {
        const std::string rider = "chara" + std::to_string(number);
        // Rider 3 of the set bonus_ on course ym goes to data/cpu/enemy/bonus_ym_chara3.txt.
        const std::string path = std::string(PERSON_FOLDER) + set.prefix + course + "_" + rider + ".txt";
        if (!WriteWholeFile(path, PersonText(sheet, sheetPath, rider))) {
            Log() << "nsEnemyPerson - could not write " << path.c_str() << '\n';
        }
    }
}

}  // namespace

void l_Reset()
{
    for (const stRiderSet& set : RIDER_SETS) {
        for (const char* course : COURSE_CODES) {
            ResetSheet(set, course);
        }
    }
}

}  // namespace nsEnemyPerson
