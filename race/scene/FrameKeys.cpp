/*
 * Decodes key files into lists of the keys that lie in a frame range, and blends two keys by a
 * fraction. One template holds the loop over a section, and the overloads of ReadKey give it the
 * field layout of either record type. A file of one section goes through ReadFrameKeyFile, while a
 * reader of several sections calls ReadFrameSection repeatedly on the same stream.
 */
#include "race/scene/FrameKeys.h"

#include <cstring>

#include "common/file/FileUtil.h"

namespace {

bool ReadKey(clByteReader& in, stFrameValue& key)
{
    return in.read(key.frame) && in.read(key.x) && in.read(key.y) && in.read(key.z);
}
bool ReadKey(clByteReader& in, stFrameProj& key) { return in.read(key.frame) && in.read(key.value); }

template <class T>
bool ReadSection(clByteReader& in, int first, int last, std::vector<T>& keys)
{
    int32_t count = 0;
    if (!in.read(count)) {
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        T key{};
        if (!ReadKey(in, key)) {
            return false;
        }
        // The range is tested after the whole record is read, so that a dropped record still moves
        // the stream on to the next one.
        if (first <= key.frame && key.frame <= last) {
            keys.push_back(key);
        }
    }
    return true;
}

}  // namespace

bool IsNoKeyFile(const char* path) { return std::strcmp(path, NO_KEY_FILE) == 0; }

bool ReadFrameSection(clByteReader& in, int first, int last, std::vector<stFrameValue>& keys)
{
    return ReadSection(in, first, last, keys);
}

bool ReadFrameSection(clByteReader& in, int first, int last, std::vector<stFrameProj>& keys)
{
    return ReadSection(in, first, last, keys);
}

template <class T>
std::vector<T> ReadFrameKeyFile(const char* path, int first, int last)
{
    std::vector<T> keys;
    std::string bytes;
    if (IsNoKeyFile(path) || !ReadWholeFile(path, bytes)) {
        return keys;
    }
    clByteReader in(bytes);
    // A false result is ignored: a file cut off in its third record still gives the first two, if
    // they are in range.
    ReadFrameSection(in, first, last, keys);
    return keys;
}

template std::vector<stFrameValue> ReadFrameKeyFile<stFrameValue>(const char*, int, int);
template std::vector<stFrameProj> ReadFrameKeyFile<stFrameProj>(const char*, int, int);

stFrameValue Between(const stFrameValue& a, const stFrameValue& b, float t)
{
    const float s = 1.0f - t;
    return {a.frame, a.x * s + b.x * t, a.y * s + b.y * t, a.z * s + b.z * t};
}

stFrameProj Between(const stFrameProj& a, const stFrameProj& b, float t)
{
    return {a.frame, a.value * (1.0f - t) + b.value * t};
}
