/*
 * Keeps time-attack and battle rankings in memory, each for all time and for the month, and in
 * step with one small file per record. Construction fills the tables with defaults, then merges
 * the stored files. Queries and inserts then pick one table by type, and for time attack by
 * course, and pass the call on to it. The month check, driven by the stored date, puts the monthly
 * tables back to their defaults. The static checkBoot and clearing functions work on files alone
 * and need no manager.
 */
#include "race/ranking/clRankingDataManager.h"

#include <array>
#include <string>

#include "common/file/FileUtil.h"
#include "common/lua/clLuaObject.h"
#include "race/clGhostManager.h"
#include "race/clWorkSpace.h"
#include "race/ranking/clRankingManager.h"

namespace {

// Sizes the folder list and the table arrays. The initialiser of bt and the loops over emTypeID
// values name both types by hand, so a new type must be added there too.
constexpr int TYPE_NUM = 2;

struct stFolder {
    const char* ta_folder;
    const char* ta_sheet;
    const char* bt_folder;
    const char* bt_sheet;
};

// By emTypeID: all time, monthly.
constexpr std::array<stFolder, TYPE_NUM> Folders = {{
    {"ranking/ta/", "data/excel/ranking/rank_ta.csv", "ranking/bt/", "data/excel/ranking/rank_bt.csv"},
    {"ranking/ta_month/", "data/excel/ranking/rank_ta_month.csv", "ranking/bt_month/",
     "data/excel/ranking/rank_bt_month.csv"},
}};

// A value other than TYPE_MONTHLY counts as all time, so the index always fits Folders and the
// table arrays.
size_t TypeIndex(clRankingDataManager::emTypeID type) { return type == clRankingDataManager::TYPE_MONTHLY ? 1 : 0; }

// Guards the cast to size_t in findTA, where a negative index would become a huge one.
bool IsCourse(const clEffCourseType& course) { return course.getIndex() >= 0 && course.getIndex() < clEffCourseType::NUM; }

tRankingTableTA MakeTableTA(size_t type, int course)
{
    return tRankingTableTA(Folders[type].ta_folder, clDefaultLoaderTA(Folders[type].ta_sheet, course));
}

tRankingTableBT MakeTableBT(size_t type)
{
    return tRankingTableBT(Folders[type].bt_folder, clDefaultLoaderBT(Folders[type].bt_sheet));
}

// The game's date: the system clock plus the operator's offset, through the work space.
clDate GameDate()
{
    // Without a work space the plain system clock is used, with no operator's offset.
    if (const clWorkSpace* work = clWorkSpace::getInstance()) {
        return work->getDate();
    }
    clDate date;
    date.setSystemTime();
    return date;
}

// Reads a folder's record files into the tables `pick` chooses for each record. A file
// that does not open is deleted (both copies); one that is not exactly one record,
// whose check sum fails or whose name is not the one its record would have loses the
// copy that was read.
template <class RECORD, class PICK>
void LoadFolder(const std::string& folder, PICK pick)
{
    for (const std::string& name : clFileSaveSystem::getFileLists(folder, std::string("*") + RECORD::FILE_EXTENSION)) {
        clFileSaveSystem file(name, std::ios::in | std::ios::binary);
        if (!file.isOpen()) {
            clFileSaveSystem::remove(name);
            continue;
        }
        const std::string bytes = file.m_stream.str();
        RECORD record;
        // read must come first: it fills the record from which the name is built. It also clamps
        // the course, so a file "7-0.rank" holding course 7 decodes as course 4, expects
        // "4-0.rank" and is deleted.
        if (record.read(bytes) && RECORD::isSumValid(bytes) && SplitPath(name).second == record.getFileName()) {
            // The record keeps the id it was read with and no file is written. The returned place
            // is ignored, so the file of a record that ranks too low stays on disk.
            pick(record).insert(record, false);
        } else {
            clFileSaveSystem::remove(file);
        }
    }
}

}  // namespace

struct clRankingDataManager::stPimpl {
    // Indexed by type, then by course. The tables have no default constructor, so the vectors
    // start empty and stPimpl() appends in course order, which makes the position equal the course
    // index.
    std::array<std::vector<tRankingTableTA>, TYPE_NUM> ta;
    std::array<tRankingTableBT, TYPE_NUM> bt{MakeTableBT(0), MakeTableBT(1)};
    clDate date;

    stPimpl()
    {
        for (size_t type = 0; type < TYPE_NUM; ++type) {
            for (int course = 0; course < clEffCourseType::NUM; ++course) {
                ta[type].push_back(MakeTableTA(type, course));
            }
        }
    }
    tRankingTableTA* findTA(const clEffCourseType& course, emTypeID type)
    {
        return IsCourse(course) ? &ta[TypeIndex(type)][static_cast<size_t>(course.getIndex())] : nullptr;
    }
    const tRankingTableTA* findTA(const clEffCourseType& course, emTypeID type) const
    {
        return IsCourse(course) ? &ta[TypeIndex(type)][static_cast<size_t>(course.getIndex())] : nullptr;
    }
    tRankingTableBT& getBT(emTypeID type) { return bt[TypeIndex(type)]; }
    const tRankingTableBT& getBT(emTypeID type) const { return bt[TypeIndex(type)]; }
};

