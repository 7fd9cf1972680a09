#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/util/ByteStream.h"

// Keyframes of the scripted bikes and cameras: little-endian records of an int32 frame
// and float values, kept in file order and matched by exact frame number.

// A point (or three angles) at a frame; 16 bytes in a file.
struct stFrameValue {
    int32_t frame;
    float x;
    float y;
    float z;
};

// One value (a field of view) at a frame; 8 bytes in a file.
struct stFrameProj {
    int32_t frame;
    float value;
};

// The path that stands for "no file": nothing is read.
inline constexpr char NO_KEY_FILE[] = "nofile";
bool IsNoKeyFile(const char* path);

// One section of a key file: an int32 count (0 or less: none), then that many records.
// Records whose frame lies outside first..last are skipped, the others appended in file
// order. False when the data ends inside the section: the records read whole are kept
// and the rest of the data counts as missing.
bool ReadFrameSection(clByteReader& in, int first, int last, std::vector<stFrameValue>& keys);
bool ReadFrameSection(clByteReader& in, int first, int last, std::vector<stFrameProj>& keys);

// A key file of one section, read whole: empty for "nofile" or a file that cannot be read.
template <class T>
std::vector<T> ReadFrameKeyFile(const char* path, int first, int last);

// The value `t` of the way from `a` to `b` (t is not clamped); the frame is a's.
stFrameValue Between(const stFrameValue& a, const stFrameValue& b, float t);
stFrameProj Between(const stFrameProj& a, const stFrameProj& b, float t);

// A key list with its cursor, stepped once per frame with consecutive frame numbers.
template <class T>
class teFrameKeys {
public:
    teFrameKeys() = default;
    explicit teFrameKeys(std::vector<T> keys) : m_keys(std::move(keys)) {}

    int count() const { return static_cast<int>(m_keys.size()); }
    bool empty() const { return m_keys.empty(); }
    const T& operator[](int i) const { return m_keys[static_cast<std::size_t>(i)]; }
    const std::vector<T>& keys() const { return m_keys; }

    int cursor() const { return m_cursor; }
    void setCursor(int cursor) { m_cursor = cursor; }
    void rewind() { m_cursor = 0; }

    // The index of the key of `frame` at or after the cursor; -1 when there is none.
    int findFromCursor(int frame) const
    {
        for (int i = m_cursor; i < count(); ++i) {
            if (m_keys[static_cast<std::size_t>(i)].frame == frame) {
                return i;
            }
        }
        return -1;
    }

    // The value at `frame` (the list must hold a key): the first call takes key 0
    // whatever the frame; then the key at the cursor when it has this frame (the cursor
    // moves on and `reached` is set), else the way between it and the key before it;
    // from the last key but one on, the last key is held. `reached` may be null.
    T lookUp(int frame, bool* reached)
    {
        if (m_cursor <= 0) {
            m_cursor = 1;
            return m_keys.front();
        }
        if (m_cursor < count() - 1) {
            return step_(frame, reached);
        }
        return m_keys.back();
    }

    // The field-of-view rule: only while the cursor is below the last key but one, as
    // `lookUp`; before the first key's frame nothing is taken (there is no key before
    // it to come from). False when nothing was taken.
    bool lookUpBeforeLast(int frame, T* out)
    {
        if (m_cursor < 0 || m_cursor >= count() - 1) {
            return false;
        }
        if (m_cursor == 0 && m_keys.front().frame != frame) {
            return false;
        }
        *out = m_cursor == 0 ? takeFirst_() : step_(frame, nullptr);
        return true;
    }

private:
    T takeFirst_()
    {
        m_cursor = 1;
        return m_keys.front();
    }

    T step_(int frame, bool* reached)
    {
        const T& previous = m_keys[static_cast<std::size_t>(m_cursor - 1)];
        const T& key = m_keys[static_cast<std::size_t>(m_cursor)];
        if (key.frame == frame) {
            ++m_cursor;
            if (reached != nullptr) {
                *reached = true;
            }
            return key;
        }
        // Two keys of one frame have no way between them: the earlier one holds.
        if (key.frame == previous.frame) {
            return previous;
        }
        const float t = static_cast<float>(int64_t{frame} - previous.frame) /
                        static_cast<float>(int64_t{key.frame} - previous.frame);
        return Between(previous, key, t);
    }

    std::vector<T> m_keys;
    int m_cursor = 0;
};
