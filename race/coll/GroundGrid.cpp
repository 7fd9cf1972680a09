#include "race/coll/GroundGrid.h"

stGroundColl* FindGroundCell(const stGroundCollHeader& grid, float x, float z)
{
    const float column = (x + grid.offsetX) / grid.cellWidth;
    const float row = (z + grid.offsetZ) / grid.cellDepth;
    // Compared as floats first, so that no value outside int's range is converted.
    if (!(column > -1.0f && column < static_cast<float>(grid.cellsX) && row > -1.0f &&
          row < static_cast<float>(grid.cellsZ))) {
        return nullptr;
    }
    const int cx = static_cast<int>(column);
    const int cz = static_cast<int>(row);
    if (cx >= grid.cellsX || cz >= grid.cellsZ) {
        return nullptr;
    }
    return &grid.cell[cx + cz * grid.cellsX];
}
