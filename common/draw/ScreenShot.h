#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Screenshots for developers: 24-bit BMP files with the 12-byte core header, pixels
// bottom line first as blue, green, red bytes. A file that cannot be opened is not
// written and nothing is reported. Main thread only.

// The configuration's "SCREEN_SHOT_RATE", clamped to 1 .. the largest rate whose
// width (rate × 1360) the header's 16-bit width field holds.
int ScreenShotRate();
constexpr int MAX_SCREEN_SHOT_RATE = 65535 / 1360;

// The header and the pixels, as written; `bgr` holds 3 × w × h bytes.
std::vector<uint8_t> BuildBMP(int w, int h, const std::vector<uint8_t>& bgr);
// A colour channel of a float picture as a byte: × 255, clamped, truncated.
uint8_t FloatToByte(float value);

// Saves the w × h pixels at (x, y) of the current read buffer.
void SavePixelsBMP(const char* path, int x, int y, int w, int h);
// Saves the colour and the depth of the graphic frame's screenshot target.
void SaveBufferBMP(const char* colourPath, const char* depthPath, int x, int y, int w, int h);
// Saves the w × h pixels at (x, y) as raw RGB bytes without a header, replacing the
// file whole (common/file/WholeFile.h): false, and the old file as it was, when it
// cannot be written.
bool SavePixels(const char* path, int x, int y, int w, int h);
