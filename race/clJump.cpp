/*
 * Tests a bike's movement against the jump lines of the current course and gives the parameters of
 * the line it crosses. The lines sit in one writable table per course; check and check2 read the
 * work space's course, while setLine, setParam and getJump name course and index themselves. Edits
 * go straight into the tables, so later checks see them.
 */
#include "race/clJump.h"

#include <array>
#include <span>

#include "race/clLap.h"
#include "race/clWorkSpace.h"
#include "race/stLineSegment.h"

namespace {

struct stJump {
    stLineSegment line;
    stJumpParam param;
};

constexpr stJumpParam HIGH_JUMP = {20, 0.0f, -0.05f, 0.2f, 5.0f};
constexpr stJumpParam SHORT_JUMP = {10, 0.0f, -0.12f, 0.2f, 5.0f};

stJump jump_highway[] = {
    {{-4322.583f, -1402.44f, -4178.765f, -1414.278f}, HIGH_JUMP},
    {{-580.129f, -4690.878f, -538.69f, -4573.708f}, SHORT_JUMP},
    {{1819.686f, 4240.176f, 1941.561f, 4333.833f}, SHORT_JUMP},
};
stJump jump_wangan[] = {
    {{18388.199f, 1945.931f, 18302.504f, 1850.027f}, HIGH_JUMP},
};
stJump jump_factory[] = {
    {{-932.68f, -3540.0f, -932.68f, -3436.0f}, HIGH_JUMP},
    {{-1951.815f, -3540.0f, -1951.815f, -3436.0f}, {10, 0.0f, -0.12f, 0.1f, 5.0f}},
};

// By course; the snow and town courses have none. Writable for the design-sheet
// converter, which keeps each course's number of jumps.
const std::array<std::span<stJump>, clEffCourseType::NUM> jump_list = {jump_highway, std::span<stJump>{},
                                                                       std::span<stJump>{}, jump_wangan, jump_factory};

// Gives a pointer into the table itself, so a write through it changes the jump. The courses with
// an empty span give null for any index.
stJump* JumpAt(int course, int index)
{
    if (course < 0 || course >= clEffCourseType::NUM || index < 0) {
        return nullptr;
    }
    const std::span<stJump> jumps = jump_list[static_cast<std::size_t>(course)];
    return static_cast<std::size_t>(index) < jumps.size() ? &jumps[static_cast<std::size_t>(index)] : nullptr;
}

std::span<const stJump> CurrentJumps()
{
    const int course = clWorkSpace::getCurrentCourse();
    if (course < 0 || course >= clEffCourseType::NUM) {
        return {};
    }
    return jump_list[static_cast<std::size_t>(course)];
}

}  // namespace

bool clJump::check(float x0, float z0, float x1, float z1) { return check2(x0, z0, x1, z1) != nullptr; }

// Table order decides when a movement crosses two lines, not which is met first. The result points
// into the table, so a later setParam changes what it shows.
const stJumpParam* clJump::check2(float x0, float z0, float x1, float z1)
{
    for (const stJump& jump : CurrentJumps()) {
        const stLineSegment& line = jump.line;
        // On the factory's first line, x = -932.68, a move from (-930, -3500) to (-935, -3500)
        // gives det 520, t 200 and u 278.72, both within 0..520: a jump. A bike that stands still
        // crosses nothing.
        if (clLap::checkLineCross(line.x1, line.z1, line.x2, line.z2, x0, z0, x1, z1)) {
            return &jump.param;
        }
    }
    return nullptr;
}

bool clJump::setLine(int course, int index, const stLineSegment& line)
{
    stJump* jump = JumpAt(course, index);
    if (jump != nullptr) {
        jump->line = line;
    }
    return jump != nullptr;
}

bool clJump::setParam(int course, int index, const stJumpParam& param)
{
    stJump* jump = JumpAt(course, index);
    if (jump != nullptr) {
        jump->param = param;
    }
    return jump != nullptr;
}

// Both outputs are written unchecked, so neither may be null; on false they keep their old values.
bool clJump::getJump(int course, int index, stLineSegment* line, stJumpParam* param)
{
    const stJump* jump = JumpAt(course, index);
    if (jump != nullptr) {
        *line = jump->line;
        *param = jump->param;
    }
    return jump != nullptr;
}
