/*
 * Loads one play-demo record per table entry when constructed, and answers questions about
 * whichever record is selected: mode, course, frame window, ghost name and camera. The same object
 * also builds a new record in m_write, apart from the loaded ones. That path runs from
 * writeDataInit through the setters and recordStart, which fixes the window from m_frame, to
 * dataDump, which writes the record to disk. encode and decode share one field order, so a change
 * to either must be matched in the other.
 */
#include "race/clPlayDemoManager.h"

#include <algorithm>
#include <cstring>

#include "common/file/FileUtil.h"
#include "common/file/WholeFile.h"
#include "common/system/clLog.h"
#include "common/util/ByteStream.h"
#include "common/util/nsRand.h"
#include "race/clGhostManager.h"
#include "race/clWorkSpace.h"

const std::array<clPlayDemoManager::stPlayDemoFile, clPlayDemoManager::DATA_NUM> clPlayDemoManager::playdemofile = {{
    {"playdemo_sy.bin", 0, 900, 1},
    {"playdemo_ym.bin", 0, 900, 1},
    {"playdemo_hm.bin", 0, 900, 1},
    {"playdemo_wg.bin", 0, 900, 1},
    {"playdemo_fc.bin", 0, 900, 1},
}};

const std::array<const char*, clPlayDemoManager::DATA_NUM> clPlayDemoManager::courseString = {
    "HIGHWAY", "YUKIMICHI", "HONMACHI", "WANGAN", "FACTORY",
};

namespace {

const char* const DataFolder = "data/playdemo/";
constexpr int NOTICE_FONT = FONT_20;
constexpr float NOTICE_X = 20.0f;
constexpr float NOTICE_Y = 648.0f;
constexpr int CAMERA_MAX = 2;

bool IsCourse(int course) { return course >= 0 && course < clPlayDemoManager::DATA_NUM; }

// The end of a window starting at `start`, kept within 32 bits.
int32_t WindowEnd(int32_t start)
{
    // Widened before adding, because a start near INT32_MAX would overflow a 32-bit signed sum,
    // which is undefined.
    const int64_t end = static_cast<int64_t>(start) + clPlayDemoManager::WINDOW_FRAMES;
    return static_cast<int32_t>(std::min<int64_t>(end, INT32_MAX));
}

// Both names are padded to 13 characters so that the course names line up in the list.
const char* ModeText(int mode)
{
    switch (mode) {
    case clPlayDemoManager::MODE_SINGLE:
        return "SINGLE       ";
    case clPlayDemoManager::MODE_TIME_ATTACK:
        return "TIME ATTACK  ";
    default:
        return "";
    }
}

}  // namespace

clPlayDemoManager::clPlayDemoManager()
{
    m_font.setFontType(NOTICE_FONT);
    m_font.setPosition(NOTICE_X, NOTICE_Y);
    m_font.setString(std::string());
    for (int i = 0; i < DATA_NUM; ++i) {
        std::string bytes;
        // A file that can't be read skips decode, and either failure marks the slot invalid
        // without stopping the load.
        m_valid[i] = ReadWholeFile(DataFolder + std::string(playdemofile[i].file), bytes) && decode(bytes, m_data[i]);
        if (!m_valid[i]) {
            m_data[i] = stPlayDemoData{};
            m_data[i].startFrame = 0;
        }
        // The end frame read from the file is replaced, so the window length always follows
        // WINDOW_FRAMES.
        m_data[i].endFrame = WindowEnd(m_data[i].startFrame);
    }
    buildList_();
}

clPlayDemoManager::~clPlayDemoManager() = default;

void clPlayDemoManager::buildList_()
{
    m_list = "PLAY DEMO DATA LIST\n";
    for (int i = 0; i < DATA_NUM; ++i) {
        const stPlayDemoData& data = m_data[i];
        m_list += std::to_string(i + 1) + ". ";
        if (m_valid[i]) {
            m_list += ModeText(data.mode);
            // decode doesn't range-check the course, so it is tested here before it indexes
            // courseString.
            m_list += IsCourse(data.course) ? courseString[data.course] : "";
        }
        m_list += '\n';
    }
}

std::string clPlayDemoManager::encode(const stPlayDemoData& data)
{
    clByteWriter out;
    out.write(data.mode);
    out.write(data.course);
    out.write(data.startFrame);
    out.write(data.endFrame);
    out.writeBytes(data.ghostName.data(), data.ghostName.size());
    return out.bytes();
}

// Fills a local record first, so `data` is untouched on failure. Input shorter than RECORD_SIZE is
// refused; bytes after the record are ignored.
bool clPlayDemoManager::decode(std::string_view bytes, stPlayDemoData& data)
{
    clByteReader in(bytes);
    stPlayDemoData read;
    if (in.remaining() < RECORD_SIZE || !in.read(read.mode) || !in.read(read.course) || !in.read(read.startFrame) ||
        !in.read(read.endFrame) || !in.readBytes(read.ghostName.data(), read.ghostName.size())) {
        return false;
    }
    data = read;
    return true;
}

