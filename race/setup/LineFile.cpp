/*
 * Converts between course line files and lists of points. ReadLineFile loads the bytes and hands
 * them to DecodeLineFile, where a cursor takes one field at a time and a failure drops the whole
 * result; EncodeLineFile writes the same layout back.
 */
#include "race/setup/LineFile.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "common/file/FileUtil.h"
#include "common/util/ByteStream.h"

// clFieldCursor copies raw bytes into the fields without swapping them.
static_assert(std::endian::native == std::endian::little, "line files are read as little-endian");

namespace {

// Takes fields from the front of the bytes, each only when all of it is there.
class clFieldCursor {
public:
    explicit clFieldCursor(std::string_view bytes) : m_at(bytes.data()), m_left(bytes.size()) {}

    template <class T>
    bool take(T& out)
    {
        if (m_left < sizeof(T)) {
            return false;
        }
        std::memcpy(&out, m_at, sizeof(T));
        m_at += sizeof(T);
        m_left -= sizeof(T);
        return true;
    }
    size_t left() const { return m_left; }

private:
    const char* m_at;
    size_t m_left;
};

// take runs first, so left() no longer includes the count. Dividing avoids the overflow that count
// * recordSize could have, and refuses a count before anything is allocated for it: with 20 bytes
// left and 8-byte points, 2 passes and 3 fails.
bool TakeCount(clFieldCursor& in, size_t recordSize, int32_t& count)
{
    return in.take(count) && count >= 0 && static_cast<size_t>(count) <= in.left() / recordSize;
}

bool TakeLine(clFieldCursor& in, bool withSpeed, tLineFileLine& line)
{
    const size_t pointSize = (withSpeed ? 3 : 2) * sizeof(float);
    int32_t count = 0;
    if (!TakeCount(in, pointSize, count)) {
        return false;
    }
    line.resize(static_cast<size_t>(count));
    for (stLineFilePoint& point : line) {
        point.speed = 0.0f;
        if (!in.take(point.x) || !in.take(point.z) || (withSpeed && !in.take(point.speed))) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<std::vector<tLineFileLine>> ReadLineFile(const std::string& path, bool withSpeed)
{
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) {
        return std::nullopt;
    }
    return DecodeLineFile(bytes, withSpeed);
}

// A file of just a zero count gives an empty list, while an empty file gives nullopt, so callers
// can tell the two apart.
std::optional<std::vector<tLineFileLine>> DecodeLineFile(std::string_view bytes, bool withSpeed)
{
    clFieldCursor in(bytes);
    int32_t count = 0;
    // Every line holds at least its point count.
    if (!TakeCount(in, sizeof(int32_t), count)) {
        return std::nullopt;
    }
    std::vector<tLineFileLine> lines(static_cast<size_t>(count));
    for (tLineFileLine& line : lines) {
        if (!TakeLine(in, withSpeed, line)) {
            return std::nullopt;
        }
    }
    return lines;
}

// withSpeed isn't stored in the bytes, so the reader has to pass the same value.
std::string EncodeLineFile(const std::vector<tLineFileLine>& lines, bool withSpeed)
{
    clByteWriter out;
    out.write(static_cast<int32_t>(lines.size()));
    for (const tLineFileLine& line : lines) {
        out.write(static_cast<int32_t>(line.size()));
        for (const stLineFilePoint& point : line) {
            out.write(point.x);
            out.write(point.z);
            if (withSpeed) {
                out.write(point.speed);
            }
        }
    }
    return out.bytes();
}
