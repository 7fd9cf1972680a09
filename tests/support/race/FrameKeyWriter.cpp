/*
 * Turns keyframe vectors into the bytes of key files and writes them below a root folder. Keyed
 * data goes through SectionBytes, which puts a count before records laid out by the matching
 * WriteKey overload, while camera data is three bare floats with no count. The file writers all
 * end in WriteKeyBytes, so damaged bytes reach the disk by the same route as whole ones.
 */
#include "tests/support/race/FrameKeyWriter.h"

#include "common/util/ByteStream.h"
#include "tests/support/common/SaveDataWriter.h"

namespace {

void WriteKey(clByteWriter& out, const stFrameValue& key)
{
    out.write(key.frame);
    out.write(key.x);
    out.write(key.y);
    out.write(key.z);
}

void WriteKey(clByteWriter& out, const stFrameProj& key)
{
    out.write(key.frame);
    out.write(key.value);
}

// Both WriteKey overloads must stand above this template: the key types live outside this unnamed
// namespace, so a later overload would not be found at instantiation.
template <class T>
std::string SectionBytes(const std::vector<T>& keys)
{
    clByteWriter out;
    out.write(static_cast<int32_t>(keys.size()));
    for (const T& key : keys) {
        WriteKey(out, key);
    }
    return out.bytes();
}

}  // namespace

std::string FrameSectionBytes(const std::vector<stFrameValue>& keys) { return SectionBytes(keys); }
std::string FrameSectionBytes(const std::vector<stFrameProj>& keys) { return SectionBytes(keys); }

std::string FrameBikeBytes(const std::vector<stFrameValue>& positions, const std::vector<stFrameValue>& directions)
{
    // Nothing separates the sections; the second starts where the first one's count says its
    // records end.
    return SectionBytes(positions) + SectionBytes(directions);
}

void WriteFrameBikeFile(const std::filesystem::path& root, const std::string& path,
                        const std::vector<stFrameValue>& positions, const std::vector<stFrameValue>& directions)
{
    WriteKeyBytes(root, path, FrameBikeBytes(positions, directions));
}

void WriteCameraKeyFile(const std::filesystem::path& root, const std::string& path,
                        const std::vector<stFrameValue>& keys)
{
    WriteKeyBytes(root, path, SectionBytes(keys));
}

void WriteProjectionKeyFile(const std::filesystem::path& root, const std::string& path,
                            const std::vector<stFrameProj>& keys)
{
    WriteKeyBytes(root, path, SectionBytes(keys));
}

void WriteCameraDataFile(const std::filesystem::path& root, const std::string& path, float projection, float value1,
                         float value2)
{
    clByteWriter out;
    out.write(projection);
    out.write(value1);
    out.write(value2);
    WriteKeyBytes(root, path, out.bytes());
}

void WriteKeyBytes(const std::filesystem::path& root, const std::string& path, const std::string& bytes)
{
    WriteDataFile(root.string(), path, bytes);
}

std::vector<stFrameValue> StraightKeys(int first, int last, const stFrameValue& from, float stepX, float stepZ)
{
    std::vector<stFrameValue> keys;
    // Both ends are included, and `first` > `last` gives no keys.
    for (int f = first; f <= last; ++f) {
        const float n = static_cast<float>(f - first);
        // Multiplying by n avoids summing up rounding errors: frames 10 to 12 from x 5 with stepX
        // 2 give 5, 7, 9.
        keys.push_back({f, from.x + stepX * n, from.y, from.z + stepZ * n});
    }
    return keys;
}
