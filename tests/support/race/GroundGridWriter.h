#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "common/math/stVector3.h"
#include "race/coll/clPlaneHitManager.h"

// Writers of the course grid files and wall list files from plain geometry: triangles
// and wall segments become the records the collision code reads (boxes, unit edge
// directions, planes), bucketed into square cells over the triangles' bounds, and are
// written in the file layout the course loader reads, at its paths under a root folder.

// A ground triangle in either winding; the writer turns it so that the inside test holds
// and keeps the wall bits on their edges.
struct stGridTriangle {
    stVector3 vertex[3];
    uint32_t attribute = 0;
    uint32_t wallEdges = 0;  // bit k: the edge from vertex k to vertex (k + 1) mod 3 is a wall
};

struct stGridWall {
    float x1, z1, x2, z2;
};

struct stGridFixture {
    std::vector<stGridTriangle> triangles;
    std::vector<stGridWall> walls;
    float cellSize = 200.0f;
};

// The grid covers the triangles' bounds (the walls' when there are none) with
// floor(span / cell size) + 1 cells each way; every triangle and wall goes into each
// cell its plan-view box touches, in the fixture's order.
std::vector<uint8_t> BuildGroundGrid(const stGridFixture& fixture);
// The wall list file of the planes.
std::vector<uint8_t> BuildWallList(const std::vector<clPlaneHitManager::stPlane>& planes);

// Write the course's grid or wall list file under `root`.
void WriteGroundGrid(const std::filesystem::path& root, int course, const stGridFixture& fixture);
void WriteWallList(const std::filesystem::path& root, int course,
                   const std::vector<clPlaneHitManager::stPlane>& planes);

// The two triangles of the quad over [x0, x1] × [z0, z1] whose corners lie at the heights
// given (y00 at (x0, z0), y10 at (x1, z0), y01 at (x0, z1), y11 at (x1, z1)); they share
// the diagonal from (x0, z0) to (x1, z1).
void AddQuad(stGridFixture& fixture, float x0, float z0, float x1, float z1, float y00, float y10, float y01, float y11,
             uint32_t attribute = 0);

// A flat square [x0, x1] × [z0, z1] at height y.
stGridFixture FlatGrid(float x0, float z0, float x1, float z1, float y);
// The square rising along x from y0 at x0 to y1 at x1.
stGridFixture RampGrid(float x0, float z0, float x1, float z1, float y0, float y1);
// A bridge: a lower road at `lower` over [x0, x1] × [z0, z1] and an upper deck at `upper`
// over the same square, the lower road listed first.
stGridFixture TwoDeckGrid(float x0, float z0, float x1, float z1, float lower, float upper);
// An upright wall from (x0, z0) to (x1, z1) in plan view, from y0 up to y1, as two
// triangles (the first with its right angle at the bottom of (x0, z0)). It faces
// (-(z1 - z0), 0, x1 - x0): a step that enters it from that side is reported.
std::vector<clPlaneHitManager::stPlane> UprightWall(float x0, float z0, float x1, float z1, float y0, float y1);
