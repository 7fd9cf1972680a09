/*
 * Records a run as input keys, writes it to a ghost file and hands stored ghosts back key by key.
 * Recording goes from record into m_record and through dump into a file under the ghost folder;
 * loading goes through appendGhost_ into one of two slots, which getKeyData then walks. dump
 * stamps the car-status version of the bike on the current course and loading compares it, so keys
 * are taken only under a matching version. A time-attack run lands in a work file first, and
 * dataSwap has to follow before it is the course's best.
 */
#include "race/clGhostManager.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "common/file/FileUtil.h"
#include "common/file/clFileSaveSystem.h"
#include "common/lua/clLuaObject.h"
#include "common/system/RangeError.h"
#include "common/system/clAppSystem.h"
#include "common/system/clLog.h"
#include "common/util/clDate.h"
#include "race/clPlayDemoManager.h"
#include "race/clWorkSpace.h"
#include "race/ranking/clRankingDataManager.h"

// Index i stands for the same course here, in titleGhostFilePath and in courseCode, so a change of
// order has to be made in all three.
const std::array<const char*, clGhostManager::COURSE_NUM> clGhostManager::ghostFilePath = {
    "gh_syutokou.bin", "gh_yukimichi.bin", "gh_honmachi.bin", "gh_wangan.bin", "gh_koujyou.bin",
};
const std::array<const char*, clGhostManager::COURSE_NUM> clGhostManager::titleGhostFilePath = {
    "title_gh_syutokou.bin", "title_gh_yukimichi.bin", "title_gh_honmachi.bin",
    "title_gh_wangan.bin",   "title_gh_koujyou.bin",
};
const std::array<const char*, clGhostManager::COURSE_NUM> clGhostManager::courseCode = {
    "sy", "ym", "hm", "wg", "fc",
};

namespace {

const char* const GhostFolder = "ghost/";
const char* const DefaultFolder = "data/def_ghost/";
const char* const DefaultPrefix = "def_";
// dataSwap renames files directly instead of going through clFileSaveSystem, so it has to name
// both copies itself.
const char* const SaveDirHeader[] = {"save0/ghost/", "save1/ghost/"};
const char* const ConfigScript = "data/lua/cpu/ghost_config.lua";
const char* const MonthlyRecordFolder = "ranking/ta_month/";

bool IsCourse(int course) { return course >= 0 && course < clGhostManager::COURSE_NUM; }

bool IsBike(int bike) { return bike >= 0 && bike < nsCarData::BIKE_NUM; }

int ClampBike(int bike) { return IsBike(bike) ? bike : 0; }

// The work space's course; course 0 without a work space, or for a course outside the
// tables, so that no table is indexed past its end.
int CurrentCourse()
{
    const clWorkSpace* space = clWorkSpace::getInstance();
    const int course = space != nullptr ? space->getCourse().getIndex() : 0;
    return IsCourse(course) ? course : 0;
}

// The table runs course by course: with five bikes, course 2 and bike 3 give record 2 * 5 + 3 =
// 13. An unknown bike answers with bike 0's record, so a caller that must refuse such a bike has
// to check it beforehand.
const _st_car_status_* CourseRecord(int bike)
{
    return nsCarData::CarStatusCarDataList[CurrentCourse() * nsCarData::BIKE_NUM + ClampBike(bike)];
}

// The course indexes the tables unchecked, so it must already be in range, as CurrentCourse makes
// it. Course 3 as a demo play gives gh_playdemo_wg.bin.
std::string DumpFileName(int dumpKind, int course)
{
    switch (dumpKind) {
    case clGhostManager::DUMP_TIME_ATTACK:
        return clGhostManager::WORK_FILE;
    case clGhostManager::DUMP_PLAY_DEMO:
        return std::string("gh_playdemo_") + clGhostManager::courseCode[course] + ".bin";
    case clGhostManager::DUMP_TITLE:
        return clGhostManager::titleGhostFilePath[course];
    default:
        return clGhostManager::TUTORIAL_GHOST;
    }
}

// The comparison is with the last stored key, not the last frame, so a slow drift adds up instead
// of being lost: steering that moves 0.000004 a frame gives a new key on the third frame, at
// 0.000012.
bool KeyChanged(const stKeyData& last, const stKeyData& key)
{
    const float e = clGhostManager::INPUT_EPSILON;
    return std::fabs(key.steer - last.steer) > e || std::fabs(key.accel - last.accel) > e ||
           std::fabs(key.brake - last.brake) > e || key.flag1 != last.flag1 || key.flag2 != last.flag2 ||
           key.flag3 != last.flag3;
}

int WalkKeys(const std::vector<stKeyData>& keys, int index, int frame, stKeyData* out)
{
    // Checked before the frame, so even the restart at frame 0 needs a valid index. An empty key
    // list gives -1 and leaves the output untouched.
    if (index < 0 || static_cast<std::size_t>(index) >= keys.size()) {
        return -1;
    }
    int result = index;
    if (frame == 0) {
        result = 0;
    } else if (static_cast<std::size_t>(index) + 1 < keys.size() && keys[index + 1].frame == frame) {
        // With keys at frames 0, 5 and 9, index 0 holds through frame 4 and becomes 1 at frame 5.
        // The match is exact and looks one key ahead, so a caller that skips frame 5 stays on key
        // 0 until it restarts.
        result = index + 1;
    }
    if (out != nullptr) {
        *out = keys[result];
    }
    return result;
}

// The time of the earlier of a save's two copies (save0 on a tie): the status-change
// time or the modification time. False when neither copy exists.
bool EarlierCopyTime(const std::string& name, bool statusChange, long long& seconds)
{
    bool found = false;
    for (const char* folder : {"save0/", "save1/"}) {
        struct stat status {};
        if (::stat((folder + name).c_str(), &status) != 0) {
            continue;
        }
        const long long time = statusChange ? status.st_ctim.tv_sec : status.st_mtim.tv_sec;
        // The first copy found sets the time whatever the caller passed in; a second one replaces
        // it only when strictly earlier.
        if (!found || time < seconds) {
            seconds = time;
        }
        found = true;
    }
    return found;
}

long long AsDateSeconds(long long seconds)
{
    clDate date;
    date.setTime(static_cast<unsigned long long>(seconds));
    return static_cast<long long>(date.getEpochTime());
}

}  // namespace

