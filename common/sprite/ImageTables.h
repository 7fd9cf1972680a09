#pragma once

#include "common/sprite/clImageResourceManager.h"

// One rectangle of an atlas image: u and v in units of the image, 0..1 from its
// top-left corner; width and height are right − left and bottom − top.
struct stImageUVData {
    int image;
    float left;
    float top;
    float right;
    float bottom;
    float width;
    float height;
    float pivotX;
    float pivotY;
};

constexpr int IMAGE_FILE_COUNT = 1657;
constexpr int IMAGE_UV_COUNT = 238;

// Every 2D image by id; records 0 and 1 are empty.
extern const clImageResourceManager::stFileData ImageFileList[IMAGE_FILE_COUNT];
// Rectangles of the atlas images; a negative image number −r names row r.
extern const stImageUVData ImageUVList[IMAGE_UV_COUNT];
