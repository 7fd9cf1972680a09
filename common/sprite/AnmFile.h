#pragma once

#include <cstddef>

constexpr int ANIME_FILE_COUNT = 175;

// Animation files by animation id: "data/anime/us/resource/<name>.anm"; id 0 is empty.
extern const char* const sprite_anime_data_file[ANIME_FILE_COUNT];

// One part of a key frame: an image (2..1656) or a row of the image UV table (−2..−237)
// placed by a 2×3 matrix mapping (x, y) to (a·x + c·y + tx, b·x + d·y + ty), with a
// colour transform (256 = 1.0) and a blend kind.
struct stAnmPart {
    int image;
    float a;
    float b;
    float c;
    float d;
    float tx;
    float ty;
    int multiply[4];
    int add[4];
    int blend;
};

// A read-only view of an animation file: an 8-byte header with the frame count, a
// frame table of (first part, part count) records and a table of 64-byte parts, all
// little-endian. `check` validates the whole layout against the file's size, so that
// a checked view never reads outside the bytes.
class clAnmView {
public:
    static constexpr std::size_t HEADER_SIZE = 8;
    static constexpr std::size_t FRAME_SIZE = 8;
    static constexpr std::size_t PART_SIZE = 64;
    static constexpr int MAX_FRAMES = 65535;
    // A part's add colour is read clamped to this magnitude (65536 times full
    // intensity), so that adding the animation's own add colour cannot overflow.
    static constexpr int MAX_ADD = 1 << 24;

    enum emCheck { CHECK_OK, CHECK_FRAME_COUNT, CHECK_TABLES };

    static emCheck check(const void* data, std::size_t size);

    // `data` must have passed `check`.
    explicit clAnmView(const void* data) : m_data(static_cast<const unsigned char*>(data)) {}

    int getFrames() const;
    // The frame's part count; 0 when it shows nothing.
    int getPartCount(int frame) const;
    // The part as stored, but for an image number of INT_MIN, read as 0 (nothing), and
    // the add colour, clamped to ±MAX_ADD.
    stAnmPart getPart(int frame, int index) const;

    // The sprite blend mode of a part's blend kind: 8 additive, 9 subtractive, else automatic.
    static int blendMode(int kind);

private:
    int firstPart_(int frame) const;

    const unsigned char* m_data;
};