clGhostManager::clGhostManager(int mode, int dumpKind)
{
    clLuaObject config;
    config.load(ConfigScript);
    // A negative kind is replaced before the tests below, so a kind from the script switches the
    // transmission just as a passed one does.
    if (dumpKind < 0) {
        dumpKind = config.get<int>("DUMP_TYPE");
    }
    m_dump_kind = dumpKind;
    clWorkSpace* space = clWorkSpace::getInstance();
    if (dumpKind > 0 && space != nullptr) {
        space->setTransmission(TRANSMISSION_AUTOMATIC);
    }
    // A time attack without a ghost loads nothing: both slots stay empty and isGhostValid answers
    // false.
    if ((space != nullptr && space->isUseGhost()) || mode != MODE_TIME_ATTACK) {
        m_record.keys.reserve(KEY_RESERVE);
        loadModeGhosts_(mode);
    }
}

clGhostManager::~clGhostManager() = default;

void clGhostManager::loadModeGhosts_(int mode)
{
    const int course = CurrentCourse();
    switch (mode) {
    case MODE_TITLE:
        loadBestGhost(titleGhostFilePath[course], true, 0);
        break;
    case MODE_DEMO_RACE:
        // Without a demo manager or a ghost name slot 1 stays empty, and the course's best still
        // loads into slot 0.
        if (const clPlayDemoManager* demo = clPlayDemoManager::getInstance()) {
            const std::string name = demo->getGhostName();
            if (!name.empty()) {
                loadBestGhost(name.c_str(), true, 1);
            }
        }
        loadBestGhost(ghostFilePath[course], false, 0);
        break;
    case MODE_TUTORIAL:
        // The course's best ghost follows the tutorial's keys in slot 0, under its own
        // header; the key walk never reaches its keys, and a missing one is put back.
        loadBestGhost(TUTORIAL_GHOST, true, 0);
        appendGhost_(ghostFilePath[course], false, m_slots[0]);
        break;
    default:
        loadBestGhost(ghostFilePath[course], false, 0);
        break;
    }
}

