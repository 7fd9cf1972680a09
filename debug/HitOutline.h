#pragma once

#include <array>

#include "common/math/clMatrix.h"
#include "common/math/stVector3.h"
#include "race/hit/stHitData.h"

class clObstacle;

// A vehicle's hit area as the developers' scenes outline it: its four corners (those of
// `hit`, or a default 4-by-19 box from (2, 12) to (-2, -7) without one) turned with
// `m` in the ground plane only, every corner 12 units above the matrix's position.
namespace nsHitOutline {

constexpr float LIFT = 12.0f;
// What the height read-out adds to the matrix's height.
constexpr float HEIGHT_OFFSET = 3.3f;

std::array<stVector3, 4> Corners(const clMatrix& m, const cchc::stHitData* hit);
// The outline as a red line loop, and "player height[%f]" on page 8 of the console.
void Draw(const clMatrix& m, const cchc::stHitData* hit);
// An obstacle's hit outline with its axes and rest faces (clObstacle::drawDebug) in their
// own colours, untextured and unlit whatever was drawn before; the GL state is kept.
void DrawObstacle(const clObstacle& obstacle);

}  // namespace nsHitOutline
