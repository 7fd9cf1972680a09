/*
 * Turns a course number into its camera file's path and converts between that file's bytes and a
 * list of poses. ReadVector and WriteVector fix the order of the floats, so read and encode must
 * change together.
 */
#include "seq/title/TitleCameraTrack.h"

#include <cstdint>

#include "common/file/FileUtil.h"
#include "common/util/ByteStream.h"

namespace {

constexpr const char* COURSE_CODE[] = {"sy", "ym", "hm", "wg", "fc"};

bool ReadVector(clByteReader& reader, stVector3& out)
{
    return reader.read(out.x) && reader.read(out.y) && reader.read(out.z);
}

void WriteVector(clByteWriter& writer, const stVector3& v)
{
    writer.write(v.x);
    writer.write(v.y);
    writer.write(v.z);
}

}  // namespace

namespace nsTitleCameraTrack {

std::string path(int course)
{
    if (course < 0 || course > 4) {
        return {};
    }
    return std::string("data/camera/") + COURSE_CODE[course] + "_title_camera.bin";
}

std::vector<stLookAtData> read(int course)
{
    const std::string file = path(course);
    std::string bytes;
    if (file.empty() || !ReadWholeFile(file, bytes)) {
        return {};
    }
    clByteReader reader(bytes);
    uint32_t count = 0;
    // Checked before the vector is sized, so a bad count cannot ask for a huge allocation.
    // Dividing also avoids an overflowing product: 7,200 bytes after the count hold 200 records of
    // 36, so a count of 201 is refused.
    if (!reader.read(count) || count > reader.remaining() / RECORD_BYTES) {
        return {};
    }
    std::vector<stLookAtData> track(count);
    for (stLookAtData& pose : track) {
        if (!ReadVector(reader, pose.eye) || !ReadVector(reader, pose.gaze) || !ReadVector(reader, pose.up)) {
            return {};
        }
    }
    return track;
}

std::string encode(const std::vector<stLookAtData>& track)
{
    clByteWriter writer;
    writer.write(static_cast<uint32_t>(track.size()));
    for (const stLookAtData& pose : track) {
        WriteVector(writer, pose.eye);
        WriteVector(writer, pose.gaze);
        WriteVector(writer, pose.up);
    }
    return writer.bytes();
}

}  // namespace nsTitleCameraTrack
