#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/common/Picture.h"

// Writes DDS texture fixtures: solid-colour images in the compressed (DXT1/3/5) and
// uncompressed layouts the texture loader reads, with any number of mipmap levels.
enum class enDdsLayout {
    DXT1,
    DXT3,
    DXT5,
    RGB888,    // masks 0xff0000 / 0xff00 / 0xff, 24 bits
    RGBA8888,  // the same with alpha mask 0xff000000, 32 bits
    RGB565,
    ARGB1555,
    ARGB4444,
    RGB332,
};

struct stDdsFixture {
    enDdsLayout layout = enDdsLayout::DXT1;
    int width = 8;
    int height = 8;
    // Levels written; with `mipmapFlag` false the header does not announce a count.
    int levels = 1;
    bool mipmapFlag = true;
    uint8_t red = 255, green = 0, blue = 0, alpha = 255;
};

// The whole file image.
std::vector<unsigned char> BuildDds(const stDdsFixture& fixture);

// Writes a picture as a sprite image to `root`/`relativePath`, making the folders:
// uncompressed RGBA8888, one level, bottom row first, as the sprite lists read them.
// Returns the full path. Written a row at a time: the data trees hold hundreds of
// megabytes of these.
std::string WriteSpriteDds(const std::string& root, const std::string& relativePath, const stPicture& picture);
// The picture in a file WriteSpriteDds wrote; an empty picture when the file is missing
// or shorter than its header says.
stPicture ReadSpriteDds(const std::filesystem::path& path);

// Writes `bytes` to `root`/`relativePath`, making the folders; returns the full path.
std::string WriteFixtureFile(const std::string& root, const std::string& relativePath,
                             const std::vector<unsigned char>& bytes);

// Writes the image as "data/texture/<name>" under `root`, where the program reads its
// textures; returns the full path.
std::string WriteDdsTexture(const std::string& root, const std::string& name, const stDdsFixture& fixture);