clRankingDataManager* clRankingDataManager::getInstance() { return create(); }

clRankingDataManager* clRankingDataManager::create() { return teSingletonStore<clRankingDataManager>::create(); }

void clRankingDataManager::destroy() { teSingletonStore<clRankingDataManager>::destroy(); }

clRankingDataManager::clRankingDataManager() : m_pimpl(std::make_unique<stPimpl>())
{
    // The order matters. The base file is read before saveManager rewrites it, or the stored date
    // would be lost. Defaults go in before records, so a stored result equal to a default ranks
    // behind it. Missing files are written after loading, which has by then deleted the damaged
    // ones and freed their ids.
    readBase_();
    loadDefaults_();
    loadRecords_();
    writeMissingFiles_();
    // Writes back the date that was read, not today's, so a month that changed while the game was
    // off is still noticed by checkMonthRanking.
    saveManager();
}

// Defined here because unique_ptr needs the complete stPimpl to delete it.
clRankingDataManager::~clRankingDataManager() = default;

// A missing file leaves the default date (2008-01-01); one whose chunk fails gives the
// game's date; a DATE under 11 characters changes nothing.
void clRankingDataManager::readBase_()
{
    clFileSaveSystem file(BASE_FILE, "r");
    if (!file.isOpen()) {
        return;
    }
    clLuaObject lua(clLuaObject::LIBSET_SAVE_DATA);
    // setupLua returns true on failure.
    if (file.setupLua(&lua)) {
        m_pimpl->date = GameDate();
        return;
    }
    m_pimpl->date.setStringTime(lua.get<const char*>("DATE"));
}

void clRankingDataManager::loadDefaults_()
{
    for (size_t type = 0; type < TYPE_NUM; ++type) {
        // The results are ignored: a table left short still works, since getData answers a missing
        // place with the default record.
        m_pimpl->bt[type].load();
        for (tRankingTableTA& table : m_pimpl->ta[type]) {
            table.load();
        }
    }
}

void clRankingDataManager::loadRecords_()
{
    for (const emTypeID type : {TYPE_ALL_TIME, TYPE_MONTHLY}) {
        LoadFolder<tRankingRecordBT>(m_pimpl->getBT(type).getFolder(),
                                     [&](const tRankingRecordBT&) -> tRankingTableBT& { return m_pimpl->getBT(type); });
        // The course tables of one type share a folder, so it is read once through the first table
        // and each record goes to the table of its own course.
        LoadFolder<tRankingRecordTA>(m_pimpl->ta[TypeIndex(type)].front().getFolder(),
                                     [&](const tRankingRecordTA& record) -> tRankingTableTA& {
                                         // The pointer is not null here, because read has clamped
                                         // the course into range.
                                         return *m_pimpl->findTA(record.getCourse(), type);
                                     });
    }
}

void clRankingDataManager::writeMissingFiles_()
{
    for (int course = 0; course < clEffCourseType::NUM; ++course) {
        for (const std::vector<tRankingTableTA>& tables : m_pimpl->ta) {
            tables[static_cast<size_t>(course)].checkLoadData();
        }
    }
}

tRankingRecordTA clRankingDataManager::getDataTA(const clEffCourseType& course, int index, emTypeID type) const
{
    const tRankingTableTA* table = m_pimpl->findTA(course, type);
    return table != nullptr ? table->getData(index) : tRankingRecordTA::makeDefault();
}

tRankingRecordBT clRankingDataManager::getDataBT(int index, emTypeID type) const
{
    return m_pimpl->getBT(type).getData(index);
}

int clRankingDataManager::getRecordTA(const clEffCourseType& course, emTypeID type) const
{
    // A course out of range yields the default record, hence 5999999 ms (99'59"999).
    return getDataTA(course, 0, type).getTime();
}

int clRankingDataManager::getRecordBT(emTypeID type) const { return getDataBT(0, type).getWin(); }

int clRankingDataManager::getRankingTA(const clEffCourseType& course, float seconds, emTypeID type) const
{
    const tRankingTableTA* table = m_pimpl->findTA(course, type);
    // A course out of range gives -1, the same answer as a result that does not place.
    return table != nullptr ? table->getRanking(tRankingRecordTA::toKey(seconds)) : -1;
}

int clRankingDataManager::getRankingBT(int wins, emTypeID type) const
{
    return m_pimpl->getBT(type).getRanking(tRankingRecordBT::toKey(wins));
}

int clRankingDataManager::insertTA(const tRankingRecordTA& record, emTypeID type)
{
    tRankingTableTA* table = m_pimpl->findTA(record.getCourse(), type);
    // The table sets the file id on its own copy, so the caller's record keeps its old id. Fetch
    // the record with getTA or getDataTA before passing it to save or remove.
    return table != nullptr ? table->insert(record, true) : RANKING_SIZE;
}

