/*
 * Drops each column's fourth float when packing and writes a fixed one when unpacking, so only a
 * matrix whose fourth row is 0, 0, 0, 1 comes back unchanged.
 */
#include "seq/race/clNetworkMatrix.h"

namespace {

constexpr int COLUMNS = 4;
constexpr int ROWS_KEPT = 3;

}  // namespace

void clNetworkMatrix::setMatrix(const float* matrix)
{
    for (int column = 0; column < COLUMNS; ++column) {
        for (int row = 0; row < ROWS_KEPT; ++row) {
            // Element 13 (column 3, row 1) lands in m[10].
            m[column * ROWS_KEPT + row] = matrix[column * COLUMNS + row];
        }
    }
}

clMatrix clNetworkMatrix::getMatrix() const
{
    clMatrix out;
    for (int column = 0; column < COLUMNS; ++column) {
        for (int row = 0; row < ROWS_KEPT; ++row) {
            out.m[column * COLUMNS + row] = m[column * ROWS_KEPT + row];
        }
        out.m[column * COLUMNS + ROWS_KEPT] = column == COLUMNS - 1 ? 1.0f : 0.0f;
    }
    return out;
}
