#pragma once

#include <string>
#include <vector>

// One part of an animation fixture: an image (or −row of the UV table) placed by
// (a·x + c·y + tx, b·x + d·y + ty), with a colour transform (256 = 1.0) and blend kind.
struct stAnmFixturePart {
    int image = 2;
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;
    int multiply[4] = {256, 256, 256, 256};
    int add[4] = {0, 0, 0, 0};
    int blend = 0;
};

// A frame of an animation fixture: its parts in drawing order.
using tAnmFixtureFrame = std::vector<stAnmFixturePart>;

// The bytes of an animation file: the frame count, the frame table and the parts of
// every frame one after another.
std::string BuildAnm(const std::vector<tAnmFixtureFrame>& frames);
// A part showing image `image` at `scale` with its top-left corner at (x, y).
stAnmFixturePart ScaledPart(int image, float x, float y, float scale);
// `count` frames, frame i showing one part of image `firstImage` + i.
std::vector<tAnmFixtureFrame> NumberedFrames(int count, int firstImage = 2);
// The same frames, each also carrying one part per image of `replaced`, laid out in a
// row to the right of the numbered part, so that a replacement of any of them shows.
std::vector<tAnmFixtureFrame> NumberedFrames(int count, int firstImage, const std::vector<int>& replaced);
// Writes the file of animation id `id` under `root` at the path the program reads;
// returns that relative path.
std::string WriteAnmFile(const std::string& root, int id, const std::string& bytes);
