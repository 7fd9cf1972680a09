/*
 * Counts a ride's frames and turns button presses into scene lengths, a start frame and a pose
 * track. frame() must run once a loop pass, since its count is the measure, and finish() must come
 * before writeFiles(), which otherwise writes nothing.
 */
#include "tools/clGhostRecording.h"

clGhostRecording::clGhostRecording(int mode, int course, std::optional<nsGhostRecordFiles::tCourseFrames> startFrames)
    : m_mode(mode), m_course(course), m_start_frames(startFrames)
{
    m_track.reserve(TRACK_RESERVE);
}

bool clGhostRecording::frame(bool mark, bool end)
{
    m_frame += 1;
    if (mark && m_mode == MODE_TUTORIAL) {
        return tutorialMark_();
    }
    if (m_mode != MODE_TITLE) {
        return false;
    }
    if (mark && !m_capturing) {
        if (m_start_frames && m_course >= 0 && m_course < nsGhostRecordFiles::COURSE_NUM) {
            (*m_start_frames)[static_cast<std::size_t>(m_course)] = m_frame;
        }
        m_capturing = true;
    }
    // m_capturing may have been set just above, so mark and end pressed in one pass end the ride
    // at once.
    return m_capturing && end;
}

bool clGhostRecording::tutorialMark_()
{
    if (m_marks < nsGhostRecordFiles::SCENE_NUM) {
        m_scene_frames[static_cast<std::size_t>(m_marks)] = m_frame;
    }
    m_marks += 1;
    // Restarting at 0 makes presses on passes 100 and 250 store 100 and 150.
    m_frame = 0;
    return m_marks == TUTORIAL_MARKS;
}

void clGhostRecording::capture(const stLookAtData& pose)
{
    if (m_capturing) {
        m_track.push_back(pose);
    }
}

void clGhostRecording::writeFiles() const
{
    if (!m_finished) {
        return;
    }
    if (m_mode == MODE_TUTORIAL) {
        nsGhostRecordFiles::writeTutorialScenes(m_scene_frames);
    } else if (m_mode == MODE_TITLE && m_capturing) {
        if (m_start_frames) {
            nsGhostRecordFiles::writeStartFrames(*m_start_frames);
        }
        nsGhostRecordFiles::writeCameraTrack(m_course, m_track);
    }
}
