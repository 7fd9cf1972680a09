#pragma once

#include <cstdint>

#include "common/math/stVector3.h"

// The ground-collision grid of a course: a regular grid of square cells in plan view
// (x, z), each listing the ground triangles and wall segments that touch it. A triangle
// or wall that spans several cells is listed in each of them. Coordinates are world
// units (0.1 m), y up.

// One ground triangle.
struct stGroundCollPlane {
    float minX, minZ, maxX, maxZ;  // plan-view bounding box
    stVector3 vertex[3];
    stVector3 edge[3];   // unit directions, edge k from vertex k to vertex (k + 1) mod 3
    uint32_t wallEdges;  // bit k: edge k is a wall a mover must not cross
    uint32_t attribute;  // surface bits; bit 31 marks an outline that becomes a wall plane
    float a, b, c, d;    // a·x + b·y + c·z + d = 0, (a, b, c) the unit normal, b > 0 on ground
};

// One wall segment.
struct stGroundCollWall {
    float minX, minZ, maxX, maxZ;  // plan-view bounding box
    float x1, z1, x2, z2;
};

// One cell. An empty cell has counts 0 and points at shared empty arrays; the cell list
// ends with one record of all zeros.
struct stGroundColl {
    stGroundCollPlane* plane;
    int planeNum;
    stGroundCollWall* wall;
    int wallNum;
};

struct stGroundCollHeader {
    int cellsX;
    int cellsZ;
    float cellWidth;
    float cellDepth;
    float minX, minZ, maxX, maxZ;  // bounds of all triangles
    float offsetX, offsetZ;        // the negated minimum x and z
    stGroundColl* cell;            // cellsX × cellsZ cells, x + z × cellsX, then the end record
};

// The cell of the grid that (x, z) lies in, null off the grid: column = (x + x offset) /
// cell width and row = (z + z offset) / cell depth, truncated toward zero, so a point
// less than one cell below the low edge maps to column or row 0 (where it lies in no
// triangle's box).
stGroundColl* FindGroundCell(const stGroundCollHeader& grid, float x, float z);
