#pragma once

#include <optional>
#include <vector>

#include "tools/GhostRecordFiles.h"

// What the title and tutorial recorder makes of a ride, frame by frame, apart from the
// ride itself: the developer's marks, the frames they measure and the camera poses
// captured after the title's mark.
//
// Tutorial: presses 1 to 5 of the mark button store the lengths of scenes 0 to 4 in
// frames (the frame of the press counted, that of the previous press not); the sixth
// ends the ride. Title: the first press stores the ridden course's start frame (frames
// since the start, its own included) and starts the camera track; the end button ends
// the ride only after it.
//
// Only a ride that ended by itself leaves files, and only what it made: a ride killed
// on the way writes nothing, a title ride without its mark neither a camera track nor
// start frames, and start frames that could not be read are not written back (the other
// four courses' values would be lost).
class clGhostRecording {
public:
    enum emMode { MODE_NONE = 0, MODE_TUTORIAL = 1, MODE_TITLE = 2 };
    static constexpr int TUTORIAL_MARKS = nsGhostRecordFiles::SCENE_NUM + 1;
    // One minute of poses, so that a usual capture does not reallocate.
    static constexpr std::size_t TRACK_RESERVE = 3600;

    clGhostRecording(int mode, int course, std::optional<nsGhostRecordFiles::tCourseFrames> startFrames);

    // One pass of the recording loop with the frame's new presses of the mark and end
    // buttons; true when the ride ends at once.
    bool frame(bool mark, bool end);
    // A drawn frame's camera pose, kept from the title's mark on.
    void capture(const stLookAtData& pose);
    bool isCapturing() const { return m_capturing; }
    // The ride ended by itself (last mark, end button or lap limit): its files may be written.
    void finish() { m_finished = true; }
    bool isFinished() const { return m_finished; }

    // The ride's files as above; the tutorial's ghost is its scene's to write.
    void writeFiles() const;

    const nsGhostRecordFiles::tSceneFrames& getSceneFrames() const { return m_scene_frames; }
    const std::optional<nsGhostRecordFiles::tCourseFrames>& getStartFrames() const { return m_start_frames; }
    const std::vector<stLookAtData>& getTrack() const { return m_track; }

private:
    bool tutorialMark_();

    int m_mode;
    int m_course;
    int m_frame = 0;
    int m_marks = 0;
    bool m_capturing = false;
    bool m_finished = false;
    nsGhostRecordFiles::tSceneFrames m_scene_frames{};
    std::optional<nsGhostRecordFiles::tCourseFrames> m_start_frames;
    std::vector<stLookAtData> m_track;
};
