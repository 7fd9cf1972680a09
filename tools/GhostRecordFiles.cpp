/*
 * Reads the title's start frames by running its Lua scripts and turns the recorder's results into
 * files. The text builders only compute strings, while the three writers hand their output to one
 * helper that replaces the file and logs its path on failure. A read gives all five courses or
 * nothing.
 */
#include "tools/GhostRecordFiles.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "common/file/WholeFile.h"
#include "common/lua/clLuaObject.h"
#include "common/system/clLog.h"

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
        // The number passes through float, so a frame above 16777216 can lose its low digits. The
        // clamp works in 64 bits before the cast to int: an integer of 3000000000 becomes
        // 2147483647 instead of wrapping.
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

namespace {

// Replaces a file whole; a file that cannot be written is named in the log.
bool write(const std::string& path, const std::string& text)
{
    if (!WriteWholeFile(path, text)) {
        Log() << "nsGhostRecordFiles - could not write " << path.c_str() << '\n';
        return false;
    }
    return true;
}

}  // namespace

bool writeStartFrames(const tCourseFrames& frames) { return write(START_FRAME_SCRIPT, startFrameText(frames)); }

bool writeTutorialScenes(const tSceneFrames& frames) { return write(TUTORIAL_SCENE_FILE, tutorialSceneText(frames)); }

bool writeCameraTrack(int course, const std::vector<stLookAtData>& track)
{
    const std::string path = nsTitleCameraTrack::path(course);
    // An empty path marks a course without a track file and ends the test before the track is
    // encoded.
    return !path.empty() && write(path, nsTitleCameraTrack::encode(track));
}

}  // namespace nsGhostRecordFiles
