#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/sprite/clSpriteFont.h"
#include "common/system/teSingleton.h"

// The recorded demo plays of the attract loop, one per course: a recorded race (its
// inputs kept as a ghost file) and a small record in "data/playdemo/" saying which mode
// and course it was, which 1680-frame window of it to show, which ghost file holds it
// and, through the file table, which replay camera to use when. The attract flow selects
// a record before each demo race; the demo race reads the window, the cameras and the
// ghost's name; the developers' recording tool records a race, marks its window and
// writes the record. Start-up creates the manager after the sequence controller and
// shut-down deletes it.
class clPlayDemoManager {
public:
    enum enModeID {
        MODE_SINGLE = 0,
        MODE_TIME_ATTACK = 1,
    };
    static constexpr int DATA_NUM = 5;
    // Frames of a demo play's shown window.
    static constexpr int32_t WINDOW_FRAMES = 1680;
    static constexpr std::size_t NAME_SIZE = 64;
    // The record file: int32 mode, course, start frame, end frame, then the ghost file's
    // name in 64 bytes, NUL-terminated; little-endian, no padding.
    static constexpr std::size_t RECORD_SIZE = 16 + NAME_SIZE;

    struct stPlayDemoData {
        int32_t mode = MODE_SINGLE;
        int32_t course = -1;
        int32_t startFrame = -1;
        int32_t endFrame = -1;
        std::array<char, NAME_SIZE> ghostName{};
    };
    // One course's record file under "data/playdemo/" and its replay cameras: the first
    // until `switchFrame` frames after the window's start, the second from then on.
    struct stPlayDemoFile {
        const char* file;
        int firstCamera;
        int switchFrame;
        int secondCamera;
    };
    static const std::array<stPlayDemoFile, DATA_NUM> playdemofile;
    static const std::array<const char*, DATA_NUM> courseString;

    static clPlayDemoManager* getInstance() { return teSingleton<clPlayDemoManager>::getInstance(); }

    // Loads the five records and builds the list text. A record whose file is missing or
    // shorter than a record is not valid: selected, it answers as when nothing is.
    clPlayDemoManager();
    ~clPlayDemoManager();
    clPlayDemoManager(const clPlayDemoManager&) = delete;
    clPlayDemoManager& operator=(const clPlayDemoManager&) = delete;

    // Selects a record at random (never the last one, as the draw has always been), then
    // the last record of `course` when there is one.
    void dataChange(int course);
    void dataChange();
    // Selects record n, clamped into the records.
    void setDataNumber(int n);
    // The selected record: mode (-1), course, start and end frame (0) and ghost name ("")
    // answer as in brackets while the selection holds no valid record. The end frame is
    // always the start frame + WINDOW_FRAMES, whatever the file held.
    int getMode() const;
    int getCourse() const;
    int getStartFrame() const;
    int getEndFrame() const;
    std::string getGhostName() const;
    // The replay camera (0..2) for a race frame; 0 while nothing valid is selected.
    int getCameraID(int frame) const;
    // "PLAY DEMO DATA LIST" and one line per record: number, mode and course.
    const std::string& getMemberString() const { return m_list; }

    // The recording tool, once a frame: back to idle (no window), advance, open the window
    // (once: false when one is set), and whether the window is open and not over.
    void writeDataInit();
    void setMode(enModeID mode);
    void setCourse(int course);
    void incFrame() { ++m_frame; }
    bool recordStart();
    bool isRecording() const;
    // Keeps at most NAME_SIZE - 1 characters of the name.
    void setGhostPath(std::string name);
    // The recording notice at the lower left, and its text.
    void drawAnnounce();
    std::string getAnnounceText() const;
    // Writes the record being recorded as the work space's course's record file, replaced
    // whole (common/file/WholeFile.h); a file that cannot be written is named in the log.
    // Nothing for a course outside 0..4.
    void dataDump();

    // The record file's bytes, and a record from them; false for fewer bytes than a
    // record. Only the name's 64 bytes are read for the name.
    static std::string encode(const stPlayDemoData& data);
    static bool decode(std::string_view bytes, stPlayDemoData& data);

private:
    const stPlayDemoData* selected_() const;
    void buildList_();

    teSingletonRegistration<clPlayDemoManager> m_registration{this};
    stPlayDemoData m_write;
    std::array<stPlayDemoData, DATA_NUM> m_data{};
    std::array<bool, DATA_NUM> m_valid{};
    int m_select = 0;
    int m_frame = 0;
    std::string m_list;
    clSpriteFont m_font;
};
