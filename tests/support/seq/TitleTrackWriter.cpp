/*
 * Produces the camera tracks and still animations that the title screen loads. A ring of poses is
 * computed around a point, encoded, and stored where the game's own path function places the
 * course's track, so writer and reader agree on the location.
 */
#include "tests/support/seq/TitleTrackWriter.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>

#include "seq/title/seqTitle.h"
#include "tests/support/race/DataTree.h"
#include "tests/support/seq/StillAnimation.h"

void WriteTitleCameraTrack(const std::filesystem::path& root, int course, const std::vector<stLookAtData>& poses,
                           long long count)
{
    std::string bytes = nsTitleCameraTrack::encode(poses);
    // The count fills the first four bytes, so only those are overwritten and the poses stay: a
    // count of 10 over 3 poses promises more than the file holds.
    if (count >= 0) {
        const uint32_t told = static_cast<uint32_t>(count);
        std::memcpy(bytes.data(), &told, sizeof(told));
    }
    const std::filesystem::path file = root / nsTitleCameraTrack::path(course);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

std::vector<stLookAtData> CirclingTrack(float x, float z, float radius, int records)
{
    std::vector<stLookAtData> poses;
    for (int i = 0; i < records; ++i) {
        // The last pose stops one step short of the first, so a looping track doubles no pose; 600
        // records give steps of 0.6 degrees.
        const float angle = 6.2831855f * static_cast<float>(i) / static_cast<float>(records);
        poses.push_back(
            {{x + radius * std::cos(angle), 80.0f, z + radius * std::sin(angle)}, {x, 10.0f, z}, {0.0f, 1.0f, 0.0f}});
    }
    return poses;
}

void WriteTreeTitleTracks(const std::filesystem::path& root, int records)
{
    for (int course = 0; course < 5; ++course) {
        const stTreeStart start = TreeCourseStarts(course)[0];
        WriteTitleCameraTrack(root, course, CirclingTrack(start.x, start.z, 300.0f, records));
    }
}

void WriteTitleAnimations(const std::filesystem::path& root)
{
    WriteStillAnimation(root, clSeqTitleThread::NOTICE_ANIME, 60, {1210});
    WriteStillAnimation(root, clSeqTitleThread::LOGO_ANIME, 60, {1211});
    WriteStillAnimation(root, clSeqTitleThread::OVERLAY_ANIME, 60, {1212});
}
