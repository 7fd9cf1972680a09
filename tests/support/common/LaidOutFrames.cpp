#include "tests/support/common/LaidOutFrames.h"

#include <algorithm>

namespace {

// The room between two parts of a line, as a share of its height.
constexpr float GAP_SHARE = 0.15f;

// Places `laid` with its visible box's top-left corner at (x, y), `height` high; returns
// the visible box's width.
float Place(const stLaidPart& laid, float x, float y, float height, const tSpriteTexts& texts, stAnmFixturePart& part)
{
    part.image = laid.part;
    if (laid.sample == 0) {
        part.tx = x;
        part.ty = y;
        return height;
    }
    // A part places its picture's (or cell's) top-left corner.
    const stCellBox shown = VisibleBoxOfSprite(laid.sample, texts);
    const float scale = height / static_cast<float>(shown.height);
    part.a = part.d = scale;
    part.tx = x - static_cast<float>(shown.x) * scale;
    part.ty = y - static_cast<float>(shown.y) * scale;
    return static_cast<float>(shown.width) * scale;
}

tAnmFixtureFrame LineParts(const stAnimationLine& line, const tSpriteTexts& texts)
{
    tAnmFixtureFrame parts;
    float x = line.x;
    for (const stLaidPart& laid : line.parts) {
        stAnmFixturePart part;
        x += Place(laid, x, line.y, line.height, texts, part) + GAP_SHARE * line.height;
        parts.push_back(part);
    }
    return parts;
}

}  // namespace

std::vector<tAnmFixtureFrame> LaidOutFrames(int count, const std::vector<stAnimationLine>& lines,
                                            const tSpriteTexts& texts)
{
    std::vector<tAnmFixtureFrame> frames(static_cast<std::size_t>(count));
    for (const stAnimationLine& line : lines) {
        const tAnmFixtureFrame parts = LineParts(line, texts);
        for (int frame = line.firstFrame; frame < std::min(line.endFrame, count); ++frame) {
            tAnmFixtureFrame& shown = frames[static_cast<std::size_t>(frame)];
            shown.insert(shown.end(), parts.begin(), parts.end());
        }
    }
    return frames;
}