int clRankingDataManager::insertBT(const tRankingRecordBT& record, emTypeID type)
{
    return m_pimpl->getBT(type).insert(record, true);
}

std::vector<tRankingRecordTA> clRankingDataManager::getTA(const clEffCourseType& course, int count, int start,
                                                          emTypeID type) const
{
    const tRankingTableTA* table = m_pimpl->findTA(course, type);
    return table != nullptr ? table->get(count, start) : std::vector<tRankingRecordTA>();
}

std::vector<tRankingRecordBT> clRankingDataManager::getBT(int count, int start, emTypeID type) const
{
    return m_pimpl->getBT(type).get(count, start);
}

bool clRankingDataManager::save(const tRankingRecordTA& record, emTypeID type) const
{
    const tRankingTableTA* table = m_pimpl->findTA(record.getCourse(), type);
    // The record's own id names the file, so it should be 0..19; the table itself is not changed.
    return table != nullptr && table->save(record);
}

bool clRankingDataManager::save(const tRankingRecordBT& record, emTypeID type) const
{
    return m_pimpl->getBT(type).save(record);
}

bool clRankingDataManager::remove(const tRankingRecordTA& record, emTypeID type) const
{
    const tRankingTableTA* table = m_pimpl->findTA(record.getCourse(), type);
    // Deletes the file alone; the record stays in the table until that is cleared.
    return table != nullptr && table->remove(record);
}

bool clRankingDataManager::remove(const tRankingRecordBT& record, emTypeID type) const
{
    return m_pimpl->getBT(type).remove(record);
}

void clRankingDataManager::checkMonthRanking()
{
    const clDate now = GameDate();
    // With no base file the date is 2008-01-01, so the first check outside January resets the
    // monthly rankings.
    if (now.getMonth() != m_pimpl->date.getMonth()) {
        resetMonthly_();
    }
    m_pimpl->date = now;
    saveManager();
}

// Every monthly record file goes, those of records that dropped out of a table earlier
// too: left behind, they would come back into the new month's rankings at the next
// start. That start writes the default files again.
void clRankingDataManager::resetMonthly_()
{
    tRankingTableBT& battle = m_pimpl->getBT(TYPE_MONTHLY);
    // removeFiles walks the table's records, so it has to run before clear. The reloaded defaults
    // carry id -1, which leaves all ids free and gives the next placed result id 0.
    battle.removeFiles();
    battle.clear();
    battle.load();
    for (tRankingTableTA& table : m_pimpl->ta[TypeIndex(TYPE_MONTHLY)]) {
        table.removeFiles();
        table.clear();
        table.load();
    }
    // The course ghosts raced in time attack were the old month's best runs.
    clGhostManager::dataInitialize();
}

// Ask before the manager exists: its constructor rewrites the base file with the current VERSION,
// whatever it read.
bool clRankingDataManager::checkBoot()
{
    clFileSaveSystem file(BASE_FILE, "r");
    if (!file.isOpen()) {
        return false;
    }
    clLuaObject lua(clLuaObject::LIBSET_SAVE_DATA);
    if (file.setupLua(&lua)) {
        return false;
    }
    double version = 0.0;
    return lua.getNumber("VERSION", version) && LuaNumberToInteger(version) == VERSION;
}

bool clRankingDataManager::clearDataTA(const clEffCourseType& course)
{
    if (!IsCourse(course)) {
        return false;
    }
    bool saved = true;
    for (size_t type = 0; type < TYPE_NUM; ++type) {
        // A temporary table supplies the folder and the default record; it is never loaded. The
        // call stands before "&& saved" so that a failure in one type does not skip the other.
        saved = MakeTableTA(type, course.getIndex()).saveAll() && saved;
    }
    return saved;
}

void clRankingDataManager::clearData()
{
    for (int course = 0; course < clEffCourseType::NUM; ++course) {
        clearDataTA(course);
    }
}

bool clRankingDataManager::clearCourseTA(const clEffCourseType& course)
{
    bool saved = true;
    for (const emTypeID type : {TYPE_ALL_TIME, TYPE_MONTHLY}) {
        if (tRankingTableTA* table = m_pimpl->findTA(course, type)) {
            saved = table->saveAll() && saved;
            // Without clear, load would merge the defaults into the old records instead of
            // replacing them.
            table->clear();
            table->load();
        }
    }
    return saved;
}

// Battle tables and their files are left alone, and the date is kept.
void clRankingDataManager::clear()
{
    for (int course = 0; course < clEffCourseType::NUM; ++course) {
        clearCourseTA(course);
    }
    saveManager();
}

bool clRankingDataManager::saveManager() const
{
    clFileSaveSystem file(BASE_FILE, "w");
    // The text is a Lua chunk; readBase_ and checkBoot look up these two names, so they must
    // change together.
    file.print("DATE = \"%s\"\nVERSION = %d\n", m_pimpl->date.toDateString().c_str(), VERSION);
    return file.close();
}

// The reference lasts as long as the manager, and its value changes with the next
// checkMonthRanking.
const clDate& clRankingDataManager::getDate() const { return m_pimpl->date; }
