#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "seq/title/TitleCameraTrack.h"

// The files the title and tutorial recorder leaves: the title's start frame of every
// course, the camera track of the ridden course and the lengths of the tutorial's scenes.
// Each is written whole through a temporary file beside it and a rename, so a stop
// in the middle leaves the file as it was.
namespace nsGhostRecordFiles {

constexpr int COURSE_NUM = 5;
constexpr int SCENE_NUM = 5;
constexpr const char* START_FRAME_SCRIPT = "data/lua/title_data.lua";
constexpr const char* TITLE_SCRIPT = "data/lua/title.lua";
constexpr const char* TUTORIAL_SCENE_FILE = "data/tutorial_scene_def.dat";

using tCourseFrames = std::array<int, COURSE_NUM>;
using tSceneFrames = std::array<int, SCENE_NUM>;

// The start frame of every course as the title reads it: the start-frame script and
// the title script run in one state, then "getFrameData" asked for courses 0 to 4.
// Nothing when a script does not load or a call fails, so that a recording never
// writes back values it did not read.
std::optional<tCourseFrames> readStartFrames();

// "startFrame = {", a line of two spaces, the frame and a comma per course, "}".
std::string startFrameText(const tCourseFrames& frames);
// "#define DEF_SCENE<n>_FRAME <frames>" per scene.
std::string tutorialSceneText(const tSceneFrames& frames);

// Each false, the old file untouched and the log naming the file, when its file cannot
// be made (a missing folder); `writeCameraTrack` also for a course outside 0 to 4.
bool writeStartFrames(const tCourseFrames& frames);
bool writeTutorialScenes(const tSceneFrames& frames);
bool writeCameraTrack(int course, const std::vector<stLookAtData>& track);

}  // namespace nsGhostRecordFiles
