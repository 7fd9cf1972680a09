#include "tools/GhostRecordFiles.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "common/file/WholeFile.h"
#include "common/lua/clLuaObject.h"

namespace nsGhostRecordFiles {

std::optional<tCourseFrames> readStartFrames()
{
    clLuaObject lua;
    lua.load(START_FRAME_SCRIPT);
    if (lua.isFailed() || !lua.addOpen(TITLE_SCRIPT) || lua.isFailed()) {
        return std::nullopt;
    }
    tCourseFrames frames{};
    for (int course = 0; course < COURSE_NUM; ++course) {
        if (!lua.call("%s%d", "getFrameData", course)) {
            lua.finish();
            return std::nullopt;
        }
        const int64_t frame = LuaNumberToInteger(static_cast<float>(lua.getResultNumber()));
        frames[course] = static_cast<int>(std::clamp<int64_t>(frame, INT_MIN, INT_MAX));
        lua.finish();
    }
    return frames;
}

std::string startFrameText(const tCourseFrames& frames)
{
    std::string text = "startFrame = {\n";
    for (int frame : frames) {
        text += "  " + std::to_string(frame) + ",\n";
    }
    return text + "}\n";
}

std::string tutorialSceneText(const tSceneFrames& frames)
{
    std::string text;
    for (int scene = 0; scene < SCENE_NUM; ++scene) {
        text += "#define DEF_SCENE" + std::to_string(scene) + "_FRAME " + std::to_string(frames[scene]) + "\n";
    }
    return text;
}

bool writeStartFrames(const tCourseFrames& frames) { return WriteWholeFile(START_FRAME_SCRIPT, startFrameText(frames)); }

bool writeTutorialScenes(const tSceneFrames& frames)
{
    return WriteWholeFile(TUTORIAL_SCENE_FILE, tutorialSceneText(frames));
}

bool writeCameraTrack(int course, const std::vector<stLookAtData>& track)
{
    const std::string path = nsTitleCameraTrack::path(course);
    return !path.empty() && WriteWholeFile(path, nsTitleCameraTrack::encode(track));
}

}  // namespace nsGhostRecordFiles