void clGhostManager::record(float steer, float accel, float brake, bool flag1, bool flag2, bool flag3)
{
    const stKeyData key{m_frame,
                        steer,
                        accel,
                        brake,
                        static_cast<uint8_t>(flag1),
                        static_cast<uint8_t>(flag2),
                        static_cast<uint8_t>(flag3)};
    if (m_record.keys.empty() || KeyChanged(m_record.keys.back(), key)) {
        m_record.keys.push_back(key);
    }
    // Counts the call even when no key was added, so key frames follow the race and not the number
    // of keys: 300 calls with one change at the sixth give two keys, at frames 0 and 5.
    ++m_frame;
}

void clGhostManager::dump()
{
    if (m_dump_kind == DUMP_NONE) {
        return;
    }
    // Bike, colour and goal time are read now, not when recording began, so the work space must
    // still hold the finished run. Without one the header keeps what it had.
    if (const clWorkSpace* space = clWorkSpace::getInstance()) {
        m_record.header = {space->getBikeType().getIndex(), space->getBikeColor(), space->getGoalTime()};
    }
    m_file_name = DumpFileName(m_dump_kind, CurrentCourse());
    // appendGhost_ looks up the same record by course and bike, so raising a record's data_version
    // makes the ghosts written before it load no keys.
    const int32_t version = CourseRecord(m_record.header.bikeType)->data_version;
    const std::string payload = nsGhostFile::Encode(m_record.header, version, m_record.keys);
    clFileSaveSystem file(GhostFolder + m_file_name, "wb", true);
    file.write(payload.data(), 1, static_cast<unsigned>(payload.size()));
    file.close();
}

bool clGhostManager::loadBestGhost(const char* name, bool takeDefault, int slot)
{
    if (name == nullptr || slot < 0 || slot >= SLOT_NUM) {
        return false;
    }
    // Emptied before the load, so a failed one leaves nothing of the previous ghost in the slot.
    m_slots[slot] = stSlot{};
    return appendGhost_(name, takeDefault, m_slots[slot]);
}

bool clGhostManager::appendGhost_(const char* name, bool takeDefault, stSlot& target)
{
    const std::string path = GhostFolder + std::string(name);
    clFileSaveSystem file;
    // With takeDefault the open is not even tried, and the default is copied over first. For the
    // name gh_wangan.bin the source is then data/def_ghost/gh_wangan.bin, otherwise
    // data/def_ghost/def_gh_wangan.bin.
    if (takeDefault || !file.open(path, "rb", true)) {
        const std::string source = DefaultFolder + std::string(takeDefault ? "" : DefaultPrefix) + name;
        clFileSaveSystem::copyFromData(source, path);
        if (!file.open(path, "rb", true)) {
            return false;
        }
    }
    const std::string payload = file.m_stream.str();
    nsGhostFile::clReader reader(payload);
    int32_t version = 0;
    if (!reader.readHead(target.header, version)) {
        target.header = {};
        return false;
    }
    // IsBike has to come first: CourseRecord would turn a bike type of 7 into 0 and compare with
    // bike 0's version. The header stays in the slot after a refusal, so getBikeType has to clamp
    // it again.
    if (!IsBike(target.header.bikeType) || version != CourseRecord(target.header.bikeType)->data_version) {
        return false;
    }
    return reader.readKeys(target.keys);
}

int clGhostManager::getKeyData(int index, int frame, int slot, stKeyData* out) const
{
    if (slot < 0 || slot >= SLOT_NUM) {
        return -1;
    }
    return WalkKeys(m_slots[slot].keys, index, frame, out);
}

int clGhostManager::getCopyKey(int index, int frame, stKeyData* out) const
{
    return WalkKeys(m_record.keys, index, frame, out);
}

int clGhostManager::getBikeType(int slot) const { return ClampBike(slot_(slot).header.bikeType); }

int clGhostManager::getBikeColor(int slot) const { return slot_(slot).header.bikeColor; }