// Gate for the getters: null for an index out of range or a slot that failed to load, in which
// case each getter returns its own default.
const clPlayDemoManager::stPlayDemoData* clPlayDemoManager::selected_() const
{
    if (m_select < 0 || m_select >= DATA_NUM || !m_valid[m_select]) {
        return nullptr;
    }
    return &m_data[m_select];
}

void clPlayDemoManager::dataChange() { m_select = static_cast<int>(nsRand::Generate(0, DATA_NUM - 1)); }

void clPlayDemoManager::dataChange(int course)
{
    // The random pick stands when no valid record has this course. When several match, the last
    // one wins.
    dataChange();
    for (int i = 0; i < DATA_NUM; ++i) {
        if (m_valid[i] && m_data[i].course == course) {
            m_select = i;
        }
    }
}

void clPlayDemoManager::setDataNumber(int n) { m_select = std::clamp(n, 0, DATA_NUM - 1); }

int clPlayDemoManager::getMode() const
{
    const stPlayDemoData* data = selected_();
    return data != nullptr ? data->mode : -1;
}

int clPlayDemoManager::getCourse() const
{
    const stPlayDemoData* data = selected_();
    return data != nullptr ? data->course : 0;
}

int clPlayDemoManager::getStartFrame() const
{
    const stPlayDemoData* data = selected_();
    return data != nullptr ? data->startFrame : 0;
}

int clPlayDemoManager::getEndFrame() const
{
    const stPlayDemoData* data = selected_();
    return data != nullptr ? data->endFrame : 0;
}

std::string clPlayDemoManager::getGhostName() const
{
    const stPlayDemoData* data = selected_();
    if (data == nullptr) {
        return std::string();
    }
    const char* name = data->ghostName.data();
    // The length is bounded because a name read from a file may fill the whole array with no
    // terminator.
    return std::string(name, strnlen(name, data->ghostName.size()));
}

// The switch frame counts from the start of the window: with a start of 300 and a switchFrame of
// 900, frame 1199 still gets the first camera and frame 1200 the second. The comparison is done in
// 64 bits so the sum can't overflow.
int clPlayDemoManager::getCameraID(int frame) const
{
    const stPlayDemoData* data = selected_();
    if (data == nullptr) {
        return 0;
    }
    const stPlayDemoFile& file = playdemofile[m_select];
    const bool first =
        frame < 0 || static_cast<int64_t>(frame) < static_cast<int64_t>(data->startFrame) + file.switchFrame;
    return std::clamp(first ? file.firstCamera : file.secondCamera, 0, CAMERA_MAX);
}

void clPlayDemoManager::writeDataInit()
{
    m_frame = 0;
    m_write.mode = MODE_SINGLE;
    m_write.course = -1;
    m_write.startFrame = -1;
    m_write.endFrame = -1;
}

// Other modes are ignored and the earlier one stays.
void clPlayDemoManager::setMode(enModeID mode)
{
    if (mode == MODE_SINGLE || mode == MODE_TIME_ATTACK) {
        m_write.mode = mode;
    }
}

void clPlayDemoManager::setCourse(int course) { m_write.course = course; }

// Works once per writeDataInit: a start frame of 0 or more refuses later calls, so the window
// can't move.
bool clPlayDemoManager::recordStart()
{
    if (m_write.startFrame >= 0) {
        return false;
    }
    m_write.startFrame = m_frame;
    m_write.endFrame = WindowEnd(m_frame);
    return true;
}

// The end frame is -1 until recordStart, hence the first test; the end frame itself still counts
// as recording.
bool clPlayDemoManager::isRecording() const { return m_write.endFrame >= 0 && m_write.endFrame >= m_frame; }

void clPlayDemoManager::setGhostPath(std::string name)
{
    // Cleared first so no tail of a longer earlier name is written out; copying at most NAME_SIZE
    // - 1 characters keeps a terminator.
    m_write.ghostName.fill('\0');
    name.copy(m_write.ghostName.data(), NAME_SIZE - 1);
}

std::string clPlayDemoManager::getAnnounceText() const
{
    if (m_write.startFrame < 0) {
        return "PLEACE PUSH L3 AND START RECORDING";
    }
    // With an end frame of 1000, frame 400 shows 600 left.
    if (m_frame < m_write.endFrame) {
        return "RECORDING.... REST TIME : " + std::to_string(m_write.endFrame - m_frame);
    }
    return "ALREADY RECORD.";
}

void clPlayDemoManager::drawAnnounce()
{
    m_font.setString(getAnnounceText());
    m_font.draw();
}

// The file name comes from the workspace's course, while the course inside the record is the one
// given to setCourse. The loaded records don't change.
void clPlayDemoManager::dataDump()
{
    const clWorkSpace* space = clWorkSpace::getInstance();
    const int course = space != nullptr ? space->getCourse().getIndex() : -1;
    if (!IsCourse(course)) {
        return;
    }
    const std::string path = DataFolder + std::string("playdemo_") + clGhostManager::courseCode[course] + ".bin";
    if (!WriteWholeFile(path, encode(m_write))) {
        Log() << "clPlayDemoManager::dataDump - could not write " << path.c_str() << '\n';
    }
}
