#pragma once

#include "race/coll/clPlaneHitManager.h"

struct stGroundCollHeader;

// The courses' ground grids and extra wall lists, read from their files under
// "data/coll/" on first use through checked reads and kept for the run. A missing or
// damaged file is reported once and gives null.
namespace nsCourseGrid {

stGroundCollHeader* getGround(int course);
clPlaneHitManager::stPlaneHeader* getWall(int course);

}  // namespace nsCourseGrid