// Goes by slot 0 alone; a demo play's ghost in slot 1 has no say in it.
const _st_car_status_* clGhostManager::getBikeData(int mode) const
{
    switch (mode) {
    case MODE_TUTORIAL:
        return nsCarData::CarStatusCarDataListTutorial[0];
    case MODE_TITLE:
        return nsCarData::CarStatusCarDataListTutorial[getBikeType(0)];
    default:
        return CourseRecord(getBikeType(0));
    }
}

int clGhostManager::getBestDataLength() const { return static_cast<int>(m_slots[0].keys.size()); }

// Looks at the keys, not at what the load returned: keys whose check value did not match still
// count.
bool clGhostManager::isGhostValid() const { return !m_slots[0].keys.empty(); }

void clGhostManager::dataSwap(int course)
{
    if (!IsCourse(course)) {
        return;
    }
    for (int i = 0; i < 2; ++i) {
        const std::string folder = SaveDirHeader[i];
        if (!Rename(folder + WORK_FILE, folder + ghostFilePath[course])) {
            // Reported, but the loop goes on, so a failure in one save folder does not keep the
            // other from getting the new ghost.
            error<int>("ghost data swap error", "dataSwap", i);
        }
        clAppSystem::syncDisks();
    }
}

// Unlike the load in appendGhost_, this does not look first whether the course already has a
// ghost.
bool clGhostManager::dataInitialize(int course)
{
    if (!IsCourse(course)) {
        return false;
    }
    const std::string name = ghostFilePath[course];
    return clFileSaveSystem::copyFromData(DefaultFolder + std::string(DefaultPrefix) + name, GhostFolder + name);
}

void clGhostManager::dataInitialize()
{
    for (int course = 0; course < COURSE_NUM; ++course) {
        dataInitialize(course);
    }
}

bool clGhostManager::dataInitDependTimeDiff(int course, const std::string& recordName)
{
    long long ghostTime = 0;
    long long recordTime = 0;
    // The ghost goes by its status change because a rename keeps the modification time, which
    // would still tell when the work file was written.
    if (!IsCourse(course) || !EarlierCopyTime(GhostFolder + std::string(ghostFilePath[course]), true, ghostTime) ||
        !EarlierCopyTime(recordName, false, recordTime)) {
        return false;
    }
    ghostTime = AsDateSeconds(ghostTime);
    recordTime = AsDateSeconds(recordTime);
    Log() << "gdate epoch:" << std::to_string(ghostTime).c_str() << "  rdate epoch:"
          << std::to_string(recordTime).c_str() << '\n';
    const long long difference = std::llabs(ghostTime - recordTime);
    // A difference of exactly 60 seconds still belongs together; 61 does not.
    if (difference <= TIME_DIFF_LIMIT) {
        return false;
    }
    Log() << "!!!!!!!!!! ghost initialize because of Time Diff." << std::to_string(difference).c_str()
          << " !!!!!!!!!!\n";
    // No file is put back here: a caller that wants the default ghost has to call dataInitialize
    // for the course itself.
    return true;
}

bool clGhostManager::dataInitDependTimeDiff(int course)
{
    if (!IsCourse(course)) {
        return false;
    }
    const tRankingRecordTA best =
        clRankingDataManager::getInstance()->getDataTA(course, 0, clRankingDataManager::TYPE_MONTHLY);
    return dataInitDependTimeDiff(course, MonthlyRecordFolder + best.getFileName());
}

bool clGhostManager::dataInitDependTimeDiff()
{
    bool any = false;
    for (int course = 0; course < COURSE_NUM; ++course) {
        // The call stands before any so that every course is checked and logged; the other way
        // round, the first true would skip the rest.
        any = dataInitDependTimeDiff(course) || any;
    }
    return any;
}

void clGhostManager::defDataLoad()
{
    // These defaults carry no def_ prefix, the same naming appendGhost_ uses with takeDefault.
    for (const char* name : titleGhostFilePath) {
        clFileSaveSystem::copyFromData(DefaultFolder + std::string(name), GhostFolder + std::string(name));
    }
    const std::string tutorial = TUTORIAL_GHOST;
    clFileSaveSystem::copyFromData(DefaultFolder + tutorial, GhostFolder + tutorial);
}
